#pragma once
// One value on its way from the link to a parameter object, and from there to
// its observers: a number for a kind and channel, or a text for a kind.

#include "ParamTypes.h"

#include <QString>

class TUpdateElement {
public:
  // A number; the text stays empty.
  TUpdateElement(TParamTypes kind, int value, int channel)
      : FParamType(kind), FChannel(channel), FIntValue(value) {}
  // A text; number and channel are -1.
  TUpdateElement(TParamTypes kind, const QString &text)
      : FParamType(kind), FChannel(-1), FIntValue(-1), FStrValue(text) {}

  TParamTypes ParamType() const { return FParamType; }
  int Channel() const { return FChannel; }
  int IntValue() const { return FIntValue; }
  QString StrValue() const { return FStrValue; }

private:
  TParamTypes FParamType;
  int FChannel;
  int FIntValue;
  QString FStrValue;
};
