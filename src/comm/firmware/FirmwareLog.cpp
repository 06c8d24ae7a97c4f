/*
 * Records upload attempts as tab-separated lines in firmware.log inside the given folder. Line
 * turns an entry into fields, writing "unknown" for missing values and replacing tabs and line
 * breaks in free text with spaces. Append creates the folder if needed, opens the file for
 * appending and writes the line. FileSha256 supplies the hexadecimal hashes that go into entries.
 */
#include "FirmwareLog.h"

#include "model/DateValue.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

namespace {
QString Stamp(double date)
{
  // 0 stands for an unknown date; any other value is formatted as a time.
  if (date == 0)
    return QStringLiteral("unknown");
  return DateValueToDateTime(date).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// A tab or line break in a file name or a controller's text would split the line.
QString Field(QString text)
{
  text.replace(QLatin1Char('\t'), QLatin1Char(' '));
  text.replace(QLatin1Char('\r'), QLatin1Char(' '));
  text.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return text;
}
} // namespace

QString TFirmwareLog::Path() const { return QDir(FFolder).filePath(QString::fromLatin1(FileName)); }

QString TFirmwareLog::Line(const TFirmwareLogEntry &e)
{
  // The hashes are written as given, without Field.
  const QStringList fields{
      e.Time.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")),
      Field(e.File),
      e.Sha256.isEmpty() ? QStringLiteral("unknown") : QString::fromLatin1(e.Sha256),
      e.SerialNo < 0 ? QStringLiteral("unknown") : QString::number(e.SerialNo),
      Stamp(e.DateBefore),
      Stamp(e.DateAfter),
      Field(e.Result),
      e.LoaderFile.isEmpty() ? QStringLiteral("unknown") : Field(e.LoaderFile),
      e.LoaderSha256.isEmpty() ? QStringLiteral("unknown") : QString::fromLatin1(e.LoaderSha256),
  };
  return fields.join(QLatin1Char('\t'));
}

bool TFirmwareLog::Append(const TFirmwareLogEntry &entry, QString *error) const
{
  if (!QDir().mkpath(FFolder)) {
    if (error)
      *error = QStringLiteral("The folder %1 cannot be made.").arg(FFolder);
    return false;
  }
  QFile file(Path());
  // Append keeps the earlier lines. Text mode turns each '\n' into the platform's line end.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text)) {
    if (error)
      *error = file.errorString();
    return false;
  }
  const QByteArray line = Line(entry).toUtf8() + '\n';
  // A short write or a failed flush counts as failure, reported with the file's error text.
  const bool ok = file.write(line) == line.size() && file.flush();
  if (!ok && error)
    *error = file.errorString();
  return ok;
}

QByteArray TFirmwareLog::FileSha256(const QString &path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // Reads the whole file through the hash; a read failure gives an empty result. toHex yields
  // lowercase digits.
  if (!hash.addData(&file))
    return {};
  return hash.result().toHex();
}
