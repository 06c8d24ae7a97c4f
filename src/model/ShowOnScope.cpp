/*
 * Maps connection types to the scope line kinds that show them and toggles a connection's line in
 * a list of scope lines. ScopeKindOf gives the one kind a new line gets, while ScopeKindMatches
 * accepts every kind that counts as showing the type, so lines of other kinds (a raw analog value,
 * rpm) are still found and removed. Execute adds or removes, then takes the checked state from the
 * list.
 */
#include "model/ShowOnScope.h"

#include <QCoreApplication>

TParamTypes ScopeKindOf(TConnectionType type)
{
  switch (type) {
  case ctDigitalInput:
  case ctEmergencyStop:
    return ptDigIn;
  case ctAnalogInput:
    return ptAnaRamp;
  case ctFrequencyInput:
    return ptFreqHertz;
  case ctPropValve:
    return ptCurrMeas;
  case ctPowerSupply:
    return ptUBat;
  case ctSensorSupply:
    return ptUPoti;
  case ctUserParameter:
    return ptUserParam;
  case ctPceWatch:
    return ptPceWatch;
  default:
    return ptUnknown;
  }
}

bool ScopeKindMatches(TConnectionType type, TParamTypes kind)
{
  switch (type) {
  case ctDigitalInput:
    return kind == ptDigIn || kind == ptDigInAna;
  case ctEmergencyStop:
    return kind == ptDigIn;
  case ctAnalogInput:
    return kind == ptAnaRamp || kind == ptAnaRaw;
  case ctFrequencyInput:
    return kind == ptDigIn || kind == ptFreqHertz || kind == ptFreqRpm || kind == ptFreqHertzSrc;
  case ctPropValve:
    return kind == ptCurrSetP || kind == ptCurrMeas || kind == ptPvSetpointPercent
           || kind == ptPvOverridePercent || kind == ptPvSetPointOverRideRamp;
  case ctPowerSupply:
    return kind == ptUBat;
  case ctSensorSupply:
    return kind == ptUPoti;
  case ctUserParameter:
    return kind == ptUserParam;
  case ctPceWatch:
    return kind == ptPceWatch;
  default:
    return false;
  }
}

// Linear scan; a type that matches no kind always gives -1.
int FindScopeLine(const IScopeLines &lines, TConnectionType type, int channel)
{
  for (int i = 0; i < lines.Count(); ++i) {
    if (ScopeKindMatches(type, lines.LineKind(i)) && lines.LineChannel(i) == channel)
      return i;
  }
  return -1;
}

QString TShowOnScope::Caption()
{
  return QCoreApplication::translate("TConnection", "Show On Scope");
}

QString TShowOnScope::Hint()
{
  return QCoreApplication::translate("TConnection", "Show value on scope");
}

void TShowOnScope::Execute(IScopeLines *lines, bool hasHeader, TConnectionType type, int channel)
{
  // Without lines or a header the list is left as it is; only the checked state below is
  // recomputed.
  if (lines != nullptr && hasHeader) {
    if (!FChecked) {
      // A type with nothing to plot must not fill the scope with dead lines.
      const TParamTypes kind = ScopeKindOf(type);
      // A scope already holding 20 lines ignores the add, so the toggle stays unchecked.
      if (lines->Count() < ScopeLineCapacity && kind != ptUnknown)
        lines->AppendLine(kind, channel);
    } else {
      const int index = FindScopeLine(*lines, type, channel);
      if (index >= 0)
        lines->RemoveLine(index);
    }
  }
  // Recomputed from the list rather than flipped: after one line is removed, another matching line
  // may remain and keep it checked.
  FChecked = lines != nullptr && FindScopeLine(*lines, type, channel) >= 0;
}
