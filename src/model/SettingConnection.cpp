#include "model/SettingConnection.h"

#include "model/Link.h"

bool TSettingConnection::WriteThrough(int oldValue, int newValue, TSameValueNotice sameNotice,
                                      TParamTypes noticeKind, int noticeValue,
                                      const std::function<void()> &store, const std::function<void()> &write,
                                      bool complete, const std::function<void()> &readFirst)
{
  if (newValue == oldValue) {
    // The read-back of our own write arrives here, or nothing changed.
    const bool wasPending = FWritePending;
    FWritePending = false;
    if (sameNotice == TSameValueNotice::Always || (sameNotice == TSameValueNotice::WhenPending && wasPending))
      NotifyValue(noticeKind, noticeValue);
    return false;
  }
  store();
  if (FBlockRead || FWritePending || !LinkTakesWrites() || (!complete && !readFirst)) {
    // Values that come from the controller (block read, a read-back that
    // differs from what was written) must never be written back.
    NotifyValue(noticeKind, noticeValue);
    FWritePending = false;
    return true;
  }
  if (complete)
    write();
  else
    readFirst();
  FWritePending = true;
  return true;
}

void TSettingConnection::WriteAndReadBack(int address, int value)
{
  if (Link() == nullptr || address < 0)
    return;
  Link()->WriteIdx(address, {value});
  Link()->ReadIdx(address, 1);
}
