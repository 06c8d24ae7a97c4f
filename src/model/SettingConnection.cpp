#include "model/SettingConnection.h"

#include "model/Link.h"
#include "model/Parameters.h"
#include "model/SettingLimits.h"


QString VerifyStateWord(TVerifyState state)
{
  switch (state) {
  case TVerifyState::vsPending: return QStringLiteral("pending");
  case TVerifyState::vsConfirmed: return QStringLiteral("confirmed");
  case TVerifyState::vsDiffers: return QStringLiteral("differs");
  case TVerifyState::vsOffline: return QStringLiteral("offline");
  case TVerifyState::vsAdjusted: return QStringLiteral("adjusted");
  case TVerifyState::vsFailed: return QStringLiteral("failed");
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
  if ((value.State == TVerifyState::vsConfirmed || value.State == TVerifyState::vsAdjusted
       || value.State == TVerifyState::vsDiffers)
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
  record.State = answer == record.Written            ? TVerifyState::vsConfirmed
                 : answer == HeldForm(kind, record.Written) ? TVerifyState::vsAdjusted
                                                     : TVerifyState::vsDiffers;
  SetVerified(kind, record);
}

void TSettingConnection::TakeLaterRead(TParamTypes kind, int value)
{
  TVerifiedValue record = Verified(kind);
  switch (record.State) {
  case TVerifyState::vsPending:
    TakeAnswer(kind, value);
    return;
  case TVerifyState::vsDiffers:
  case TVerifyState::vsFailed:
    // A later read tells what became of the change after all.
    record.Controller = value;
    record.State = value == record.Written ? TVerifyState::vsConfirmed : TVerifyState::vsDiffers;
    SetVerified(kind, record);
    return;
  case TVerifyState::vsOffline:
    // The controller holds the kept value already, or another one that
    // now counts.
    SetVerified(kind, {});
    return;
  case TVerifyState::vsConfirmed:
  case TVerifyState::vsAdjusted:
    if (value != record.Controller)
      SetVerified(kind, {});
    return;
  case TVerifyState::vsNone:
    return;
  }
}

void TSettingConnection::DropRecord(TParamTypes kind)
{
  // Only a write that never got its read-back is worth keeping, as failed,
  // until a read tells what the controller holds.
  TVerifiedValue record = Verified(kind);
  if (record.State == TVerifyState::vsPending) {
    record.State = TVerifyState::vsFailed;
    SetVerified(kind, record);
  } else if (record.State != TVerifyState::vsFailed) {
    SetVerified(kind, {});
  }
}

void TSettingConnection::ClearVerified()
{
  const QList<int> kinds = FVerified.keys();
  for (int kind : kinds)
    DropRecord(TParamTypes(kind));
  FWritePending = false;
  FPendingKinds.clear();
}

void TSettingConnection::TakeKeptValue(TParamTypes kind, int value)
{
  if (Receiving()) {
    TakeLaterRead(kind, value);
    return;
  }
  // Values the program sets for its own reasons (defaults of a new project,
  // unknown markers) are no change of the user's that waits to be written.
  if (FContext.NotAnEdit) {
    DropRecord(kind);
    return;
  }
  SetVerified(kind, {TVerifyState::vsOffline, value, 0});
}

bool TSettingConnection::RefusedOutOfRange(TParamTypes noticeKind, int value, int held)
{
  // What the controller sends is what it holds, and values set in bulk for
  // the program's own reasons (unknown markers, defaults) never go out.
  if (Receiving() || FContext.NotAnEdit || value == TParameters::UnknownValue || !LinkTakesWrites())
    return false;
  const TParamTypes kind = RecordedKind(noticeKind);
  if (InSettingRange(kind, value))
    return false;
  const QString why = SettingRangeRefusal(kind, Channel(), value);
  Link()->DebugLog(why);
  if (FContext.Parameters != nullptr)
    FContext.Parameters->NoteRefusal(why);
  NotifyValue(noticeKind, held);
  return true;
}

bool TSettingConnection::WriteThrough(int oldValue, int newValue, TParamTypes noticeKind, int noticeValue,
                                      const std::function<void()> &store, const std::function<void()> &write,
                                      bool complete, const std::function<void()> &readFirst)
{
  if (newValue != oldValue && RefusedOutOfRange(noticeKind, noticeValue, oldValue))
    return false;
  if (newValue == oldValue) {
    // The read-back of our own write arrives here, or nothing changed.
    FPendingKinds.remove(int(noticeKind));
    FWritePending = FWritePending && !FPendingKinds.isEmpty() && !FPendingKinds.contains(int(ptUnknown));
    if (Receiving())
      TakeLaterRead(noticeKind, noticeValue);
    NotifyValue(noticeKind, noticeValue);
    return false;
  }
  if (!Receiving() && !FContext.NotAnEdit && FContext.Recorder != nullptr)
    FContext.Recorder->SettingEdited(RecordedKind(noticeKind), Channel(), oldValue, noticeValue);
  store();
  // A further change of a setting whose write waits for its read-back goes
  // out behind it: the parameter set passes on only the last read-back of a
  // word written twice, so the earlier one cannot undo the later change.
  // Only a connection that waits for a shared word to be read holds back.
  const bool heldBack = FWritePending && FPendingKinds.contains(int(ptUnknown));
  if (Receiving() || heldBack || !LinkTakesWrites() || (!complete && !readFirst)) {
    // Values that come from the controller (block read, a read-back that
    // differs from what was written, a value nobody asked for) must never
    // be written back. They all arrive through the dispatch; a value typed
    // while a block read is on its way is the user's and goes out.
    TakeKeptValue(noticeKind, noticeValue);
    NotifyValue(noticeKind, noticeValue);
    if (!heldBack)
      FWritePending = false;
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
  if (FContext.Parameters != nullptr)
    FContext.Parameters->ExpectReadBack(address);
}
