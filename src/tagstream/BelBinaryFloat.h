#pragma once
// Types 5..9, the floating-point family. Whatever the type, the file holds
// the value as a 10-byte extended float; in memory each type keeps its own
// precision and range. The text form is the shortest decimal that reads back
// to the same value ("0.1", "1e+308", "-0", "inf", "nan").

#include "BelBinaryAttribute.h"
#include "Extended80.h"

// Type 5: the 6-byte legacy real, 40 significant bits, magnitudes from
// 2^-128 to just below 2^127, no infinities or NaN. Held as the double of
// equal value.
class TBelBinaryReal48 : public TBelBinaryAttribute {
public:
  TBelBinaryTypeCode TypeCode() const override { return btReal48; }
  QString ClassName() const override { return QStringLiteral("TBelBinaryReal48"); }

  double Value() const { return m_Value; }
  // Rounded to the legacy precision, tiny values to zero; false, and nothing
  // changed, for NaN, infinities and magnitudes the type cannot hold.
  bool SetValue(double value);

  bool Assign(const TBelBinaryAttribute &source) override;
  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  // A value the legacy real cannot hold is damage.
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
  void ResetValue() override { m_Value = 0; }

private:
  double m_Value = 0;
};

// Type 6: IEEE single.
class TBelBinarySingle : public TBelBinaryValueAttribute<float, btSingle> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinarySingle"); }
  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
};

// Type 7: IEEE double.
class TBelBinaryDouble : public TBelBinaryValueAttribute<double, btDouble> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryDouble"); }
  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
};

// Type 8: the 80-bit value itself, kept bit for bit so that a value from a
// file is written back unchanged; Value() rounds it to a double.
class TBelBinaryExtended : public TBelBinaryAttribute {
public:
  TBelBinaryTypeCode TypeCode() const override { return btExtended; }
  QString ClassName() const override { return QStringLiteral("TBelBinaryExtended"); }

  double Value() const { return m_Value.ToDouble(); }
  void SetValue(double value);
  TExtended80 RawValue() const { return m_Value; }
  void SetRawValue(const TExtended80 &value);

  bool Assign(const TBelBinaryAttribute &source) override;
  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  // The shortest form of the value rounded to a double.
  QString ValueText() const override;
  void ResetValue() override { m_Value = {}; }

private:
  TExtended80 m_Value;
};

// Type 9: a signed 64-bit integer carried as a float; a file value is
// rounded to the nearest integer (ties to even), and one outside the 64-bit
// range is damage. The text form is the decimal integer.
class TBelBinaryComp : public TBelBinaryValueAttribute<std::int64_t, btComp> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryComp"); }
  void WriteValue(TBelBinaryWriter &writer) const override;
  // An integer, or a number that rounds into the range.
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
};
