#pragma once
// Dates as the device information keeps them: days since 1899-12-30 as a
// double, the time of day being the fraction. Project files store this number
// as it is, so it is kept rather than converted back and forth.
// These values carry no time zone; as QDateTime they appear with Qt::UTC so
// that no daylight-saving rule can shift or reject them.

#include <QDate>
#include <QDateTime>
#include <QTime>

// 1970-01-01 00:00, where Unix seconds count from.
constexpr double UnixEpochDateValue = 25569.0;

double EncodeDateValue(const QDate &date, const QTime &time = QTime(0, 0));
// False for a value that names no representable day.
bool DecodeDateValue(double value, QDate &date, QTime &time);

QDateTime DateValueToDateTime(double value);
// Takes the date and wall-clock time of `dateTime` as they are.
double DateTimeToDateValue(const QDateTime &dateTime);
