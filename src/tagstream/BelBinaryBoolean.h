#pragma once
// Type 2: one byte; any byte but 0 reads as true, true is written as 1.
// Text form "Ja"/"Nein"; from text it also takes "True"/"False" (any case)
// and numbers (non-zero is true).

#include "BelBinaryAttribute.h"

class TBelBinaryBoolean : public TBelBinaryValueAttribute<bool, btBoolean> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryBoolean"); }
  void WriteValue(TBelBinaryWriter &writer) const override;
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
};
