#include "model/PropValve.h"

#include "model/Link.h"
#include "model/Parameters.h"
#include "model/Rounding.h"
#include "model/UpdateElement.h"

namespace {

constexpr int DitherPeriodBase = 1000; // milliseconds per second

bool Bit(int word, int channel)
{
  return (word & (1 << channel)) != 0;
}

bool Known(int value)
{
  return value != TParameters::UnknownValue;
}

} // namespace

TPropValve::TPropValve(TConnectionContext &context, int channel)
  : TSettingConnection(context, channel)
{
}

IConnectionHeader *TPropValve::ConnectionHeader() const
{
  return ProjectHeader(ctPropValve, Channel());
}

TPropValve *TPropValve::Partner() const
{
  return Parameters() != nullptr ? Parameters()->GetPropValve(PartnerChannel()) : nullptr;
}

// --- dither -------------------------------------------------------------------

int TPropValve::DitherWord(int ampl, int freq)
{
  if (freq == 0)
    return 0;
  const unsigned high = unsigned(ampl / 2) << 8;
  const unsigned low = unsigned(DivRoundHalfEven(DitherPeriodBase, freq)) & 0xFFu;
  return int((high | low) & 0xFFFFu);
}

void TPropValve::DecodeDither(int word, int &ampl, int &freq)
{
  const int w = word & 0xFFFF;
  ampl = (w >> 8) * 2;
  const int period = w & 0xFF;
  freq = period == 0 ? 0 : DivRoundHalfEven(DitherPeriodBase, period);
}

// Amplitude and frequency are compared as themselves, not as the word: the
// word cannot show every change (odd amplitudes, any amplitude while the
// frequency is 0), and such a change must still be kept.
//
// The word goes out only when both halves are known: an amplitude written
// with an unknown frequency would set the valve's period to nonsense.
void TPropValve::SetDitherAmpl(int value)
{
  const int old = FS.DitherAmpl;
  FPrevious.DitherAmpl = old;
  WriteThrough(
    old, value, TSameValueNotice::Never, ptDitherAmp, value, [&] { FS.DitherAmpl = value; },
    [&] { WriteAndReadBack(ParamAddress(ptDither, Channel()), DitherWord()); },
    Known(value) && Known(FS.DitherFreq));
}

void TPropValve::SetDitherFreq(int value)
{
  const int old = FS.DitherFreq;
  FPrevious.DitherFreq = old;
  WriteThrough(
    old, value, TSameValueNotice::Never, ptDitherFreq, value, [&] { FS.DitherFreq = value; },
    [&] { WriteAndReadBack(ParamAddress(ptDither, Channel()), DitherWord()); },
    Known(value) && Known(FS.DitherAmpl));
}

// --- plain settings -------------------------------------------------------------

void TPropValve::SetCurrent(TParamTypes kind, int &field, int &previous, int value)
{
  const int old = field;
  previous = old;
  WriteThrough(
    old, value, TSameValueNotice::Never, kind, value, [&] { field = value; },
    [&] { WriteAndReadBack(ParamAddress(kind, Channel()), value); });
}

void TPropValve::SetLive(TParamTypes kind, int &field, int value)
{
  field = value;
  NotifyValue(kind, value);
}

int TPropValve::PropType() const
{
  const IConnectionHeader *header = ConnectionHeader();
  return header != nullptr ? header->CType() : 0;
}

void TPropValve::SetPropType(int value)
{
  if (IConnectionHeader *header = ConnectionHeader())
    header->SetCType(value);
  NotifySelf();
}

void TPropValve::SetActivePLC(bool value)
{
  if (value == FS.ActivePLC)
    return;
  FPrevious.ActivePLC = FS.ActivePLC;
  FS.ActivePLC = value;
  NotifySelf();
}

// --- pair settings --------------------------------------------------------------

void TPropValve::SetResistance(int value)
{
  const int old = FS.Resistance;
  FPrevious.Resistance = old;
  // The word holds the partner's resistance too; while that is not known,
  // writing it would overwrite the partner's coil on the controller.
  const TPropValve *partner = Partner();
  const bool complete = Known(value) && (partner == nullptr || Known(partner->FS.Resistance));
  WriteThrough(
    old, value, TSameValueNotice::Never, ptR20, value,
    [&] {
      FS.Resistance = value;
      const unsigned byte = unsigned(value) & 0xFFu;
      if (Channel() % 2 == 0)
        FS.PairWord = std::uint16_t((FS.PairWord & 0x00FFu) | (byte << 8));
      else
        FS.PairWord = std::uint16_t((FS.PairWord & 0xFF00u) | byte);
      if (TPropValve *partner = Partner())
        partner->FS.PairWord = FS.PairWord;
    },
    [&] { WriteAndReadBack(ParamAddress(ptR20, Channel()), FS.PairWord); }, complete);
}

void TPropValve::SetTwinCoil(bool value)
{
  const bool old = FS.TwinCoil;
  FPrevious.TwinCoil = old;
  WriteThrough(
    old, value, TSameValueNotice::Never, ptDoub, value ? 1 : 0,
    [&] {
      FS.TwinCoil = value;
      // A twin coil spans both valves of the pair.
      TPropValve *partner = Partner();
      if (partner != nullptr && partner->FS.TwinCoil != value) {
        partner->FPrevious.TwinCoil = partner->FS.TwinCoil;
        partner->FS.TwinCoil = value;
        NotifyChannelValue(ptDoub, partner->Channel(), value ? 1 : 0);
      }
    },
    [&] { WriteAndReadBack(ParamAddress(ptDoub, Channel()), value ? TwinCoilWord : 0); });
  if (FBlockRead)
    Commit();
}

// --- bits in secret parameters ----------------------------------------------------

bool TPropValve::UpdateSecretBit(int secretChannel, bool on, bool onlyWhenDifferent)
{
  TSecretParameter *secret = Parameters() != nullptr ? Parameters()->GetSecretParameter(secretChannel) : nullptr;
  if (secret == nullptr)
    return false;
  // The word holds the other valves' bits too; while it is not known, it is
  // left alone rather than rebuilt from nothing.
  if (!Known(secret->Value()))
    return false;
  const unsigned word = unsigned(secret->Value()) & 0xFFFFu;
  const unsigned bit = 1u << Channel();
  if (onlyWhenDifferent && ((word & bit) != 0) == on)
    return false;
  const unsigned updated = on ? (word | bit) : (word & ~bit);
  // Kept as the signed word the controller sends back, so that the read-back
  // compares equal and the file can hold it.
  secret->SetValue(int(std::int16_t(std::uint16_t(updated))));
  return secret->WritePending();
}

void TPropValve::SetSecretFlag(TParamTypes kind, bool &field, bool &previous, bool value, int secretChannel,
                               bool onlyWhenDifferent)
{
  const bool old = field;
  previous = old;
  bool queued = false;
  const TSecretParameter *secret =
    Parameters() != nullptr ? Parameters()->GetSecretParameter(secretChannel) : nullptr;
  const bool complete = secret == nullptr || Known(secret->Value());
  // The bit goes into the secret parameter whether or not the link takes
  // writes: offline it is kept there, so that files carry the change.
  const bool stored = WriteThrough(
    old, value, TSameValueNotice::Never, kind, value ? 1 : 0,
    [&] {
      field = value;
      queued = UpdateSecretBit(secretChannel, value, onlyWhenDifferent);
    },
    [] {}, complete);
  // The valve waits for a read-back only when the secret parameter asked
  // for one; otherwise its next change would be kept but never written.
  if (stored && FWritePending)
    FWritePending = queued;
}

void TPropValve::SetPWM(bool value)
{
  SetSecretFlag(ptPWM, FS.PWM, FPrevious.PWM, value, PWMSecretChannel, false);
}

void TPropValve::SetNormalDither(bool value)
{
  SetSecretFlag(ptNormalDither, FS.NormalDither, FPrevious.NormalDither, value, NormalDitherSecretChannel, true);
}

// --- received values ----------------------------------------------------------------

void TPropValve::SetErrorFlag(int flag, bool on)
{
  if (on)
    FErrorFlags |= flag;
  else
    FErrorFlags &= ~flag;
  NotifyValue(ptErrorPVCableBreak, FErrorFlags);
}

void TPropValve::ReceiveValue(const TUpdateElement &element)
{
  const int value = element.IntValue();
  // Words that carry one bit per valve reach every valve.
  switch (element.ParamType()) {
  case ptSecretParam:
    if (element.Channel() == PWMSecretChannel)
      SetPWM(Bit(value, Channel()));
    else if (element.Channel() == NormalDitherSecretChannel)
      SetNormalDither(Bit(value, Channel()));
    return;
  case ptErrorPVRange:
    SetErrorFlag(RangeErrorFlag, Bit(value, Channel()));
    return;
  case ptErrorPVCableBreak:
    SetErrorFlag(CableBreakFlag, Bit(value, Channel()));
    return;
  case ptErrorPVShortCircuit:
    SetErrorFlag(ShortCircuitFlag, Bit(value, Channel()));
    return;
  default:
    break;
  }
  if (element.Channel() != Channel())
    return;
  switch (element.ParamType()) {
  case ptDither: {
    int ampl = 0;
    int freq = 0;
    DecodeDither(value, ampl, freq);
    SetDitherAmpl(ampl);
    SetDitherFreq(freq);
    break;
  }
  case ptDitherAmp:
    SetDitherAmpl(value);
    break;
  case ptDitherFreq:
    SetDitherFreq(value);
    break;
  case ptAMaxMa:
    SetIMax(value);
    break;
  case ptAMinMa:
    SetIMin(value);
    break;
  case ptAIprMa:
    SetIPrep(value);
    break;
  case ptCurrSetP:
    SetSetPointCurrent(value);
    break;
  case ptCurrMeas:
    SetMeasuredCurrent(value);
    break;
  case ptPvSetpointPercent:
    SetSetPointPercent(value);
    break;
  case ptPvOverridePercent:
    SetOverridePercent(value);
    break;
  case ptPvSetPointOverRideRamp:
    SetSetPointActual(value);
    break;
  default:
    break;
  }
  // The pair words answer the partner's block read as well; while it runs
  // they must not be written back from here either.
  TPropValve *partner = Partner();
  const bool borrowed = !FBlockRead && partner != nullptr && partner->FBlockRead
                        && (element.ParamType() == ptR20 || element.ParamType() == ptDoub);
  if (borrowed)
    FBlockRead = true;
  ReceivePairWord(element.ParamType(), value, partner);
  if (borrowed)
    FBlockRead = false;
}

void TPropValve::ReceivePairWord(TParamTypes kind, int value, TPropValve *partner)
{
  switch (kind) {
  case ptR20: {
    if (value >= 65536)
      return;
    const auto word = std::uint16_t(value & 0xFFFF);
    const bool odd = Channel() % 2 != 0;
    FS.PairWord = word;
    SetResistance(odd ? (word & 0xFF) : (word >> 8));
    if (partner != nullptr) {
      const int resistance = odd ? (word >> 8) : (word & 0xFF);
      partner->FS.PairWord = word;
      // A partner reading all its settings announces what it receives, like
      // every other value of its block read.
      if (partner->FBlockRead && partner->FS.Resistance != resistance) {
        partner->FS.Resistance = resistance;
        partner->NotifyValue(ptR20, resistance);
      }
      partner->FS.Resistance = resistance;
      // The read-back of the shared word answers the partner's write too;
      // left pending, the partner's next change would never be written.
      partner->FWritePending = false;
    }
    break;
  }
  case ptDoub:
    SetTwinCoil(value == TwinCoilWord);
    if (partner != nullptr)
      partner->SetTwinCoil(FS.TwinCoil);
    break;
  default:
    break;
  }
}

QList<int> TPropValve::PolledAddresses() const
{
  const int c = Channel();
  return {ParamAddress(ptCurrSetP, c),
          ParamAddress(ptCurrMeas, c),
          ParamAddress(ptPvSetpointPercent, c),
          ParamAddress(ptPvOverridePercent, c),
          ParamAddress(ptPvSetPointOverRideRamp, c),
          ParamAddress(ptErrorPVRange, c),
          ParamAddress(ptErrorPVCableBreak, c),
          ParamAddress(ptErrorPVShortCircuit, c)};
}

void TPropValve::ReadAll()
{
  if (!LinkTakesRequests())
    return;
  const int c = Channel();
  Link()->WriteIdx(ControllerMultiReadAddress,
                   {ParamAddress(ptDither, c), ParamAddress(ptAMaxMa, c), ParamAddress(ptAMinMa, c),
                    ParamAddress(ptAIprMa, c), ParamAddress(ptR20, c),
                    ParamAddress(ptSecretParam, PWMSecretChannel),
                    ParamAddress(ptSecretParam, NormalDitherSecretChannel), ParamAddress(ptDoub, c)});
  FBlockRead = true;
  // The two secret parameters are read for the valves; their answers must
  // not be written back either.
  SetSecretBlockRead(true);
}

void TPropValve::SetSecretBlockRead(bool on)
{
  if (Parameters() == nullptr)
    return;
  for (int channel : {PWMSecretChannel, NormalDitherSecretChannel}) {
    if (TSecretParameter *secret = Parameters()->GetSecretParameter(channel))
      secret->SetBlockRead(on);
  }
}

void TPropValve::Commit()
{
  const bool activePLC = FPrevious.ActivePLC;
  FPrevious = FS;
  FPrevious.ActivePLC = activePLC;
  if (FBlockRead)
    SetSecretBlockRead(false);
  FBlockRead = false;
}
