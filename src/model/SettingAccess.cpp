/*
 * Turns a kind and channel into the analog input, ramp, valve, user or secret parameter that owns
 * the setting, and passes get, set, verify state and read-all on to that object. Find checks once
 * that the owner exists. The other methods look it up again by channel each time and dereference
 * it unchecked, so they rely on the parameter set still holding that channel. Valve kinds go to
 * the matching valve getter or setter, and its three yes/no settings read as 0 or 1.
 */
#include "model/SettingAccess.h"

#include "model/Parameters.h"

namespace {

// These are the kinds TPropValve holds as settings; a kind in no group ends in Find's refusal.
bool IsValveKind(TParamTypes k)
{
  switch (k) {
  case ptAMaxMa: case ptAMinMa: case ptAIprMa: case ptR20: case ptDoub: case ptDitherAmp:
  case ptDitherFreq: case ptPWM: case ptNormalDither:
    return true;
  default:
    return false;
  }
}

bool IsFlagKind(TParamTypes k) { return k == ptDoub || k == ptPWM || k == ptNormalDither; }

} // namespace

std::optional<TSettingAccess> TSettingAccess::Find(TParameters &params, TParamTypes kind, int channel, QString &why)
{
  TSettingAccess a;
  a.FParams = &params;
  a.FKind = kind;
  a.FChannel = channel;
  // Twin coil, current control and normal dither are yes/no settings; IsFlag lets callers treat
  // them as 0 or 1.
  a.FFlag = IsFlagKind(kind);
  bool found = false;
  if (TAnalogInput::IsSettingKind(kind))
    found = params.GetAnalogInput(channel) != nullptr;
  else if (TRamp::IsSettingKind(kind))
    found = params.GetRamp(channel) != nullptr;
  else if (IsValveKind(kind))
    found = params.GetPropValve(channel) != nullptr;
  else if (kind == ptUserParam)
    found = params.GetUserParameter(channel) != nullptr;
  else if (kind == ptSecretParam)
    found = params.GetSecretParameter(channel) != nullptr;
  else {
    // The kind belongs to no owner that TSettingAccess reaches.
    why = QStringLiteral("%1 is not a setting that can be read or written here.").arg(ParamTypeName(kind));
    return std::nullopt;
  }
  if (!found) {
    // The kind is valid, but the parameter set returned no object for this channel.
    why = QStringLiteral("%1 has no channel %2.").arg(ParamTypeName(kind)).arg(channel);
    return std::nullopt;
  }
  return a;
}

int TSettingAccess::Get() const
{
  TParameters &p = *FParams;
  if (TAnalogInput::IsSettingKind(FKind))
    return p.GetAnalogInput(FChannel)->Setting(FKind);
  if (TRamp::IsSettingKind(FKind))
    return p.GetRamp(FChannel)->Setting(FKind);
  if (FKind == ptUserParam)
    return p.GetUserParameter(FChannel)->Value();
  if (FKind == ptSecretParam)
    return p.GetSecretParameter(FChannel)->Value();
  const TPropValve &v = *p.GetPropValve(FChannel);
  switch (FKind) {
  case ptAMaxMa: return v.IMax();
  case ptAMinMa: return v.IMin();
  case ptAIprMa: return v.IPrep();
  case ptR20: return v.Resistance();
  case ptDoub: return v.TwinCoil() ? 1 : 0;
  case ptDitherAmp: return v.DitherAmpl();
  case ptDitherFreq: return v.DitherFreq();
  case ptPWM: return v.PWM() ? 1 : 0;
  case ptNormalDither: return v.NormalDither() ? 1 : 0;
  // Only reached by a kind that Find would not have accepted.
  default: return TParameters::UnknownValue;
  }
}

void TSettingAccess::Set(int value) const
{
  TParameters &p = *FParams;
  if (TAnalogInput::IsSettingKind(FKind))
    return p.GetAnalogInput(FChannel)->SetSetting(FKind, value);
  if (TRamp::IsSettingKind(FKind))
    return p.GetRamp(FChannel)->SetSetting(FKind, value);
  if (FKind == ptUserParam)
    return p.GetUserParameter(FChannel)->SetValue(value);
  if (FKind == ptSecretParam)
    return p.GetSecretParameter(FChannel)->SetValue(value);
  TPropValve &v = *p.GetPropValve(FChannel);
  switch (FKind) {
  case ptAMaxMa: v.SetIMax(value); break;
  case ptAMinMa: v.SetIMin(value); break;
  case ptAIprMa: v.SetIPrep(value); break;
  case ptR20: v.SetResistance(value); break;
  // Any nonzero value switches the flag on, so 2 acts like 1.
  case ptDoub: v.SetTwinCoil(value != 0); break;
  case ptDitherAmp: v.SetDitherAmpl(value); break;
  case ptDitherFreq: v.SetDitherFreq(value); break;
  case ptPWM: v.SetPWM(value != 0); break;
  case ptNormalDither: v.SetNormalDither(value != 0); break;
  default: break;
  }
}

TVerifyState TSettingAccess::State() const
{
  TParameters &p = *FParams;
  if (TAnalogInput::IsSettingKind(FKind))
    return p.GetAnalogInput(FChannel)->VerifyState(FKind);
  if (TRamp::IsSettingKind(FKind))
    return p.GetRamp(FChannel)->VerifyState(FKind);
  // User and secret parameters announce their values as ptUserParam.
  if (FKind == ptUserParam)
    return p.GetUserParameter(FChannel)->VerifyState(ptUserParam);
  if (FKind == ptSecretParam)
    return p.GetSecretParameter(FChannel)->VerifyState(ptUserParam);
  // The resistance goes out in the pair word, and a twin coil as ptDoub.
  return p.GetPropValve(FChannel)->VerifyState(FKind);
}

void TSettingAccess::ReadAll() const
{
  TParameters &p = *FParams;
  if (TAnalogInput::IsSettingKind(FKind))
    p.GetAnalogInput(FChannel)->ReadAll();
  else if (TRamp::IsSettingKind(FKind))
    p.GetRamp(FChannel)->ReadAll();
  else if (FKind == ptUserParam)
    p.GetUserParameter(FChannel)->ReadAll();
  else if (FKind == ptSecretParam)
    p.GetSecretParameter(FChannel)->ReadAll();
  else {
    TPropValve &v = *p.GetPropValve(FChannel);
    // The valve's pair word and its bits in the secret parameters are shared
    // with its partner; both must be known before one of them can be written.
    v.ReadAll();
    // The partner is channel ^ 1, so valve 5 also reads valve 4. When the parameter set has no
    // such valve, only this one is read.
    if (TPropValve *partner = p.GetPropValve(v.PartnerChannel()))
      partner->ReadAll();
  }
}
