#pragma once
// Type 12: one 8-bit character. The text form is that character.

#include "BelBinaryAttribute.h"

class TBelBinaryChar : public TBelBinaryValueAttribute<char, btChar> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryChar"); }
  void WriteValue(TBelBinaryWriter &writer) const override;
  // Exactly one character that has an 8-bit form.
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
};
