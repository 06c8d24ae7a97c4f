/*
 * Copies the settings of one analog input or proportional valve to other channels of the same kind
 * in a parameter set. CopyTargets picks the eligible channel indices. CopySettingsToChannels
 * checks each requested channel against that list and picks CopyAnalogInput or CopyPropValve from
 * the source's dynamic type. Those helpers write only values that are not
 * TParameters::UnknownValue, then copy the ramp and the project-header fields. After each copy the
 * source's header marker reports a change.
 */
#include "project/CopySettings.h"

#include "model/Parameters.h"
#include "project/ChangeMarker.h"
#include "project/ConnectionHeader.h"

namespace {

// A value nobody has read yet is no setting to hand on.
bool Known(int value)
{
  return value != TParameters::UnknownValue;
}

TConnectionHeader *ProjectHeaderOf(const TConnection &connection)
{
  // Null when the connection has no header or its header is not a TConnectionHeader, so every
  // caller checks both ends before using header fields.
  return dynamic_cast<TConnectionHeader *>(connection.ConnectionHeader());
}

void CopyRamp(const TRamp *from, TRamp *to)
{
  // A side without a ramp copies nothing.
  if (from == nullptr || to == nullptr)
    return;
  // Walks the ramp kinds as the integer range ptAnaRampPu..ptAnaRampDi2 inclusive, so it relies on
  // those enumerators being consecutive.
  for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k) {
    if (Known(from->Setting(TParamTypes(k))))
      to->SetSetting(TParamTypes(k), from->Setting(TParamTypes(k)));
  }
}

void CopyAnalogInput(const TAnalogInput &from, TAnalogInput &to)
{
  if (Known(from.InputType()))
    to.SetInputType(from.InputType());
  // The order of the writes follows PresetOrder.
  for (TParamTypes kind : TAnalogInput::PresetOrder()) {
    if (Known(from.Setting(kind)))
      to.SetSetting(kind, from.Setting(kind));
  }
  CopyRamp(from.Ramp(), to.Ramp());
  const TConnectionHeader *source = ProjectHeaderOf(from);
  TConnectionHeader *target = ProjectHeaderOf(to);
  if (source != nullptr && target != nullptr) {
    // The setter is called only when the value differs, so an equal type or unit is not written
    // again.
    if (target->CType() != source->CType())
      target->SetCType(source->CType());
    if (target->CUnit() != source->CUnit())
      target->SetCUnit(source->CUnit());
  }
}

void CopyPropValve(const TPropValve &from, TPropValve &to)
{
  // Applies a pointer-to-member setter of the target only to a known value.
  const auto copy = [&to](int value, void (TPropValve::*set)(int)) {
    if (Known(value))
      (to.*set)(value);
  };
  copy(from.DitherAmpl(), &TPropValve::SetDitherAmpl);
  copy(from.DitherFreq(), &TPropValve::SetDitherFreq);
  copy(from.IMax(), &TPropValve::SetIMax);
  copy(from.IMin(), &TPropValve::SetIMin);
  copy(from.IPrep(), &TPropValve::SetIPrep);
  copy(from.Resistance(), &TPropValve::SetResistance);
  // PWM and normal dither are copied without the unknown-value check, and only when the source can
  // switch current control.
  if (from.CanSwitchCurrentControl()) {
    to.SetPWM(from.PWM());
    to.SetNormalDither(from.NormalDither());
  }
  // The second valve of a twin-coil pair has no ramp of its own.
  if (!to.IsTwinCoilSecond())
    CopyRamp(from.Ramp(), to.Ramp());
  const TConnectionHeader *source = ProjectHeaderOf(from);
  TConnectionHeader *target = ProjectHeaderOf(to);
  // The device name is taken only when both headers exist and the names differ.
  if (source != nullptr && target != nullptr && target->Device() != source->Device())
    target->SetDevice(source->Device());
}

} // namespace

QList<int> CopyTargets(const TParameters &parameters, const TConnection &source)
{
  QList<int> targets;
  // Adds each index from 0 to count-1 whose connection exists, is not the source itself (compared
  // by address) and has a header.
  const auto collect = [&](int count, auto get) {
    for (int c = 0; c < count; ++c) {
      const TConnection *target = get(c);
      if (target != nullptr && target != &source && target->ConnectionHeader() != nullptr)
        targets << c;
    }
  };
  // Any other kind of source gets no targets, so the list stays empty.
  if (dynamic_cast<const TAnalogInput *>(&source) != nullptr)
    collect(TParameters::AnalogInputCount, [&](int c) { return parameters.GetAnalogInput(c); });
  else if (dynamic_cast<const TPropValve *>(&source) != nullptr)
    collect(TParameters::PropValveCount, [&](int c) { return parameters.GetPropValve(c); });
  return targets;
}

int CopySettingsToChannels(TParameters &parameters, const TConnection &source, const QList<int> &channels)
{
  // Recomputed here, so a channel the caller lists but that is not a target (including the
  // source's own channel) is skipped.
  const QList<int> allowed = CopyTargets(parameters, source);
  int copied = 0;
  for (int channel : channels) {
    if (!allowed.contains(channel))
      continue;
    if (const auto *input = dynamic_cast<const TAnalogInput *>(&source))
      CopyAnalogInput(*input, *parameters.GetAnalogInput(channel));
    else if (const auto *valve = dynamic_cast<const TPropValve *>(&source))
      CopyPropValve(*valve, *parameters.GetPropValve(channel));
    else
      continue;
    // A channel listed twice is copied and counted twice, because the list is not deduplicated.
    ++copied;
    // Values the controller took are the project's too, whether or not a
    // header text changed on the way.
    if (const TConnectionHeader *header = ProjectHeaderOf(source); header != nullptr && header->Marker() != nullptr)
      header->Marker()->MarkChanged();
  }
  // Example: channels {1, 1, 7} with targets {1, 3} returns 2.
  return copied;
}
