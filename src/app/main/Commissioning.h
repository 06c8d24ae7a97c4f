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

  // A project was made or opened: the as-found sets read in this run go
  // into it when it has none of that controller.
  void ProjectChanged();

  // The sides a comparison can take: "project", "device", "defaults",
  // "snapshot:NAME" or "file:PATH". For the controller the set is read in
  // the background and done is called when it has arrived; the others call
  // done at once. done gets false with the reason when the side cannot be
  // had.
  void LoadSide(const QString &which, std::function<void(bool ok, const TCompareSide &side, const QString &why)> done);

signals:
  // A snapshot was kept (as-found, as-left or named).
  void SnapshotTaken(const QString &name);
  // A background read failed.
  void ReadFailed(const QString &why);

private:
  void LinkStateChanged();
  using TLinesDone = std::function<void(bool ok, const QStringList &lines, const QString &why)>;
  bool ReadController(TLinesDone done);

  TMainContext &FContext;
  std::unique_ptr<TEditHistory> FHistory;
  // The as-found sets of this run, by serial number.
  QHash<QString, TSnapshot> FFound;
  QPointer<TLinkJob> FJob;
  std::unique_ptr<QTemporaryDir> FScratch;
};
