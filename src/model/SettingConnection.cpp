#include "model/SettingConnection.h"

#include "model/Link.h"


QString VerifyStateWord(TVerifyState state)
{
  switch (state) {
  case TVerifyState::vsPending: return QStringLiteral("pending");
  case TVerifyState::vsConfirmed: return QStringLiteral("confirmed");
  case TVerifyState::vsDiffers: return QStringLiteral("differs");
  case TVerifyState::vsOffline: return QStringLiteral("offline");
  case TVerifyState::vsNone: break;
  }
  return QStringLiteral("unchanged");
}

void TSettingConnection::SetVerified(TParamTypes kind, const TVerifiedValue &value)
{
  if (FVerified.value(int(kind)) == value)
    return;
  if (value.State == TVerifyState::vsNone)
    FVerified.remove(int(kind));
  else
    FVerified.insert(int(kind), value);
  // A read-back that differs still tells that the controller's working
  // values changed; either way only its EEPROM keeps them over a power cycle.
  if ((value.State == TVerifyState::vsConfirmed || value.State == TVerifyState::vsDiffers)
      && FContext.Unsaved != nullptr)
    FContext.Unsaved->SetUnsaved(true);
  const TVerifyNotice notice{kind, Channel(), value};
  if (FContext.Recorder != nullptr)
    FContext.Recorder->VerifyChanged({RecordedKind(kind), Channel(), value});
  NotifyVerify(notice);
}

void TSettingConnection::TakeAnswer(TParamTypes kind, int answer)
{
  TVerifiedValue record = Verified(kind);
  if (record.State != TVerifyState::vsPending)
    return;
  record.Controller = answer;
  record.State = answer == record.Written ? TVerifyState::vsConfirmed : TVerifyState::vsDiffers;
  SetVerified(kind, record);
}

void TSettingConnection::TakeKeptValue(TParamTypes kind, int value)
{
  if (Receiving()) {
    // The controller's word for a change that waited for it; any other value
    // from the controller is simply what it holds.
    if (VerifyState(kind) == TVerifyState::vsPending)
      TakeAnswer(kind, value);
    else if (VerifyState(kind) != TVerifyState::vsDiffers)
      SetVerified(kind, {});
    return;
  }
  SetVerified(kind, {TVerifyState::vsOffline, value, 0});
}

bool TSettingConnection::WriteThrough(int oldValue, int newValue, TSameValueNotice sameNotice,
                                      TParamTypes noticeKind, int noticeValue,
                                      const std::function<void()> &store, const std::function<void()> &write,
                                      bool complete, const std::function<void()> &readFirst)
{
  if (newValue == oldValue) {
    // The read-back of our own write arrives here, or nothing changed.
    const bool wasPending = FWritePending;
    FPendingKinds.remove(int(noticeKind));
    FWritePending = FWritePending && !FPendingKinds.isEmpty() && !FPendingKinds.contains(int(ptUnknown));
    if (Receiving()) {
      if (VerifyState(noticeKind) == TVerifyState::vsPending)
        TakeAnswer(noticeKind, noticeValue);
      else if (VerifyState(noticeKind) == TVerifyState::vsOffline)
        SetVerified(noticeKind, {}); // the controller holds it already
    }
    if (sameNotice == TSameValueNotice::Always || (sameNotice == TSameValueNotice::WhenPending && wasPending))
      NotifyValue(noticeKind, noticeValue);
    return false;
  }
  if (!Receiving() && !FContext.NotAnEdit && FContext.Recorder != nullptr)
    FContext.Recorder->SettingEdited(RecordedKind(noticeKind), Channel(), oldValue, noticeValue);
  store();
  const bool heldBack =
    FWritePending && (FPendingKinds.contains(int(ptUnknown)) || FPendingKinds.contains(int(noticeKind)));
  if (Receiving() || heldBack || !LinkTakesWrites() || (!complete && !readFirst)) {
    // Values that come from the controller (block read, a read-back that
    // differs from what was written, a value nobody asked for) must never
    // be written back. They all arrive through the dispatch; a value typed
    // while a block read is on its way is the user's and goes out.
    TakeKeptValue(noticeKind, noticeValue);
    NotifyValue(noticeKind, noticeValue);
    if (heldBack && !FPendingKinds.contains(int(ptUnknown))) {
      FPendingKinds.remove(int(noticeKind));
      FWritePending = !FPendingKinds.isEmpty();
    } else {
      FWritePending = false;
    }
    return true;
  }
  if (complete)
    write();
  else
    readFirst();
  if (!FWritePending)
    FPendingKinds.clear();
  FWritePending = true;
  FPendingKinds.insert(int(noticeKind));
  SetVerified(noticeKind, {TVerifyState::vsPending, noticeValue, 0});
  return true;
}

void TSettingConnection::WriteAndReadBack(int address, int value)
{
  if (Link() == nullptr || address < 0)
    return;
  Link()->WriteIdx(address, {value});
  Link()->ReadIdx(address, 1);
}
