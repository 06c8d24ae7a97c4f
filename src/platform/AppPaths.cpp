/*
 * Works out the program's folders from four roots, each taken from TAppPathRoots or, when that
 * entry is empty, from a platform default computed once in the constructor. settingsFile() checks
 * or creates the configuration root, then the maker and program folders beneath it, and throws
 * EAppParamsFolderError at the first level it cannot have. userDataDir() and the two log file
 * names create the user's folder but ignore a failure. findDataFile() normalises a name and probes
 * dataDirs() in priority order, so a file in the user's folder shadows the installed one and the
 * source tree's.
 */
#include "platform/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#ifndef ZEMO_PROGRAM_VERSION
// Used when the build defines no version; programVersion() then reports 0.0.0.
#define ZEMO_PROGRAM_VERSION "0.0.0"
#endif

namespace {

// Shared by the settings path and the user's data path, so both end in the same maker/program pair
// of folders.
const QString MakerFolder = QStringLiteral("QUOR Vendral");
const QString ProgramFolder = QStringLiteral("ZEMO VT");
const QString SettingsFileName = QStringLiteral("ZemoVT.ini");

QString DefaultConfigRoot()
{
#ifdef Q_OS_WIN
  // Shared by all users of the machine, as the program always kept it.
  const QString common = qEnvironmentVariable("ProgramData");
  // An unset or empty ProgramData falls back to the last shared location Qt lists; with none at
  // all, the empty result makes settingsFile() throw.
  if (!common.isEmpty())
    return QDir::fromNativeSeparators(common);
  const QStringList shared = QStandardPaths::standardLocations(QStandardPaths::GenericDataLocation);
  return shared.isEmpty() ? QString() : shared.last();
#else
  // Elsewhere the per-user configuration folder, which settingsFile() may create.
  return QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
#endif
}

QString DefaultUserDataDir()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
         + QLatin1Char('/') + MakerFolder + QLatin1Char('/') + ProgramFolder;
}

QString DefaultInstalledDataDir()
{
  // Without an application object nobody knows where the program lies.
  if (QCoreApplication::instance() == nullptr)
    return QString();
#ifdef Q_OS_WIN
  // Beside the executable on Windows; elsewhere the bin/../share/zemovt layout, with cleanPath
  // resolving the "..".
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/data"));
#else
  return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zemovt"));
#endif
}

// True when path is a folder afterwards.
bool EnsureFolder(const QString &path, bool mayCreate)
{
  // An existing folder needs nothing; otherwise mkpath is tried only when allowed, and the second
  // isDir makes the answer depend on what is on disk afterwards, so a plain file at that path
  // gives false.
  if (QFileInfo(path).isDir())
    return true;
  return mayCreate && QDir().mkpath(path) && QFileInfo(path).isDir();
}

} // namespace

EAppParamsFolderError::EAppParamsFolderError(const QString &folder)
  : std::runtime_error((QDir::toNativeSeparators(folder) + QStringLiteral(" does not exists!")).toStdString())
  , FFolder(folder)
{
}

// An empty SourceDataDir stays empty, as does the installed default without an application object;
// dataDirs() then leaves either out.
TAppPaths::TAppPaths(const TAppPathRoots &roots)
  : FConfigRoot(roots.ConfigRoot.isEmpty() ? DefaultConfigRoot() : roots.ConfigRoot)
  , FUserDataDir(roots.UserDataDir.isEmpty() ? DefaultUserDataDir() : roots.UserDataDir)
  , FInstalledDataDir(roots.InstalledDataDir.isEmpty() ? DefaultInstalledDataDir() : roots.InstalledDataDir)
  , FSourceDataDir(roots.SourceDataDir)
{
}

QString TAppPaths::settingsFile() const
{
#ifdef Q_OS_WIN
  // The common application data folder belongs to the system; if it is
  // missing, something is badly wrong and creating it would hide that.
  const bool mayCreateRoot = false;
#else
  // A fresh account may not have its configuration folder yet.
  const bool mayCreateRoot = true;
#endif
  // Only the root obeys mayCreateRoot; the two levels below it are always created when missing.
  if (FConfigRoot.isEmpty() || !EnsureFolder(FConfigRoot, mayCreateRoot))
    throw EAppParamsFolderError(FConfigRoot);
  const QString maker = FConfigRoot + QLatin1Char('/') + MakerFolder;
  if (!EnsureFolder(maker, true))
    throw EAppParamsFolderError(maker);
  const QString program = maker + QLatin1Char('/') + ProgramFolder;
  if (!EnsureFolder(program, true))
    throw EAppParamsFolderError(program);
  return program + QLatin1Char('/') + SettingsFileName;
}

QString TAppPaths::userDataDir() const
{
  EnsureFolder(FUserDataDir, true);
  return FUserDataDir;
}

QString TAppPaths::commLogFile() const
{
  return userDataDir() + QStringLiteral("/ZEMOComm.log");
}

QString TAppPaths::comPortLogFile() const
{
  return userDataDir() + QStringLiteral("/ZEMOComPort.log");
}

QStringList TAppPaths::dataDirs() const
{
  QStringList dirs;
  // The first occurrence wins, so when two roots coincide that folder is probed once, at its
  // higher priority.
  for (const QString &dir : {FUserDataDir, FInstalledDataDir, FSourceDataDir}) {
    if (!dir.isEmpty() && !dirs.contains(dir))
      dirs << dir;
  }
  return dirs;
}

QString TAppPaths::findDataFile(const QString &relative) const
{
  // Names written the Windows way (data\default.txt) are meant as paths on
  // every platform.
  QString name = relative;
  // For example "data\default.txt" becomes "data/default.txt", and the prefix strip below leaves
  // "default.txt" to look up in each folder.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  if (name.isEmpty())
    return QString();
  // An absolute name is only checked where it is and never searched in the data folders.
  if (QDir::isAbsolutePath(name))
    return QFileInfo(name).isFile() ? name : QString();
  // Only a lower-case "data/" prefix is stripped; a folder found under the wanted name does not
  // count, since isFile is required.
  if (name.startsWith(QLatin1String("data/")))
    name.remove(0, 5);
  for (const QString &dir : dataDirs()) {
    const QString candidate = dir + QLatin1Char('/') + name;
    if (QFileInfo(candidate).isFile())
      return candidate;
  }
  return QString();
}

QString TAppPaths::programVersion()
{
  return QStringLiteral(ZEMO_PROGRAM_VERSION);
}
