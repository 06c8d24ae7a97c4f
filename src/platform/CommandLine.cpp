/*
 * Decides from the first one or two arguments whether a start uploads a firmware file or opens a
 * project, and pulls an optional language switch out of the arguments. ParseCommandLine resolves a
 * candidate name against the working folder and then asks the supplied existence check, so a named
 * file that is missing yields caNone rather than an action. The rules are tried in a fixed order:
 * switch followed by a firmware file, a bare firmware file, then a project file.
 */
#include "platform/CommandLine.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString FirmwareExt = QStringLiteral(".bsl");
const QString ProjectExt = QStringLiteral(".qxv");

QString Resolve(const QString &name, const QString &workingDir)
{
  // Empty names, absolute names and an empty working folder pass unchanged; "fw/a.bsl" in
  // "/home/u" becomes "/home/u/fw/a.bsl".
  if (workingDir.isEmpty() || name.isEmpty() || QDir::isAbsolutePath(name))
    return name;
  return QDir::cleanPath(QDir(workingDir).filePath(name));
}

// A switch such as /bsl, -bsl or --bsl-file: "bsl" right after the first character.
bool IsFirmwareSwitch(const QString &arg)
{
  // Any first character is accepted and anything after "bsl" is ignored, so /BSL and -bslfile
  // match too; case does not matter here.
  return arg.toLower().mid(1, 3) == QLatin1String("bsl");
}

} // namespace

QString CommandLineFileExt(const QString &fileName)
{
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  const qsizetype separator = std::max(fileName.lastIndexOf(QLatin1Char('/')),
                                       fileName.lastIndexOf(QLatin1Char('\\')));
  // A dot before the last separator belongs to a folder name: "dir.v2/readme" gives empty,
  // "a/prog.bsl" gives ".bsl".
  if (dot < 0 || dot < separator)
    return QString();
  return fileName.mid(dot);
}

TCommandLineAction ParseCommandLine(const QStringList &args,
                                    const std::function<bool(const QString &)> &fileExists,
                                    const QString &workingDir)
{
  auto existingWithExt = [&](const QString &arg, const QString &ext, QString &resolved) {
    if (CommandLineFileExt(arg) != ext)
      return false;
    resolved = Resolve(arg, workingDir);
    return fileExists(resolved);
  };

  QString file;
  // The switch rule needs the firmware file right after the switch; the other two rules look at
  // the first argument only, and later arguments never matter.
  if (args.size() >= 2 && IsFirmwareSwitch(args.at(0)) && existingWithExt(args.at(1), FirmwareExt, file))
    return {TCommandLineAction::caFirmwareUpload, file};
  if (args.size() >= 1 && existingWithExt(args.at(0), FirmwareExt, file))
    return {TCommandLineAction::caFirmwareUpload, file};
  if (args.size() >= 1 && existingWithExt(args.at(0), ProjectExt, file))
    return {TCommandLineAction::caOpenProject, file};
  return {};
}

TCommandLineAction ParseCommandLine(const QStringList &args, const QString &workingDir)
{
  return ParseCommandLine(args, [](const QString &name) { return QFileInfo(name).isFile(); }, workingDir);
}

bool TakeLanguageSwitch(QStringList &args, QString &code, QString &error)
{
  static const QString Switch = QStringLiteral("--lang");
  code.clear();
  for (qsizetype i = 0; i < args.size(); ++i) {
    const QString arg = args.at(i);
    QString value;
    if (arg == Switch) {
      if (i + 1 >= args.size()) {
        error = QStringLiteral("--lang needs a language code, e.g. --lang de");
        return false;
      }
      value = args.at(i + 1);
      // The switch and its value leave args before the code is checked, so a refused code is taken
      // out as well.
      args.remove(i, 2);
    } else if (arg.startsWith(Switch + QLatin1Char('='))) {
      value = arg.mid(Switch.size() + 1);
      args.remove(i);
    } else {
      continue;
    }
    // Two or three letters, an optional region or script part and an optional modifier: "pt_BR"
    // and "sr-Latn@x" match, while "../de" fails because no slash or dot is allowed.
    static const QRegularExpression Code(QStringLiteral("^[A-Za-z]{2,3}([_-][A-Za-z0-9]{2,8})?(@[A-Za-z0-9]{1,16})?$"));
    if (!Code.match(value).hasMatch()) {
      error = QStringLiteral("\"%1\" is no language code (e.g. de, en, pt_BR)").arg(value);
      return false;
    }
    code = value;
    // Only the first --lang is taken; any later one stays in args.
    return true;
  }
  return true;
}
