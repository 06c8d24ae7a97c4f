#pragma once
// Where the PLC programming environment is installed. On Windows its own
// registration in the registry says so; elsewhere (where the environment
// cannot run, but its project files can still be prepared) the settings
// [OpenPCS] InstallDir and ToolsDir do. The pure parts are separate so that
// every system can check them.

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

class TAppParams;

namespace OpcsInstallation {

// "OpenPCS not properly installed!", translated.
QString NotInstalledText();

// Everything up to and including the last "\", "/" or ":"; empty without one.
QString DirectoryPart(const QString &path);
// The folder of the first shared library name that lies in the
// environment's program folder ("openpcs.423"), with its separator; empty
// when none does.
QString InstallDirFromSharedDlls(const QStringList &valueNames);
// A network path ("\\server\share\x") on a mapped drive becomes the drive's
// path: the first mapping whose remote name starts the path replaces that
// start with its local name. Other paths are returned as they are.
QString MapNetworkPath(const QString &path, const QList<QPair<QString, QString>> &remoteToLocal);
bool IsNetworkPath(const QString &path);
// The user's connected network drives (remote name, local name); none
// outside Windows.
QList<QPair<QString, QString>> NetworkDrives();
// The short (8.3) form of an existing path on Windows, the path in native
// form elsewhere.
QString ShortPath(const QString &path);

// The folder of the environment's programs, with a trailing separator;
// empty with error set when it cannot be found. settings may be none.
QString ToolsDirectory(const TAppParams *settings, QString *error);
// The environment's installation folder, with a trailing separator.
QString InstallationDirectory(const TAppParams *settings, QString *error);

// A folder name with its trailing separator, in native form.
QString WithSeparator(const QString &folder);

} // namespace OpcsInstallation
