#include "model/UserParameter.h"

#include "model/CountedValues.h"
#include "model/Link.h"
#include "model/Parameters.h"
#include "model/UpdateElement.h"

#include <QScopedValueRollback>

#include <cstdint>

// --- TUserParameter -----------------------------------------------------------

TUserParameter::TUserParameter(TConnectionContext &context, int channel)
  : TSettingConnection(context, channel)
  , FHeader(std::make_unique<TOwnConnectionHeader>(ctUserParameter, channel))
{
}

int TUserParameter::Count() const
{
  return TParameters::UserParameterCount;
}

TUserParameter *TUserParameter::Sibling(int index) const
{
  return Parameters() != nullptr ? Parameters()->GetUserParameter(index) : nullptr;
}

void TUserParameter::SetValue(int value)
{
  const int old = FValues.Value;
  FPrevious.Value = old;
  WriteThrough(
    old, value, ptUserParam, value, [&] { FValues.Value = value; },
    [&] {
      WriteValue(true);
      ReadValue(true);
      if (Parameters() != nullptr && LinkTakesRequests())
        Parameters()->ExpectReadBack(Address());
    });
  if (FBlockRead)
    Commit();
}

QString TUserParameter::Name() const
{
  return FHeader->Name();
}

void TUserParameter::SetName(const QString &name)
{
  const QString old = FHeader->Name();
  if (name == old)
    return;
  FPrevious.Name = old;
  FHeader->SetName(name);
  NotifyText(ptUserParamName, name);
}

void TUserParameter::ReceiveValue(const TUpdateElement &element)
{
  if (element.ParamType() == ptUserParam)
    SetValue(element.IntValue());
  else if (element.ParamType() == ptUserParamName)
    SetName(element.StrValue());
  Commit();
}

void TUserParameter::Commit()
{
  if (Channel() < Count() - 1) {
    FPrevious.Value = FValues.Value;
    return;
  }
  for (int i = 0; i < Count(); ++i) {
    if (TUserParameter *p = Sibling(i)) {
      p->FPrevious.Value = p->FValues.Value;
      p->FBlockRead = false;
    }
  }
  // Without a parameter set this parameter is its own whole class.
  FPrevious.Value = FValues.Value;
  FBlockRead = false;
}

void TUserParameter::ReadValue(bool single)
{
  if (!LinkTakesRequests())
    return;
  Link()->ReadIdx(Address(), 1);
  if (!single)
    FBlockRead = true;
}

void TUserParameter::ReadAll()
{
  if (!LinkTakesRequests())
    return;
  for (int i = 0; i < Count(); ++i) {
    if (TUserParameter *p = Sibling(i))
      p->FBlockRead = true;
  }
  // Blocks of at most 32 words per request.
  for (int first : {0, 32, 64, 96})
    Link()->ReadIdx(ParamAddress(Kind(), first), first == 96 ? 31 : 32);
}

void TUserParameter::WriteValue(bool single)
{
  if (Link() == nullptr)
    return;
  Link()->WriteIdx(Address(), {FValues.Value});
  if (!single)
    Commit();
}

// --- TSecretParameter -----------------------------------------------------------

int TSecretParameter::Count() const
{
  return TParameters::SecretParameterCount;
}

TUserParameter *TSecretParameter::Sibling(int index) const
{
  return Parameters() != nullptr ? Parameters()->GetSecretParameter(index) : nullptr;
}

void TSecretParameter::ReceiveValue(const TUpdateElement &element)
{
  if (element.ParamType() == ptSecretParam) {
    // A block read asked for the value as the controller holds it; bits
    // collected before it are given up.
    if (CollectingBits() && !FBlockRead) {
      WriteWithCollectedBits(element.IntValue());
    } else {
      FCollectedMask = 0;
      FCollectedBits = 0;
      SetValue(element.IntValue());
    }
  }
  Commit();
}

void TSecretParameter::CollectBit(int bit, bool on)
{
  if (!CollectingBits()) {
    FCollectedMask = 0;
    FCollectedBits = 0;
    if (Link() == nullptr)
      return;
    Link()->ReadIdx(Address(), 1);
    FWritePending = true;
    FPendingKinds = {int(ptUnknown)};
  }
  const unsigned mask = 1u << bit;
  FCollectedMask |= mask;
  FCollectedBits = on ? (FCollectedBits | mask) : (FCollectedBits & ~mask);
}

void TSecretParameter::WriteWithCollectedBits(int received)
{
  const unsigned word = unsigned(received) & 0xFFFFu;
  const unsigned combined = (word & ~FCollectedMask) | (FCollectedBits & FCollectedMask);
  FCollectedMask = 0;
  FCollectedBits = 0;
  if (combined == word) {
    // The controller holds these bits already: taken like a read-back.
    SetValue(received);
    return;
  }
  // Nothing was written yet, so there is no read-back to wait for: the rule
  // writes the combined value and reads it back. Kept as the signed word the
  // controller sends, so that the read-back compares equal. The word came
  // from the controller, but the bits in it are the user's edit.
  const QScopedValueRollback<bool> edit(FContext.Receiving, false);
  FWritePending = false;
  SetValue(int(std::int16_t(std::uint16_t(combined))));
}

void TSecretParameter::ReadAll()
{
  if (!LinkTakesRequests())
    return;
  for (int i = 0; i < Count(); ++i) {
    if (TUserParameter *p = Sibling(i))
      p->SetBlockRead(true);
  }
  Link()->ReadIdx(ParamAddress(ptSecretParam, 0), 50);
  Link()->ReadIdx(ParamAddress(ptSecretParam, 50), 51);
}

void TSecretParameter::WriteValue(bool single)
{
  if (single && IsCountedByController(ptSecretParam, Channel()))
    return;
  TUserParameter::WriteValue(single);
}
