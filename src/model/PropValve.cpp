#include "model/PropValve.h"

#include "model/DateValue.h"
#include "model/Link.h"
#include "model/Parameters.h"
#include "model/Rounding.h"
#include "model/SettingLimits.h"
#include "model/UpdateElement.h"
#include "model/ZEMOInfo.h"

#include <QScopedValueRollback>

#include <algorithm>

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

// The controller word of two dither halves; unknown while either half is.
int KnownDitherWord(int ampl, int freq)
{
  return Known(ampl) && Known(freq) ? TPropValve::DitherWord(ampl, freq) : TParameters::UnknownValue;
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

TRamp *TPropValve::Ramp() const
{
  return Parameters() != nullptr ? Parameters()->GetRamp(RampChannel(Channel())) : nullptr;
}

const std::array<TValveType, 8> &TPropValve::ValveTypes()
{
  static const std::array<TValveType, 8> types = {{
    {"KDR 24 Volt", 400, 50, 580, 280, 0, 28, true, true},
    {"KDR 12 Volt", 500, 50, 1260, 500, 0, 8, true, true},
    {"TWG 24 Volt", 360, 50, 500, 200, 0, 26, false, true},
    {"TWG 12 Volt", 360, 50, 1200, 500, 0, 8, false, true},
    {"KDR-5/3 24 Volt", 400, 50, 570, 270, 0, 28, true, true},
    {"KDR-5/3 12 Volt", 400, 50, 1200, 500, 0, 8, true, true},
    {"KDR-2 24 Volt", 360, 50, 480, 240, 0, 18, false, true},
    {"KDR-2 12 Volt", 360, 50, 950, 450, 0, 5, false, true},
  }};
  return types;
}

// A type's value beyond what the valve's fields allow (the 12 V types' higher
// currents and amplitudes) is applied at the limit: the field could not show
// more, and a value shown must be the value the controller holds.
void TPropValve::ApplyValveType(const TValveType &type)
{
  const auto cut = [](TParamTypes kind, int value) { return SettingRange(kind)->Cut(value); };
  SetDitherAmpl(cut(ptDitherAmp, type.DitherAmpl));
  SetDitherFreq(cut(ptDitherFreq, type.DitherFreq));
  SetIMax(cut(ptAMaxMa, type.IMax));
  SetIMin(cut(ptAMinMa, type.IMin));
  SetIPrep(cut(ptAIprMa, type.IPrep));
  SetResistance(cut(ptR20, type.Resistance));
  SetTwinCoil(type.TwinCoil);
  SetPWM(type.PWM);
}

bool TPropValve::CanSwitchCurrentControl() const
{
  const TZEMOInfo *info = Parameters() != nullptr ? Parameters()->DeviceInfo() : nullptr;
  if (info == nullptr || info->GeneratedDate() <= 0)
    return true;
  static const double firstWithCurrentControl = EncodeDateValue(QDate(2007, 12, 16));
  return info->GeneratedDate() >= firstWithCurrentControl;
}

TPropValve *TPropValve::Partner() const
{
  return Parameters() != nullptr ? Parameters()->GetPropValve(PartnerChannel()) : nullptr;
}

TSecretParameter *TPropValve::SecretParameter(int secretChannel) const
{
  return Parameters() != nullptr ? Parameters()->GetSecretParameter(secretChannel) : nullptr;
}

// --- shared words ---------------------------------------------------------------

std::function<void()> TPropValve::ReadWordFirst(TAwaitedWord word, int address)
{
  if (FReceiving)
    return {};
  return [this, word, address] {
    FAwaited |= word;
    Link()->ReadIdx(address, 1);
  };
}

// Until the word arrives nothing has been written, so a further edit of it
// is not a change during a pending write: it goes out with the word too.
// Where it cannot be written now, the wait ends and the change is only kept.
bool TPropValve::JoinAwaitedWord(TAwaitedWord word, TPropValve *partner)
{
  const unsigned awaited = FAwaited | (partner != nullptr ? partner->FAwaited : 0u);
  if ((awaited & word) == 0 || FReceiving)
    return false;
  if (FBlockRead || !LinkTakesWrites()) {
    FAwaited &= ~unsigned(word);
    if (partner != nullptr)
      partner->FAwaited &= ~unsigned(word);
    return false;
  }
  FAwaited |= word;
  FWritePending = true;
  FPendingKinds = {int(ptUnknown)};
  return true;
}

void TPropValve::TakeIfUnknown(int &field, int &previous, TParamTypes kind, int value)
{
  if (Known(field))
    return;
  previous = field;
  field = value;
  NotifyValue(kind, value);
}

bool TPropValve::WriteWholeWord(int address, int received, int combined)
{
  if (combined == received || !LinkTakesWrites())
    return false;
  WriteAndReadBack(address, combined);
  return true;
}

// --- dither -------------------------------------------------------------------

// Each half is held to what its byte can carry: a value beyond it must not
// wrap into another one (an amplitude of 600 is not 88).
int TPropValve::DitherWord(int ampl, int freq)
{
  if (freq <= 0)
    return 0;
  const unsigned high = unsigned(std::clamp(ampl / 2, 0, 0xFF)) << 8;
  const unsigned low = unsigned(std::clamp(DivRoundHalfEven(DitherPeriodBase, freq), 1, 0xFF));
  return int(high | low);
}

void TPropValve::DecodeDither(int word, int &ampl, int &freq)
{
  const int w = word & 0xFFFF;
  ampl = (w >> 8) * 2;
  const int period = w & 0xFF;
  freq = period == 0 ? 0 : DivRoundHalfEven(DitherPeriodBase, period);
}

int TPropValve::HeldForm(TParamTypes kind, int value) const
{
  if (kind != ptDitherAmp && kind != ptDitherFreq)
    return value;
  int ampl = 0;
  int freq = 0;
  DecodeDither(kind == ptDitherAmp ? DitherWord(value, FS.DitherFreq) : DitherWord(0, value), ampl, freq);
  return kind == ptDitherAmp ? ampl : freq;
}

void TPropValve::SetDitherAmpl(int value)
{
  SetDitherHalf(FS.DitherAmpl, FPrevious.DitherAmpl, ptDitherAmp, value);
}

void TPropValve::SetDitherFreq(int value)
{
  SetDitherHalf(FS.DitherFreq, FPrevious.DitherFreq, ptDitherFreq, value);
}

// The halves are compared as the controller word. A change the word cannot
// show (an odd amplitude, a frequency between two periods, any amplitude
// while the frequency is 0) writes nothing but is kept, so that a later
// change of the other half carries it into the word. A read-back that shows
// the written value as the controller holds it (300 Hz comes back as 333)
// ends the write like an equal one, and is announced.
void TPropValve::SetDitherHalf(int &field, int &previous, TParamTypes kind, int value)
{
  const int old = field;
  if (value != old && RefusedOutOfRange(kind, value, old))
    return;
  previous = old;
  if (JoinAwaitedWord(awDither)) {
    field = value;
    SetVerified(kind, {TVerifyState::vsPending, value, 0});
    return;
  }
  const bool amplitude = kind == ptDitherAmp;
  const int oldWord = KnownDitherWord(FS.DitherAmpl, FS.DitherFreq);
  const int newWord =
    KnownDitherWord(amplitude ? value : FS.DitherAmpl, amplitude ? FS.DitherFreq : value);
  if (value != old && Known(oldWord) && newWord == oldWord) {
    field = value;
    FWritePending = false;
    // Received: the controller holds the very word that was written. Typed:
    // the word cannot show the change, which stays here until the other
    // half carries it into the word.
    if (Receiving() && VerifyState(kind) == TVerifyState::vsPending)
      TakeAnswer(kind, value);
    else if (!Receiving())
      TakeKeptValue(kind, value);
    NotifyValue(kind, value);
    return;
  }
  const int address = ParamAddress(ptDither, Channel());
  WriteThrough(
    old, value, kind, value, [&] { field = value; },
    [&] { WriteAndReadBack(address, DitherWord()); }, Known(newWord), ReadWordFirst(awDither, address));
}

// --- plain settings -------------------------------------------------------------

void TPropValve::SetCurrent(TParamTypes kind, int &field, int &previous, int value)
{
  const int old = field;
  previous = old;
  WriteThrough(
    old, value, kind, value, [&] { field = value; },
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
  if (value != old && RefusedOutOfRange(ptR20, value, old))
    return;
  FPrevious.Resistance = old;
  TPropValve *partner = Partner();
  const auto store = [&] {
    FS.Resistance = value;
    const unsigned byte = unsigned(value) & 0xFFu;
    if (Channel() % 2 == 0)
      FS.PairWord = std::uint16_t((FS.PairWord & 0x00FFu) | (byte << 8));
    else
      FS.PairWord = std::uint16_t((FS.PairWord & 0xFF00u) | byte);
    if (partner != nullptr)
      partner->FS.PairWord = FS.PairWord;
  };
  if (JoinAwaitedWord(awPairWord, partner)) {
    store();
    SetVerified(ptR20, {TVerifyState::vsPending, value, 0});
    return;
  }
  // The word holds the partner's resistance too; while that is not known,
  // writing it would overwrite the partner's coil on the controller.
  const bool complete = Known(value) && (partner == nullptr || Known(partner->FS.Resistance));
  const int address = ParamAddress(ptR20, Channel());
  WriteThrough(
    old, value, ptR20, value, store, [&] { WriteAndReadBack(address, FS.PairWord); },
    complete, ReadWordFirst(awPairWord, address));
}

void TPropValve::SetTwinCoil(bool value)
{
  const bool old = FS.TwinCoil;
  FPrevious.TwinCoil = old;
  WriteThrough(
    old, value, ptDoub, value ? 1 : 0,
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

bool TPropValve::UpdateSecretBit(int secretChannel, bool on)
{
  TSecretParameter *secret = SecretParameter(secretChannel);
  if (secret == nullptr || !Known(secret->Value()))
    return false;
  const unsigned word = unsigned(secret->Value()) & 0xFFFFu;
  const unsigned bit = 1u << Channel();
  const unsigned updated = on ? (word | bit) : (word & ~bit);
  // A word that holds the bit already is left alone: setting it again would
  // end a write the parameter still waits for.
  if (updated == word)
    return false;
  // Kept as the signed word the controller sends back, so that the read-back
  // compares equal and the file can hold it.
  secret->SetValue(int(std::int16_t(std::uint16_t(updated))));
  return secret->WritePending();
}

void TPropValve::SetSecretFlag(TParamTypes kind, bool &field, bool &previous, bool value, int secretChannel,
                               TAwaitedWord awaited)
{
  const bool old = field;
  previous = old;
  TSecretParameter *secret = SecretParameter(secretChannel);
  // While the word is being read for some valve's bit, every valve's change
  // goes out with it.
  if (secret != nullptr && secret->CollectingBits() && !FReceiving && !FBlockRead && LinkTakesWrites()) {
    field = value;
    secret->CollectBit(Channel(), value);
    FAwaited |= awaited;
    FWritePending = true;
    FPendingKinds = {int(ptUnknown)};
    SetVerified(kind, {TVerifyState::vsPending, value ? 1 : 0, 0});
    return;
  }
  FAwaited &= ~unsigned(awaited);
  bool queued = false;
  const bool complete = secret == nullptr || Known(secret->Value());
  std::function<void()> readFirst;
  if (!FReceiving) {
    readFirst = [&] {
      secret->CollectBit(Channel(), value);
      FAwaited |= awaited;
      queued = true;
    };
  }
  // The bit goes into the secret parameter whether or not the link takes
  // writes: offline it is kept there, so that files carry the change.
  const bool stored = WriteThrough(
    old, value, kind, value ? 1 : 0,
    [&] {
      field = value;
      queued = UpdateSecretBit(secretChannel, value);
    },
    [] {}, complete, readFirst);
  // The valve waits for a read-back only when the secret parameter asked
  // for one; otherwise its next change would be kept but never written.
  if (stored && FWritePending && !queued) {
    FWritePending = false;
    // Nothing went out for this bit: either the word holds it already, or
    // the parameter keeps it without writing (it waits for another write).
    const bool held = secret != nullptr && Known(secret->Value()) && Bit(secret->Value(), Channel()) == value;
    if (held)
      SetVerified(kind, {});
    else
      TakeKeptValue(kind, value ? 1 : 0);
  }
}

void TPropValve::SetPWM(bool value)
{
  SetSecretFlag(ptPWM, FS.PWM, FPrevious.PWM, value, PWMSecretChannel, awPWM);
}

void TPropValve::SetNormalDither(bool value)
{
  SetSecretFlag(ptNormalDither, FS.NormalDither, FPrevious.NormalDither, value, NormalDitherSecretChannel,
                awNormalDither);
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
  const QScopedValueRollback<bool> receiving(FReceiving, true);
  const int value = element.IntValue();
  // Words that carry one bit per valve reach every valve.
  switch (element.ParamType()) {
  case ptSecretParam:
    if (element.Channel() == PWMSecretChannel)
      ReceiveSecretBit(PWMSecretChannel, awPWM, Bit(value, Channel()));
    else if (element.Channel() == NormalDitherSecretChannel)
      ReceiveSecretBit(NormalDitherSecretChannel, awNormalDither, Bit(value, Channel()));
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
  case ptDither:
    ReceiveDither(value);
    break;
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

void TPropValve::ReceiveDither(int word)
{
  int ampl = 0;
  int freq = 0;
  DecodeDither(word, ampl, freq);
  // A block read asks for the word as the controller holds it; an edit that
  // waited for it is given up.
  if ((FAwaited & awDither) != 0 && !FBlockRead) {
    FAwaited &= ~unsigned(awDither);
    TakeIfUnknown(FS.DitherAmpl, FPrevious.DitherAmpl, ptDitherAmp, ampl);
    TakeIfUnknown(FS.DitherFreq, FPrevious.DitherFreq, ptDitherFreq, freq);
    FWritePending = WriteWholeWord(ParamAddress(ptDither, Channel()), word & 0xFFFF, DitherWord());
    FPendingKinds = {int(ptUnknown)};
    if (!FWritePending) {
      // The controller held the word with the edit in it already.
      TakeAnswer(ptDitherAmp, FS.DitherAmpl);
      TakeAnswer(ptDitherFreq, FS.DitherFreq);
    }
    return;
  }
  FAwaited &= ~unsigned(awDither);
  SetDitherAmpl(ampl);
  SetDitherFreq(freq);
}

void TPropValve::ReceiveSecretBit(int secretChannel, TAwaitedWord awaited, bool bit)
{
  if ((FAwaited & awaited) != 0) {
    FAwaited &= ~unsigned(awaited);
    const TSecretParameter *secret = SecretParameter(secretChannel);
    if (secret != nullptr) {
      // The secret parameter has written the word with this valve's edit in
      // it; its read-back ends the edit.
      const bool edited = secretChannel == PWMSecretChannel ? FS.PWM : FS.NormalDither;
      if (secret->WritePending() && Known(secret->Value()) && Bit(secret->Value(), Channel()) == edited) {
        FWritePending = true;
        FPendingKinds = {int(ptUnknown)};
    FPendingKinds = {int(ptUnknown)};
        return;
      }
      // Otherwise the parameter holds what counts now: the word as it came,
      // or with the edit where the link could not take it.
      bit = Bit(secret->Value(), Channel());
    }
  }
  if (secretChannel == PWMSecretChannel)
    SetPWM(bit);
  else
    SetNormalDither(bit);
}

void TPropValve::ReceiveAwaitedPairWord(std::uint16_t word, TPropValve *partner)
{
  const bool odd = Channel() % 2 != 0;
  const bool waits = (FAwaited & awPairWord) != 0;
  const bool partnerWaits = partner != nullptr && (partner->FAwaited & awPairWord) != 0;
  FAwaited &= ~unsigned(awPairWord);
  TakeIfUnknown(FS.Resistance, FPrevious.Resistance, ptR20, odd ? (word & 0xFF) : (word >> 8));
  unsigned other = odd ? (word >> 8) : (word & 0xFFu);
  if (partner != nullptr) {
    partner->FAwaited &= ~unsigned(awPairWord);
    partner->TakeIfUnknown(partner->FS.Resistance, partner->FPrevious.Resistance, ptR20, int(other));
    other = unsigned(partner->FS.Resistance) & 0xFFu;
  }
  const unsigned own = unsigned(FS.Resistance) & 0xFFu;
  const auto combined = std::uint16_t(odd ? ((other << 8) | own) : ((own << 8) | other));
  FS.PairWord = combined;
  if (partner != nullptr)
    partner->FS.PairWord = combined;
  const bool written = WriteWholeWord(ParamAddress(ptR20, Channel()), word, combined);
  if (waits) {
    FWritePending = written;
    FPendingKinds = {int(ptUnknown)};
  }
  if (partnerWaits) {
    partner->FWritePending = written;
    partner->FPendingKinds = {int(ptUnknown)};
  }
  if (!written) {
    TakeAnswer(ptR20, FS.Resistance);
    if (partner != nullptr)
      partner->TakeAnswer(ptR20, partner->FS.Resistance);
  }
}

void TPropValve::ReceivePairWord(TParamTypes kind, int value, TPropValve *partner)
{
  switch (kind) {
  case ptR20: {
    if (value >= 65536)
      return;
    const auto word = std::uint16_t(value & 0xFFFF);
    const bool awaited = ((FAwaited | (partner != nullptr ? partner->FAwaited : 0u)) & awPairWord) != 0;
    // FBlockRead here covers the partner's block read too.
    if (awaited && !FBlockRead) {
      ReceiveAwaitedPairWord(word, partner);
      return;
    }
    FAwaited &= ~unsigned(awPairWord);
    if (partner != nullptr)
      partner->FAwaited &= ~unsigned(awPairWord);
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
      partner->TakeAnswer(ptR20, resistance);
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
