// The main window driven through its actions, against the simulated
// controller on an in-memory line.
#include "MainWindowSupport.h"

#include "app/main/DemoLine.h"
#include "app/main/DesktopAlert.h"
#include "app/main/FileDialogs.h"
#include "app/main/MainActions.h"
#include "app/main/NewProjectWizard.h"
#include "app/main/ProjectPropertiesFrame.h"
#include "app/main/StatusBar.h"
#include "app/main/StatusPresenter.h"
#include "app/main/TransferCommands.h"
#include "catalogue/Configuration.h"
#include "comm/MemoryPort.h"
#include "model/DateValue.h"
#include "model/Parameters.h"
#include "project/Project.h"
#include "sim/SimController.h"

#include <QAction>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QToolButton>

namespace {

// Runs the wizard's manual route to the end with a title.
bool ManualWizard(TNewProjectWizard &wizard, const QString &series, const QString &title)
{
  // The hook does the wizard's work. The wizard is shown first so its pages behave as they would
  // for a user. Each GoNext then moves one page: from the welcome page with the manual choice,
  // from the manual page with the series, and from the properties page with the title.
  wizard.show();
  wizard.ManualItem()->setChecked(true);
  wizard.GoNext();
  wizard.SeriesCombo()->setCurrentText(series);
  wizard.GoNext();
  wizard.Properties()->FName()->setText(title);
  wizard.GoNext();
  // Only reaching the finished page counts as done; an empty title would leave the wizard on the
  // properties page. The wizard is hidden either way before the result goes back to the caller.
  const bool done = wizard.ActivePage() == TNewProjectWizard::PageFinished;
  wizard.hide();
  return done;
}

} // namespace

TEST_F(MainWindowFixture, ContextWiresTheLongLivedObjects)
{
  // The window is built but not shown, so the demo port stays closed and only the wiring made by
  // the context is checked.
  Build(false);
  TParameters &parameters = Objects->Parameters();
  // Pointer identity: the parameters talk through the same engine and read the same device-info
  // object that the engine fills, not a copy of it.
  EXPECT_EQ(parameters.Link(), &Engine());
  EXPECT_EQ(parameters.DeviceInfo(), Engine().ZEMOInfo());
  EXPECT_TRUE(Engine().DeviceInfoRoutedBySink());
  ASSERT_NE(Objects->Demo(), nullptr);
  // The simulated controller appears under the port name "DEMO", which the status bar later shows
  // in panel 9.
  EXPECT_EQ(Engine().ComName(), QStringLiteral("DEMO"));
  EXPECT_GT(Objects->Configuration().Devices().Count(), 0);
}

TEST_F(MainWindowFixture, StatusBarShowsTheConnectedControllerAndWorkOffline)
{
  Build();
  // WaitConnected needs the communication state, a serial number already read (not negative) and
  // an empty queue. Panel 8 can update after that, so it is awaited on its own.
  ASSERT_TRUE(WaitConnected());
  ASSERT_TRUE(WaitFor([this] { return Form->Status()->PanelText(8) == QLatin1String("Connected"); }));
  const TZEMOInfo &info = *Engine().ZEMOInfo();
  TqxStatusBar *bar = Form->Status();
  // Panel 9 carries the port name and the baud rate; after going offline it says the port is
  // closed.
  EXPECT_EQ(bar->PanelText(9), QStringLiteral("DEMO: 19200 Baud"));
  EXPECT_EQ(bar->PanelText(1), QStringLiteral("      ") + info.DokuManName());
  EXPECT_TRUE(bar->PanelText(2).startsWith(QStringLiteral("OS: ")));
  EXPECT_EQ(bar->PanelText(4), QStringLiteral("      DEMO"));
  EXPECT_EQ(bar->PanelText(5), QStringLiteral("      RES1"));
  EXPECT_TRUE(Form->StatusPresenter().Connected());
  // 4711 is the serial number the simulated controller reports; the wizard test reads the same
  // value.
  EXPECT_TRUE(Form->StatusPresenter().DeviceReport().contains(QStringLiteral("serial no         : 4711")));
  EXPECT_TRUE(Form->StatusPresenter().DeviceReport().endsWith(QStringLiteral("state info        : Connected")));
  auto *tb = Form->findChild<QToolButton *>(QStringLiteral("TbConnected"));
  ASSERT_NE(tb, nullptr);
  EXPECT_EQ(tb->text(), QStringLiteral("Connected"));
  // While connected, writing to EEPROM is allowed and importing a parameter file is not; going
  // offline reverses both.
  EXPECT_TRUE(Form->Action(TMainAction::TerminalSaveToEE)->isEnabled());
  EXPECT_FALSE(Form->Action(TMainAction::TerminalParamImport)->isEnabled());

  // Going offline closes the port but keeps the values already read, so ParametersValid stays
  // true. Losing the controller, in the next test, clears them instead.
  Form->Action(TMainAction::WorkOffline)->trigger();
  EXPECT_EQ(bar->PanelText(9), QStringLiteral("DEMO closed"));
  EXPECT_EQ(bar->PanelText(8), QStringLiteral("---"));
  EXPECT_TRUE(bar->PanelText(1).isEmpty());
  EXPECT_TRUE(Form->StatusPresenter().DeviceReport().isEmpty());
  EXPECT_EQ(tb->text(), QStringLiteral("COM closed"));
  EXPECT_FALSE(Form->StatusPresenter().Connected());
  EXPECT_TRUE(Form->ParametersValid());
  EXPECT_FALSE(Form->Action(TMainAction::TerminalSaveToEE)->isEnabled());
  EXPECT_FALSE(Form->Action(TMainAction::TerminalReset)->isEnabled());
  EXPECT_TRUE(Form->Action(TMainAction::TerminalParamImport)->isEnabled());
  EXPECT_TRUE(Form->Action(TMainAction::TerminalParamExport)->isEnabled());
}

TEST_F(MainWindowFixture, LosingTheControllerMarksValuesUnknownOnce)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  // Valid parameters are awaited first, so the later false can only come from the unplugged
  // controller.
  ASSERT_TRUE(WaitFor([this] { return Form->ParametersValid(); }));
  // SetPlugged(false) drops the simulated line under a running connection; the engine has to
  // notice it and fall to csDisconnected.
  Objects->Demo()->SetPlugged(false);
  ASSERT_TRUE(WaitFor([this] { return Engine().State() == csDisconnected; }));
  EXPECT_EQ(Form->Status()->PanelText(8), QStringLiteral("---"));
  EXPECT_FALSE(Form->ParametersValid());
  // Values read before are not kept: the first analog input's type now reads as
  // TParameters::UnknownValue.
  EXPECT_EQ(Objects->Parameters().GetAnalogInput(0)->InputType(), TParameters::UnknownValue);
}

TEST_F(MainWindowFixture, StatusBarPanelsKeepTheirWidthsOnResize)
{
  Build();
  // Two widths, so the layout is checked again after a shrink and not just once.
  for (int width : {1280, 1000}) {
    Form->resize(width, 700);
    QCoreApplication::processEvents();
    TqxStatusBar *bar = Form->Status();
    // Panel 0 takes all the width the fixed panels leave; those take 780 pixels together. Example:
    // a bar 1000 pixels wide gives panel 0 220 pixels, and panel 4 then starts at 220 + 165 + 90 =
    // 475.
    EXPECT_EQ(bar->PanelWidth(0), bar->width() - 780);
    EXPECT_EQ(bar->PanelWidth(9), 130);
    EXPECT_EQ(bar->PanelLeft(4), bar->width() - 780 + 165 + 90);
    // The images sit 2 pixels inside panels 4 and 7 and must follow their panels when the window
    // is resized.
    EXPECT_EQ(bar->ProjectImg()->x(), bar->PanelLeft(4) + 2);
    EXPECT_EQ(bar->ComPortImg()->x(), bar->PanelLeft(7) + 2);
  }
  // A text the fixed width cuts is there whole as the panel's tooltip.
  TqxStatusBar *bar = Form->Status();
  // This text is far wider than panel 9's fixed 130 pixels. A point 10 pixels into the panel
  // yields the whole text for the tooltip.
  bar->SetPanelText(9, QStringLiteral("/dev/serial/by-id/usb-adapter-port0: 9600 Baud"));
  EXPECT_EQ(bar->CutTextAt(bar->PanelLeft(9) + 10), bar->PanelText(9));
  // A short text that fits yields no tooltip text.
  bar->SetPanelText(9, QStringLiteral("COM1"));
  EXPECT_TRUE(bar->CutTextAt(bar->PanelLeft(9) + 10).isEmpty());
}

TEST_F(MainWindowFixture, ProjectActionsFollowTheProjectState)
{
  Build();
  using A = TMainAction;
  // Without a project, only creating, opening, quitting and the help commands are on.
  for (A id : {A::FileNew, A::FileOpen, A::FileExit, A::HelpAbout, A::HelpSendInfo})
    EXPECT_TRUE(Form->Action(id)->isEnabled()) << qPrintable(Form->Action(id)->objectName());
  for (A id : {A::FileSave, A::FileSaveAs, A::EditCopy, A::WindowCascade})
    EXPECT_FALSE(Form->Action(id)->isEnabled()) << qPrintable(Form->Action(id)->objectName());
  // Save is not among the commands this switches on; it follows the project's saved flag, as the
  // next lines show.
  Form->EnableProjectActions(true);
  EXPECT_TRUE(Form->Action(TMainAction::FileSaveAs)->isEnabled());
  EXPECT_TRUE(Form->Action(TMainAction::EditCopy)->isEnabled());
  EXPECT_TRUE(Form->Action(TMainAction::ProgramTemplate)->isEnabled());
  EXPECT_TRUE(Form->Action(TMainAction::ViewNames)->isEnabled());
  EXPECT_TRUE(Form->Action(TMainAction::Properties)->isEnabled());
  EXPECT_TRUE(Form->Action(TMainAction::Print)->isEnabled());
  // Save follows the saved flag.
  EXPECT_FALSE(Form->Action(TMainAction::FileSave)->isEnabled());
  // No events are processed between the change and the check, so the flag must switch the action
  // at once.
  Objects->Project().MarkChanged();
  EXPECT_TRUE(Form->Action(TMainAction::FileSave)->isEnabled());
  Objects->Project().MarkSaved();
  EXPECT_FALSE(Form->Action(TMainAction::FileSave)->isEnabled());
}

TEST(MainActionRules, EachCommandFollowsItsRule)
{
  QWidget window;
  TMainActions actions(&window);
  using A = TMainAction;
  // The probe order fixes the meaning of each case's Enabled list.
  const A probes[] = {A::FileNew, A::FileSave, A::FileSaveAs, A::TerminalUpload, A::TerminalParamImport, A::ViewNames, A::MakeParamTestfile};
  struct TCase {
    TMainActionState State;
    QList<bool> Enabled;  // in the order of the probes
    bool DeveloperShown;
  };
  // The case states use TMainActionState's five flags in declaration order. Only WorkOffline is
  // named; the window uses it for the checked state of the offline command.
  const TCase cases[] = {
    {{false, true, false, false, false}, {true, false, false, false, false, false, false}, false},
    // A command hidden from others is disabled with it.
    {{true, false, false, false, false}, {true, true, true, false, false, true, false}, false},
    {{true, true, true, false, true}, {true, false, true, true, false, true, true}, true},
    {{false, true, false, true, false}, {true, false, false, false, true, false, false}, false},
  };
  // All cases go to one TMainActions object in sequence. UpdateEnabled must therefore also switch
  // off what an earlier case switched on; case three shows the developer command, and case four
  // expects it hidden and disabled again.
  for (const TCase &c : cases) {
    actions.UpdateEnabled(c.State);
    QList<bool> enabled;
    for (A id : probes)
      enabled << actions.Action(id)->isEnabled();
    EXPECT_EQ(enabled, c.Enabled);
    // Visibility of the developer command is checked apart from its enabled state, which the probe
    // list already covers.
    EXPECT_EQ(actions.Action(A::MakeParamTestfile)->isVisible(), c.DeveloperShown);
    EXPECT_EQ(actions.Action(A::WorkOffline)->isChecked(), c.State.WorkOffline);
  }
  // The window finds each command under its own name.
  for (QAction *action : actions.All())
    EXPECT_EQ(window.findChild<QAction *>(action->objectName()), action);
}

TEST_F(MainWindowFixture, NewSaveOpenRoundTripAndCaption)
{
  // The window is shown, so the demo port opens, but nothing here waits for the connection.
  Build();
  Form->SetWizardHook([](TNewProjectWizard &wizard) { return ManualWizard(wizard, QStringLiteral("ZEMO4"), QStringLiteral("Line 1!")); });
  Form->Action(TMainAction::FileNew)->trigger();
  TProject &project = Objects->Project();
  EXPECT_EQ(project.Name(), QStringLiteral("Line_1_"));
  EXPECT_EQ(project.ZEMO().Series(), QStringLiteral("ZEMO4"));
  EXPECT_TRUE(Answers.Warnings.isEmpty()) << qPrintable(Answers.Warnings.join(QLatin1Char('\n')));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("QUOR ZEMO VT - Line_1_"));
  EXPECT_TRUE(Form->Action(TMainAction::FileSaveAs)->isEnabled());

  // Save without a file name proposes the title in the last-used folder.
  const QString file = QDir(LastFolder()).filePath(QStringLiteral("Line_1_.qxv"));
  // The dialog hook hands out this path as the user's choice when FileSave asks for a file name.
  Chosen << file;
  Form->Action(TMainAction::FileSave)->setEnabled(true);
  Form->Projects().FileSave();
  // The hook records the dialog's proposal: the project name plus ".qxv" in the last-used folder,
  // since the project has no file yet.
  ASSERT_EQ(Proposals.size(), 1);
  EXPECT_EQ(Proposals.first(), file);
  ASSERT_TRUE(QFile::exists(file));
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("QUOR ZEMO VT - Line_1_ - [Line_1_.qxv]"));
  // A successful save puts the file into the recent list and enables its menu.
  EXPECT_EQ(Form->Recent().Files(), QStringList{file});
  EXPECT_TRUE(Form->RecentMenu()->isEnabled());

  // Another project, then the saved one opened again.
  Form->SetWizardHook([](TNewProjectWizard &wizard) { return ManualWizard(wizard, QStringLiteral("ZEMO2"), QStringLiteral("Other")); });
  // FileNew is called directly rather than through the action; the result is the same project
  // change.
  Form->Projects().FileNew();
  EXPECT_EQ(project.ZEMO().Series(), QStringLiteral("ZEMO2"));
  Answers.Warnings.clear();  // the shipped catalogue has no ZEMO2 module
  Chosen << file;
  // FileOpen takes its file from the hook, which hands out the second queued path.
  Form->Action(TMainAction::FileOpen)->trigger();
  EXPECT_EQ(project.Name(), QStringLiteral("Line_1_"));
  EXPECT_EQ(project.ZEMO().Series(), QStringLiteral("ZEMO4"));
  // A freshly opened file counts as saved, so Save goes off again.
  EXPECT_TRUE(project.IsSaved());
  EXPECT_FALSE(Form->Action(TMainAction::FileSave)->isEnabled());
  EXPECT_TRUE(Answers.Warnings.isEmpty()) << qPrintable(Answers.Warnings.join(QLatin1Char('\n')));

  // Read-only file: the caption says so and Save turns into Save as.
  QFile(file).setPermissions(QFileDevice::ReadOwner);
  ASSERT_TRUE(Form->Projects().OpenProject(file));
  // The caption keeps a trailing space after "(write protected)".
  EXPECT_EQ(Form->windowTitle(), QStringLiteral("QUOR ZEMO VT - Line_1_ - [Line_1_.qxv] (write protected) "));
  Proposals.clear();
  Form->Projects().FileSave();
  ASSERT_EQ(Proposals.size(), 1);
  // With "Line_1_.qxv" taken, the proposal numbers on to " 1". Chosen is empty, so the hook
  // returns an empty name and nothing is written.
  EXPECT_EQ(Proposals.first(), QDir(LastFolder()).filePath(QStringLiteral("Line_1_ 1.qxv")));
  // Write access is restored so the temporary folder again holds an ordinary writable file.
  QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(MainWindowFixture, SaveAsProposals)
{
  Build();
  TProject &project = Objects->Project();
  const QString folder = LastFolder();
  // A fresh project's proposal is "ZEMO Project.qxv" in the last-used folder.
  EXPECT_EQ(Form->Projects().SaveAsProposal(), QDir(folder).filePath(QStringLiteral("ZEMO Project.qxv")));
  // The temporary QFile creates an empty file and closes it again at the end of the statement.
  QFile(QDir(folder).filePath(QStringLiteral("ZEMO Project.qxv"))).open(QIODevice::WriteOnly);
  QFile(QDir(folder).filePath(QStringLiteral("ZEMO Project 1.qxv"))).open(QIODevice::WriteOnly);
  // With the plain name and " 1" both taken, the proposal moves to the first free number, " 2".
  EXPECT_EQ(Form->Projects().SaveAsProposal(), QDir(folder).filePath(QStringLiteral("ZEMO Project 2.qxv")));
  project.SetName(QStringLiteral("Press"));
  // The proposal follows the current project name; no "Press" file exists, so no number is added.
  EXPECT_EQ(Form->Projects().SaveAsProposal(), QDir(folder).filePath(QStringLiteral("Press.qxv")));
}

TEST_F(MainWindowFixture, CloseQueryAnswers)
{
  struct TCase {
    TPromptButton Answer;
    bool Allowed;
    bool SaveDialog;
  };
  // Cancel refuses closing with no dialog; No allows it without saving; Yes saves through the
  // dialog and then allows it.
  const TCase cases[] = {{TPromptButton::Cancel, false, false}, {TPromptButton::No, true, false},
                         {TPromptButton::Yes, true, true}};
  Build();
  // Yes with the save dialog cancelled keeps the unsaved project.
  Objects->Project().MarkChanged();
  Answers.Queue = {TPromptButton::Yes};
  EXPECT_FALSE(Form->Projects().CloseQuery());
  for (const TCase &c : cases) {
    // Marked changed again in every round, because the Yes case saves the project.
    Objects->Project().MarkChanged();
    // A plain child window is added to see whether an allowed close also closes the MDI children.
    auto *child = Form->MdiArea()->addSubWindow(new QLabel(QStringLiteral("child")));
    child->show();
    Answers.Queue = {c.Answer};
    Answers.Questions.clear();
    Dialogs.clear();
    Chosen = {QDir(LastFolder()).filePath(QStringLiteral("query.qxv"))};
    // The queue holds exactly one answer, so a second question would get the last button by
    // default instead.
    EXPECT_EQ(Form->Projects().CloseQuery(), c.Allowed);
    EXPECT_EQ(Answers.Questions, QStringList{QStringLiteral("Projectfile not saved. Save now?")});
    EXPECT_EQ(!Dialogs.isEmpty(), c.SaveDialog);
    // When closing is allowed the child is closed; when it is refused the child stays visible.
    EXPECT_EQ(child->isVisible(), !c.Allowed);
    // Leftover children are deleted so the next round sees only its own.
    for (QMdiSubWindow *w : Form->MdiArea()->subWindowList())
      delete w;
  }
}

TEST_F(MainWindowFixture, RecentListRules)
{
  Build();
  const QString a = QDir(LastFolder()).filePath(QStringLiteral("a.qxv"));
  const QString b = QDir(LastFolder()).filePath(QStringLiteral("b.qxv"));
  Form->SetWizardHook([](TNewProjectWizard &wizard) { return ManualWizard(wizard, QStringLiteral("ZEMO4"), QStringLiteral("A")); });
  Form->Projects().FileNew();
  // Each Save As takes the next queued path.
  for (const QString &file : {a, b}) {
    Chosen << file;
    Form->Projects().FileSaveAs();
  }
  // The newest file comes first.
  ASSERT_EQ(Form->Recent().Files(), (QStringList{b, a}));
  // Opening a listed file keeps the order; a file that fails disappears alone.
  ASSERT_TRUE(Form->Projects().OpenProject(a));
  EXPECT_EQ(Form->Recent().Files(), (QStringList{b, a}));
  QFile::remove(b);
  // A vanished file gives a warning with its path and is taken out of the list, while the others
  // stay.
  EXPECT_FALSE(Form->Projects().OpenProject(b));
  EXPECT_EQ(Answers.Warnings.last(), QStringLiteral("File not available: ") + b);
  EXPECT_EQ(Form->Recent().Files(), QStringList{a});
  const QString junk = QDir(LastFolder()).filePath(QStringLiteral("junk.qxv"));
  QFile f(junk);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("not a project");
  f.close();
  // A file that cannot be read as a project gives a different warning. It never entered the list,
  // so the list is unchanged.
  EXPECT_FALSE(Form->Projects().OpenProject(junk));
  EXPECT_EQ(Answers.Warnings.last(), QStringLiteral("File is not project file: ") + junk);
  EXPECT_EQ(Form->Recent().Files(), QStringList{a});

  // The list survives the window; missing files are dropped at creation.
  Form.reset();
  Objects.reset();
  Build(false);
  EXPECT_EQ(Form->Recent().Files(), QStringList{a});
  QFile::remove(a);
  Form.reset();
  Objects.reset();
  // The rebuilt list leaves out the deleted file, and the menu is disabled when nothing remains.
  Build(false);
  EXPECT_TRUE(Form->Recent().Files().isEmpty());
  EXPECT_FALSE(Form->RecentMenu()->isEnabled());
}

TEST_F(MainWindowFixture, RecentListKeepsTheCapacityAndTheOrder)
{
  // The capacity is set before the list is created, so the list is built with room for two.
  App->Params().SetRecentFileCapacity(2);
  QMenu menu;
  QStringList opened;
  TRecentFiles recent(App->Params(), &menu, [&opened](const QString &file) { opened << file; });
  for (const char *file : {"a", "b", "c", "b"})
    recent.Add(QLatin1String(file));
  EXPECT_EQ(recent.Files(), (QStringList{"c", "b"}));
  // Every Add is also written to the settings.
  EXPECT_EQ(App->Params().RecentFiles(), (QStringList{"c", "b"}));
  ASSERT_EQ(menu.actions().size(), 2);
  // The menu entry carries its position with an accelerator in front of the file name.
  EXPECT_EQ(menu.actions().at(1)->text(), QStringLiteral("&2 b"));
  // Triggering an entry hands its file to the callback given to TRecentFiles.
  menu.actions().at(1)->trigger();
  EXPECT_EQ(opened, QStringList{"b"});
}

TEST_F(MainWindowFixture, CommandLineRules)
{
  Build();
  const QString project = QDir(LastFolder()).filePath(QStringLiteral("cmd.qxv"));
  Form->SetWizardHook([](TNewProjectWizard &wizard) { return ManualWizard(wizard, QStringLiteral("ZEMO4"), QStringLiteral("Cmd")); });
  Form->Projects().FileNew();
  Chosen << project;
  Form->Projects().FileSaveAs();
  const QString upper = QDir(LastFolder()).filePath(QStringLiteral("PROG.BSL"));
  // The empty file exists, so only the upper-case name, not a missing file, decides what the
  // "-bsl" argument does.
  QFile(upper).open(QIODevice::WriteOnly);

  // An upper-case firmware name matches no rule: the last project is re-opened.
  App->Params().SetStartLastOpened(true);
  // The project is renamed and marked saved, so a reopen shows up in the name and asks nothing.
  Objects->Project().SetName(QStringLiteral("changed"));
  Objects->Project().MarkSaved();
  Form->Projects().HandleCommandLine({QStringLiteral("-bsl"), upper}, QString(), false);
  // "Cmd" is the name stored in the saved file, so the last project was opened again.
  EXPECT_EQ(Objects->Project().Name(), QStringLiteral("Cmd"));

  // A handed-over project asks about unsaved changes first; Cancel keeps all.
  Objects->Project().SetName(QStringLiteral("unsaved"));
  Objects->Project().MarkChanged();
  Answers.Queue = {TPromptButton::Cancel};
  Form->Projects().HandleCommandLine({project}, QString(), true);
  // Questions was never cleared. The first command line asked nothing because the project was
  // saved, so this is the only question.
  EXPECT_EQ(Answers.Questions.size(), 1);
  EXPECT_EQ(Objects->Project().Name(), QStringLiteral("unsaved"));
  // No discards the changes without a save dialog and opens the handed-over file.
  Answers.Queue = {TPromptButton::No};
  Form->Projects().HandleCommandLine({project}, QString(), true);
  EXPECT_EQ(Objects->Project().Name(), QStringLiteral("Cmd"));
}

TEST_F(MainWindowFixture, DeviceCheckRaisesTheAlertForAnotherController)
{
  // Not shown yet, so the demo port is closed and the series can be set by hand on the engine's
  // device info.
  Build(false);
  TZEMOInfo &live = *Engine().ZEMOInfo();
  // Before the first show the check waits for the end of the show handler.
  live.SetSeries(QStringLiteral("ZEMO16"));
  EXPECT_EQ(Form->DesktopAlert(), nullptr);
  // The alert duration is set in seconds; the alert takes 7000 milliseconds from it.
  App->Params().SetDuration(7);
  // The deferred check runs as part of show, so the alert exists right after this call.
  Form->show();
  ASSERT_NE(Form->DesktopAlert(), nullptr);
  EXPECT_TRUE(Form->DesktopAlert()->isVisible());
  EXPECT_EQ(Form->DesktopAlert()->HeaderLbl()->text(), QStringLiteral("A different ZEMO was detected."));
  EXPECT_EQ(Form->DesktopAlert()->DurationMs(), 7000);
  Form->DesktopAlert()->close();

  // The project's own controller raises nothing; nor does any change while
  // the wizard is up.
  Form->SetWizardHook([](TNewProjectWizard &wizard) { return ManualWizard(wizard, QStringLiteral("ZEMO2"), QStringLiteral("X")); });
  // The new project's series becomes the one the controller has to match.
  Form->Projects().FileNew();
  live.SetSeries(QStringLiteral("ZEMO2"));
  // The alert was closed above, so not visible here means nothing raised it again for the matching
  // series.
  EXPECT_FALSE(Form->DesktopAlert()->isVisible());
  // While the wizard is visible, series changes raise nothing.
  Form->Wizard()->show();
  live.SetSeries(QStringLiteral("ZEMO4"));
  EXPECT_FALSE(Form->DesktopAlert()->isVisible());
  Form->Wizard()->hide();
  // A click on the message starts a new project.
  live.SetSeries(QStringLiteral("ZEMO16"));
  ASSERT_TRUE(Form->DesktopAlert()->isVisible());
  bool wizardRan = false;
  // The comma expression records that the hook ran and returns false, so the wizard counts as not
  // finished.
  Form->SetWizardHook([&wizardRan](TNewProjectWizard &) { return wizardRan = true, false; });
  emit Form->DesktopAlert()->MessageClicked();
  EXPECT_TRUE(wizardRan);
  // The click hides the alert even though no project was made.
  EXPECT_FALSE(Form->DesktopAlert()->isVisible());
}

TEST_F(MainWindowFixture, WizardDetectsTheAttachedController)
{
  Build();
  // Automatic detection needs the live connection, so the wizard waits for it before opening.
  ASSERT_TRUE(WaitConnected());
  TNewProjectWizard *wizard = Form->Wizard();
  wizard->show();
  EXPECT_TRUE(wizard->AutomaticItem()->isEnabled());
  EXPECT_TRUE(wizard->AutomaticItem()->isChecked());
  wizard->GoNext();
  ASSERT_EQ(wizard->ActivePage(), TNewProjectWizard::PageAutomatic);
  // Detection runs asynchronously; Next turns on only once the controller's data has arrived.
  ASSERT_TRUE(WaitFor([wizard] { return wizard->NextButton()->isEnabled(); }));
  EXPECT_TRUE(wizard->ConfLbl()->text().contains(QStringLiteral("Series: ZEMO4")));
  EXPECT_TRUE(wizard->ConfLbl()->text().contains(QStringLiteral("Serial No.: 4711")));
  EXPECT_EQ(wizard->ZEMOInfo().SerialNo(), 4711);
  wizard->GoNext();
  ASSERT_EQ(wizard->ActivePage(), TNewProjectWizard::PageProperties);
  EXPECT_EQ(wizard->Properties()->FSeries()->text(), QStringLiteral("ZEMO4"));
  // The created field ends with the user name; SetUp sets USER and USERNAME to "tester".
  EXPECT_TRUE(wizard->Properties()->FCreated()->text().endsWith(QStringLiteral(" tester")));
  // An empty title keeps the user on the page.
  wizard->GoNext();
  EXPECT_EQ(wizard->ActivePage(), TNewProjectWizard::PageProperties);
  EXPECT_TRUE(wizard->Properties()->TitleHighlighted());
  wizard->Properties()->FName()->setText(QStringLiteral("Line 1!"));
  EXPECT_EQ(wizard->Properties()->FName()->text(), QStringLiteral("Line_1_"));
  wizard->GoNext();
  ASSERT_EQ(wizard->ActivePage(), TNewProjectWizard::PageFinished);
  // The summary uses CR LF line ends.
  EXPECT_TRUE(wizard->SummaryLbl()->text().startsWith(QStringLiteral("Project: Line_1_\r\n")));
  wizard->hide();
}

TEST_F(MainWindowFixture, WizardOffersOnlyManualWhileTheLinkIsBlocked)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  TNewProjectWizard *wizard = Form->Wizard();
  wizard->show();
  ASSERT_TRUE(wizard->AutomaticItem()->isEnabled());
  // The terminal state blocks online use of the link, which must rule out automatic detection.
  Engine().SetState(csTerminal);
  ASSERT_TRUE(Engine().OnlineBlocked());
  // The evaluation is called directly instead of waiting for the wizard to repeat it.
  wizard->EvaluateDetectionPossible();
  EXPECT_FALSE(wizard->AutomaticItem()->isEnabled());
  // With automatic ruled out, the choice falls to manual and only the manual page stays reachable.
  EXPECT_TRUE(wizard->ManualItem()->isChecked());
  EXPECT_TRUE(wizard->PageEnabled(TNewProjectWizard::PageManuel));
  EXPECT_FALSE(wizard->PageEnabled(TNewProjectWizard::PageAutomatic));
  // The object returned by AutomaticDetectionPossible is still active after the blocked
  // evaluation.
  EXPECT_TRUE(wizard->AutomaticDetectionPossible().isActive());
  wizard->hide();
}

TEST(NewProjectWizardRules, CombinationRules)
{
  const QStringList all{"IPWM1", "IPWM2", "POW1", "POW2", "PWM1", "PWM2"};
  struct TCase {
    const char *Series;
    QStringList Checked;
    QStringList Disabled;
  };
  // Each case gives a series, the checked extensions, and which of all six must be disabled. ZEMO2
  // and ZEMO16 get no restrictions in these cases.
  const TCase cases[] = {
    {"ZEMO4", {}, {"IPWM1", "POW2", "PWM1"}},
    {"ZEMO4/4", {"IPWM2"}, {"PWM1"}},
    {"ZEMO4/3", {"IPWM2", "POW2", "IPWM1"}, {"PWM1", "PWM2", "POW1"}},
    {"ZEMO4", {"PWM1", "PWM2", "POW1"}, {"IPWM2", "POW2", "IPWM1"}},
    {"ZEMO2", {}, {}},
    {"ZEMO16", {"IPWM2"}, {}},
  };
  for (const TCase &c : cases) {
    QStringList disabled = TNewProjectWizard::DisabledExtensions(QLatin1String(c.Series), all, c.Checked);
    QStringList expected = c.Disabled;
    // Both lists are sorted, so only the set of disabled names is compared, not its order.
    disabled.sort();
    expected.sort();
    EXPECT_EQ(disabled, expected) << c.Series << " " << qPrintable(c.Checked.join(QLatin1Char(',')));
  }
}

TEST_F(MainWindowFixture, ManualPageListsTheSeriesExtensionsAndAppliesTheRules)
{
  Build(false);
  // A catalogue of its own in the temporary folder, so the shipped one does not decide the lists.
  const QString file = Dir.filePath(QStringLiteral("catalogue.qxc"));
  TConfiguration catalogue(file);
  for (const auto &[name, series] : QList<QPair<QString, QString>>{
         {"ZEMO4", "ZEMO4"}, {"IPWM2", "ZEMO4"}, {"PWM1", "ZEMO4"}, {"PWM2", "ZEMO4"}, {"POW1", "ZEMO4"},
         {"PP_CODE1", "ZEMO4"}, {"ZEMO4_4", "ZEMO4"}, {"ZEMO2", "ZEMO2"}, {"EXT2", "ZEMO2"}}) {
    TConfigDevice *device = catalogue.Devices().AddDevice();
    device->SetName(name);
    device->SetSeries(series);
  }
  // For "ZEMO4/4" the list has the ZEMO4 devices without the entries "ZEMO4" and "ZEMO4_4", in
  // alphabetical order.
  EXPECT_EQ(TNewProjectWizard::ExtensionNames(catalogue, QStringLiteral("ZEMO4/4")),
            (QStringList{"IPWM2", "POW1", "PP_CODE1", "PWM1", "PWM2"}));
  // A standalone wizard over this catalogue; the window's own wizard would read the context's
  // catalogue.
  TNewProjectWizard wizard(Engine(), catalogue);
  wizard.show();
  wizard.ManualItem()->setChecked(true);
  wizard.GoNext();
  ASSERT_EQ(wizard.ActivePage(), TNewProjectWizard::PageManuel);
  QListWidget *list = wizard.ExtensionsList();
  // value(0) gives null when no item matches, which the next line checks for.
  auto item = [list](const char *name) { return list->findItems(QLatin1String(name), Qt::MatchExactly).value(0); };
  ASSERT_NE(item("PWM1"), nullptr);
  // PWM1 is disabled before anything is checked; checking IPWM2 must keep it so and leave the rest
  // enabled.
  EXPECT_FALSE(item("PWM1")->flags().testFlag(Qt::ItemIsEnabled));
  EXPECT_TRUE(item("IPWM2")->flags().testFlag(Qt::ItemIsEnabled));
  item("IPWM2")->setCheckState(Qt::Checked);
  EXPECT_FALSE(item("PWM1")->flags().testFlag(Qt::ItemIsEnabled));
  EXPECT_TRUE(item("PWM2")->flags().testFlag(Qt::ItemIsEnabled));
  EXPECT_TRUE(item("POW1")->flags().testFlag(Qt::ItemIsEnabled));
  wizard.GoNext();
  EXPECT_EQ(wizard.ZEMOInfo().Series(), QStringLiteral("ZEMO4"));
  // The chosen series and the checked extensions go into the wizard's device info on leaving the
  // page.
  EXPECT_EQ(wizard.ZEMOInfo().Extensions(), QStringLiteral("IPWM2"));
  // Back to the manual page: the chosen extensions are checked again.
  wizard.GoBack();
  // Two steps back lead from the properties page over the manual page to the welcome page.
  wizard.GoBack();
  ASSERT_EQ(wizard.ActivePage(), TNewProjectWizard::PageWelcome);
  wizard.ManualItem()->setChecked(true);
  wizard.GoNext();
  ASSERT_EQ(wizard.ActivePage(), TNewProjectWizard::PageManuel);
  // Coming forward again, the manual page restores the extensions checked before.
  EXPECT_EQ(item("IPWM2")->checkState(), Qt::Checked);
  wizard.SeriesCombo()->setCurrentText(QStringLiteral("ZEMO2"));
  // Switching to ZEMO2 refills the list with that series' entries: only EXT2, since the base entry
  // "ZEMO2" is left out.
  EXPECT_EQ(list->count(), 1);
  EXPECT_TRUE(item("EXT2")->flags().testFlag(Qt::ItemIsEnabled));
  wizard.hide();
}

TEST(ProjectPropertiesFrameRules, TitleFilter)
{
  TProjectPropertiesFrame frame;
  struct TCase {
    QString Typed;
    QString Shown;
  };
  // Each character outside letters A to Z and digits becomes "_", and "ü" counts as one. Nine
  // digits are cut to eight.
  const TCase cases[] = {{"Line 1!", "Line_1_"}, {QString::fromUtf8("Mühle"), "M_hle"}, {"abc123XY", "abc123XY"},
                         {"123456789", "12345678"}};
  for (const TCase &c : cases) {
    frame.FName()->setText(c.Typed);
    EXPECT_EQ(frame.FName()->text(), c.Shown);
    EXPECT_FALSE(frame.TitleHighlighted());
  }
  // An empty title is the only case that highlights the field.
  frame.FName()->clear();
  EXPECT_TRUE(frame.TitleHighlighted());
}

TEST_F(MainWindowFixture, StartUpOpensOnlyAPortThatIsThere)
{
  // An ordinary file stands in for a device path; what matters is that it exists.
  const QString pty = Dir.filePath(QStringLiteral("tty"));
  QFile(pty).open(QIODevice::WriteOnly);
  struct TCase {
    QString Port;
    bool Opened;
  };
  // An empty name and a path that does not exist are never opened. The existing file and the
  // "tcp:" address are opened, the latter without any check for a file.
  const TCase cases[] = {{QString(), false},
                         {QStringLiteral("/dev/zemo-no-such-port"), false},
                         {pty, true},
                         {QStringLiteral("tcp:localhost:4001"), true}};
  for (const TCase &c : cases) {
    App->Params().SetCOMPortName(c.Port);
    Build(false, false);
    QStringList opened;
    // The factory is installed before show, which is when the port opens. It records each name it
    // is asked for and supplies an in-memory port.
    Engine().SetPortFactory([&opened](const QString &name, QObject *parent) -> TPort * {
      opened << name;
      return new TMemoryPort(name, parent);
    });
    Form->show();
    EXPECT_EQ(Engine().PortOpen(), c.Opened) << qPrintable(c.Port);
    EXPECT_EQ(opened, c.Opened ? QStringList{c.Port} : QStringList{}) << qPrintable(c.Port);
    // A port that is not there is skipped without asking the user anything.
    EXPECT_TRUE(Answers.Questions.isEmpty()) << qPrintable(Answers.Questions.join(QLatin1Char('\n')));
    // What the user configured stays, whether it could be opened or not.
    EXPECT_EQ(App->Params().COMPortName(), c.Port);
    // Destroying the window and its context must not overwrite the configured name either.
    Form.reset();
    Objects.reset();
    EXPECT_EQ(App->Params().COMPortName(), c.Port);
  }
}

TEST_F(MainWindowFixture, EmergencyBadgeFollowsTheEmergencyInput)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  TSimController &controller = Objects->Demo()->Controller();
  // Digital input 31 is the top bit of the second input word.
  for (const bool on : {true, false, true}) {
    controller.setWord(3171, on ? 0x8000 : 0);
    // The badge may not exist before the first report, hence the null check inside the wait.
    EXPECT_TRUE(WaitFor([this, on] { return Form->EmergencyBadge() && Form->EmergencyBadge()->isVisible() == on; }))
      << "emergency input " << on;
  }
}

TEST_F(MainWindowFixture, TransferDialogsOfferWhatTheCommandTakes)
{
  // Not shown, so nothing is connected; the PLC project, resource and firmware date are set by
  // hand on the engine's device info.
  Build(false);
  TZEMOInfo &info = *Engine().ZEMOInfo();
  info.PLCInfo()->SetProject(QStringLiteral("Press"));
  info.PLCInfo()->SetResource(QStringLiteral("R2"));
  const QString folder = LastFolder();
  const QString qxf = QStringLiteral("QUOR ZEMO Transfer File (*.qxf)");
  const QString bin = QStringLiteral("Binary File (*.bin)");
  const QString txt = QStringLiteral("Textfile (*.txt)");
  const QString all = QStringLiteral("All Files (*)");
  // The two firmware dates are one day apart, on each side of the point where binary transfer
  // files become available.
  const QDate binaryFirmware(2007, 6, 18);
  const QDate oldFirmware(2007, 6, 17);
  struct TCase {
    const char *Command;
    QDate Firmware;
    std::function<void()> Run;
    QStringList Filters;
    QString Suffix;
    bool Save;
    QString Proposal;
    bool Warned;
  };
  // In this order: an upload leaves the import dialog offering text files only.
  const TCase cases[] = {
    {"text download", binaryFirmware, [this] { Form->Transfers().DownloadParameters(true); }, {txt}, "txt", true, "parameter-Press-R2.txt", false},
    {"binary download", binaryFirmware, [this] { Form->Transfers().DownloadParameters(false); }, {qxf, bin}, "qxf", true, "parameter-Press-R2.qxf", false},
    {"binary download, old firmware", oldFirmware, [this] { Form->Transfers().DownloadParameters(false); }, {txt}, "txt", true, "parameter-Press-R2.txt", true},
    {"PLC program receive", binaryFirmware, [this] { Form->Transfers().ReceivePLCProgram(); }, {qxf, bin}, "qxf", true, "Press-R2.qxf", false},
    {"PLC program transmit", binaryFirmware, [this] { Form->Transfers().TransmitPLCProgram(); }, {qxf, bin, all}, "qxf", false, "", false},
    {"import", binaryFirmware, [this] { Form->Projects().ImportParameterFile(); }, {qxf, txt}, "qxf", false, "", false},
    {"export", binaryFirmware, [this] { Form->Projects().ExportParameterFile(); }, {qxf, txt}, "qxf", true, "", false},
    {"upload", binaryFirmware, [this] { Form->Transfers().UploadParameters(); }, {qxf, bin, txt, all}, "qxf", false, "", false},
    {"import after an upload", binaryFirmware, [this] { Form->Projects().ImportParameterFile(); }, {txt}, "txt", false, "", false},
    {"upload, old firmware", oldFirmware, [this] { Form->Transfers().UploadParameters(); }, {txt}, "txt", false, "", true},
  };
  for (const TCase &c : cases) {
    // Set before each command, since the command reads the firmware date when it builds its
    // dialog.
    info.SetGeneratedDate(EncodeDateValue(c.Firmware));
    Requests.clear();
    Answers.Warnings.clear();
    // Chosen is empty, so every dialog gets no file back; only the recorded request is checked.
    c.Run();
    ASSERT_EQ(Requests.size(), 1) << c.Command;
    const TFileDialogRequest &request = Requests.constFirst();
    EXPECT_EQ(request.Filters, c.Filters) << c.Command;
    EXPECT_EQ(request.DefaultSuffix, c.Suffix) << c.Command;
    EXPECT_EQ(request.Save, c.Save) << c.Command;
    EXPECT_EQ(request.Folder, folder) << c.Command;
    // Proposals with a name sit in the last-used folder; a download proposal is built from the PLC
    // project and resource, as in "parameter-Press-R2.txt".
    EXPECT_EQ(request.Proposal, c.Proposal.isEmpty() ? QString() : QDir(folder).filePath(c.Proposal)) << c.Command;
    // With old firmware a binary request falls back to text and gives a warning.
    EXPECT_EQ(!Answers.Warnings.isEmpty(), c.Warned) << c.Command;
  }
}

TEST_F(MainWindowFixture, ANameTypedWithoutExtensionGetsTheDialogsOwn)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  const QString typed = QDir(LastFolder()).filePath(QStringLiteral("params"));
  Chosen << typed;
  // The typed name has no extension; the text download dialog adds ".txt".
  Form->Transfers().DownloadParameters(true);
  // The download runs as a job; the file appears when it has ended.
  EXPECT_TRUE(WaitUntil([&] { return QFile::exists(typed + QStringLiteral(".txt")); }, 20000));
  // No file with the bare typed name is left behind.
  EXPECT_FALSE(QFile::exists(typed));

  // The table's rule: a name typed without extension gets the dialog's;
  // an open dialog takes an existing file as it is.
  const QString plain = Dir.filePath(QStringLiteral("plain"));
  QFile(plain).open(QIODevice::WriteOnly);
  const TFileDialogDescription open = TFileDialogs::Describe(TFileDialog::ParameterOpen);
  const TFileDialogDescription save = TFileDialogs::Describe(TFileDialog::ProjectSave);
  // An open dialog takes an existing file as it is, even without an extension.
  EXPECT_EQ(TFileDialogs::Completed(open, plain), plain);
  EXPECT_EQ(TFileDialogs::Completed(save, plain), plain + QStringLiteral(".qxv"));
  // A trailing dot counts as no extension, so the result is "plain.qxv", not "plain..qxv".
  EXPECT_EQ(TFileDialogs::Completed(save, plain + QStringLiteral(".")), plain + QStringLiteral(".qxv"));
  // Any extension already typed is kept.
  EXPECT_EQ(TFileDialogs::Completed(save, plain + QStringLiteral(".bak")), plain + QStringLiteral(".bak"));
  // A name that does not exist gets the open dialog's own suffix, ".qxf" for parameter files.
  EXPECT_EQ(TFileDialogs::Completed(open, Dir.filePath(QStringLiteral("new"))), Dir.filePath(QStringLiteral("new.qxf")));
}

TEST_F(MainWindowFixture, ExportMovesTheLastFolderAlsoWhenCancelled)
{
  Build(false);
  const QString imported = Dir.filePath(QStringLiteral("params/set.txt"));
  QDir().mkpath(QFileInfo(imported).absolutePath());
  // The current parameters are written to a text file in a subfolder so there is something to
  // import.
  Objects->Parameters().SaveToFile(imported);
  ASSERT_TRUE(QFile::exists(imported));
  Chosen << imported;
  Form->Projects().ImportParameterFile();
  // A successful import moves the last folder to the file's folder.
  ASSERT_EQ(LastFolder(), QFileInfo(imported).absolutePath());

  // Another folder in between (a project opened elsewhere), then an export
  // that is cancelled: the dialog's name was the imported file's.
  FileDialogs().SetLastFolder(Dir.filePath(QStringLiteral("docs")));
  Requests.clear();
  Form->Projects().ExportParameterFile();
  ASSERT_EQ(Requests.size(), 1);
  // The export proposes the imported file's name with ".qxf" in its folder, not the last folder
  // set just before.
  EXPECT_EQ(Requests.constFirst().Proposal, QFileInfo(imported).absolutePath() + QStringLiteral("/set.qxf"));
  // Chosen is empty, so the export was cancelled, yet the last folder has moved to the proposal's
  // folder.
  EXPECT_EQ(LastFolder(), QFileInfo(imported).absolutePath());
}

TEST_F(MainWindowFixture, PlacementIsKeptInTheSettings)
{
  struct TCase {
    QRect Bounds;
    bool Maximized;
  };
  const TCase cases[] = {{QRect(40, 50, 900, 610), false}, {QRect(60, 70, 800, 500), true}};
  for (const TCase &c : cases) {
    Build();
    // Back to the normal state first, so setGeometry sets the normal placement even in the
    // maximized case.
    Form->showNormal();
    Form->setGeometry(c.Bounds);
    if (c.Maximized)
      Form->showMaximized();
    QCoreApplication::processEvents();
    // No changed project, so closing asks nothing and succeeds; the placement is stored on close.
    ASSERT_TRUE(Form->close());
    Form.reset();
    Objects.reset();
    // The stored show mode is 3 for maximized and 1 for normal.
    EXPECT_EQ(App->Params().ShowCmd(), c.Maximized ? 3 : 1);

    Build(false);
    // The rebuilt window gets back the normal bounds in both cases; maximized is restored as a
    // state on top of them.
    EXPECT_EQ(Form->geometry().size(), c.Bounds.size());
    EXPECT_EQ(Form->geometry().topLeft(), c.Bounds.topLeft());
    EXPECT_EQ(Form->windowState().testFlag(Qt::WindowMaximized), c.Maximized);
    Form.reset();
    Objects.reset();
  }
}

TEST_F(MainWindowFixture, WindowCommandsTileAndArrangeDifferently)
{
  Build();
  // Project commands are switched on so the window commands can be triggered.
  Form->EnableProjectActions(true);
  QMdiArea *area = Form->MdiArea();
  QList<QMdiSubWindow *> children;
  for (int i = 0; i < 3; ++i) {
    children << area->addSubWindow(new QLabel(QStringLiteral("child %1").arg(i)));
    children.last()->show();
  }
  const QSize size = area->viewport()->size();

  // Vertical tiling sets the three windows side by side at full height. Left edges use integer
  // division: a viewport 900 wide gives 0, 300 and 600.
  Form->Action(TMainAction::WindowTileVertical)->trigger();
  for (int i = 0; i < 3; ++i) {
    const QRect g = children.at(i)->geometry();
    EXPECT_EQ(g.top(), 0);
    EXPECT_EQ(g.height(), size.height());
    EXPECT_EQ(g.left(), size.width() * i / 3);
  }
  // Horizontal tiling stacks them at full width, with top edges found the same way.
  Form->Action(TMainAction::WindowTileHorizontal)->trigger();
  for (int i = 0; i < 3; ++i) {
    const QRect g = children.at(i)->geometry();
    EXPECT_EQ(g.left(), 0);
    EXPECT_EQ(g.width(), size.width());
    EXPECT_EQ(g.top(), size.height() * i / 3);
  }

  // Arranging lines up the minimised windows along the bottom and leaves
  // the others alone.
  const QRect normal = children.at(0)->geometry();
  children.at(1)->showMinimized();
  children.at(2)->showMinimized();
  // Minimized windows are moved away from the bottom so the arrangement has something to line up.
  children.at(1)->move(300, 20);
  children.at(2)->move(10, 200);
  Form->Action(TMainAction::WindowArrangeAll)->trigger();
  EXPECT_EQ(children.at(0)->geometry(), normal);
  const QRect first = children.at(1)->geometry();
  const QRect second = children.at(2)->geometry();
  // The first minimized window lands in the bottom-left corner and the second right after it, in
  // list order.
  EXPECT_EQ(first.topLeft(), QPoint(0, size.height() - first.height()));
  EXPECT_EQ(second.topLeft(), QPoint(first.width(), size.height() - second.height()));
}

TEST_F(MainWindowFixture, TheProjectFileKeepsItsViewsWithPlaceAndState)
{
  // Shown but without the demo controller.
  Build(true, false);
  Form->SetWizardHook([](TNewProjectWizard &wizard) { return ManualWizard(wizard, QStringLiteral("ZEMO4"), QStringLiteral("Views")); });
  Form->Projects().FileNew();
  // Every window left from FileNew is closed, so only the views opened below can be saved.
  for (QMdiSubWindow *w : Form->MdiArea()->subWindowList())
    w->close();
  QMdiSubWindow *pins = Form->OpenView(TChildWindow::PinView);
  QMdiSubWindow *names = Form->OpenView(TChildWindow::ConfigurationNames);
  // Child windows that are no views stay out of the file.
  Form->MdiArea()->addSubWindow(new QLabel(QStringLiteral("not a view")))->show();
  ASSERT_TRUE(pins && names);
  pins->setGeometry(30, 20, 500, 300);
  names->setGeometry(60, 40, 420, 260);
  // One view is minimized to check that its state and its normal place are both saved.
  names->showMinimized();
  const QString file = QDir(LastFolder()).filePath(QStringLiteral("views.qxv"));
  Chosen << file;
  Form->Projects().FileSaveAs();
  ASSERT_TRUE(QFile::exists(file));

  ASSERT_TRUE(Form->Projects().OpenProject(file));
  // Creation order matches the order the views were saved in; the label child was not saved.
  const QList<QMdiSubWindow *> open = Form->MdiArea()->subWindowList(QMdiArea::CreationOrder);
  ASSERT_EQ(open.size(), 2);
  EXPECT_EQ(TWindowManager::KindOf(*open[0]), TChildWindow::PinView);
  EXPECT_EQ(open[0]->geometry(), QRect(30, 20, 500, 300));
  EXPECT_FALSE(open[0]->isMinimized());
  EXPECT_EQ(TWindowManager::KindOf(*open[1]), TChildWindow::ConfigurationNames);
  EXPECT_TRUE(open[1]->isMinimized());
  // Shown normally again, the view returns to the normal place it had before being minimized.
  open[1]->showNormal();
  EXPECT_EQ(open[1]->geometry(), QRect(60, 40, 420, 260));

  // A file without a window list opens the channels view.
  App->Params().SetSaveLastWindowSettings(false);
  Form->Projects().FileSave();
  ASSERT_TRUE(Form->Projects().OpenProject(file));
  const QList<QMdiSubWindow *> fallback = Form->MdiArea()->subWindowList();
  ASSERT_EQ(fallback.size(), 1);
  EXPECT_EQ(TWindowManager::KindOf(*fallback[0]), TChildWindow::Channels);
}
