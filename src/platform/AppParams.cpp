/*
 * Reads and writes the application's settings in an ini file through QSettings, with one getter
 * and setter pair per key, grouped by section. Getters go through ReadText, ReadInt and ReadBool,
 * which return the caller's default when a key is missing or unreadable; some getters then clamp
 * or replace that result. Setters go through WriteValue, which refuses when the file is not
 * writable and reports the QSettings status. Sync and the destructor flush pending changes to the
 * file.
 */
#include "platform/AppParams.h"

#include <QFileInfo>
#include <QSettings>

namespace {

const QString DefaultParamFileName = QStringLiteral("data/default.txt");
const QString DefaultAddress1 = QStringLiteral("QUOR-Vendral GmbH - Ventilweg 12 - D-70000 Musterstadt");
const QString DefaultAddress2 = QStringLiteral("Tel. +49 700 1234560 - www.quor-vendral.example");
const QString DefaultLoginCode = QStringLiteral("73925");
const QString DefaultServiceCode = QStringLiteral("2846");
const QString DefaultDeveloperAccount = QStringLiteral("dizidurad");

// The recent-file list lives under this group as Count plus Item0, Item1 and so on; SetRecentFiles
// removes the whole group before rewriting it.
const QString RecentGroup = QStringLiteral("MainForm/MRUManager");

constexpr int DefaultDuration = 15;
// Stored durations below ShortestDuration are read as DefaultDuration; see Duration.
constexpr int ShortestDuration = 3;

QString LastDialedKey(int index)
{
  // Key of one last-dialed number, for example index 2 gives Modem/LastDialed2.
  return QStringLiteral("Modem/LastDialed%1").arg(index);
}

} // namespace

TAppParams::TAppParams(const QString &fileName)
  : FFileName(fileName)
  , FSettings(std::make_unique<QSettings>(fileName, QSettings::IniFormat))
{
}

TAppParams::~TAppParams()
{
  // Flushes pending writes so values set just before destruction reach the file.
  FSettings->sync();
}

bool TAppParams::Sync()
{
  FSettings->sync();
  // The status after the flush, so an access or format error makes this false.
  return FSettings->status() == QSettings::NoError;
}

// --- file access ----------------------------------------------------------

QVariant TAppParams::ReadValue(const QString &key) const
{
  // An invalid QVariant marks a missing key; the typed readers below turn it into their default.
  return FSettings->value(key);
}

QString TAppParams::ReadText(const QString &key, const QString &defaultValue) const
{
  const QVariant value = ReadValue(key);
  if (!value.isValid())
    return defaultValue;
  // A hand-edited line with an unquoted comma comes back from QSettings as a
  // list; the user meant one text.
  if (value.typeId() == QMetaType::QStringList)
    return value.toStringList().join(QLatin1String(", "));
  return value.toString();
}

int TAppParams::ReadInt(const QString &key, int defaultValue) const
{
  const QVariant value = ReadValue(key);
  // A list, from an unquoted comma, is not a number, so it also gives the default.
  if (!value.isValid() || value.typeId() == QMetaType::QStringList)
    return defaultValue;
  bool ok = false;
  // Surrounding spaces are accepted; a text such as "12abc" fails toInt and gives the default.
  const int number = value.toString().trimmed().toInt(&ok);
  return ok ? number : defaultValue;
}

bool TAppParams::ReadBool(const QString &key, bool defaultValue) const
{
  const QVariant value = ReadValue(key);
  if (!value.isValid() || value.typeId() == QMetaType::QStringList)
    return defaultValue;
  const QString text = value.toString().trimmed();
  bool ok = false;
  // An integer decides first, so "0" is false and "2" or "-1" is true; only then are true and
  // false compared case-insensitively, and any other text gives the default.
  const int number = text.toInt(&ok);
  if (ok)
    return number != 0;
  if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
    return true;
  if (text.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0)
    return false;
  return defaultValue;
}

bool TAppParams::WriteValue(const QString &key, const QVariant &value)
{
  // A read-only file fails at once, before setValue is called.
  if (!FSettings->isWritable())
    return false;
  FSettings->setValue(key, value);
  return FSettings->status() == QSettings::NoError;
}

bool TAppParams::WriteText(const QString &key, const QString &value)
{
  return WriteValue(key, value);
}

bool TAppParams::WriteInt(const QString &key, int value)
{
  return WriteValue(key, value);
}

// 1 and 0, the form every ini reader understands; ReadBool takes true/false too.
bool TAppParams::WriteBool(const QString &key, bool value)
{
  return WriteValue(key, value ? 1 : 0);
}

// --- [Program] ------------------------------------------------------------

bool TAppParams::Wallpaper() const { return ReadBool(QStringLiteral("Program/Wallpaper"), false); }
bool TAppParams::SetWallpaper(bool value) { return WriteBool(QStringLiteral("Program/Wallpaper"), value); }

int TAppParams::RecentFileCapacity() const
{
  // Stored values are clamped to 0..MaxRecentFileCapacity, so a hand-edited 999 gives
  // MaxRecentFileCapacity; a missing key gives 4, bounded the same way.
  return qBound(0, ReadInt(QStringLiteral("Program/RecentFileCapacity"), 4), MaxRecentFileCapacity);
}
bool TAppParams::SetRecentFileCapacity(int value) { return WriteInt(QStringLiteral("Program/RecentFileCapacity"), value); }

bool TAppParams::SaveLastWindowSettings() const { return ReadBool(QStringLiteral("Program/SaveLastWindowSettings"), true); }
bool TAppParams::SetSaveLastWindowSettings(bool value) { return WriteBool(QStringLiteral("Program/SaveLastWindowSettings"), value); }

bool TAppParams::StartLastOpened() const { return ReadBool(QStringLiteral("Program/StartLastOpened"), true); }
bool TAppParams::SetStartLastOpened(bool value) { return WriteBool(QStringLiteral("Program/StartLastOpened"), value); }

// The options page shows the flags switch checked until the user turns it off.
bool TAppParams::LanguageFlags() const { return ReadBool(QStringLiteral("Program/LanguageFlags"), true); }
bool TAppParams::SetLanguageFlags(bool value) { return WriteBool(QStringLiteral("Program/LanguageFlags"), value); }

bool TAppParams::Log() const { return ReadBool(QStringLiteral("Program/Log"), false); }
bool TAppParams::SetLog(bool value) { return WriteBool(QStringLiteral("Program/Log"), value); }

// A missing key returns the caller's current code, so the language stays as it is.
QString TAppParams::Language(const QString &currentCode) const { return ReadText(QStringLiteral("Program/Language"), currentCode); }
bool TAppParams::SetLanguage(const QString &code) { return WriteText(QStringLiteral("Program/Language"), code); }

// --- [Terminal] -----------------------------------------------------------

int TAppParams::COMPortNumber() const { return ReadInt(QStringLiteral("Terminal/COMPortNumber"), 0); }
bool TAppParams::SetCOMPortNumber(int value) { return WriteInt(QStringLiteral("Terminal/COMPortNumber"), value); }

QString TAppParams::COMPortName() const { return ReadText(QStringLiteral("Terminal/COMPortName"), QString()); }
bool TAppParams::SetCOMPortName(const QString &value) { return WriteText(QStringLiteral("Terminal/COMPortName"), value); }

int TAppParams::BaudRate() const { return ReadInt(QStringLiteral("Terminal/BaudRate"), 19200); }
bool TAppParams::SetBaudRate(int value) { return WriteInt(QStringLiteral("Terminal/BaudRate"), value); }

int TAppParams::ContinuousRate() const { return ReadInt(QStringLiteral("Terminal/ContinuousRate"), 0); }
bool TAppParams::SetContinuousRate(int value) { return WriteInt(QStringLiteral("Terminal/ContinuousRate"), value); }

QString TAppParams::DefaultParamFile() const
{
  // A file moved or deleted since it was chosen must not leave the parameter
  // set without defaults.
  const QString stored = ReadText(QStringLiteral("Terminal/DefaultParamFile"), QString());
  // An empty or stale path falls back to the built-in relative name, which is itself not checked.
  if (!stored.isEmpty() && QFileInfo(stored).isFile())
    return stored;
  return DefaultParamFileName;
}
bool TAppParams::SetDefaultParamFile(const QString &value) { return WriteText(QStringLiteral("Terminal/DefaultParamFile"), value); }

// --- [Modem] --------------------------------------------------------------

QString TAppParams::DialNumber() const { return ReadText(QStringLiteral("Modem/DialNumber"), QString()); }
bool TAppParams::SetDialNumber(const QString &value) { return WriteText(QStringLiteral("Modem/DialNumber"), value); }

// Clamped to 0..MaxDialNumbers, so LastDialedList never reads more than MaxDialNumbers entries.
int TAppParams::LastDialedCount() const { return qBound(0, ReadInt(QStringLiteral("Modem/Count"), 0), MaxDialNumbers); }
bool TAppParams::SetLastDialedCount(int value) { return WriteInt(QStringLiteral("Modem/Count"), value); }

QString TAppParams::LastDialed(int index) const { return ReadText(LastDialedKey(index), QString()); }
bool TAppParams::SetLastDialed(int index, const QString &value) { return WriteText(LastDialedKey(index), value); }

QStringList TAppParams::LastDialedList() const
{
  QStringList numbers;
  const int count = LastDialedCount();
  // A missing entry reads as an empty text, so the list always has exactly count items.
  for (int i = 0; i < count; ++i)
    numbers << LastDialed(i);
  return numbers;
}

bool TAppParams::AppendLastDialed(const QString &number)
{
  // The number first: if the count cannot be written, the list stays as it was.
  const int count = qMin(LastDialedCount(), MaxDialNumbers - 1);
  return SetLastDialed(count, number) && SetLastDialedCount(count + 1);
}

QString TAppParams::DialCommand() const { return ReadText(QStringLiteral("Modem/DialCommand"), QStringLiteral("ATD")); }
bool TAppParams::SetDialCommand(const QString &value) { return WriteText(QStringLiteral("Modem/DialCommand"), value); }

QString TAppParams::HangupCommand() const { return ReadText(QStringLiteral("Modem/HangupCommand"), QStringLiteral("ATH")); }
bool TAppParams::SetHangupCommand(const QString &value) { return WriteText(QStringLiteral("Modem/HangupCommand"), value); }

// --- [Update] -------------------------------------------------------------

QString TAppParams::UpdateUrl() const { return ReadText(QStringLiteral("Update/URL"), QString()); }
bool TAppParams::SetUpdateUrl(const QString &value) { return WriteText(QStringLiteral("Update/URL"), value); }

// --- [OpenPCS] ------------------------------------------------------------

QString TAppParams::OpenPcsInstallDir() const { return ReadText(QStringLiteral("OpenPCS/InstallDir"), QString()); }
bool TAppParams::SetOpenPcsInstallDir(const QString &value) { return WriteText(QStringLiteral("OpenPCS/InstallDir"), value); }

QString TAppParams::OpenPcsToolsDir() const { return ReadText(QStringLiteral("OpenPCS/ToolsDir"), QString()); }
bool TAppParams::SetOpenPcsToolsDir(const QString &value) { return WriteText(QStringLiteral("OpenPCS/ToolsDir"), value); }

// --- [StdFont] ------------------------------------------------------------

TFontSpec TAppParams::DefaultStdFont()
{
  // Only the name and size are set per platform; CharSet, Color and Style keep the values
  // TFontSpec starts with.
  TFontSpec font;
#ifdef Q_OS_WIN
  font.Name = QStringLiteral("Segoe UI");
  font.Size = 9;
#else
  font.Name = QStringLiteral("Tahoma");
  font.Size = 8;
#endif
  return font;
}

// Each field falls back to the matching DefaultStdFont field, so a file with only some StdFont
// keys mixes stored values and platform defaults.
QString TAppParams::StdFontName() const { return ReadText(QStringLiteral("StdFont/Name"), DefaultStdFont().Name); }
bool TAppParams::SetStdFontName(const QString &value) { return WriteText(QStringLiteral("StdFont/Name"), value); }

int TAppParams::StdFontCharSet() const { return ReadInt(QStringLiteral("StdFont/CharSet"), DefaultStdFont().CharSet); }
bool TAppParams::SetStdFontCharSet(int value) { return WriteInt(QStringLiteral("StdFont/CharSet"), value); }

int TAppParams::StdFontColor() const { return ReadInt(QStringLiteral("StdFont/Color"), DefaultStdFont().Color); }
bool TAppParams::SetStdFontColor(int value) { return WriteInt(QStringLiteral("StdFont/Color"), value); }

int TAppParams::StdFontSize() const { return ReadInt(QStringLiteral("StdFont/Size"), DefaultStdFont().Size); }
bool TAppParams::SetStdFontSize(int value) { return WriteInt(QStringLiteral("StdFont/Size"), value); }

TFontStyles TAppParams::StdFontStyle() const
{
  // The style is stored as text, and FontStyleText and FontStyleFromText convert in both
  // directions.
  return FontStyleFromText(ReadText(QStringLiteral("StdFont/Style"), FontStyleText(DefaultStdFont().Style)));
}
bool TAppParams::SetStdFontStyle(TFontStyles value) { return WriteText(QStringLiteral("StdFont/Style"), FontStyleText(value)); }

TFontSpec TAppParams::StdFont() const
{
  TFontSpec font;
  font.Name = StdFontName();
  font.CharSet = StdFontCharSet();
  font.Color = StdFontColor();
  font.Size = StdFontSize();
  font.Style = StdFontStyle();
  return font;
}

bool TAppParams::SetStdFont(const TFontSpec &font)
{
  // Each setter is called before ok is tested, so one refused key does not stop the later writes;
  // the result is false if any write failed.
  bool ok = SetStdFontName(font.Name);
  ok = SetStdFontCharSet(font.CharSet) && ok;
  ok = SetStdFontColor(font.Color) && ok;
  ok = SetStdFontSize(font.Size) && ok;
  ok = SetStdFontStyle(font.Style) && ok;
  return ok;
}

// --- [DesktopAlert] -------------------------------------------------------

int TAppParams::Duration() const
{
  // An alert shorter than three seconds cannot be read; older files hold 0.
  const int seconds = ReadInt(QStringLiteral("DesktopAlert/Duration"), 0);
  // For example, a stored 0 or 2 gives 15, while a stored 3 or 30 is kept.
  return seconds < ShortestDuration ? DefaultDuration : seconds;
}
bool TAppParams::SetDuration(int value) { return WriteInt(QStringLiteral("DesktopAlert/Duration"), value); }

// --- [Report] -------------------------------------------------------------

QString TAppParams::ReportAddress1() const { return ReadText(QStringLiteral("Report/Address1"), DefaultAddress1); }
bool TAppParams::SetReportAddress1(const QString &value) { return WriteText(QStringLiteral("Report/Address1"), value); }

QString TAppParams::ReportAddress2() const { return ReadText(QStringLiteral("Report/Address2"), DefaultAddress2); }
bool TAppParams::SetReportAddress2(const QString &value) { return WriteText(QStringLiteral("Report/Address2"), value); }

// --- [MainForm] -----------------------------------------------------------

int TAppParams::ShowCmd() const { return ReadInt(QStringLiteral("MainForm/ShowCmd"), 1); }
bool TAppParams::SetShowCmd(int value) { return WriteInt(QStringLiteral("MainForm/ShowCmd"), value); }

QRect TAppParams::MainFormBounds() const
{
  const int width = ReadInt(QStringLiteral("MainForm/Width"), 0);
  const int height = ReadInt(QStringLiteral("MainForm/Height"), 0);
  // A missing or non-positive size yields a null QRect, and left and top are read only when both
  // sizes are positive.
  if (width <= 0 || height <= 0)
    return QRect();
  return QRect(ReadInt(QStringLiteral("MainForm/Left"), 0), ReadInt(QStringLiteral("MainForm/Top"), 0), width, height);
}

bool TAppParams::SetMainFormBounds(const QRect &bounds)
{
  // The && chain stops at the first failed write, so the keys after it keep their old values.
  return WriteInt(QStringLiteral("MainForm/Left"), bounds.left()) && WriteInt(QStringLiteral("MainForm/Top"), bounds.top())
         && WriteInt(QStringLiteral("MainForm/Width"), bounds.width())
         && WriteInt(QStringLiteral("MainForm/Height"), bounds.height());
}

QStringList TAppParams::RecentFiles() const
{
  QStringList files;
  // Count is clamped to 0..MaxRecentFiles, and empty entries and repeats of an earlier name are
  // dropped, so the result can be shorter than Count.
  const int count = qBound(0, ReadInt(RecentGroup + QStringLiteral("/Count"), 0), MaxRecentFiles);
  for (int i = 0; i < count; ++i) {
    const QString name = ReadText(RecentGroup + QStringLiteral("/Item%1").arg(i), QString());
    if (!name.isEmpty() && !files.contains(name))
      files << name;
  }
  return files;
}

bool TAppParams::SetRecentFiles(const QStringList &files)
{
  if (!FSettings->isWritable())
    return false;
  // Items of a longer list stored before must not linger behind the new Count.
  FSettings->remove(RecentGroup);
  FSettings->beginGroup(RecentGroup);
  // Count is written as the list's full size; RecentFiles clamps it and removes duplicates when it
  // reads the list back.
  FSettings->setValue(QStringLiteral("Count"), int(files.size()));
  for (int i = 0; i < files.size(); ++i)
    FSettings->setValue(QStringLiteral("Item%1").arg(i), files.at(i));
  // endGroup restores the key prefix so later calls use full keys again.
  FSettings->endGroup();
  return FSettings->status() == QSettings::NoError;
}

// --- [Access] -------------------------------------------------------------

QString TAppParams::LoginCode() const { return ReadText(QStringLiteral("Access/LoginCode"), DefaultLoginCode); }
bool TAppParams::SetLoginCode(const QString &value) { return WriteText(QStringLiteral("Access/LoginCode"), value); }

QString TAppParams::ServiceCode() const { return ReadText(QStringLiteral("Access/ServiceCode"), DefaultServiceCode); }
bool TAppParams::SetServiceCode(const QString &value) { return WriteText(QStringLiteral("Access/ServiceCode"), value); }

QString TAppParams::DeveloperAccount() const { return ReadText(QStringLiteral("Access/DeveloperAccount"), DefaultDeveloperAccount); }
bool TAppParams::SetDeveloperAccount(const QString &value) { return WriteText(QStringLiteral("Access/DeveloperAccount"), value); }
