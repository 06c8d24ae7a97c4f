#pragma once
// Where the program finds its files and where it may write.
//
// Read-only files (default parameter file, catalogue, pictures, catalogues of
// translations, help, loader images) are looked up in several data folders,
// the user's own first, so that a user can override a shipped file without
// touching the installation. Everything the program writes goes to the user's
// data folder. The application creates one TAppPaths and hands it on; tests
// build their own with temporary roots.

#include <QString>
#include <QStringList>

#include <stdexcept>

// Raised when the settings folder is missing and cannot be created.
class EAppParamsFolderError : public std::runtime_error {
public:
  explicit EAppParamsFolderError(const QString &folder);
  QString Folder() const { return FFolder; }

private:
  QString FFolder;
};

// Roots the tests (or a portable installation) can replace; an empty entry
// takes the platform's usual place.
struct TAppPathRoots {
  // Folder below which "QUOR Vendral/ZEMO VT" holds the settings file.
  QString ConfigRoot;
  // The user's data folder itself.
  QString UserDataDir;
  // The data folder of the installation; by default beside the program.
  QString InstalledDataDir;
  // The source tree's data folder, known to the build; empty outside it.
  QString SourceDataDir;
};

class TAppPaths {
public:
  explicit TAppPaths(const TAppPathRoots &roots = {});

  // The settings file; both folder levels above it are created when missing.
  // Throws EAppParamsFolderError when a folder cannot be had.
  QString settingsFile() const;

  // Created when missing (silently: whoever writes there sees the failure).
  QString userDataDir() const;
  QString commLogFile() const;     // ZEMOComm.log in the user's data folder
  QString comPortLogFile() const;  // ZEMOComPort.log in the user's data folder

  // User's folder, installed folder, source tree; in that order of priority.
  QStringList dataDirs() const;

  // The first existing file of that relative name in dataDirs(); empty when
  // none has it. The program-folder form "data/..." (as settings store it) is
  // accepted as well; an absolute name is returned when it exists.
  QString findDataFile(const QString &relative) const;

  static QString programVersion();

private:
  QString FConfigRoot;
  QString FUserDataDir;
  QString FInstalledDataDir;
  QString FSourceDataDir;
};
