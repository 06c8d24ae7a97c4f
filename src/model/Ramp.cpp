/*
 * Holds a ramp's ten settings by kind and writes edits through with read-back. ReadAll queues one
 * multi-read of all ten addresses; the replies come through ReceiveValue into SetSetting, and
 * ptAnaRampDi2, the last address queued, commits them as the previous values.
 */
#include "model/Ramp.h"

#include "model/Link.h"
#include "model/UpdateElement.h"

namespace {

int Index(TParamTypes kind)
{
  return int(kind) - int(ptAnaRampPu);
}

constexpr int FirstValveRamp = 32;
constexpr int FirstExtensionRamp = 48;
constexpr int ExtensionAnalogOffset = 16; // ramp 48 belongs to analog input 32

} // namespace

TRamp::TRamp(TConnectionContext &context, int channel)
  : TSettingConnection(context, channel)
{
}

IConnectionHeader *TRamp::ConnectionHeader() const
{
  const int c = Channel();
  if (c < FirstValveRamp)
    return ProjectHeader(ctAnalogInput, c);
  if (c < FirstExtensionRamp)
    return ProjectHeader(ctPropValve, c - FirstValveRamp);
  // Ramps 48 and up, for example ramp 50, belong to analog input 50 - 16 = 34.
  return ProjectHeader(ctAnalogInput, c - ExtensionAnalogOffset);
}

int TRamp::Setting(TParamTypes kind) const
{
  return IsSettingKind(kind) ? FSettings[Index(kind)] : 0;
}

void TRamp::SetSetting(TParamTypes kind, int value)
{
  if (!IsSettingKind(kind))
    return;
  const int i = Index(kind);
  const int old = FSettings[i];
  // Saved before the write, so Previous holds the value this edit replaced until Commit overwrites
  // it.
  FPrevious[i] = old;
  WriteThrough(
    old, value, kind, value, [&] { FSettings[i] = value; },
    [&] { WriteAndReadBack(ParamAddress(kind, Channel()), value); });
  // While a block read is on, its last value closes it by committing.
  if (kind == ptAnaRampDi2 && FBlockRead)
    Commit();
}

void TRamp::ReceiveValue(const TUpdateElement &element)
{
  if (IsSettingKind(element.ParamType()))
    SetSetting(element.ParamType(), element.IntValue());
}

void TRamp::ReadAll()
{
  if (!LinkTakesRequests())
    return;
  QList<int> addresses;
  for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
    addresses << ParamAddress(TParamTypes(k), Channel());
  Link()->WriteIdx(ControllerMultiReadAddress, addresses);
  FBlockRead = true;
}

void TRamp::Commit()
{
  FPrevious = FSettings;
  FBlockRead = false;
}
