/*
 * Adds the commissioning commands and the change journal dock to the main window, and owns the
 * TCommissioning they drive. The constructor creates the actions and places them in the existing
 * Edit, View and Tools menus, found by the object names of actions already there. It also connects
 * each action to a handler. Undo and redo follow the edit history's Changed signal through
 * UpdateUndo. Snapshot commands check for an attached, idle controller and report a refusal
 * through the prompts. Failures of background reads arrive through ReadFailed and are shown as
 * warnings.
 */
#include "app/main/CommissioningCommands.h"

#include "app/main/Commissioning.h"
#include "app/main/CompareWindow.h"
#include "app/main/JournalView.h"
#include "app/main/FileDialogs.h"
#include "app/main/MainContext.h"
#include "app/main/ReportCommands.h"
#include "model/Parameters.h"
#include "report/CommissioningReport.h"
#include "report/PrintSystem.h"
#include "app/main/WindowManager.h"
#include "platform/UserPrompts.h"
#include "project/Project.h"

#include <QAction>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QDockWidget>
#include <QFileInfo>
#include <QInputDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>

namespace {

// The menu of the menu bar that holds the action (found by what it holds,
// so that translated titles do not matter).
QMenu *MenuHolding(QMainWindow &window, const QString &actionName)
{
  // Returns the first top-level menu holding an action of that object name, or null. A null result
  // makes the constructor skip adding to that menu, so the commands then appear in no menu.
  for (QAction *top : window.menuBar()->actions())
    if (QMenu *menu = top->menu())
      for (QAction *a : menu->actions())
        if (a->objectName() == actionName)
          return menu;
  return nullptr;
}

} // namespace

// The commissioning object is a child of this one; the dock and the actions are children of the
// window, which is also this object's parent.
TCommissioningCommands::TCommissioningCommands(TMainContext &context, QMainWindow &window, TWindowManager &windows,
                                               TReportCommands &reports)
  : QObject(&window)
  , FContext(context)
  , FWindow(window)
  , FWindows(windows)
  , FReports(reports)
  , FCommissioning(new TCommissioning(context, this))
  , FDock(new QDockWidget(&window))
  , FJournal(new TJournalView(context.Project().Journal(), FDock))
  , FUndo(new QAction(&window))
  , FRedo(new QAction(&window))
  , FSnapshot(new QAction(&window))
  , FAsLeft(new QAction(&window))
  , FNewCommissioning(new QAction(&window))
  , FCompare(new QAction(&window))
  , FReport(new QAction(&window))
{
  // QMainWindow saves and restores a dock's placement by its object name, so the name must stay
  // fixed.
  FDock->setObjectName(QStringLiteral("JournalDock"));
  // What its title bar's buttons answer in "What's this?" mode (translated
  // with the main window).
  FDock->setWhatsThis(QStringLiteral(QT_TR_NOOP("The change journal, saved with the project. Drag the title bar to dock it "
                                                "elsewhere or to let it float.")));
  FDock->setWidget(FJournal);
  FDock->setAllowedAreas(Qt::AllDockWidgetAreas);
  window.addDockWidget(Qt::BottomDockWidgetArea, FDock);
  // The dock starts hidden and is shown through its toggle action in the View menu.
  FDock->hide();

  // Object names give the actions an identity that does not change with the translated texts.
  FUndo->setObjectName(QStringLiteral("EditUndo"));
  FUndo->setShortcut(QKeySequence::Undo);
  FRedo->setObjectName(QStringLiteral("EditRedo"));
  FRedo->setShortcut(QKeySequence::Redo);
  FSnapshot->setObjectName(QStringLiteral("ToolsTakeSnapshot"));
  FAsLeft->setObjectName(QStringLiteral("ToolsTakeAsLeft"));
  FNewCommissioning->setObjectName(QStringLiteral("ToolsNewCommissioning"));
  FCompare->setObjectName(QStringLiteral("ToolsCompare"));
  FReport->setObjectName(QStringLiteral("ToolsCommissioningReport"));
  FDock->toggleViewAction()->setObjectName(QStringLiteral("ViewJournal"));

  if (QMenu *edit = MenuHolding(window, QStringLiteral("AcEditCut"))) {
    // With an empty menu, first is null and Qt appends the actions instead. Otherwise Undo and
    // Redo come first, followed by a separator.
    QAction *first = edit->actions().value(0);
    edit->insertActions(first, {FUndo, FRedo});
    edit->insertSeparator(first);
  }
  if (QMenu *view = MenuHolding(window, QStringLiteral("AcViewPins"))) {
    view->addSeparator();
    view->addAction(FDock->toggleViewAction());
  }
  if (QMenu *tools = MenuHolding(window, QStringLiteral("AcToolsOptions"))) {
    tools->addSeparator();
    tools->addActions({FCompare, FSnapshot, FAsLeft, FNewCommissioning, FReport});
  }

  // A step that cannot be replayed (its pin or parameter left the project)
  // is said, not swallowed: the user would take the old value as restored.
  connect(FUndo, &QAction::triggered, this, [this] {
    TEditHistory &h = FCommissioning->History();
    // The step's text is taken before Undo, since afterwards the history would describe a
    // different step.
    const QString step = h.UndoText();
    if (h.CanUndo() && !h.Undo())
      FContext.Prompts().Warning(tr("%1 could not be undone. %2").arg(step, h.Why()));
  });
  connect(FRedo, &QAction::triggered, this, [this] {
    TEditHistory &h = FCommissioning->History();
    const QString step = h.RedoText();
    if (h.CanRedo() && !h.Redo())
      FContext.Prompts().Warning(tr("%1 could not be redone. %2").arg(step, h.Why()));
  });
  // Every history change updates the enabled state and the texts that name the next step.
  connect(&FCommissioning->History(), &TEditHistory::Changed, this, &TCommissioningCommands::UpdateUndo);
  connect(FSnapshot, &QAction::triggered, this, &TCommissioningCommands::AskSnapshotName);
  connect(FAsLeft, &QAction::triggered, this, [this] {
    // TakeSnapshot refuses when no controller is attached or a read is already running.
    if (!FCommissioning->TakeSnapshot(TSnapshot::skAsLeft))
      FContext.Prompts().Information(tr("A snapshot needs an attached controller that is not busy."));
  });
  connect(FNewCommissioning, &QAction::triggered, this, &TCommissioningCommands::AskNewCommissioning);
  connect(FReport, &QAction::triggered, this, [this] {
    TFileDialogService &dialogs = FContext.FileDialogs();
    const QString file = dialogs.Ask(TFileDialog::PdfSave);
    // An empty name means the dialog was cancelled.
    if (file.isEmpty())
      return;
    // The chosen folder is remembered for the next file dialog.
    dialogs.SetLastFolder(QFileInfo(file).absolutePath());
    WriteReport(file);
  });
  connect(FCommissioning, &TCommissioning::ReadFailed, this,
          [this](const QString &why) { FContext.Prompts().Warning(why); });
  FWindows.Register(TChildWindow::Compare, {[this]() -> QWidget * { return new TCompareWindow(FContext, *FCommissioning); }, true});
  connect(FCompare, &QAction::triggered, this, [this] { FWindows.Open(TChildWindow::Compare); });

  Translate();
  UpdateUndo();
}

TCommissioningCommands::~TCommissioningCommands() = default;

void TCommissioningCommands::Translate()
{
  // Texts are set here rather than in the constructor, so a language change can set them again.
  // UpdateUndo is called because the undo texts embed translated words.
  FDock->setWindowTitle(tr("Change journal"));
  FDock->toggleViewAction()->setText(tr("Change &journal"));
  FSnapshot->setText(tr("Take &snapshot"));
  FAsLeft->setText(tr("Take &as-left snapshot"));
  FNewCommissioning->setText(tr("&New commissioning..."));
  FCompare->setText(tr("Co&mpare parameters..."));
  FReport->setText(tr("Commissioning &report (PDF)..."));
  UpdateUndo();
}

bool TCommissioningCommands::WriteReport(const QString &fileName)
{
  // Engineer and date come from the report settings. The EEPROM state is filled only for an
  // attached controller and otherwise keeps its default.
  const TReportSetup setup = FReports.Setup();
  const QString serial = FCommissioning->ControllerSerial();
  TCommissioningData data = TCommissioningReport::FromProject(FContext.Project(), serial);
  data.Engineer = setup.UserName;
  data.Date = setup.Today;
  // Only an attached controller can tell whether its EEPROM holds its values.
  if (!serial.isEmpty())
    data.Eeprom = FContext.Parameters().UnsavedToEEPROM() ? TCommissioningData::esUnsaved : TCommissioningData::esSaved;
  QString error;
  // The PDF is written in portrait; on failure the printer's message is shown and false is
  // returned.
  if (!TPrintSystem(setup).WritePdf(FContext.Project(), fileName, QPageLayout::Portrait, &error, &data)) {
    FContext.Prompts().Warning(error);
    return false;
  }
  return true;
}

void TCommissioningCommands::AskNewCommissioning()
{
  const QString serial = FCommissioning->ControllerSerial();
  if (serial.isEmpty()) {
    FContext.Prompts().Information(tr("A snapshot needs an attached controller that is not busy."));
    return;
  }
  const TSnapshot *kept = FContext.Project().Snapshots().Find(TSnapshots::AsFoundName(serial));
  // The user is asked only when this controller already has an as-found set; the question shows
  // when that set was taken.
  if (kept != nullptr
      && FContext.Prompts().Question(tr("The set of controller %1 as found on %2 is replaced by the set it holds now. "
                                        "Start a new commissioning?")
                                       .arg(serial, kept->Taken.toString(QStringLiteral("yyyy-MM-dd hh:mm"))),
                                     {TPromptButton::Yes, TPromptButton::No})
           != TPromptButton::Yes)
    return;
  // This can still fail if a read started after the check above.
  if (!FCommissioning->StartNewCommissioning())
    FContext.Prompts().Information(tr("A snapshot needs an attached controller that is not busy."));
}

void TCommissioningCommands::AskSnapshotName()
{
  // The same check is repeated in TakeNamedSnapshot, because the controller may go or become busy
  // while the user types.
  if (FCommissioning->ControllerSerial().isEmpty() || FCommissioning->Reading()) {
    FContext.Prompts().Information(tr("A snapshot needs an attached controller that is not busy."));
    return;
  }
  // Not modal in its own event loop: the link goes on while the user types.
  auto *dialog = new QInputDialog(&FWindow);
  dialog->setObjectName(QStringLiteral("SnapshotNameDialog"));
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setWindowTitle(tr("Take snapshot"));
  dialog->setLabelText(tr("Name of the snapshot:"));
  dialog->setTextValue(tr("snapshot %1").arg(QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh-mm"))));
  // Wide enough for the proposed name and a few words more.
  // (the dialog keeps its layout's size, so the field is widened).
  if (auto *field = dialog->findChild<QLineEdit *>()) {
    // The minimum width is twice the proposed name's pixel width: a name of 120 px gives a field
    // of at least 240 px.
    field->setMinimumWidth(field->fontMetrics().horizontalAdvance(dialog->textValue()) * 2);
    field->setToolTip(tr("Name of the snapshot: up to 80 characters, no path signs and no leading dot"));
  }
  dialog->setWhatsThis(tr("A snapshot keeps the controller's whole parameter set with the project"));
  if (auto *buttons = dialog->findChild<QDialogButtonBox *>()) {
    if (QPushButton *ok = buttons->button(QDialogButtonBox::Ok))
      ok->setToolTip(tr("Read the controller's parameter set now and keep it under this name"));
    if (QPushButton *cancel = buttons->button(QDialogButtonBox::Cancel))
      cancel->setToolTip(tr("Take no snapshot"));
  }
  // Only OK emits textValueSelected; because of WA_DeleteOnClose, Qt deletes the dialog once it
  // closes.
  connect(dialog, &QInputDialog::textValueSelected, this, &TCommissioningCommands::TakeNamedSnapshot);
  dialog->open();
}

bool TCommissioningCommands::TakeNamedSnapshot(const QString &typed)
{
  // Surrounding blanks are dropped before the name is validated and looked up.
  const QString name = typed.trimmed();
  QString why;
  if (!TSnapshots::IsValidName(name, why)) {
    FContext.Prompts().Warning(why);
    return false;
  }
  // An existing name is replaced only after the user says Yes; any other answer takes no snapshot.
  if (FContext.Project().Snapshots().Find(name) != nullptr
      && FContext.Prompts().Question(tr("A snapshot named \"%1\" exists. Replace it?").arg(name),
                                     {TPromptButton::Yes, TPromptButton::No}, TPromptKind::Warning)
           != TPromptButton::Yes)
    return false;
  if (!FCommissioning->TakeSnapshot(TSnapshot::skNamed, name)) {
    FContext.Prompts().Information(tr("A snapshot needs an attached controller that is not busy."));
    return false;
  }
  return true;
}

void TCommissioningCommands::UpdateUndo()
{
  const TEditHistory &h = FCommissioning->History();
  FUndo->setEnabled(h.CanUndo());
  FRedo->setEnabled(h.CanRedo());
  // The action texts name the step that would be undone or redone, and fall back to the plain word
  // when there is none.
  FUndo->setText(h.CanUndo() ? tr("&Undo %1").arg(h.UndoText()) : tr("&Undo"));
  FRedo->setText(h.CanRedo() ? tr("&Redo %1").arg(h.RedoText()) : tr("&Redo"));
}
