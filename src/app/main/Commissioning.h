#pragma once
// What the main window keeps of a commissioning session: undo and redo of
// the user's changes, the as-found parameter set of every controller linked
// in this program run (read once, in the background, right after it was
// detected), as-left and named snapshots, and the sides a comparison can
// take. No windows here; the journal view, the compare window and the menu
// commands call it.

#include "model/EditHistory.h"
#include "model/ParameterCompare.h"
#include "comm/jobs/LinkJob.h"
#include "project/Snapshots.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTemporaryDir>

#include <functional>
#include <memory>

class TMainContext;

class TCommissioning : public QObject {
  Q_OBJECT
public:
  explicit TCommissioning(TMainContext &context, QObject *parent = nullptr);
  ~TCommissioning() override;

  TEditHistory &History() { return *FHistory; }

  // The serial number of the attached controller; empty when none is
  // detected.
  QString ControllerSerial() const;
  // Reads the controller's whole set in the background and keeps it as a
  // snapshot of that kind (the name only for named ones). False when no
  // controller is attached or a read is already running.
  bool TakeSnapshot(TSnapshot::TKind kind, const QString &name = QString());
  bool Reading() const { return FJob != nullptr; }
  // The attached controller's set as found is taken once per project, at
  // its first detection; a new commissioning reads it anew and replaces it.
  // False as for TakeSnapshot.
  bool StartNewCommissioning();

  // A project was made or opened: the as-found sets read in this run go
  // into it when it has none of that controller.
  void ProjectChanged();

  // Before the project is closed: when the attached controller was changed
  // in this session since its last as-left snapshot, that snapshot is taken
  // first. True when nothing is to be read and the close may go on; false
  // while the read runs (a read already running is waited for): retry is
  // called when it has ended, also when it failed (then once warned, the
  // close is not held up again).
  bool ReadyToClose(std::function<void()> retry);
  // A close waits for a read.
  bool CloseWaiting() const { return bool(FCloseRetry); }

  // The sides a comparison can take: "project", "device", "defaults",
  // "snapshot:NAME" or "file:PATH". For the controller the set is read in
  // the background and done is called when it has arrived; the others call
  // done at once. done gets false with the reason when the side cannot be
  // had.
  void LoadSide(const QString &which, std::function<void(bool ok, const TCompareSide &side, const QString &why)> done);

signals:
  // A snapshot was kept (as-found, as-left or named).
  void SnapshotTaken(const QString &name);
  // A close waits for the controller's set as left; done when it continues.
  void CloseDeferred(bool waiting);
  // A background read failed.
  void ReadFailed(const QString &why);

private:
  void LinkStateChanged();
  using TLinesDone = std::function<void(bool ok, const QStringList &lines, const QString &why)>;
  bool ReadController(TLinesDone done);
  // Whether the session changed the controller since its as-left set.
  bool AsLeftOutdated() const;
  void ResumeClose();

  TMainContext &FContext;
  std::unique_ptr<TEditHistory> FHistory;
  // The as-found sets of this run, by serial number.
  QHash<QString, TSnapshot> FFound;
  QPointer<TLinkJob> FJob;
  // The journal's next serial when the newest as-left read started (or
  // failed at a close): changes up to there are in it.
  qint64 FAsLeftMark = -1;
  std::function<void()> FCloseRetry;
  std::unique_ptr<QTemporaryDir> FScratch;
};
