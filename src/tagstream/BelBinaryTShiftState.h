#pragma once
// The keyboard shift-state set, kept as plain bytes like the picture types:
// present so that files holding it keep its class name on a load and save.

#include "BelBinaryBlob.h"

class TBelBinaryTShiftState : public TBelBinaryBlob {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryTShiftState"); }
};
