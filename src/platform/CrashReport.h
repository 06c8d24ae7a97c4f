#pragma once
// The bug report: its fixed texts, its layout, the call stack, the file it is
// saved in and the mail draft that carries it to the maker.
//
// The report is plain text so that a user can read what is sent. The same
// layout is written by the crash handler from a signal, where nothing may be
// allocated; that is why the report is composed of a prefix and a suffix
// that can be rendered beforehand (see TCrashHandler).

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QUrl>

// Texts of the bug-report dialog and of the report. The defaults are the
// untranslated texts; Translated() passes every one of them through the
// "zemovt" catalogue except the two mail texts, which go to the maker and
// stay in English. The placeholders between percent signs are filled in by
// the report code.
struct TCrashTexts {
  QString Title;
  QString ErrorOccurred;
  QString Frozen;
  QString CorruptModule;
  QString SendButton;
  QString SaveButton;
  QString PrintButton;
  QString ShowButton;
  QString ContinueButton;
  QString RestartButton;
  QString CloseButton;
  QString OkButton;
  QString DetailsButton;
  QString Information;
  QString PleaseWait;
  QString MailSubject;  // "%exceptMsg%" is replaced
  QString MailBody;     // "%bugReport%" is replaced
  QStringList Progress;
  QString SendFailed;

  static TCrashTexts Untranslated();
  static TCrashTexts Translated();
};

// What is known about one failure.
struct TCrashInfo {
  QString ExceptionClass;    // e.g. "std::runtime_error", "signal SIGSEGV"
  QString ExceptionMessage;
  QStringList Stack;         // one frame a line
  QString DeviceReport;      // the main window's device report text; may be empty
  QDateTime Time;            // when it happened (UTC shown)
};

class TCrashReport {
public:
  // version: "0.1.0.0"; revision: the program's revision number.
  static QString Prefix(const TCrashTexts &texts, const QString &version, int revision);
  static QString Suffix(const QString &deviceReport);
  // The lines between prefix and suffix.
  static QString Middle(const TCrashInfo &info);
  static QString Compose(const TCrashTexts &texts, const QString &version, int revision, const TCrashInfo &info);

  // The call stack of the caller, innermost first, without the frames of
  // this function (skip adds more). Where the platform has no stack walker
  // the one line says so.
  static QStringList CaptureStack(int skip = 0);
  static QString StackUnavailableText();

  // Writes the report as "bugreport-<date>-<time>.txt" (with a counter when
  // that name exists) into folder, which is created when missing. Returns
  // the file name; empty with *error set when it could not be written.
  static QString WriteReportFile(const QString &folder, const QString &report, QString *error = nullptr);

  // A mailto: link with the subject and body filled in. Mail programs cut
  // long links, so the body is shortened to maxBodyChars and then points to
  // the saved report file (when there is one) for the rest.
  static QUrl MailUrl(const QString &address, const TCrashTexts &texts, const QString &exceptMsg,
                      const QString &report, const QString &savedFile = QString(), int maxBodyChars = 1500);
};
