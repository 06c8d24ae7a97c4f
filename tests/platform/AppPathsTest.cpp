/*
 * Tests TAppPaths, which builds the settings file path and the data folders from four roots:
 * configuration, user data, installed data and source data. settingsFile creates the two program
 * folders under the configuration root and throws EAppParamsFolderError naming the first folder it
 * cannot create. dataDirs lists the roots that are set, user folder first, and findDataFile
 * returns the first of them that holds the requested file. userDataDir and the log paths point
 * into the user folder, which is created when first asked for.
 */
#include "platform/AppPaths.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

namespace {

// Creates the missing parent folders, then an empty file; the QFile closes when the helper
// returns.
void Touch(const QString &path)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
}

} // namespace

TEST(AppPathsSettings, FoldersAreCreated)
{
  QTemporaryDir root;
  TAppPaths paths(TAppPathRoots{root.path(), {}, {}, {}});
  const QString expected = root.path() + QStringLiteral("/QUOR Vendral/ZEMO VT/ZemoVT.ini");
  EXPECT_EQ(paths.settingsFile(), expected);
  EXPECT_TRUE(QFileInfo(root.path() + QStringLiteral("/QUOR Vendral/ZEMO VT")).isDir());
  // With the folders already there, the second call must give the same path without an error.
  EXPECT_EQ(paths.settingsFile(), expected);  // a second call finds them
}

TEST(AppPathsSettings, FolderErrorNamesTheFolder)
{
  struct TCase {
    const char *Blocker;  // a regular file standing where a folder must go
    const char *Root;     // the configuration root, below the temporary folder
    const char *Failing;  // the folder the message names
  };
  // Each case puts a regular file where a folder has to be made, and expects the message to name
  // that folder; the third case blocks the configuration root itself.
  const TCase cases[] = {
    {"/QUOR Vendral", "", "/QUOR Vendral"},
    {"/QUOR Vendral/ZEMO VT", "", "/QUOR Vendral/ZEMO VT"},
#ifndef Q_OS_WIN
    {"/base", "/base/config", "/base/config"},  // the root itself cannot be made
#endif
  };
  for (const TCase &c : cases) {
    // Each case gets its own temporary folder, so blockers from earlier cases cannot interfere.
    QTemporaryDir dir;
    Touch(dir.path() + QLatin1String(c.Blocker));
    TAppPaths paths(TAppPathRoots{dir.path() + QLatin1String(c.Root), {}, {}, {}});
    const QString failing = dir.path() + QLatin1String(c.Failing);
    try {
      paths.settingsFile();
      ADD_FAILURE() << "no exception for " << c.Blocker;
    } catch (const EAppParamsFolderError &e) {
      // The message holds the path with native separators followed by fixed text, while Folder()
      // returns it with forward slashes.
      EXPECT_EQ(QString::fromStdString(e.what()),
                QDir::toNativeSeparators(failing) + QStringLiteral(" does not exists!"));
      EXPECT_EQ(e.Folder(), failing);
    }
  }
}

#ifndef Q_OS_WIN
// The platform's places, redirected through the XDG variables.
TEST(AppPathsSettings, DefaultRootsFollowThePlatform)
{
  QTemporaryDir home;
  const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path() + QStringLiteral("/cfg")));
  qputenv("XDG_DATA_HOME", QFile::encodeName(home.path() + QStringLiteral("/share")));

  // With no roots given, the platform's standard places are used; the XDG variables point them
  // into the temporary folder.
  TAppPaths paths;
  EXPECT_EQ(paths.settingsFile(), home.path() + QStringLiteral("/cfg/QUOR Vendral/ZEMO VT/ZemoVT.ini"));
  const QString userDir = home.path() + QStringLiteral("/share/QUOR Vendral/ZEMO VT");
  EXPECT_EQ(paths.userDataDir(), userDir);
  EXPECT_TRUE(QFileInfo(userDir).isDir());
  EXPECT_EQ(paths.dataDirs().value(0), userDir);

  // A variable that was unset or empty before the test is unset again, and any other is put back.
  for (const auto &[name, value] : {std::pair{"XDG_CONFIG_HOME", oldConfig}, std::pair{"XDG_DATA_HOME", oldData}}) {
    if (value.isEmpty())
      qunsetenv(name);
    else
      qputenv(name, value);
  }
}
#endif

class AppPathsData : public ::testing::Test {
protected:
  // The four roots lie under one temporary folder, and none of them exists until a test creates
  // it.
  QString User() const { return FDir.path() + QStringLiteral("/user"); }
  QString Installed() const { return FDir.path() + QStringLiteral("/installed"); }
  QString Source() const { return FDir.path() + QStringLiteral("/source"); }
  TAppPaths Paths() const { return TAppPaths(TAppPathRoots{FDir.path() + QStringLiteral("/cfg"), User(), Installed(), Source()}); }

  QTemporaryDir FDir;
};

TEST_F(AppPathsData, SearchOrder)
{
  EXPECT_EQ(Paths().dataDirs(), QStringList({User(), Installed(), Source()}));
  // A root that is not set is left out of the search list.
  EXPECT_EQ(TAppPaths(TAppPathRoots{{}, User(), Installed(), {}}).dataDirs(), QStringList({User(), Installed()}));
}

TEST_F(AppPathsData, FindDataFile)
{
  Touch(User() + QStringLiteral("/config.qxc"));
  Touch(Installed() + QStringLiteral("/config.qxc"));
  Touch(Installed() + QStringLiteral("/default.txt"));
  Touch(Source() + QStringLiteral("/default.txt"));
  Touch(Source() + QStringLiteral("/locale/de/LC_MESSAGES/zemovt.mo"));
  QDir().mkpath(User() + QStringLiteral("/help"));

  struct TCase {
    QString Relative;
    QString Expected;
  };
  // The first root holding a file wins: config.qxc is in both the user and installed folders, so
  // the user copy is found. A leading data folder, with either separator, is dropped from the
  // name. A folder does not count as a file, and a missing or empty name gives an empty result. An
  // absolute path is returned as it is when the file exists.
  const TCase cases[] = {
    {QStringLiteral("config.qxc"), User() + QStringLiteral("/config.qxc")},
    {QStringLiteral("default.txt"), Installed() + QStringLiteral("/default.txt")},
    {QStringLiteral("data/default.txt"), Installed() + QStringLiteral("/default.txt")},
    {QStringLiteral("data\\default.txt"), Installed() + QStringLiteral("/default.txt")},
    {QStringLiteral("locale/de/LC_MESSAGES/zemovt.mo"), Source() + QStringLiteral("/locale/de/LC_MESSAGES/zemovt.mo")},
    {QStringLiteral("help"), QString()},  // folders are not files
    {QStringLiteral("missing.txt"), QString()},
    {QString(), QString()},
    {Source() + QStringLiteral("/default.txt"), Source() + QStringLiteral("/default.txt")},
    {Source() + QStringLiteral("/gone.txt"), QString()},
  };
  const TAppPaths paths = Paths();
  for (const TCase &c : cases)
    EXPECT_EQ(paths.findDataFile(c.Relative), c.Expected) << c.Relative.toStdString();
}

TEST_F(AppPathsData, WrittenFilesGoToTheUserFolder)
{
  const TAppPaths paths = Paths();
  // The user folder does not exist until userDataDir is first called, and that call creates it.
  EXPECT_FALSE(QFileInfo::exists(User()));
  EXPECT_EQ(paths.userDataDir(), User());
  EXPECT_TRUE(QFileInfo(User()).isDir());
  EXPECT_EQ(paths.commLogFile(), User() + QStringLiteral("/ZEMOComm.log"));
  EXPECT_EQ(paths.comPortLogFile(), User() + QStringLiteral("/ZEMOComPort.log"));
}

TEST(AppPathsVersion, FromTheBuild)
{
  // The version must match the value the build defines.
  EXPECT_EQ(TAppPaths::programVersion(), QStringLiteral(ZEMO_EXPECTED_VERSION));
}
