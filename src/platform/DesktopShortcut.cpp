/*
 * Writes, finds and removes the program's desktop entry files, one in the desktop folder and one
 * in the applications folder, both named EntryFileName. The two folders are fixed at construction,
 * from the XDG rules by default. DesktopFile and ApplicationsFile join each folder with that name,
 * and Create writes the same EntryText into both. EntryText escapes each value for the entry
 * format, and the Exec value twice: first as a quoted argument, then with the general escapes.
 */
#include "platform/DesktopShortcut.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTextStream>

namespace {

// Returns the variable when it holds an absolute path, else the fallback below the home folder;
// for example, an unset XDG_DATA_HOME gives $HOME/.local/share.
QString EnvDir(const char *name, const QString &fallbackBelowHome)
{
  const QString value = qEnvironmentVariable(name);
  // The base directory rules ignore relative values.
  if (!value.isEmpty() && QDir::isAbsolutePath(value))
    return value;
  return QDir(QDir::homePath()).filePath(fallbackBelowHome);
}

// The general escapes of a string value: a line break would end the entry.
QString EscapeValue(const QString &value)
{
  QString out;
  for (const QChar c : value) {
    switch (c.unicode()) {
    case u'\\': out += QStringLiteral("\\\\"); break;
    case u'\n': out += QStringLiteral("\\n"); break;
    case u'\r': out += QStringLiteral("\\r"); break;
    case u'\t': out += QStringLiteral("\\t"); break;
    default: out += c;
    }
  }
  return out;
}

// One argument of the Exec key: always quoted, with the characters that
// keep a meaning inside quotes escaped, "%" doubled (field codes), then the
// general escapes of every value on top.
QString ExecArgument(const QString &argument)
{
  // Example: a"b%c becomes "a\"b%%c" inside the quotes, and the general escapes then double that
  // backslash, so the file holds "a\\"b%%c".
  QString quoted = QStringLiteral("\"");
  for (const QChar c : argument) {
    if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
      quoted += QLatin1Char('\\');
    if (c == u'%')
      quoted += QLatin1Char('%');
    quoted += c;
  }
  quoted += QLatin1Char('"');
  return EscapeValue(quoted);
}

bool WriteEntry(const QString &fileName, const QByteArray &text)
{
  if (!QDir().mkpath(QFileInfo(fileName).absolutePath()))
    return false;
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves any older entry in place.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  file.write(text);
  if (!file.commit())
    return false;
  // Owner read, write and execute are added to whatever permissions the file already has.
  return QFile::setPermissions(fileName, QFile::permissions(fileName) | QFile::ExeOwner | QFile::ReadOwner |
                                           QFile::WriteOwner);
}

} // namespace

TDesktopShortcut::TDesktopShortcut()
  : TDesktopShortcut(XdgDesktopDir(), XdgApplicationsDir())
{
}

TDesktopShortcut::TDesktopShortcut(const QString &desktopDir, const QString &applicationsDir)
  : FDesktopDir(desktopDir)
  , FApplicationsDir(applicationsDir)
{
}

QString TDesktopShortcut::DesktopFile() const { return QDir(FDesktopDir).filePath(EntryFileName); }

QString TDesktopShortcut::ApplicationsFile() const { return QDir(FApplicationsDir).filePath(EntryFileName); }

bool TDesktopShortcut::Exists() const { return QFileInfo::exists(DesktopFile()); }

bool TDesktopShortcut::Create(const TShortcutTarget &target) const
{
  const QByteArray text = EntryText(target);
  // Both writes run before their results are combined, so a failure in the desktop folder still
  // writes the menu entry.
  const bool desktop = WriteEntry(DesktopFile(), text);
  const bool menu = WriteEntry(ApplicationsFile(), text);
  return desktop && menu;
}

bool TDesktopShortcut::Remove() const
{
  for (const QString &file : {DesktopFile(), ApplicationsFile()})
    if (QFileInfo::exists(file))
      QFile::remove(file);
  // Files that were already missing count as removed; the result is false only when one is still
  // there after the attempt.
  return !QFileInfo::exists(DesktopFile()) && !QFileInfo::exists(ApplicationsFile());
}

QByteArray TDesktopShortcut::EntryText(const TShortcutTarget &target)
{
  QString text;
  QTextStream out(&text);
  out << "[Desktop Entry]\n"
      << "Type=Application\n"
      << "Version=1.0\n"
      << "Name=" << EscapeValue(target.Name) << '\n';
  // An empty comment or icon leaves its key out instead of writing an empty value.
  if (!target.Comment.isEmpty())
    out << "Comment=" << EscapeValue(target.Comment) << '\n';
  out << "Exec=" << ExecArgument(target.Program) << '\n'
      << "Path=" << EscapeValue(QFileInfo(target.Program).absolutePath()) << '\n';
  if (!target.Icon.isEmpty())
    out << "Icon=" << EscapeValue(target.Icon) << '\n';
  out << "Terminal=false\n"
      << "Categories=Development;Engineering;\n";
  out.flush();
  return text.toUtf8();
}

QString TDesktopShortcut::XdgDesktopDir()
{
  const QString configHome = EnvDir("XDG_CONFIG_HOME", QStringLiteral(".config"));
  QFile dirs(QDir(configHome).filePath(QStringLiteral("user-dirs.dirs")));
  if (dirs.open(QIODevice::ReadOnly | QIODevice::Text)) {
    // Lines of the form XDG_DESKTOP_DIR="$HOME/Schreibtisch"; only $HOME is
    // expanded there, and only at the start.
    while (!dirs.atEnd()) {
      const QString line = QString::fromUtf8(dirs.readLine()).trimmed();
      if (!line.startsWith(QStringLiteral("XDG_DESKTOP_DIR=")))
        continue;
      // The value is whatever follows the key; the surrounding quotes are dropped only when both
      // are present.
      QString value = line.mid(int(qstrlen("XDG_DESKTOP_DIR=")));
      if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
        value = value.mid(1, value.size() - 2);
      // Five is the length of "$HOME": "$HOME/Schreibtisch" becomes the home folder followed by
      // "/Schreibtisch".
      if (value.startsWith(QStringLiteral("$HOME")))
        value = QDir::homePath() + value.mid(5);
      // A value that is still relative is skipped and the search goes on to later lines; the first
      // absolute value wins.
      if (QDir::isAbsolutePath(value))
        return QDir::cleanPath(value);
    }
  }
  // No file, or no usable line in it, gives $HOME/Desktop.
  return QDir(QDir::homePath()).filePath(QStringLiteral("Desktop"));
}

QString TDesktopShortcut::XdgApplicationsDir()
{
  return QDir(EnvDir("XDG_DATA_HOME", QStringLiteral(".local/share"))).filePath(QStringLiteral("applications"));
}
