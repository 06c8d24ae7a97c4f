#pragma once
// Undo and redo for the settings the user changed in this program run.
//
// Undoing sets the old value through the same setter an editor uses, so it
// is written, read back and verified like any change (and is itself an
// entry of the journal). A change that was only kept in the project because
// the link could not take it is undone in the project only, even when a
// controller is attached by now: that controller never had the value.

#include "model/ChangeJournal.h"

#include <QList>
#include <QObject>
#include <QString>

class TParameters;

class TEditHistory : public QObject {
  Q_OBJECT
public:
  TEditHistory(TParameters &parameters, TChangeJournal &journal, QObject *parent = nullptr);

  bool CanUndo() const;
  bool CanRedo() const;
  // "I-max of valve 0: 580 -> 600" (a rename: "\"Old\" -> \"New\"") for the change the next undo or redo reverses
  // or repeats; empty when there is none.
  QString UndoText() const;
  QString RedoText() const;

  // False when there is nothing to undo (or redo), the setting is gone or
  // the value to restore was never known; Why() then says which.
  bool Undo();
  bool Redo();
  QString Why() const { return FWhy; }
  void Clear();

  // One line of text for a journal entry's change.
  static QString ChangeText(const TJournalEntry &entry);

signals:
  // Whether undo or redo are possible, or their texts, may have changed.
  void Changed();

private:
  void EntryAdded(int index);
  bool Replay(const TJournalEntry &entry, int value);
  bool ReplayName(const TJournalEntry &entry, const QString &name);

  TParameters &FParameters;
  TChangeJournal &FJournal;
  // Journal serials of the undoable changes; the first FDone are done.
  QList<qint64> FSteps;
  int FDone = 0;
  bool FReplaying = false;
  QString FWhy;
};
