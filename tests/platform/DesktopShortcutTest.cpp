/*
 * Checks TDesktopShortcut inside a temporary home folder. It covers where the desktop and
 * applications folders resolve with and without the XDG variables and a user-dirs.dirs file, and
 * that Create writes one desktop entry into each folder, executable by its owner, which Remove
 * deletes again. It also checks how a program path is escaped in the Exec line, and that Create
 * fails when its folder cannot be made. Each test creates ScopedHome before any shortcut, so every
 * path lookup sees the test's environment.
 */
#include "platform/DesktopShortcut.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// A home of its own with the XDG variables set or cleared; the old values
// come back afterwards.
class ScopedHome {
public:
  // Records the value of each of the three variables, and whether it was set at all, before
  // anything changes, so the destructor can tell a variable that was unset from one set to an
  // empty value.
  ScopedHome(const QString &home, bool withXdg)
  {
    for (const char *name : Names)
      FOld.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    qputenv("HOME", home.toUtf8());
    // With XDG, the config and data homes point at cfg and share under the home. Without it, both
    // are cleared, so the lookups must fall back to their defaults under HOME.
    if (withXdg) {
      qputenv("XDG_CONFIG_HOME", QDir(home).filePath(QStringLiteral("cfg")).toUtf8());
      qputenv("XDG_DATA_HOME", QDir(home).filePath(QStringLiteral("share")).toUtf8());
    } else {
      qunsetenv("XDG_CONFIG_HOME");
      qunsetenv("XDG_DATA_HOME");
    }
  }
  ~ScopedHome()
  {
    // A variable that was unset at the start is removed again rather than set to an empty value.
    for (const auto &[name, value, set] : FOld)
      set ? qputenv(name, value) : qunsetenv(name);
  }

private:
  static constexpr const char *Names[] = {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME"};
  // Name points at one of the string literals in Names, so it stays valid for as long as the
  // object lives.
  struct TOld {
    const char *Name;
    QByteArray Value;
    bool Set;
  };
  std::vector<TOld> FOld;
};

// Gives an empty string when the file cannot be opened, so a missing file fails the text checks
// instead of stopping the test.
QString Read(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Only the program path varies between tests; the icon path has a blank in it, like the program
// paths used below.
TShortcutTarget Target(const QString &program)
{
  return {program, QStringLiteral("/opt/zemo vt/zemovt.png"), QStringLiteral("QUOR ZEMO VT"), QStringLiteral("Commissioning tool")};
}

TEST(DesktopShortcutTest, FoldersFollowTheXdgRules)
{
  QTemporaryDir dir;
  const QString home = dir.path();
  {
    ScopedHome scoped(home, false);
    EXPECT_EQ(TDesktopShortcut::XdgDesktopDir(), QDir(home).filePath(QStringLiteral("Desktop")));
    EXPECT_EQ(TDesktopShortcut::XdgApplicationsDir(), QDir(home).filePath(QStringLiteral(".local/share/applications")));
  }
  ScopedHome scoped(home, true);
  // The user-dirs.dirs file in the config home names $HOME/Schreibtisch, so XdgDesktopDir must
  // skip the comment and the documents line and expand $HOME. The applications folder follows
  // XDG_DATA_HOME instead.
  QDir().mkpath(QDir(home).filePath(QStringLiteral("cfg")));
  QFile dirs(QDir(home).filePath(QStringLiteral("cfg/user-dirs.dirs")));
  ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
  dirs.write("# written by xdg-user-dirs-update\nXDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n");
  dirs.close();
  EXPECT_EQ(TDesktopShortcut::XdgDesktopDir(), QDir(home).filePath(QStringLiteral("Schreibtisch")));
  EXPECT_EQ(TDesktopShortcut::XdgApplicationsDir(), QDir(home).filePath(QStringLiteral("share/applications")));
}

TEST(DesktopShortcutTest, CreateWritesBothEntriesAndRemoveDeletesThem)
{
  QTemporaryDir dir;
  ScopedHome scoped(dir.path(), true);
  const TDesktopShortcut shortcut;
  EXPECT_TRUE(shortcut.DesktopFile().startsWith(QDir(dir.path()).filePath(QStringLiteral("Desktop/"))));
  EXPECT_TRUE(shortcut.ApplicationsFile().startsWith(QDir(dir.path()).filePath(QStringLiteral("share/applications/"))));
  EXPECT_FALSE(shortcut.Exists());

  // The program path contains a blank, which is why the Exec check expects the whole path in
  // double quotes.
  ASSERT_TRUE(shortcut.Create(Target(QStringLiteral("/opt/zemo vt/bin/ZemoVT"))));
  EXPECT_TRUE(shortcut.Exists());
  for (const QString &file : {shortcut.DesktopFile(), shortcut.ApplicationsFile()}) {
    const QString text = Read(file);
    EXPECT_TRUE(text.startsWith(QStringLiteral("[Desktop Entry]\n"))) << file.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/zemo vt/bin/ZemoVT\"\n"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\nName=QUOR ZEMO VT\n")));
    EXPECT_TRUE(text.contains(QStringLiteral("\nType=Application\n")));
    EXPECT_TRUE(QFileInfo(file).permissions().testFlag(QFile::ExeOwner)) << file.toStdString();
  }

  // After Create, Remove must clear both files. A second Remove, with nothing left, still returns
  // true.
  EXPECT_TRUE(shortcut.Remove());
  EXPECT_FALSE(shortcut.Exists());
  EXPECT_FALSE(QFileInfo::exists(shortcut.ApplicationsFile()));
  EXPECT_TRUE(shortcut.Remove());  // nothing left to remove is no failure
}

// Expected Exec lines as they appear in the file. A double quote, dollar sign or backslash gets a
// backslash, and that backslash is then doubled along with any other; a percent sign is doubled.
// For example, /tmp/a"b/ZemoVT becomes Exec="/tmp/a\\"b/ZemoVT".
TEST(DesktopShortcutTest, ExecValueEscapesWhatWouldChangeTheCommand)
{
  struct {
    const char *Program;
    const char *Exec;
  } const cases[] = {
    {"/usr/bin/ZemoVT", "Exec=\"/usr/bin/ZemoVT\"\n"},
    {"/tmp/a\"b/ZemoVT", "Exec=\"/tmp/a\\\\\"b/ZemoVT\"\n"},
    {"/tmp/$HOME/ZemoVT", "Exec=\"/tmp/\\\\$HOME/ZemoVT\"\n"},
    {"/tmp/100%/ZemoVT", "Exec=\"/tmp/100%%/ZemoVT\"\n"},
    {"/tmp/back\\slash/ZemoVT", "Exec=\"/tmp/back\\\\\\\\slash/ZemoVT\"\n"},
  };
  for (const auto &c : cases) {
    // EntryText is static and only builds the text, so the escaping is checked without writing any
    // file.
    const QString text = QString::fromUtf8(TDesktopShortcut::EntryText(Target(QString::fromUtf8(c.Program))));
    EXPECT_TRUE(text.contains(QString::fromUtf8(c.Exec))) << c.Program << "\n" << text.toStdString();
  }
}

TEST(DesktopShortcutTest, CreateFailsWhereTheFolderCannotBeMade)
{
  QTemporaryDir dir;
  // A plain file stands where a folder would have to be, so the desktop folder given below it can
  // never be created.
  const QString blocker = QDir(dir.path()).filePath(QStringLiteral("file"));
  QFile file(blocker);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  const TDesktopShortcut shortcut(QDir(blocker).filePath(QStringLiteral("Desktop")), dir.path());
  EXPECT_FALSE(shortcut.Create(Target(QStringLiteral("/usr/bin/ZemoVT"))));
  // A failed Create must leave nothing that Exists reports.
  EXPECT_FALSE(shortcut.Exists());
}

} // namespace
