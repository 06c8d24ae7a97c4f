/*
 * Holds an analog input's twelve settings in an array indexed by each kind's offset from ptAnaTyp.
 * Each change is written through to the controller, and the value before it is kept in FPrevious.
 * ReadAll asks the controller for all twelve settings in one multi-read and sets FBlockRead. The
 * settings arrive through ReceiveValue and SetSetting, and the filter, the last kind asked for,
 * calls Commit. Commit makes the whole set the previous values and ends the block read. Live
 * values and the cable-break flag are only stored and announced.
 */
#include "model/AnalogInput.h"

#include "model/Link.h"
#include "model/Parameters.h"
#include "model/Ramp.h"
#include "model/UpdateElement.h"

namespace {

int Index(TParamTypes kind)
{
  // Relies on ptAnaTyp to ptAnaExp being consecutive enum values. Callers check IsSettingKind
  // first, so the index is 0 to 11.
  return int(kind) - int(ptAnaTyp);
}

} // namespace

TAnalogInput::TAnalogInput(TConnectionContext &context, int channel)
  : TSettingConnection(context, channel)
{
}

IConnectionHeader *TAnalogInput::ConnectionHeader() const
{
  return ProjectHeader(ctAnalogInput, Channel());
}

int TAnalogInput::RampChannel(int channel)
{
  constexpr int FirstExtensionInput = 32;
  constexpr int ExtensionRampOffset = 16;
  // Channel 5 gives ramp 5; channel 32 gives ramp 48.
  return channel < FirstExtensionInput ? channel : channel + ExtensionRampOffset;
}

TRamp *TAnalogInput::Ramp() const
{
  return Parameters() != nullptr ? Parameters()->GetRamp(RampChannel(Channel())) : nullptr;
}

bool TAnalogInput::HasNegativeBranch(int inputType)
{
  constexpr int Potentiometer = 0;
  constexpr int CurrentLoop = 2;
  return inputType != Potentiometer && inputType != CurrentLoop;
}

const std::array<TSensorPreset, 3> &TAnalogInput::SensorPresets()
{
  static const std::array<TSensorPreset, 3> presets = {{
    {2, {950, 880, 176, 0, 0, 90, 400, 0, 0, 0, 4}},
    {0, {900, 850, 160, 0, 0, 100, 1000, 0, 0, 0, 4}},
    {1, {850, 750, 547, 453, 250, 100, 1000, 0, 0, -1000, 3}},
  }};
  return presets;
}

const std::array<TParamTypes, 11> &TAnalogInput::PresetOrder()
{
  static const std::array<TParamTypes, 11> order = {ptAnaMxxp, ptAnaMxp, ptAnaMnp, ptAnaMnn,
                                                    ptAnaMxn,  ptAnaMxxn, ptAnaPxp, ptAnaPnp,
                                                    ptAnaNnp,  ptAnaNxp, ptAnaExp};
  return order;
}

void TAnalogInput::ApplyPreset(const TSensorPreset &preset)
{
  SetInputType(preset.InputType);
  // Values[i] goes to PresetOrder()[i]; both arrays hold eleven entries.
  for (std::size_t i = 0; i < PresetOrder().size(); ++i)
    SetSetting(PresetOrder()[i], preset.Values[i]);
}

int TAnalogInput::Setting(TParamTypes kind) const
{
  return IsSettingKind(kind) ? FSettings[Index(kind)] : 0;
}

void TAnalogInput::SetSetting(TParamTypes kind, int value)
{
  if (!IsSettingKind(kind))
    return;
  const int i = Index(kind);
  const int old = FSettings[i];
  // The previous value is recorded before WriteThrough, even when the new value equals the old.
  FPrevious[i] = old;
  WriteThrough(
    old, value, kind, value, [&] { FSettings[i] = value; },
    [&] { WriteAndReadBack(ParamAddress(kind, Channel()), value); });
  // The filter is the last kind in ReadAll's list, so its arrival during a block read ends that
  // read.
  if (kind == ptAnaExp && FBlockRead)
    Commit();
}

void TAnalogInput::SetRawValue(int value)
{
  FRawValue = value;
  NotifyValue(ptAnaRaw, value);
}

void TAnalogInput::SetCompValue(int value)
{
  FCompValue = value;
  NotifyValue(ptAnaRamp, value);
}

void TAnalogInput::ReceiveValue(const TUpdateElement &element)
{
  const TParamTypes kind = element.ParamType();
  if (IsSettingKind(kind)) {
    SetSetting(kind, element.IntValue());
    return;
  }
  switch (kind) {
  case ptAnaRamp:
    SetCompValue(element.IntValue());
    break;
  case ptAnaRaw:
    SetRawValue(element.IntValue());
    break;
  case ptErrorAICableBreak:
    // One word carries the cable-break bits of sixteen inputs.
    if ((element.IntValue() & (1 << (Channel() % 16))) != 0)
      FErrorFlags |= CableBreakFlag;
    else
      FErrorFlags &= ~CableBreakFlag;
    NotifyValue(ptErrorAICableBreak, FErrorFlags);
    break;
  default:
    break;
  }
}

QList<int> TAnalogInput::PolledAddresses() const
{
  // Only the live values and the error word are polled; the settings come through ReadAll.
  return {ParamAddress(ptAnaRamp, Channel()), ParamAddress(ptAnaRaw, Channel()),
          ParamAddress(ptErrorAICableBreak, Channel())};
}

void TAnalogInput::ReadAll()
{
  // A block read that never goes out must not leave the flag set: every
  // later change would then be kept without being written.
  if (!LinkTakesRequests())
    return;
  QList<int> addresses;
  // Walks the consecutive setting kinds, so the twelve addresses follow PresetOrder's kinds with
  // the type first.
  for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
    addresses << ParamAddress(TParamTypes(k), Channel());
  Link()->WriteIdx(ControllerMultiReadAddress, addresses);
  FBlockRead = true;
}

void TAnalogInput::Commit()
{
  FPrevious = FSettings;
  FBlockRead = false;
}
