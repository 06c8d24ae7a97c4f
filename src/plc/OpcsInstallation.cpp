/*
 * Finds where the PLC programming environment and its tools are installed and gives path helpers
 * for its folders. On Windows both folders come from the registry, trying the native view and then
 * the 32-bit view; elsewhere they come from the application settings. The network helpers map a
 * UNC path to a mapped drive letter: NetworkDrives lists the pairs and MapNetworkPath applies the
 * first one that fits. ShortPath, DirectoryPart and WithSeparator shape the paths the
 * environment's files store.
 */
#include "plc/OpcsInstallation.h"

#include "platform/AppParams.h"

#include <QCoreApplication>
#include <QDir>
#include <QSettings>

#include <vector>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#include <winnetwk.h>
#endif

namespace OpcsInstallation {

namespace {

#ifdef Q_OS_WIN
const QString ToolsKey =
  QStringLiteral(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Classes\CLSID\{40BE7F2C-F3BC-4128-ADC6-3ADF1C60E7CE}\InprocServer32)");
const QString SharedDllsKey = QStringLiteral(R"(HKEY_LOCAL_MACHINE\SOFTWARE\Microsoft\Windows\CurrentVersion\SharedDlls)");
// The environment is a 32-bit program: on a 64-bit system its entries are
// in the registry's 32-bit view, which a 64-bit build does not see natively.
const QSettings::Format RegistryViews[] = {QSettings::NativeFormat, QSettings::Registry32Format};
#endif

bool IsSeparator(QChar c) { return c == QLatin1Char('\\') || c == QLatin1Char('/'); }

} // namespace

QString NotInstalledText()
{
  return QCoreApplication::translate("OpcsFiles", "OpenPCS not properly installed!");
}

QString DirectoryPart(const QString &path)
{
  // Trace: "C:\a\b.dll" gives "C:\a\", "C:x" gives "C:", and a name with no separator or colon
  // gives an empty string.
  for (qsizetype i = path.size() - 1; i >= 0; --i)
    if (IsSeparator(path.at(i)) || path.at(i) == QLatin1Char(':'))
      return path.left(i + 1);
  return QString();
}

QString InstallDirFromSharedDlls(const QStringList &valueNames)
{
  // The registry keeps these names with backslashes; read through Qt they
  // arrive with slashes. File names on Windows ignore case.
  const QString folder = QStringLiteral("openpcs.423");
  for (const QString &name : valueNames) {
    qsizetype at = 0;
    // An occurrence not followed by a separator is skipped and the search goes on after it.
    while ((at = name.indexOf(folder, at, Qt::CaseInsensitive)) >= 0) {
      const qsizetype after = at + folder.size();
      if (after < name.size() && IsSeparator(name.at(after)))
        return DirectoryPart(name);
      at = after;
    }
  }
  return QString();
}

bool IsNetworkPath(const QString &path)
{
  return path.size() >= 2 && IsSeparator(path.at(0)) && IsSeparator(path.at(1));
}

QString MapNetworkPath(const QString &path, const QList<QPair<QString, QString>> &remoteToLocal)
{
  if (!IsNetworkPath(path))
    return path;
  auto unify = [](QString text) { return text.replace(QLatin1Char('\\'), QLatin1Char('/')); };
  const QString unified = unify(path);
  for (const auto &[remote, local] : remoteToLocal) {
    const QString start = unify(remote);
    if (start.isEmpty() || local.isEmpty() || !unified.startsWith(start, Qt::CaseInsensitive))
      continue;
    // Only a whole folder name: \\srv\share must not match \\srv\shared.
    const qsizetype end = start.size();
    // A remote name that already ends with a slash matches on its own.
    if (end < unified.size() && unified.at(end) != QLatin1Char('/') && !start.endsWith(QLatin1Char('/')))
      continue;
    // Trace: \\srv\share\proj with the pair \\srv\share and Z: becomes Z:/proj, given back as
    // Z:\proj.
    return QDir::toNativeSeparators(local + unified.mid(end));
  }
  return path;
}

QList<QPair<QString, QString>> NetworkDrives()
{
  QList<QPair<QString, QString>> drives;
#ifdef Q_OS_WIN
  HANDLE enumeration = nullptr;
  if (WNetOpenEnumW(RESOURCE_CONNECTED, RESOURCETYPE_DISK, 0, nullptr, &enumeration) != NO_ERROR)
    return drives;
  std::vector<BYTE> buffer(16384);
  for (;;) {
    // DWORD(-1) asks for as many entries as fit in the buffer.
    DWORD count = DWORD(-1);
    DWORD size = DWORD(buffer.size());
    const DWORD result = WNetEnumResourceW(enumeration, &count, buffer.data(), &size);
    // The buffer grows to the size the call reports and the same call is retried.
    if (result == ERROR_MORE_DATA && size > buffer.size()) {
      buffer.resize(size);
      continue;
    }
    // Any other result, including the end of the list, stops the loop.
    if (result != NO_ERROR)
      break;
    const auto *resources = reinterpret_cast<const NETRESOURCEW *>(buffer.data());
    for (DWORD i = 0; i < count; ++i) {
      if (resources[i].lpRemoteName && resources[i].lpLocalName)
        drives.append({QString::fromWCharArray(resources[i].lpRemoteName),
                       QString::fromWCharArray(resources[i].lpLocalName)});
    }
  }
  WNetCloseEnum(enumeration);
#endif
  return drives;
}

QString ShortPath(const QString &path)
{
  const QString native = QDir::toNativeSeparators(path);
#ifdef Q_OS_WIN
  const std::wstring wide = native.toStdWString();
  // The first call returns the length needed including the terminator; 0 means the path does not
  // exist or cannot be converted, so the native form is kept.
  const DWORD needed = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (needed == 0)
    return native;
  std::wstring shortPath(needed, L'\0');
  const DWORD written = GetShortPathNameW(wide.c_str(), shortPath.data(), needed);
  // A result at least as large as the buffer means the name did not fit, so the native form is
  // kept.
  if (written == 0 || written >= needed)
    return native;
  shortPath.resize(written);
  return QString::fromStdWString(shortPath);
#else
  return native;
#endif
}

QString WithSeparator(const QString &folder)
{
  QString native = QDir::toNativeSeparators(folder);
  // An empty folder stays empty, so callers can still detect a missing folder.
  if (!native.isEmpty() && !native.endsWith(QDir::separator()))
    native += QDir::separator();
  return native;
}

QString ToolsDirectory(const TAppParams *settings, QString *error)
{
  QString folder;
#ifdef Q_OS_WIN
  Q_UNUSED(settings);
  for (const QSettings::Format format : RegistryViews) {
    const QSettings registry(ToolsKey, format);
    // The key's default value is the tools DLL's full path; its folder is the tools folder.
    const QString server = registry.value(QStringLiteral("Default")).toString().trimmed();
    if (!server.isEmpty()) {
      folder = DirectoryPart(server);
      break;
    }
  }
#else
  if (settings)
    folder = WithSeparator(settings->OpenPcsToolsDir().trimmed());
#endif
  // The error text is set only when no folder was found; a found folder leaves error as it was.
  if (folder.isEmpty() && error)
    *error = NotInstalledText();
  return folder;
}

QString InstallationDirectory(const TAppParams *settings, QString *error)
{
  QString folder;
#ifdef Q_OS_WIN
  Q_UNUSED(settings);
  for (const QSettings::Format format : RegistryViews) {
    const QSettings registry(SharedDllsKey, format);
    // The value names under SharedDlls are file paths; the first one inside the installation
    // folder gives its location.
    folder = QDir::toNativeSeparators(InstallDirFromSharedDlls(registry.childKeys()));
    if (!folder.isEmpty())
      break;
  }
#else
  if (settings)
    folder = WithSeparator(settings->OpenPcsInstallDir().trimmed());
#endif
  if (folder.isEmpty() && error)
    *error = NotInstalledText();
  return folder;
}

} // namespace OpcsInstallation
