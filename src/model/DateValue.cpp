/*
 * Converts between QDate/QTime and doubles that count days from 1899-12-30, with the time of day
 * as the fraction.
 */
#include "DateValue.h"

#include <cmath>

static constexpr qint64 MsPerDay = 86400000;

static qint64 EpochJulianDay() { return QDate(1899, 12, 30).toJulianDay(); }

double EncodeDateValue(const QDate &date, const QTime &time)
{
  // An invalid date encodes as 0, the epoch itself.
  if (!date.isValid())
    return 0;
  const double days = double(date.toJulianDay() - EpochJulianDay());
  const double fraction = time.isValid() ? double(time.msecsSinceStartOfDay()) / double(MsPerDay) : 0.0;
  // Before the epoch the whole part counts backwards while the time of day
  // still counts forwards, so the fraction is taken off.
  return days >= 0 ? days + fraction : days - fraction;
}

bool DecodeDateValue(double value, QDate &date, QTime &time)
{
  // Values that are not finite, or more than 1e7 days from the epoch, are rejected before any
  // cast.
  if (!std::isfinite(value) || std::fabs(value) > 1e7)
    return false;
  qint64 days = qint64(std::trunc(value));
  qint64 ms = std::llround(std::fabs(value - double(days)) * double(MsPerDay));
  // Rounding can give a full day, as with a fraction of 0.9999999999. The day is then carried away
  // from zero, so 23:59:59.99999 becomes midnight of the next day.
  if (ms >= MsPerDay) {
    ms -= MsPerDay;
    days += value >= 0 ? 1 : -1;
  }
  date = QDate::fromJulianDay(EpochJulianDay() + days);
  time = QTime::fromMSecsSinceStartOfDay(int(ms));
  return date.isValid() && time.isValid();
}

QDateTime DateValueToDateTime(double value)
{
  QDate date;
  QTime time;
  if (!DecodeDateValue(value, date, time))
    return {};
  // UTC, so that no daylight-saving rule of the local zone can shift or reject the value.
  return QDateTime(date, time, Qt::UTC);
}

double DateTimeToDateValue(const QDateTime &dateTime)
{
  return dateTime.isValid() ? EncodeDateValue(dateTime.date(), dateTime.time()) : 0;
}
