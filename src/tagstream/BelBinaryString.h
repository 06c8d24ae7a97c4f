#pragma once
// Types 18..20, the texts. The text form of each is the text itself.

#include "BelBinaryAttribute.h"

// Type 18: 8-bit text behind a 32-bit byte count.
class TBelBinaryAnsiString : public TBelBinaryValueAttribute<QByteArray, btAnsiString> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryAnsiString"); }
  QString Text() const;
  // Characters without an 8-bit form become '?'.
  void SetText(const QString &text);

  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override { return Text(); }
};

// Type 19: UTF-16LE behind a 32-bit count of 16-bit units. Kept unit for
// unit, so even unpaired surrogates survive a load and save.
class TBelBinaryWideString : public TBelBinaryValueAttribute<QString, btWideString> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryWideString"); }
  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override { return m_Value; }
};

// Type 20: at most 255 bytes of 8-bit text behind one length byte.
class TBelBinaryShortString : public TBelBinaryAttribute {
public:
  static constexpr qsizetype MaxLength = 255;

  TBelBinaryTypeCode TypeCode() const override { return btShortString; }
  QString ClassName() const override { return QStringLiteral("TBelBinaryShortString"); }

  QByteArray Value() const { return m_Value; }
  // Cut to 255 bytes.
  void SetValue(const QByteArray &value);
  QString Text() const;
  void SetText(const QString &text);

  bool Assign(const TBelBinaryAttribute &source) override;
  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override { return Text(); }
  void ResetValue() override { m_Value.clear(); }

private:
  QByteArray m_Value;
};
