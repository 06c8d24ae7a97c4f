/*
 * Turns values from the dispatcher into stored input states, analog values and frequency rates.
 * Each setter keeps the previous value and notifies observers. A ptDigIn element carries sixteen
 * input states as bits. ApplyInputBits spreads them over the parameter set's inputs, including the
 * frequency inputs that share inputs 24..27, and shows or hides the emergency badge. Polling and
 * one-shot reads cover analog values only below input 24; frequency inputs add their hertz and rpm
 * addresses.
 */
#include "model/DigitalInput.h"

#include "model/Link.h"
#include "model/Parameters.h"
#include "model/UpdateElement.h"

namespace {

constexpr int EmergencyChannel = 31;
// Inputs from here on have no analog value of their own.
constexpr int FirstInputWithoutAnalog = 24;

} // namespace

// --- TDigitalInput ----------------------------------------------------------

TDigitalInput::TDigitalInput(TConnectionContext &context, int channel)
  : TConnection(context, channel)
{
}

IConnectionHeader *TDigitalInput::ConnectionHeader() const
{
  // Channel 31 takes its header from the project's emergency-stop pin, not from a digital-input
  // pin.
  if (Channel() == EmergencyChannel)
    return ProjectHeader(ctEmergencyStop, EmergencyChannel);
  return ProjectHeader(ctDigitalInput, Channel());
}

void TDigitalInput::SetValue(bool value)
{
  FPrevious.Value = FValues.Value;
  FValues.Value = value;
  NotifyValue(ptDigIn, value ? 1 : 0);
}

void TDigitalInput::SetAnalogValue(int value)
{
  FPrevious.AnalogValue = FValues.AnalogValue;
  FValues.AnalogValue = value;
  NotifyValue(ptDigInAna, value);
}

void TDigitalInput::ReceiveValue(const TUpdateElement &element)
{
  switch (element.ParamType()) {
  case ptDigIn:
    // Rounds down to the start of the channel's block of sixteen. Channel 19 gives base 16, so one
    // word updates inputs 16..31.
    ApplyInputBits(element.IntValue(), (Channel() / 16) * 16);
    break;
  case ptDigInAna:
    // Tested against the element's channel, not the connection's; from input 24 on, the analog
    // value is stored as -1.
    SetAnalogValue(element.Channel() >= FirstInputWithoutAnalog ? -1 : element.IntValue());
    break;
  default:
    break;
  }
}

void TDigitalInput::ApplyInputBits(int bits, int base)
{
  TParameters *parameters = Parameters();
  if (parameters == nullptr)
    return;
  // Bit i belongs to input base + i. Bits 0x0005 with base 16 turn on inputs 16 and 18 and turn
  // off the other fourteen.
  for (int i = 0; i < 16; ++i) {
    const int c = base + i;
    const bool on = (bits & (1 << i)) != 0;
    // Inputs 24..27 are found as frequency inputs, which hear of their
    // state as digital inputs as well.
    if (c < TParameters::DigitalInputCount) {
      if (TDigitalInput *input = parameters->GetDigitalInput(c))
        input->SetValue(on);
    }
    // Maps the input to a frequency input index: input 25 updates frequency input 1.
    if (c >= TFrequencyInput::FirstDigitalInput
        && c < TFrequencyInput::FirstDigitalInput + TParameters::FrequencyInputCount)
      parameters->GetFrequencyInput(c - TFrequencyInput::FirstDigitalInput)->SetValue(on);

    // The badge follows the emergency input's current value and is shown or hidden only when its
    // state differs. Repeated words therefore do not show it again.
    if (IEmergencyBadge *badge = FContext.EmergencyBadge) {
      const bool emergency = parameters->EmergencyInput()->Value();
      if (emergency && !badge->IsShown())
        badge->Show();
      else if (!emergency && badge->IsShown())
        badge->Hide();
    }
  }
}

QList<int> TDigitalInput::PolledAddresses() const
{
  // Only inputs below 24 have an analog address to keep polled.
  if (Channel() < FirstInputWithoutAnalog)
    return {ParamAddress(ptDigInAna, Channel())};
  return {};
}

void TDigitalInput::ReadValues()
{
  if (Link() == nullptr)
    return;
  // The state is read for every channel; the analog value only where one exists.
  Link()->ReadIdx(ParamAddress(ptDigIn, Channel()), 1);
  if (Channel() < FirstInputWithoutAnalog)
    Link()->ReadIdx(ParamAddress(ptDigInAna, Channel()), 1);
}

void TDigitalInput::AssignFrom(const TDigitalInput &other)
{
  if (&other == this)
    return;
  // Notifications from the setters are held back, so observers hear once, through NotifySelf after
  // the unlock.
  LockNotify();
  IConnectionHeader *mine = ConnectionHeader();
  const IConnectionHeader *theirs = other.ConnectionHeader();
  // Header texts are copied only when both inputs have a header.
  if (mine != nullptr && theirs != nullptr)
    mine->AssignFrom(*theirs);
  SetValue(other.Value());
  SetAnalogValue(other.AnalogValue());
  UnlockNotify();
  NotifySelf();
}

// --- TFrequencyInput --------------------------------------------------------

TFrequencyInput::TFrequencyInput(TConnectionContext &context, int channel)
  : TDigitalInput(context, channel)
{
}

IConnectionHeader *TFrequencyInput::ConnectionHeader() const
{
  return ProjectHeader(ctFrequencyInput, Channel());
}

void TFrequencyInput::SetHertzValue(int value)
{
  FPreviousRates.HertzValue = FRates.HertzValue;
  FRates.HertzValue = value;
  NotifyValue(ptFreqHertz, value);
}

void TFrequencyInput::SetRpmValue(int value)
{
  FPreviousRates.RpmValue = FRates.RpmValue;
  FRates.RpmValue = value;
  NotifyValue(ptFreqRpm, value);
}

void TFrequencyInput::ReceiveValue(const TUpdateElement &element)
{
  switch (element.ParamType()) {
  case ptDigIn:
    // Bit 0 of the word belongs to input 24, whatever this frequency input's own channel is.
    ApplyInputBits(element.IntValue(), FirstDigitalInput);
    break;
  case ptFreqHertz:
    SetHertzValue(element.IntValue());
    break;
  case ptFreqRpm:
    SetRpmValue(element.IntValue());
    break;
  default:
    // ptFreqHertzSrc reaches us too; nothing here uses it.
    break;
  }
}

QList<int> TFrequencyInput::PolledAddresses() const
{
  // Adds the hertz and rpm addresses to whatever the digital-input rule yields for this channel.
  QList<int> addresses = TDigitalInput::PolledAddresses();
  addresses << ParamAddress(ptFreqHertz, Channel()) << ParamAddress(ptFreqRpm, Channel());
  return addresses;
}

void TFrequencyInput::ReadValues()
{
  if (Link() == nullptr)
    return;
  // Reads only the rates; the input state comes with the ptDigIn words.
  Link()->ReadIdx(ParamAddress(ptFreqHertz, Channel()), 1);
  Link()->ReadIdx(ParamAddress(ptFreqRpm, Channel()), 1);
}
