/*
 * Records setting edits and user renames as time-stamped journal entries, capped at Capacity, and
 * fills in an edit's outcome when the controller's verify notice arrives. Entries are addressed by
 * serial: FFirstSerial is the serial of FEntries[0]. Dropping, replacing or clearing entries moves
 * it forward, so a serial never comes to name a different entry. Signals tell views of additions,
 * changes, drops and resets.
 */
#include "model/ChangeJournal.h"

#include "model/ConnectionHeader.h"

bool RenameByUser(IConnectionHeader &header, const QString &name, IChangeRecorder *recorder)
{
  const QString old = header.Name();
  header.SetName(name);
  // The name is read back after SetName, so the journal records what the header kept. If that
  // equals the old name, nothing is recorded and the result is false.
  const QString now = header.Name();
  if (now == old)
    return false;
  if (recorder != nullptr)
    recorder->NameEdited({header.PinConnectionType(), header.PinChannel(), header.PinPlace(), old, now});
  return true;
}

TChangeJournal::TChangeJournal(QObject *parent)
  : QObject(parent)
{
}

QList<TJournalEntry> TChangeJournal::SessionEntries() const
{
  QList<TJournalEntry> out;
  for (const TJournalEntry &e : FEntries)
    if (e.ThisSession)
      out.append(e);
  return out;
}

void TChangeJournal::Assign(const QList<TJournalEntry> &entries)
{
  // Serials keep counting, so that nothing remembered of the old journal
  // can point into the new one.
  FFirstSerial += FEntries.size();
  FEntries = entries;
  Trim();
  emit JournalReset();
}

void TChangeJournal::Clear()
{
  FFirstSerial += FEntries.size();
  FEntries.clear();
  emit JournalReset();
}

const TJournalEntry *TChangeJournal::BySerial(qint64 serial) const
{
  // With first serial 500 and three entries, serial 502 gives index 2, and serial 503 gives null.
  const qint64 index = serial - FFirstSerial;
  return index >= 0 && index < FEntries.size() ? &FEntries[index] : nullptr;
}

void TChangeJournal::Trim()
{
  if (FEntries.size() <= Capacity)
    return;
  // With three entries over Capacity, the three oldest are dropped and the first serial moves
  // forward by three.
  const qsizetype drop = FEntries.size() - Capacity;
  FEntries.remove(0, drop);
  FFirstSerial += drop;
  emit EntriesDropped(int(drop));
}

void TChangeJournal::Append(TJournalEntry entry)
{
  // A clock set in FNow takes the place of the current time.
  entry.Time = FNow ? FNow() : QDateTime::currentDateTime();
  FEntries.append(entry);
  Trim();
  // The new entry is last after trimming, so its index is size - 1.
  emit EntryAdded(int(FEntries.size()) - 1);
}

void TChangeJournal::SettingEdited(TParamTypes kind, int channel, int oldValue, int newValue)
{
  TJournalEntry entry;
  entry.Kind = kind;
  entry.Channel = channel;
  entry.OldValue = oldValue;
  entry.NewValue = newValue;
  Append(entry);
}

void TChangeJournal::NameEdited(const TRenameNotice &rename)
{
  TJournalEntry entry;
  entry.NamedType = rename.Type;
  entry.Channel = rename.Channel;
  entry.Place = rename.Place;
  entry.OldName = rename.OldName;
  entry.NewName = rename.NewName;
  // Renames get no answer from the controller, so their outcome is none.
  entry.Outcome = TVerifyState::vsNone;
  Append(entry);
}

void TChangeJournal::VerifyChanged(const TVerifyNotice &notice)
{
  // Only a settled verify state is recorded; none and pending are ignored.
  if (notice.Value.State == TVerifyState::vsNone || notice.Value.State == TVerifyState::vsPending)
    return;
  // The newest open entry of that setting is the change the record is about.
  for (qsizetype i = FEntries.size() - 1; i >= 0; --i) {
    TJournalEntry &e = FEntries[i];
    // Renames, other settings and entries from earlier sessions are skipped.
    if (e.IsRename() || e.Kind != notice.Kind || e.Channel != notice.Channel || !e.ThisSession)
      continue;
    // The newest matching entry decides. If it already has an outcome, older pending entries are
    // left as they are.
    if (e.Outcome != TVerifyState::vsPending)
      return;
    e.Outcome = notice.Value.State;
    e.ControllerValue = notice.Value.Controller;
    // The controller stored the value as it can (a rounded dither
    // frequency): that is the value the change set.
    if (e.Outcome == TVerifyState::vsAdjusted)
      e.NewValue = notice.Value.Controller;
    emit EntryChanged(int(i));
    return;
  }
}
