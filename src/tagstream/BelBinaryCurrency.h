#pragma once
// Type 3: a fixed-point amount with four decimals, held and written as the
// signed 64-bit count of ten-thousandths. The text form is exact: decimal
// with up to four fraction digits and '.' as separator.

#include "BelBinaryAttribute.h"

class TBelBinaryCurrency : public TBelBinaryValueAttribute<std::int64_t, btCurrency> {
public:
  static constexpr std::int64_t Scale = 10000;

  QString ClassName() const override { return QStringLiteral("TBelBinaryCurrency"); }

  // The amount times 10000, as stored.
  std::int64_t RawValue() const { return m_Value; }
  void SetRawValue(std::int64_t value) { SetValue(value); }
  double Amount() const { return double(m_Value) / Scale; }
  // Rounded to four decimals (ties to even); false, and nothing changed, for
  // NaN, infinities and amounts outside the range.
  bool SetAmount(double amount);

  void WriteValue(TBelBinaryWriter &writer) const override;
  // Decimal with optional sign; more than four decimals are rounded (ties to
  // even); false when it does not parse or does not fit.
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
};
