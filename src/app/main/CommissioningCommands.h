#pragma once
// The main window's commissioning commands: Undo and Redo in the Edit menu,
// the change journal as a dockable window (View menu), and in the Tools
// menu the compare window and the snapshot commands. The work is done by
// TCommissioning; here are only the actions and windows around it.

#include <QObject>
#include <QPointer>

class QAction;
class QDockWidget;
class QMainWindow;
class TCommissioning;
class TCompareWindow;
class TJournalView;
class TMainContext;
class TReportCommands;
class TWindowManager;

class TCommissioningCommands : public QObject {
  Q_OBJECT
public:
  // Adds the commands to the window's menus (the ones holding Cut, the
  // pin view and the options) and registers the compare window.
  TCommissioningCommands(TMainContext &context, QMainWindow &window, TWindowManager &windows,
                         TReportCommands &reports);
  ~TCommissioningCommands() override;

  TCommissioning &Commissioning() { return *FCommissioning; }
  QAction *UndoAction() const { return FUndo; }
  QAction *RedoAction() const { return FRedo; }
  QAction *TakeSnapshotAction() const { return FSnapshot; }
  QAction *TakeAsLeftAction() const { return FAsLeft; }
  QAction *NewCommissioningAction() const { return FNewCommissioning; }
  QAction *CompareAction() const { return FCompare; }
  QAction *ReportAction() const { return FReport; }
  // The wiring report followed by the commissioning report of the attached
  // controller (or the newest as-found one) into the file; false with a
  // warning when it cannot be written.
  bool WriteReport(const QString &fileName);
  QDockWidget *JournalDock() const { return FDock; }
  TJournalView *Journal() const { return FJournal; }

  void Translate();

  // Takes a named snapshot of the attached controller, after checking the
  // name and asking before one of that name is replaced; false when none
  // was started.
  bool TakeNamedSnapshot(const QString &name);

private:
  void AskSnapshotName();
  // Asks before the set as found of the attached controller is replaced.
  void AskNewCommissioning();
  void UpdateUndo();

  TMainContext &FContext;
  QMainWindow &FWindow;
  TWindowManager &FWindows;
  TReportCommands &FReports;
  TCommissioning *FCommissioning;
  QDockWidget *FDock;
  TJournalView *FJournal;
  QAction *FUndo;
  QAction *FRedo;
  QAction *FSnapshot;
  QAction *FAsLeft;
  QAction *FNewCommissioning;
  QAction *FCompare;
  QAction *FReport;
};
