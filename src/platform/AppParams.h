#pragma once
// The user's settings in an ini file.
//
// TAppParams holds one QSettings on the file for its whole life, so a read is
// a look-up and not a parse of the file. Every QSettings on the same file in
// this process shares what it holds, so the windows and the link engine that
// change settings independently still see one set of values. Changes reach the
// disk on Sync(), on destruction, and whenever the event loop gets round to it;
// Sync() also takes in what another program wrote to the file meanwhile.
//
// Write functions return false when the file cannot be written (its folder
// cannot be made, or it is read-only); the value is then not taken, so what the
// program shows is what its next start will find.

#include "platform/FontDescription.h"

#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QSettings;

class TAppParams {
public:
  // fileName: the settings file; it need not exist yet.
  explicit TAppParams(const QString &fileName);
  ~TAppParams();
  TAppParams(const TAppParams &) = delete;
  TAppParams &operator=(const TAppParams &) = delete;

  QString FileName() const { return FFileName; }

  // Writes pending changes and reads what others wrote; false when the file
  // could not be written or read.
  bool Sync();

  // Counts read from the file are held to these, so that a hand-edited or
  // damaged file cannot make the program read millions of keys (or build a
  // list that large) before it can be used.
  static constexpr int MaxRecentFileCapacity = 10; // what the options offer
  static constexpr int MaxRecentFiles = 100;
  static constexpr int MaxDialNumbers = 1000;

  // [Program]
  bool Wallpaper() const;
  bool SetWallpaper(bool value);
  int RecentFileCapacity() const; // 0 .. MaxRecentFileCapacity
  bool SetRecentFileCapacity(int value);
  bool SaveLastWindowSettings() const;
  bool SetSaveLastWindowSettings(bool value);
  bool StartLastOpened() const;
  bool SetStartLastOpened(bool value);
  bool LanguageFlags() const;
  bool SetLanguageFlags(bool value);
  bool Log() const;
  bool SetLog(bool value);
  // The translation system's current code is the default; only it knows it.
  QString Language(const QString &currentCode) const;
  bool SetLanguage(const QString &code);

  // [Terminal]
  int COMPortNumber() const;  // 0: no port
  bool SetCOMPortNumber(int value);
  // Where ports have names rather than numbers (/dev/ttyUSB0); empty: none.
  QString COMPortName() const;
  bool SetCOMPortName(const QString &value);
  int BaudRate() const;
  bool SetBaudRate(int value);
  int ContinuousRate() const;  // ms
  bool SetContinuousRate(int value);
  // The stored name only while that file exists (relative to the current
  // folder); otherwise the shipped default parameter file.
  QString DefaultParamFile() const;
  bool SetDefaultParamFile(const QString &value);

  // [Modem]
  QString DialNumber() const;
  bool SetDialNumber(const QString &value);
  int LastDialedCount() const;  // key Count; 0 .. MaxDialNumbers
  bool SetLastDialedCount(int value);
  QString LastDialed(int index) const;  // key LastDialed<index>
  bool SetLastDialed(int index, const QString &value);
  // LastDialed0 .. LastDialed<Count-1>.
  QStringList LastDialedList() const;
  // Stores the number as the next LastDialed key and counts it; a full list
  // gives up its last number for it.
  bool AppendLastDialed(const QString &number);
  // Hayes command prefixes the modem driver sends ("ATD" + number, "ATH").
  QString DialCommand() const;
  bool SetDialCommand(const QString &value);
  QString HangupCommand() const;
  bool SetHangupCommand(const QString &value);

  // [Update] URL of the release manifest; empty: no update source.
  QString UpdateUrl() const;
  bool SetUpdateUrl(const QString &value);

  // [OpenPCS] where the PLC programming environment is installed, for systems
  // without its registry entries.
  QString OpenPcsInstallDir() const;
  bool SetOpenPcsInstallDir(const QString &value);
  QString OpenPcsToolsDir() const;
  bool SetOpenPcsToolsDir(const QString &value);

  // [StdFont]
  QString StdFontName() const;
  bool SetStdFontName(const QString &value);
  int StdFontCharSet() const;
  bool SetStdFontCharSet(int value);
  int StdFontColor() const;
  bool SetStdFontColor(int value);
  int StdFontSize() const;
  bool SetStdFontSize(int value);
  TFontStyles StdFontStyle() const;
  bool SetStdFontStyle(TFontStyles value);
  TFontSpec StdFont() const;
  bool SetStdFont(const TFontSpec &font);
  // The font used when the file names none: the system's UI font on Windows,
  // Tahoma 8 elsewhere.
  static TFontSpec DefaultStdFont();

  // [DesktopAlert]
  // Seconds; a stored 2 or less (or nothing) gives 15.
  int Duration() const;
  bool SetDuration(int value);

  // [Report]
  QString ReportAddress1() const;
  bool SetReportAddress1(const QString &value);
  QString ReportAddress2() const;
  bool SetReportAddress2(const QString &value);

  // [MainForm] The main window's place: ShowCmd 1 normal, 3 maximised;
  // Left, Top, Width, Height its normal geometry (kept while maximised).
  int ShowCmd() const;
  bool SetShowCmd(int value);
  // Invalid while nothing is stored.
  QRect MainFormBounds() const;
  bool SetMainFormBounds(const QRect &bounds);
  // [MainForm/MRUManager] Count and Item0 .. Item<Count-1>, newest first.
  // Empty and repeated entries of a hand-edited file are left out; how many
  // the list keeps (RecentFileCapacity) is the list owner's rule.
  QStringList RecentFiles() const;
  bool SetRecentFiles(const QStringList &files);

  // [Access] The codes the tool types on the controller's terminal and the
  // account that sees the developer commands. Kept here so that a site with
  // other firmware codes can adapt without a new build.
  QString LoginCode() const;
  bool SetLoginCode(const QString &value);
  QString ServiceCode() const;
  bool SetServiceCode(const QString &value);
  QString DeveloperAccount() const;
  bool SetDeveloperAccount(const QString &value);

private:
  QVariant ReadValue(const QString &key) const;
  QString ReadText(const QString &key, const QString &defaultValue) const;
  int ReadInt(const QString &key, int defaultValue) const;
  bool ReadBool(const QString &key, bool defaultValue) const;
  bool WriteValue(const QString &key, const QVariant &value);
  bool WriteText(const QString &key, const QString &value);
  bool WriteInt(const QString &key, int value);
  bool WriteBool(const QString &key, bool value);

  QString FFileName;
  std::unique_ptr<QSettings> FSettings;
};
