/*
 * Two single-instance connections, each holding one polled voltage word from the controller. A
 * value arrives through ReceiveValue or AssignFrom and passes through the setter, which saves the
 * old value as Previous and announces the new one; ReadValues requests the same one address that
 * PolledAddresses reports.
 */
#include "model/Supplies.h"

#include "model/Link.h"
#include "model/Rounding.h"
#include "model/UpdateElement.h"

namespace {

// Each supply exists once, so its header and address use channel -1.
constexpr int NoChannel = -1;

void TakeHeader(IConnectionHeader *mine, const IConnectionHeader *theirs)
{
  if (mine != nullptr && theirs != nullptr)
    mine->AssignFrom(*theirs);
}

} // namespace

// --- TSensorSupply ------------------------------------------------------------

TSensorSupply::TSensorSupply(TConnectionContext &context)
  : TConnection(context, NoChannel)
{
}

IConnectionHeader *TSensorSupply::ConnectionHeader() const
{
  return ProjectHeader(ctSensorSupply, NoChannel);
}

void TSensorSupply::SetUPoti100(int value)
{
  // Previous is taken on every call, even when the value is unchanged, and the notice is sent
  // either way.
  FPrevious = FUPoti100;
  FUPoti100 = value;
  NotifyValue(ptUPoti, value);
}

void TSensorSupply::ReceiveValue(const TUpdateElement &element)
{
  // The raw count is divided by 4 with DivRoundHalfEven, e.g. 1000 gives 250; elements of any
  // other kind are ignored.
  if (element.ParamType() == ptUPoti)
    SetUPoti100(DivRoundHalfEven(element.IntValue(), 4));
}

QList<int> TSensorSupply::PolledAddresses() const
{
  return {ParamAddress(ptUPoti, NoChannel)};
}

void TSensorSupply::ReadValues()
{
  if (Link() != nullptr)
    Link()->ReadIdx(ParamAddress(ptUPoti, NoChannel), 1);
}

void TSensorSupply::AssignFrom(const TSensorSupply &other)
{
  if (&other == this)
    return;
  // The copy runs between LockNotify and UnlockNotify, and NotifySelf follows once header and
  // value are both in place.
  LockNotify();
  TakeHeader(ConnectionHeader(), other.ConnectionHeader());
  SetUPoti100(other.UPoti100());
  UnlockNotify();
  NotifySelf();
}

// --- TPowerSupply -------------------------------------------------------------

TPowerSupply::TPowerSupply(TConnectionContext &context)
  : TConnection(context, NoChannel)
{
}

IConnectionHeader *TPowerSupply::ConnectionHeader() const
{
  return ProjectHeader(ctPowerSupply, NoChannel);
}

void TPowerSupply::SetUBat100(int value)
{
  FPrevious = FUBat100;
  FUBat100 = value;
  NotifyValue(ptUBat, value);
}

void TPowerSupply::ReceiveValue(const TUpdateElement &element)
{
  if (element.ParamType() == ptUBat)
    SetUBat100(element.IntValue());
}

QList<int> TPowerSupply::PolledAddresses() const
{
  return {ParamAddress(ptUBat, NoChannel)};
}

void TPowerSupply::ReadValues()
{
  if (Link() != nullptr)
    Link()->ReadIdx(ParamAddress(ptUBat, NoChannel), 1);
}

void TPowerSupply::AssignFrom(const TPowerSupply &other)
{
  if (&other == this)
    return;
  LockNotify();
  TakeHeader(ConnectionHeader(), other.ConnectionHeader());
  SetUBat100(other.UBat100());
  UnlockNotify();
  NotifySelf();
}
