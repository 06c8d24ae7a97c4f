#pragma once
// The firmware log: one line for every upload attempt, in the program's data
// folder, so that what a controller was given, from which file, and how it
// went can be told afterwards. A line holds, separated by tabs: the time, the
// image file, its SHA-256, the controller's serial number, its firmware
// generation date before and after the upload, the result, and the loader
// file with its SHA-256.

#include <QByteArray>
#include <QDateTime>
#include <QString>

struct TFirmwareLogEntry {
  QDateTime Time;
  QString File;
  QByteArray Sha256;     // hexadecimal; empty when the file could not be read
  int SerialNo = -1;     // negative: not known
  double DateBefore = 0; // 0: not known
  double DateAfter = 0;
  QString Result;
  QString LoaderFile;
  QByteArray LoaderSha256;
};

class TFirmwareLog {
public:
  static constexpr const char *FileName = "firmware.log";

  explicit TFirmwareLog(const QString &folder) : FFolder(folder) {}

  QString Path() const;
  // Appends the entry; false (with `error`) when the log cannot be written.
  bool Append(const TFirmwareLogEntry &entry, QString *error = nullptr) const;

  static QString Line(const TFirmwareLogEntry &entry);
  // The file's SHA-256 in hexadecimal; empty when it cannot be read.
  static QByteArray FileSha256(const QString &path);

private:
  QString FFolder;
};
