#pragma once
// What the program does with its command line, at start and when a second
// start hands its arguments over.
//
// The rules look at the first one or two arguments only and compare the file
// extensions case-sensitively: "PROG.BSL" is not a firmware file, "prog.bsl"
// is. That is how the firmware tools name their files; an upper-case name
// comes from somewhere else and is left alone.

#include <QString>
#include <QStringList>

#include <functional>

struct TCommandLineAction {
  enum TKind { caNone, caFirmwareUpload, caOpenProject };
  TKind Kind = caNone;
  QString FileName;  // resolved against the working folder; empty for caNone

  bool operator==(const TCommandLineAction &other) const = default;
};

// The extension the way the program always took it: from the last dot after
// the last folder separator, dot included; empty when there is none.
QString CommandLineFileExt(const QString &fileName);

// args: the arguments without the program's own name.
// fileExists: asked for names already resolved against workingDir (tests
// pass a table; the program passes QFileInfo::isFile).
// workingDir: where relative names are meant; a handed-over command line
// brings the folder the second start ran in. Empty: names stay as given.
TCommandLineAction ParseCommandLine(const QStringList &args,
                                    const std::function<bool(const QString &)> &fileExists,
                                    const QString &workingDir = QString());

// The same with the file system's answer.
TCommandLineAction ParseCommandLine(const QStringList &args, const QString &workingDir = QString());

// "--lang CODE" or "--lang=CODE": the language of this run, whatever the
// settings say. Takes the switch out of args (wherever it stands) and gives
// its code in `code`. A code is a language code such as "de", "en" or
// "pt_BR"; anything else (it would name a folder) is refused with a text in
// `error`. Without the switch, code stays empty and the result is true.
bool TakeLanguageSwitch(QStringList &args, QString &code, QString &error);
