/*
 * Converts between the stored day count and QDateTime, and between QDateTime and locale text.
 * ToDateTime splits the double into whole days from DayZero and a fraction counted forwards.
 * FromDateTime does the reverse and subtracts the fraction for negative day counts. The file holds
 * the double's bit pattern unchanged, and the text form uses TextFormat in both directions, so
 * ValueText output reads back through SetAsText.
 */
#include "BelBinaryDateTime.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

#include <QRegularExpression>
#include <cmath>
#include <cstring>

static constexpr qint64 MsecsPerDay = 86400000;
static const QDate &DayZero() {
  static const QDate day(1899, 12, 30);
  return day;
}
// The first and last whole day numbers of the years 1..9999.
static constexpr double FirstDay = -693593;
static constexpr double LastDay = 2958465;

QDateTime TBelBinaryDateTime::ToDateTime(double days) {
  if (!std::isfinite(days))
    return {};
  // trunc keeps the sign of the day: -2.75 gives whole -2 (1899-12-28) and the fraction 0.75
  // (18:00).
  const double whole = std::trunc(days);
  if (whole < FirstDay || whole > LastDay)
    return {};
  // fabs makes the fraction a forward time for negative values as well.
  qint64 msecs = std::llround(std::fabs(days - whole) * double(MsecsPerDay));
  QDate date = DayZero().addDays(qint64(whole));
  // 0.9999999999 rounds to 86400000 ms, which becomes midnight of the following day.
  if (msecs >= MsecsPerDay) { // rounded up to midnight
    msecs -= MsecsPerDay;
    date = date.addDays(1);
  }
  return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

bool TBelBinaryDateTime::FromDateTime(const QDateTime &dateTime, double &days) {
  if (!dateTime.isValid())
    return false;
  const qint64 whole = DayZero().daysTo(dateTime.date());
  const double fraction = double(dateTime.time().msecsSinceStartOfDay()) / double(MsecsPerDay);
  // 1899-12-29 06:00 gives whole -1 and fraction 0.25, hence -1.25; day zero itself counts as
  // non-negative.
  days = whole >= 0 ? double(whole) + fraction : double(whole) - fraction;
  return true;
}

bool TBelBinaryDateTime::SetDateTime(const QDateTime &dateTime) {
  double days = 0;
  if (!FromDateTime(dateTime, days))
    return false;
  SetValue(days);
  return true;
}

// A short format such as "dd.MM.yy" becomes "dd.MM.yyyy"; a format that already has "yyyy" is left
// as it is.
QString TBelBinaryDateTime::TextFormat(const QLocale &locale) {
  QString date = locale.dateFormat(QLocale::ShortFormat);
  // Two-digit years would read back in the wrong century.
  if (!date.contains(QLatin1String("yyyy")))
    date.replace(QLatin1String("yy"), QLatin1String("yyyy"));
  // The long time form has the seconds; its zone name means nothing for a
  // zone-less value and cannot be parsed back reliably.
  QString time = locale.timeFormat(QLocale::LongFormat);
  // Removes a zone token such as "t" together with the spaces around it, so "HH:mm:ss t" ends as
  // "HH:mm:ss" after trimming.
  static const QRegularExpression zone(QStringLiteral("\\s*\\bt+\\b\\s*"));
  time.replace(zone, QStringLiteral(" "));
  return date + u' ' + time.trimmed();
}

void TBelBinaryDateTime::WriteValue(TBelBinaryWriter &writer) const {
  std::uint64_t bits = 0;
  // memcpy copies the bits without conversion, so the exact double reaches the file, NaN included.
  std::memcpy(&bits, &m_Value, sizeof bits);
  writer.WriteU64(bits);
}

bool TBelBinaryDateTime::DoReadValue(TBelBinaryReader &reader) {
  std::uint64_t bits = 0;
  if (!reader.ReadU64(bits))
    return false;
  std::memcpy(&m_Value, &bits, sizeof bits);
  return true;
}

QString TBelBinaryDateTime::ValueText() const {
  const QDateTime dateTime = DateTime();
  // Values that ToDateTime rejects show as empty text, the same as an empty attribute.
  if (!dateTime.isValid())
    return {};
  const QLocale locale;
  return locale.toString(dateTime, TextFormat(locale));
}

bool TBelBinaryDateTime::SetAsText(const QString &text) {
  const QLocale locale;
  const QString trimmed = text.trimmed();
  QDateTime dateTime = locale.toDateTime(trimmed, TextFormat(locale));
  // ISO 8601 with milliseconds is the fallback when the locale form fails; if both fail,
  // SetDateTime returns false and the value stays.
  if (!dateTime.isValid())
    dateTime = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
  return SetDateTime(dateTime);
}
