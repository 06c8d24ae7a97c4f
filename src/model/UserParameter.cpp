#include "model/UserParameter.h"

#include "model/Link.h"
#include "model/Parameters.h"
#include "model/UpdateElement.h"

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
    old, value, TSameValueNotice::Always, ptUserParam, value, [&] { FValues.Value = value; },
    [&] {
      WriteValue(true);
      ReadValue(true);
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
  if (element.ParamType() == ptSecretParam)
    SetValue(element.IntValue());
  Commit();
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
  if (single && (Channel() == OperatingMinutesChannel || Channel() == OperatingHoursChannel))
    return;
  TUserParameter::WriteValue(single);
}
