#pragma once
// The record of every setting the user changed: when, which kind and
// channel, from what to what, and what the controller made of it. The
// outcome of an entry follows the setting's verified-value record until the
// controller has answered (or the change was kept offline).
//
// The project keeps the journal in its file; only the newest entries are
// kept, so a machine commissioned over years does not grow its file
// without end.

#include "model/ConnectionType.h"
#include "model/ParamTypes.h"
#include "model/VerifiedValue.h"

#include <QDateTime>
#include <QList>
#include <QObject>

#include <functional>

class IConnectionHeader;

// Gives the header the name the user typed and tells the recorder (none:
// nobody) when the effective name changed; false when it did not.
bool RenameByUser(IConnectionHeader &header, const QString &name, IChangeRecorder *recorder);

struct TJournalEntry {
  QDateTime Time;
  TParamTypes Kind = ptUnknown;
  int Channel = 0;
  int OldValue = 0;
  int NewValue = 0;
  // vsPending until the controller answers; vsConfirmed, vsAdjusted (the
  // new value is then the controller's), vsDiffers, vsFailed (no answer
  // came) or vsOffline then.
  TVerifyState Outcome = TVerifyState::vsPending;
  // What the controller answered (confirmed and differs).
  int ControllerValue = 0;
  // Made while the journal was open in this program run (entries read from
  // the file belong to earlier sessions).
  bool ThisSession = true;
  // A name the user gave a pin or a parameter instead of a setting: Kind
  // is ptUnknown, Channel the pin's channel, and the names are kept here.
  // Names live in the project only, so the outcome stays vsNone.
  TConnectionType NamedType = ctUndefined;
  // The renamed pin's place ("ZEMO4 - X30.2"); empty for parameters.
  QString Place;
  QString OldName;
  QString NewName;

  bool IsRename() const { return NamedType != ctUndefined; }

  bool operator==(const TJournalEntry &) const = default;
};

class TChangeJournal : public QObject, public IChangeRecorder {
  Q_OBJECT
public:
  static constexpr int Capacity = 10000;

  explicit TChangeJournal(QObject *parent = nullptr);

  // The clock; none: the current local time.
  void SetClock(std::function<QDateTime()> now) { FNow = std::move(now); }

  int Count() const { return int(FEntries.size()); }
  const TJournalEntry &Entry(int index) const { return FEntries.at(index); }
  const QList<TJournalEntry> &Entries() const { return FEntries; }
  // The entries of this program run, oldest first.
  QList<TJournalEntry> SessionEntries() const;

  // Replaces everything (a project was opened); the newest Capacity entries
  // are kept.
  void Assign(const QList<TJournalEntry> &entries);
  void Clear();

  // An entry made by this program run, by its position (counting from the
  // oldest entry ever added, so that dropping old entries does not move it).
  // None when it was dropped.
  const TJournalEntry *BySerial(qint64 serial) const;
  // The serial the next entry gets.
  qint64 NextSerial() const { return FFirstSerial + FEntries.size(); }

  void SettingEdited(TParamTypes kind, int channel, int oldValue, int newValue) override;
  void NameEdited(const TRenameNotice &rename) override;
  void VerifyChanged(const TVerifyNotice &notice) override;

signals:
  void EntryAdded(int index);
  void EntryChanged(int index);
  // The whole journal was replaced or emptied.
  void JournalReset();
  // The oldest entries were dropped to keep the journal within its capacity.
  void EntriesDropped(int count);

private:
  void Append(TJournalEntry entry);
  void Trim();

  QList<TJournalEntry> FEntries;
  // The serial of FEntries[0].
  qint64 FFirstSerial = 0;
  std::function<QDateTime()> FNow;
};
