#pragma once
// Type 4: a point in (local, zone-less) time as an IEEE double counting days
// since 1899-12-30 00:00, the fraction being the time of day. Before that day
// the whole days count backwards while the fraction still counts the time
// forwards: -1.25 is 1899-12-29 06:00.

#include "BelBinaryAttribute.h"

#include <QDateTime>
#include <QLocale>

class TBelBinaryDateTime : public TBelBinaryValueAttribute<double, btDateTime> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryDateTime"); }

  // Invalid for NaN, infinities and days outside the years 1..9999.
  QDateTime DateTime() const { return ToDateTime(m_Value); }
  // Takes the date and clock time as the QDateTime shows them, to the
  // millisecond; false, and nothing changed, for an invalid one.
  bool SetDateTime(const QDateTime &dateTime);

  static QDateTime ToDateTime(double days);
  static bool FromDateTime(const QDateTime &dateTime, double &days);
  // Short date with four-digit years, then the time with seconds, in the
  // given locale's order and separators.
  static QString TextFormat(const QLocale &locale);

  void WriteValue(TBelBinaryWriter &writer) const override;
  // Parsed in the default locale's text form, or ISO 8601.
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  // The default locale's form (QLocale()); empty when the value is no date.
  QString ValueText() const override;
};
