/*
 * Provides undo and redo over the change journal. Each entry added outside a replay becomes a
 * step, stored as its journal serial so that dropping old entries does not move it. FDone counts
 * the steps currently applied. Undo and redo set the old or new value, or name, back through the
 * parameter set while FReplaying is raised, so the entries the replay itself causes are not taken
 * as new steps. A journal reset clears all steps.
 */
#include "model/EditHistory.h"

#include "model/Parameters.h"
#include "model/SettingAccess.h"
#include "model/SettingLabels.h"

#include <QScopedValueRollback>

TEditHistory::TEditHistory(TParameters &parameters, TChangeJournal &journal, QObject *parent)
  : QObject(parent)
  , FParameters(parameters)
  , FJournal(journal)
{
  // The lambda also hands over the index of each entry the journal adds.
  connect(&FJournal, &TChangeJournal::EntryAdded, this, [this](int index) { EntryAdded(index); });
  // Another project's journal: its changes were made to other values.
  connect(&FJournal, &TChangeJournal::JournalReset, this, &TEditHistory::Clear);
}

bool TEditHistory::CanUndo() const
{
  // A step whose entry was dropped from the journal can no longer be undone.
  const TJournalEntry *e = FDone > 0 ? FJournal.BySerial(FSteps[FDone - 1]) : nullptr;
  // A value that was not known cannot be set back.
  return e != nullptr && (e->IsRename() || e->OldValue != TParameters::UnknownValue);
}

// Redo needs an undone step whose entry is still in the journal.
bool TEditHistory::CanRedo() const { return FDone < FSteps.size() && FJournal.BySerial(FSteps[FDone]) != nullptr; }

QString TEditHistory::ChangeText(const TJournalEntry &entry)
{
  if (entry.IsRename())
    return QStringLiteral("\"%1\" -> \"%2\"").arg(entry.OldName, entry.NewName);
  return QStringLiteral("%1: %2 -> %3").arg(SettingLabel(entry.Kind, entry.Channel)).arg(entry.OldValue).arg(entry.NewValue);
}

QString TEditHistory::UndoText() const
{
  const TJournalEntry *e = CanUndo() ? FJournal.BySerial(FSteps[FDone - 1]) : nullptr;
  return e ? ChangeText(*e) : QString();
}

QString TEditHistory::RedoText() const
{
  const TJournalEntry *e = CanRedo() ? FJournal.BySerial(FSteps[FDone]) : nullptr;
  return e ? ChangeText(*e) : QString();
}

void TEditHistory::EntryAdded(int index)
{
  if (FReplaying)
    return;
  // A new change makes the undone ones unreachable.
  FSteps.resize(FDone);
  // NextSerial() minus Count() is the serial of the oldest entry. With first serial 50, count 3
  // and index 2, the step is serial 52.
  FSteps.append(FJournal.NextSerial() - FJournal.Count() + index);
  FDone = int(FSteps.size());
  emit Changed();
}

bool TEditHistory::ReplayName(const TJournalEntry &entry, const QString &name)
{
  IConnectionHeader *header = FParameters.FindHeader(entry.NamedType, entry.Channel, entry.Place);
  if (header == nullptr) {
    FWhy = tr("The pin is no longer in the project.");
    return false;
  }
  // The flag is reset when the scope ends.
  const QScopedValueRollback<bool> replaying(FReplaying, true);
  FParameters.RenameByUser(*header, name);
  return true;
}

bool TEditHistory::Replay(const TJournalEntry &entry, int value)
{
  if (value == TParameters::UnknownValue) {
    FWhy = tr("The value to restore was never read from the controller.");
    return false;
  }
  QString why;
  const auto access = TSettingAccess::Find(FParameters, entry.Kind, entry.Channel, why);
  if (!access) {
    FWhy = tr("The setting is no longer in the project.");
    return false;
  }
  const QScopedValueRollback<bool> replaying(FReplaying, true);
  // A change that was kept offline is replayed inside EditOffline.
  if (entry.Outcome == TVerifyState::vsOffline)
    FParameters.EditOffline([&] { access->Set(value); });
  else
    access->Set(value);
  return true;
}

bool TEditHistory::Undo()
{
  FWhy.clear();
  if (!CanUndo())
    return false;
  // Copied before the replay, because the replay can add entries to the journal, which may move or
  // drop the one the pointer refers to.
  const TJournalEntry entry = *FJournal.BySerial(FSteps[FDone - 1]);
  // When the replay fails, FWhy holds the reason and FDone stays as it was.
  if (entry.IsRename() ? !ReplayName(entry, entry.OldName) : !Replay(entry, entry.OldValue))
    return false;
  --FDone;
  emit Changed();
  return true;
}

bool TEditHistory::Redo()
{
  FWhy.clear();
  if (!CanRedo())
    return false;
  const TJournalEntry entry = *FJournal.BySerial(FSteps[FDone]);
  if (entry.IsRename() ? !ReplayName(entry, entry.NewName) : !Replay(entry, entry.NewValue))
    return false;
  ++FDone;
  emit Changed();
  return true;
}

void TEditHistory::Clear()
{
  // Emits Changed even when there were no steps.
  FSteps.clear();
  FDone = 0;
  emit Changed();
}
