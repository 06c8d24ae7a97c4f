#pragma once
// Type 1: raw bytes, preceded in the file by a 64-bit byte count. The text
// form spells each byte as two letters 'A'..'P' (high nibble first).

#include "BelBinaryAttribute.h"

class TBelBinaryBlob : public TBelBinaryValueAttribute<QByteArray, btBlob> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryBlob"); }
  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
};
