/*
 * Maps a simulated controller's textual settings to the codes it keeps in memory, and checks a
 * whole configuration. Series names and baud rates are looked up by position in fixed tables, so
 * each table's order is the code. Extension words go into the first free slot whose board list
 * names them. validate runs its checks in a fixed order and stops at the first failure, leaving
 * its description in error.
 */
#include "SimConfig.h"

#include <QRegularExpression>

// The index is the model code: "Unknown" is 0 and "ZEMO4" is 1, so reordering changes the codes.
static const char *const SeriesNames[] = {"Unknown", "ZEMO4", "ZEMO2", "ZEMO16", "ZEMO4/4", "ZEMO4/3"};

int SimSeriesCode(const QString &series)
{
  QString name = series.trimmed();
  // Underscore and slash spell the same name: "zemo4_4" matches "ZEMO4/4" at code 4.
  name.replace(QLatin1Char('_'), QLatin1Char('/'));
  for (int i = 0; i < int(std::size(SeriesNames)); ++i)
    if (name.compare(QLatin1String(SeriesNames[i]), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

// Board names per slot, by their code (code 0 is "no board").
static const QList<QStringList> &SlotNames()
{
  // Each row is a slot and each position the code stored for it; the search starts at 1, so
  // "Unknown" never matches.
  static const QList<QStringList> names = {
      {QStringLiteral("Unknown"), QStringLiteral("IPWM2"), QStringLiteral("PWM1"), QStringLiteral("PP_CODE1")},
      {QStringLiteral("Unknown"), QStringLiteral("PWM2"), QStringLiteral("POW2")},
      {QStringLiteral("Unknown"), QStringLiteral("IPWM1"), QStringLiteral("POW1")},
  };
  return names;
}

bool SimExtensionCodes(const QString &text, std::array<quint8, 3> &codes, QString &error)
{
  // Unnamed slots stay 0, meaning no board; codes is written only on success, so a failure leaves
  // the caller's array as it was.
  std::array<quint8, 3> found{0, 0, 0};
  const QStringList words = text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  for (const QString &word : words) {
    bool isNumber = false;
    word.toInt(&isNumber);
    // Number words and "rst!" are skipped; toInt accepts a sign, so "-3" is skipped too.
    if (isNumber || word.compare(QLatin1String("rst!"), Qt::CaseInsensitive) == 0)
      continue;
    bool placed = false;
    // A word goes to the first free slot listing it, and each board name appears in one slot only.
    // A second board for an occupied slot therefore fails: "PWM1 PP_CODE1" fails on PP_CODE1,
    // since both are slot 1 boards.
    for (int slot = 0; slot < 3 && !placed; ++slot) {
      if (found[slot] != 0)
        continue;
      const QStringList &names = SlotNames().at(slot);
      for (int code = 1; code < names.size(); ++code) {
        if (word.compare(names.at(code), Qt::CaseInsensitive) == 0) {
          found[slot] = static_cast<quint8>(code);
          placed = true;
          break;
        }
      }
    }
    if (!placed) {
      error = QStringLiteral("\"%1\" is no extension board, or its slot is taken "
                             "(slot 1: IPWM2 PWM1 PP_CODE1, slot 2: PWM2 POW2, slot 3: IPWM1 POW1)")
                  .arg(word);
      return false;
    }
  }
  codes = found;
  return true;
}

QByteArray SimStampText(const QDateTime &stamp)
{
  // Example: 14:35:12 on 20 November 2008 becomes "14:35:12 20/11/08"; the year keeps only two
  // digits.
  return stamp.toString(QStringLiteral("HH:mm:ss dd/MM/yy")).toLatin1();
}

// The index is the code written to 997, so 19200 is code 0 and 9600 is code 1; the order is not
// ascending.
static const int BaudRates[] = {19200, 9600, 38400, 57600, 56000, 115200, 128000, 256000};

int SimBaudCode(int baud)
{
  for (int i = 0; i < int(std::size(BaudRates)); ++i)
    if (BaudRates[i] == baud)
      return i;
  return -1;
}

int SimBaudFromCode(int code)
{
  // Codes out of range, negative ones included, give -1 like an unknown rate.
  return code >= 0 && code < int(std::size(BaudRates)) ? BaudRates[code] : -1;
}

static bool InWord(int v) { return v >= 0 && v <= 0xFFFF; }

bool TSimConfig::validate(QString &error) const
{
  if (SimSeriesCode(Series) < 0) {
    error = QStringLiteral("unknown series \"%1\" (ZEMO2, ZEMO4, ZEMO4/3, ZEMO4/4, ZEMO16)").arg(Series);
    return false;
  }
  std::array<quint8, 3> codes{};
  if (!SimExtensionCodes(Extensions, codes, error))
    return false;
  if (!InWord(SerialNumber)) {
    error = QStringLiteral("serial number %1 does not fit 0..65535").arg(SerialNumber);
    return false;
  }
  if (!FirmwareDate.isValid() || FirmwareDate.date().year() < 1990 || FirmwareDate.date().year() > 2089) {
    error = QStringLiteral("firmware date must be a valid date between 1990 and 2089");
    return false;
  }
  if (DownloadDate.isValid() && (DownloadDate.date().year() < 1990 || DownloadDate.date().year() > 2089)) {
    error = QStringLiteral("download date must lie between 1990 and 2089");
    return false;
  }
  for (const QString *name : {&PlcProject, &PlcResource}) {
    // Each character becomes one Latin-1 byte, so the limit counts characters.
    if (name->toLatin1().size() > 32) {
      error = QStringLiteral("PLC name \"%1\" is longer than 32 characters").arg(*name);
      return false;
    }
  }
  if (!InWord(PlcCycles) || !InWord(PlcOccupied) || !InWord(PlcAvailable)) {
    error = QStringLiteral("PLC figures must fit 0..65535");
    return false;
  }
  for (const QDateTime *stamp : {&PlcCreation, &PlcDownload}) {
    // Seconds must fit an unsigned 32-bit count from 1970; an invalid stamp fails whatever its
    // seconds.
    const qint64 secs = stamp->toSecsSinceEpoch();
    if (!stamp->isValid() || secs < 0 || secs > 0xFFFFFFFFLL) {
      error = QStringLiteral("PLC dates must lie between 1970 and 2106");
      return false;
    }
  }
  if (NoiseBytesPerSecond < 0 || NoiseBytesPerSecond > TSimNoise::MaxBytesPerSecond) {
    error = QStringLiteral("noise must lie between 0 and %1 bytes per second").arg(TSimNoise::MaxBytesPerSecond);
    return false;
  }
  if (SimBaudCode(Baud) < 0) {
    error = QStringLiteral("baud %1 is not one the controller knows "
                           "(9600 19200 38400 56000 57600 115200 128000 256000)")
                .arg(Baud);
    return false;
  }
  if (LivePeriodMs < 0 || RestartMs < 0 || EepromWriteMs < 0) {
    error = QStringLiteral("live period, restart and EEPROM times must not be negative");
    return false;
  }
  return true;
}
