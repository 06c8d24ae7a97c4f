/*
 * Implements the main window: an MDI area with status bar, menus, language bar and wallpaper, plus
 * the glue between commands and the objects of TMainContext. The constructor builds actions and
 * menus, the command helpers, the status presenter and the device check, and wires engine and
 * project signals to UpdateActions. Dialogs and tool windows are made on first use and kept.
 * FirstShow runs once to handle the command line and open the port. closeEvent asks the project
 * commands first, then stops helpers, stores the placement and shuts the link down. The window
 * also serves as the IProjectView the project commands report to.
 */
#include "app/main/MainForm.h"
#include "app/comm/CommWindow.h"
#include "app/comm/DialDialog.h"
#include "app/firmware/FirmwareWizard.h"
#include "comm/LinkSession.h"

#include "app/AppContext.h"
#include "app/PortListDialog.h"
#include "app/Splash.h"
#include "app/main/DeviceCheck.h"
#include "app/main/HelpTopics.h"
#include "app/main/ModalHelpKey.h"
#include "app/main/WebUpdateCommand.h"
#include "app/Translation.h"
#include "widgets/HelpWindow.h"
#include "widgets/WhatsThisHints.h"
#include "app/main/EmergencyBadge.h"
#include "app/main/LanguageBar.h"
#include "app/main/MainMenus.h"
#include "app/main/MainContext.h"
#include "app/main/OptionsPage.h"
#include "app/main/ProjectProperties.h"
#include "plc/OpcsInstallation.h"
#include "app/views/ConfigPins.h"
#include "app/views/ViewConfigurationNames.h"
#include "app/main/RecentFiles.h"
#include "app/main/StatusBar.h"
#include "app/main/StdFont.h"
#include "app/main/StatusPresenter.h"
#include "app/main/TransferCommands.h"
#include "app/main/PlcCommands.h"
#include "app/main/Commissioning.h"
#include "app/main/ProjectViews.h"
#include "app/main/CommissioningCommands.h"
#include "app/main/ReportCommands.h"
#include "platform/UserName.h"
#include "app/main/ViewPlacement.h"
#include "app/main/Wallpaper.h"
#include "app/main/WindowManager.h"
#include "app/views/ViewPins.h"
#include "monitor/ViewScope.h"
#include "monitor/ViewWatch.h"
#include "app/views/ViewTermChannels.h"
#include "comm/Communication.h"
#include "model/Parameters.h"
#include "platform/AppParams.h"
#include "project/Project.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QTreeWidget>
#include <QWhatsThis>

#include <stdexcept>

namespace {

// Raised on purpose by "Send Bug Report": the crash reporter takes it as
// any unexpected exception and opens its dialog.
class ESendBugTraceInformation : public std::runtime_error {
public:
  // The fixed message is what the crash reporter receives as the exception text.
  ESendBugTraceInformation()
    : std::runtime_error("Send bug trace information")
  {
  }
};

// How the window is stored as shown: normal or maximised. A window closed
// minimised comes back normal; starting as an icon helps nobody.
constexpr int ShowNormal = 1;
// Stored in the ShowCmd setting. RestorePlacement maximises only on ShowMaximized, so any other
// stored value gives a normal window.
constexpr int ShowMaximized = 3;

} // namespace

// The order of construction matters: actions before menus, the window manager before RegisterViews
// and ApplyStdFont (which sets its font), and FStatus before the device check and the connections
// that use it.
TMainForm::TMainForm(TMainContext &context, QWidget *parent)
  : TGTMainWindow(parent)
  , FContext(context)
  , FEngine(context.Communication())
  , FProject(context.Project())
  , FMdi(new QMdiArea(this))
  , FStatusBar(new TqxStatusBar(this))
{
  setObjectName(QStringLiteral("MainForm"));
  setAcceptDrops(true);
  setWindowIcon(FContext.App().Picture(QStringLiteral("zemovt.png")));
  FMdi->setObjectName(QStringLiteral("MdiArea"));
  FMdi->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  FMdi->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Resize events of the viewport reach eventFilter, which repaints the wallpaper to the new size.
  FMdi->viewport()->installEventFilter(this);
  setCentralWidget(FMdi);
  setStatusBar(FStatusBar);
  FStatusBar->SetPictures(FContext.App().Picture(QStringLiteral("connected.png")),
                          FContext.App().Picture(QStringLiteral("disconnected.png")),
                          FContext.App().Picture(QStringLiteral("project.png")),
                          FContext.App().Picture(QStringLiteral("resource.png")),
                          FContext.App().Picture(QStringLiteral("modem.png")),
                          FContext.App().Picture(QStringLiteral("comport.png")));

  FActions = std::make_unique<TMainActions>(this);
  // Decided once here; FDeveloper is then used by the actions, the pin editor command and the
  // channel views.
  FDeveloper = DeveloperAccount();
  const TMainMenus menus = BuildMainMenus(*this, *FActions);
  FRecentMenu = menus.Recent;
  FWindowMenu = menus.Window;
  FWindows = new TWindowManager(*FMdi, *menus.Window, this);
  FLanguageBar = new TLanguageBar(FContext.App(), this);
  // Places the language bar before the toolbar named StandardBar that BuildMainMenus created.
  insertToolBar(findChild<QToolBar *>(QStringLiteral("StandardBar")), FLanguageBar);
  ConnectActions();
  UpdateActions();
  UpdateCaption();

  // The configured rate is set on the engine before FirstShow opens the port.
  FEngine.SetBaud(FContext.Params().BaudRate());
  // The callback uses FProjects, which is made on the next line; it runs only when a recent entry
  // is chosen, by which time FProjects exists.
  FRecent = new TRecentFiles(FContext.Params(), FRecentMenu, [this](const QString &file) { FProjects->OpenProject(file); }, this);
  // The window passes itself as the project view, so the project commands call back ProjectOpened,
  // ProjectCreated, StoreViews, RestoreViews and the others below.
  FProjects = std::make_unique<TProjectCommands>(FContext, FContext.Prompts(), FContext.FileDialogs(), *FRecent,
                                                 static_cast<IProjectView &>(*this));
  FTransfers = std::make_unique<TTransferCommands>(FContext, FContext.Prompts(), FContext.FileDialogs());
  FReports = new TReportCommands(FContext, this);
  FPlc = new TPlcCommands(FContext, this);
  // The update URL and the language are read through callbacks on each run, so changes made in the
  // options or the language bar apply without rebuilding the command.
  FWebUpdate = new TWebUpdateCommand(
    this, [this] { return FContext.Params().UpdateUrl(); },
    [this] { return FContext.App().Translation().CurrentLanguage(); }, this);
  // Every control with a hint answers in "What's this?" mode.
  qApp->installEventFilter(new TWhatsThisHints(this));
  // An application-wide filter that calls ShowHelp; ShowHelp then attaches the help window to any
  // active modal dialog.
  qApp->installEventFilter(new TModalHelpKey([this] { ShowHelp(); }, this));
  RegisterViews();
  FCommissioning = new TCommissioningCommands(FContext, *this, *FWindows, *FReports);
  // While a close waits for the controller's parameters, a busy cursor and a status message show.
  // The false signal restores the cursor and clears the message, so each true must be followed by
  // a false to balance the override cursor.
  connect(&FCommissioning->Commissioning(), &TCommissioning::CloseDeferred, this, [this](bool waiting) {
    if (waiting) {
      QApplication::setOverrideCursor(Qt::BusyCursor);
      FStatusBar->SetPanelText(0, tr("Reading the controller's parameters as left before the project is closed..."));
    } else {
      QApplication::restoreOverrideCursor();
      FStatusBar->SetPanelText(0, QString());
    }
  });
  connect(&FCommissioning->Commissioning(), &TCommissioning::SnapshotTaken, this, [this](const QString &name) {
    FStatusBar->SetPanelText(0, tr("Snapshot \"%1\" taken.").arg(name));
  });

  ApplyStdFont();

  FStatus = std::make_unique<TStatusPresenter>(FEngine, *FStatusBar, menus.Connected);
  FStatus->WatchEEPROM(FContext.Parameters().UnsavedMark());
  // Before the device check: the demo's own project is no other controller.
  connect(FStatus.get(), &TStatusPresenter::ControllerInfoChanged, this, &TMainForm::DemoFirstLook);
  // State changes are connected too: DemoFirstLook waits until the engine has left device
  // detection, which may happen after the last info change.
  connect(&FEngine, &TCommunication::StateChanged, this, &TMainForm::DemoFirstLook);
  // The first hook reports true while the new-project wizard is visible or the demo's first look
  // is still pending. The second hook runs FileNew.
  FDeviceCheck = std::make_unique<TDeviceCheck>(
    FEngine, FProject, FContext.Params(),
    TDeviceCheck::THooks{// The demo's first look makes the project for the controller it finds.
                         [this] { return (FWizard && FWizard->isVisible()) || FDemoFirstLook; },
                         [this] { FProjects->FileNew(); }});
  // Qt calls slots in connection order, so DemoFirstLook has already run for this signal when the
  // check runs.
  connect(FStatus.get(), &TStatusPresenter::ControllerInfoChanged, FDeviceCheck.get(), &TDeviceCheck::Check);
  // Every state change of the link re-applies the enabling rules, unless the window is closing.
  connect(&FEngine, &TCommunication::StateChanged, this, &TMainForm::FollowLinkState);
  // A controller too old for framed requests is offered new firmware.
  connect(&FEngine, &TCommunication::FirmwareUpdateSuggested, this, [this] { FirmwareWizard(QString(), true); });
  connect(&FProject, &TProject::SavedChanged, this, [this] { UpdateActions(); });
  connect(&FEngine, &TCommunication::ModemChanged, this, [this] { UpdateActions(); });

  FWallpaper = std::make_unique<TWallpaper>(*FMdi, FContext.App().Picture(QStringLiteral("quor bg.png")),
                                            FContext.App().Picture(QStringLiteral("quorlogo.png")));
  FStatusBar->LayoutPanels();
  // The badge is made after the wallpaper and the panel layout, and moveEvent, resizeEvent and
  // PaintBackground reposition it later.
  FBadge = std::make_unique<TEmergencyBadge>(*this, *FMdi, FContext.Parameters());

  // Placement is restored before the first show, so the window appears at its stored geometry.
  RestorePlacement();
  TranslateForm();
  ShowLinkState();
}

// FClosing is set first, so signals arriving during teardown no longer update actions or paint.
// FStatus is dropped, and this window's connections to the application, engine, controller info
// and project are cut, because none of those senders belongs to the window.
TMainForm::~TMainForm()
{
  FClosing = true;
  FStatus.reset();
  disconnect(qApp, nullptr, this, nullptr);
  disconnect(&FEngine, nullptr, this, nullptr);
  disconnect(FEngine.ZEMOInfo(), nullptr, this, nullptr);
  disconnect(&FProject, nullptr, this, nullptr);
  FBadge.reset();
  FDeviceCheck.reset();
  // The device check, whose hook reads FWizard, is already gone when the wizard is deleted here.
  delete FWizard;
}

// --- actions --------------------------------------------------------------------

void TMainForm::ConnectActions()
{
  // Pairs each command with its handler. Every lambda is connected to its action's triggered
  // signal with this window as context, so the connections end with the window. Work-offline is
  // wired separately because it needs the checked flag.
  const std::pair<TMainAction, std::function<void()>> handlers[] = {
    {TMainAction::FileNew, [this] { FProjects->FileNew(); }},
    {TMainAction::FileOpen, [this] { FProjects->FileOpen(); }},
    {TMainAction::FileSave, [this] { FProjects->FileSave(); }},
    {TMainAction::FileSaveAs, [this] { FProjects->FileSaveAs(); }},
    {TMainAction::FileExit, [this] { close(); }},
    {TMainAction::EditCut, [this] { EditCommand(0); }},
    {TMainAction::EditCopy, [this] { EditCommand(1); }},
    {TMainAction::EditPaste, [this] { EditCommand(2); }},
    {TMainAction::TerminalParamImport, [this] { FProjects->ImportParameterFile(); }},
    {TMainAction::TerminalParamExport, [this] { FProjects->ExportParameterFile(); }},
    {TMainAction::MakeParamTestfile, [this] { FProjects->MakeParamTestFile(); }},
    {TMainAction::TerminalSaveToEE, [this] { FTransfers->SaveToEE(); }},
    {TMainAction::TerminalReset, [this] { FTransfers->Reset(); }},
    {TMainAction::TerminalUpload, [this] { FTransfers->UploadParameters(); }},
    {TMainAction::TerminalDownload, [this] { FTransfers->DownloadParameters(false); }},
    {TMainAction::TerminalDownloadTxt, [this] { FTransfers->DownloadParameters(true); }},
    {TMainAction::TerminalTransmitBin, [this] { FTransfers->TransmitPLCProgram(); }},
    {TMainAction::TerminalReceiveBin, [this] { FTransfers->ReceivePLCProgram(); }},
    {TMainAction::ViewPins, [this] { OpenView(TChildWindow::PinView); }},
    {TMainAction::ViewChannels, [this] { OpenView(TChildWindow::Channels); }},
    {TMainAction::ViewScope, [this] { OpenView(TChildWindow::Scope); }},
    {TMainAction::ViewWatches, [this] { OpenView(TChildWindow::Watches); }},
    {TMainAction::ViewNames, [this] { OpenView(TChildWindow::ConfigurationNames); }},
    {TMainAction::ToolsPinEditor, [this] {
       // Checked here as well as hidden in UpdateActions, so the editor never opens for an account
       // that is not the developer's.
       if (FDeveloper)
         OpenView(TChildWindow::PinEditor);
     }},
    {TMainAction::ToolsOptions, [this] { ShowOptions(); }},
    {TMainAction::Properties, [this] { ShowProjectProperties(); }},
    {TMainAction::WindowCascade, [this] { FWindows->Cascade(); }},
    {TMainAction::WindowTileHorizontal, [this] { FWindows->TileChildren(Qt::Horizontal); }},
    {TMainAction::WindowTileVertical, [this] { FWindows->TileChildren(Qt::Vertical); }},
    {TMainAction::WindowArrangeAll, [this] { FWindows->ArrangeIcons(); }},
    {TMainAction::WindowMinimizeAll, [this] { FWindows->MinimizeAll(); }},
    {TMainAction::WindowClose, [this] { FWindows->CloseActive(); }},
    {TMainAction::Print, [this] { FReports->Print(); }},
    {TMainAction::Preview, [this] { FReports->Preview(); }},
    {TMainAction::PrintPDF, [this] { FReports->PrintPDF(); }},
    {TMainAction::ExportExcel, [this] { FReports->ExportExcel(); }},
    {TMainAction::ProgramTemplate, [this] { FPlc->CreateTemplate(); }},
    {TMainAction::HelpContents, [this] { ShowHelp(); }},
    {TMainAction::HelpContext, [] { QWhatsThis::enterWhatsThisMode(); }},
    {TMainAction::WebUpdate, [this] { FWebUpdate->Run(); }},
    {TMainAction::HelpAbout, [this] { ShowAbout(); }},
    {TMainAction::ToolsFirmware, [this] { FirmwareWizard(); }},
    {TMainAction::TerminalOpenControl, [this] {
       // The terminal window is made on first use, then shown and brought forward on each trigger.
       CommWindow()->show();
       CommWindow()->raise();
     }},
    {TMainAction::HelpSendInfo, [] { throw ESendBugTraceInformation(); }},
    {TMainAction::Dial, [this] {
       // The same command hangs up while a modem call is up; UpdateActions has already relabelled
       // it HangUp.
       if (FEngine.ModemConnected()) {
         FEngine.HangUp();
         return;
       }
       TDialDialog *dialog = DialDialog();
       // Prepared again before each show, because the dialog is kept between uses.
       dialog->Prepare();
       dialog->show();
       dialog->raise();
     }},
  };
  // Structured binding over the table; Action(id) looks up the QAction of each enumerator.
  for (const auto &[id, handler] : handlers)
    connect(Action(id), &QAction::triggered, this, handler);
  // The new check arrives as the argument: checking work-offline calls OpenPort(false), unchecking
  // calls OpenPort(true). Actions and the status display then follow the resulting state.
  connect(Action(TMainAction::WorkOffline), &QAction::triggered, this, [this](bool on) {
    FEngine.OpenPort(!on);
    UpdateActions();
    ShowLinkState();
  });
}

// Only one wizard at a time: while FFirmwareWizard is set, a request raises the existing one and
// returns it, and the new image and automatic flag are ignored.
TFirmwareWizard *TMainForm::FirmwareWizard(const QString &commandLineImage, bool automatic)
{
  if (FFirmwareWizard) {
    FFirmwareWizard->raise();
    return FFirmwareWizard;
  }
  FFirmwareWizard = OpenFirmwareWizard(FContext, FContext.Prompts(), this, commandLineImage, automatic);
  if (!commandLineImage.isEmpty()) {
    // Started for this upload alone: the program ends with the wizard.
    connect(FFirmwareWizard, &QWizard::finished, this, &TMainForm::close, Qt::QueuedConnection);
  }
  return FFirmwareWizard;
}

// Made on first use as a child of this window, with the window's font; later calls return the same
// dialog.
TDialDialog *TMainForm::DialDialog()
{
  if (!FDialDialog) {
    FDialDialog = new TDialDialog(FEngine, FContext.Params(), this);
    FDialDialog->setFont(font());
    // The dial and hang-up commands are set in the options dialog.
    connect(FDialDialog, &TDialDialog::OptionsRequested, this, [this] {
      QAction *options = Action(TMainAction::ToolsOptions);
      // Opens the options only while that action is enabled, through the same handler as the menu
      // entry.
      if (options->isEnabled())
        options->trigger();
    });
  }
  return FDialDialog;
}

TCommWindow *TMainForm::CommWindow()
{
  if (!FCommWindow) {
    FCommWindow = new TCommWindow(FEngine, this);
    connect(FCommWindow, &TCommWindow::WorkOfflineRequested, this, [this](bool offline) {
      QAction *action = Action(TMainAction::WorkOffline);
      // Triggering flips the check and runs the work-offline handler; nothing happens when it
      // already matches. The terminal window's box is then set from the engine, so it shows the
      // state the engine ended in.
      if (action->isChecked() != offline)
        action->trigger();
      FCommWindow->SetWorkOfflineChecked(FEngine.WorkOffline());
    });
  }
  return FCommWindow;
}

// The topic is chosen in this order: an explicit page, else the highlighted entry of an open menu,
// else the page of the focused widget, or of the active window when nothing has focus.
THelpWindow *TMainForm::ShowHelp(const QString &page)
{
  QString topic = page;
  // Over an entry of an open menu: the page of that command.
  if (const auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget()); topic.isEmpty() && menu != nullptr)
    topic = THelpTopics::PageForCommand(menu->activeAction());
  if (topic.isEmpty()) {
    QWidget *focus = QApplication::focusWidget();
    topic = THelpTopics::PageFor(focus != nullptr ? focus : QApplication::activeWindow());
  }
  // Over a modal dialog only its own windows take input: the manual then
  // belongs to the dialog (and goes back to the main window afterwards).
  QWidget *owner = QApplication::activeModalWidget();
  // When no modal dialog is active, or the active modal widget is the help window itself, the main
  // window becomes the owner.
  if (owner == nullptr || owner == FHelp)
    owner = this;
  const QString language = FContext.App().Translation().CurrentLanguage();
  // A help window for another language is replaced. The languages are compared with what a freshly
  // built book reports, not with the language code, so after a language switch F1 opens the manual
  // in the new one.
  if (!FHelp || FHelp->book().language() != THelpBook(FContext.App().Paths().dataDirs(), language).language()) {
    delete FHelp;
    FHelp = new THelpWindow(THelpBook(FContext.App().Paths().dataDirs(), language), owner);
    FHelp->setFont(font());
  } else if (FHelp->parentWidget() != owner) {
    // Re-parented with Qt::Window, so it stays a top-level window while it follows its new owner.
    FHelp->setParent(owner, Qt::Window);
  }
  // F1 inside the help window itself leaves the page as it is.
  const QWidget *focus = QApplication::focusWidget();
  // An explicit page is always shown; F1 from elsewhere shows the topic found above.
  if (!page.isEmpty() || focus == nullptr || focus->window() != FHelp)
    FHelp->showPage(topic);
  // Shown, raised and activated on every call, so F1 also brings back a help window hidden behind
  // others.
  FHelp->show();
  FHelp->raise();
  FHelp->activateWindow();
  return FHelp;
}

TOptionsPage *TMainForm::Options() const { return FOptions; }

TProjectProperties *TMainForm::PropertiesDialog() const { return FPropertiesDialog; }

void TMainForm::ApplyStdFont()
{
  // The font is computed from the StdFont setting and the current font; the window manager then
  // gets it for the child windows.
  setFont(StdFont(FContext.Params().StdFont(), font()));
  FWindows->SetFont(font());
}

void TMainForm::ShowOptions()
{
  // The options page is made once, with a desktop-shortcut target for this program, and kept;
  // Applied is connected only at that time.
  if (!FOptions) {
    TShortcutTarget target;
    target.Program = QCoreApplication::applicationFilePath();
    target.Icon = FContext.App().Paths().findDataFile(QStringLiteral("images/zemovt.png"));
    target.Name = MainTitle();
    target.Comment = tr("Commissioning of ZEMO valve controllers");
    FOptions = new TOptionsPage(FContext, TDesktopShortcut(), target, this);
    connect(FOptions, &TOptionsPage::Applied, this, &TMainForm::OptionsApplied);
  }
  FOptions->setFont(font());
  FOptions->Open();
  // Centred on the screen, as a settings dialog of the whole program.
  if (const QScreen *screen = FOptions->screen())
    FOptions->move(screen->availableGeometry().center() - FOptions->rect().center());
}

// Re-applies what the options page can change: font, recent-list capacity, the wallpaper
// (repainted only when it changed) and the link display.
void TMainForm::OptionsApplied(bool wallpaperChanged)
{
  ApplyStdFont();
  FRecent->CapacityChanged();
  if (wallpaperChanged)
    PaintBackground(true);
  ShowLinkState();
}

void TMainForm::ShowProjectProperties()
{
  // Without an open project, the properties dialog does not open.
  if (!FProjectOpen)
    return;
  if (!FPropertiesDialog) {
    FPropertiesDialog = new TProjectProperties(FProject, *FEngine.ZEMOInfo(), FContext.Parameters(),
                                               FContext.FileDialogs(), this);
    connect(FPropertiesDialog, &QDialog::accepted, this, &TMainForm::ProjectPropertiesApplied);
    FPropertiesDialog->SetToolsDirectory([this] {
      QString error;
      return OpcsInstallation::ToolsDirectory(&FContext.Params(), &error);
    });
  }
  FPropertiesDialog->setFont(font());
  FPropertiesDialog->Open();
  // Centred over the main window, unlike the options page, which is centred on the screen.
  FPropertiesDialog->move(geometry().center() - FPropertiesDialog->rect().center());
}

void TMainForm::ProjectPropertiesApplied()
{
  // changed is computed before the setters, because afterwards the project would always equal the
  // dialog.
  const TProjectProperties &dialog = *FPropertiesDialog;
  const bool changed = dialog.ProjectName() != FProject.Name() || dialog.ProjectDescription() != FProject.Description()
                       || dialog.PcdFileName() != FProject.PcdFileName()
                       || dialog.PceVarsFileName() != FProject.PceVarsFileName();
  FProject.SetName(dialog.ProjectName());
  FProject.SetDescription(dialog.ProjectDescription());
  FProject.SetPcdFileName(dialog.PcdFileName());
  FProject.SetPceVarsFileName(dialog.PceVarsFileName());
  // A project whose properties changed is worth saving.
  if (changed)
    FProject.MarkChanged();
  // A non-empty variables file is reloaded on every accept, whether or not its name changed.
  if (!FProject.PceVarsFileName().isEmpty())
    FContext.Parameters().LoadPceVars(FProject.PceVarsFileName());
  UpdateCaption();
}

void TMainForm::ShowAbout()
{
  TSplashInfo info;
  info.Logo = FContext.App().Picture(QStringLiteral("quorlogo.png"));
  info.Picture = FContext.App().Picture(QStringLiteral("splash.png"));
  info.Version = TAppContext::FileVersion();
  info.Revision = TAppContext::Revision();
  TAboutBox about(info, this);
  about.exec();
}

bool TMainForm::DeveloperAccount() const
{
  // Compared trimmed and lower-cased, so " Dev " matches "dev".
  return LogonUserName().trimmed().toLower() == FContext.Params().DeveloperAccount().trimmed().toLower();
}

void TMainForm::UpdateActions()
{
  TMainActionState state;
  state.ProjectOpen = FProjectOpen;
  state.ProjectSaved = FProject.IsSaved();
  // Online needs both: the user has not chosen work-offline, and the engine does not report itself
  // offline.
  state.Online = !FEngine.WorkOffline() && !FEngine.IsOffline();
  state.WorkOffline = FEngine.WorkOffline();
  state.Developer = FDeveloper;
  // A modem counts only while the port is open.
  state.ModemPresent = FEngine.PortOpen() && FEngine.ModemPresent();
  state.ModemConnected = FEngine.ModemConnected();
  FActions->UpdateEnabled(state);
}

// --- show and close -------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent *event)
{
  TGTMainWindow::showEvent(event);
  // Shows that come from the window system are skipped. FShown, set in FirstShow, limits it to a
  // single run.
  if (!FShown && !event->spontaneous())
    FirstShow();
}

void TMainForm::FirstShow()
{
  // Project commands start disabled; a project opened from the command line enables them again
  // through ProjectOpened.
  EnableProjectActions(false);
  const QStringList args = QCoreApplication::arguments().mid(1);
  // In demo mode the arguments are dropped, so no project file is opened over the demo.
  FProjects->HandleCommandLine(FContext.IsDemo() ? QStringList() : args, QDir::currentPath(), false);
  FShown = true;
  // The demo project is wanted only when the command line left no project open.
  FDemoFirstLook = FContext.MakesDemoProject() && !FProjectOpen;
  // The result says whether the controller description changed before the window was shown; the
  // status presenter is told only after the port is handled and the display refreshed.
  const bool changedBeforeShown = FDeviceCheck->WindowShown();
  // A port that is not there stays closed without a word: the user may
  // plug the adapter in and switch work-offline off, or choose another port.
  if (FContext.IsDemo() || PortAvailable(FEngine.ComName(), SystemPorts()))
    FEngine.OpenPort(true);
  UpdateActions();
  ShowLinkState();
  UpdateEmergencyBadge();
  if (changedBeforeShown)
    FStatus->InfoChanged();
  FStatus->StartHints();
  // The first wallpaper paint; eventFilter repaints it only once FShown is set.
  PaintBackground(true);
}

void TMainForm::RestorePlacement()
{
  const TAppParams &params = FContext.Params();
  QRect bounds = params.MainFormBounds();
  // A place on a screen that is gone (or never stored) gives the default.
  bool onScreen = false;
  // The stored bounds count when the available area of any screen intersects them.
  for (const QScreen *screen : QGuiApplication::screens())
    onScreen = onScreen || screen->availableGeometry().intersects(bounds);
  if (!bounds.isValid() || !onScreen)
    bounds = QRect(pos(), QSize(1024, 700));
  setGeometry(bounds);
  // Only the stored ShowMaximized value maximises; the normal geometry is still set first, for
  // restoring later.
  if (params.ShowCmd() == ShowMaximized)
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TMainForm::StorePlacement()
{
  TAppParams &params = FContext.Params();
  // The normal place also while maximised, so that restoring it later
  // brings the window back where the user left it.
  const QRect normal = isMaximized() || isMinimized() ? normalGeometry() : geometry();
  if (normal.isValid())
    params.SetMainFormBounds(normal);
  // Any state other than maximised is stored as normal, minimised included.
  params.SetShowCmd(isMaximized() ? ShowMaximized : ShowNormal);
}

// CloseQuery may refuse for now and keep the retry, which calls close again later. On refusal the
// event is ignored and the window stays open.
void TMainForm::closeEvent(QCloseEvent *event)
{
  // A close that waits for the controller's set as left comes back here.
  if (!FProjects->CloseQuery([this] { close(); })) {
    event->ignore();
    return;
  }
  // The device check and the status presenter stop before FClosing is set. The badge is withdrawn
  // and the placement is stored while the geometry is still valid, and the link is shut down last.
  FDeviceCheck->Stop();
  FClosing = true;
  FStatus->Stop();
  FBadge->Withdraw();
  StorePlacement();
  // Shutdown acts once, so the context's own call on destruction does nothing more.
  FContext.Shutdown();
  event->accept();
}

void TMainForm::CloseChildWindows()
{
  FWindows->CloseAll();
}

// --- caption, state display ---------------------------------------------------------

void TMainForm::UpdateCaption()
{
  // The title, then " - " and the project name if any, then " - [" with only the file name and
  // "]", for example "<title> - Pump - [pump file]", plus a write-protection note.
  QString caption = MainTitle();
  if (!FProject.Name().isEmpty())
    caption += QStringLiteral(" - ") + FProject.Name();
  if (!FProject.Filename().isEmpty())
    caption += QStringLiteral(" - [") + QFileInfo(FProject.Filename()).fileName() + QLatin1Char(']');
  if (FProject.IsReadOnly())
    caption += tr(" (write protected) ");
  // With the display name cleared, Qt adds nothing to the title set below.
  QApplication::setApplicationDisplayName(QString());
  setWindowTitle(caption);
  // LanguageChange rebuilds the caption through UpdateCaption instead of retranslating it.
  NeverTranslate(this);
}

void TMainForm::ShowLinkState()
{
  // Refreshes the status display, then the enabling rules through FollowLinkState.
  FStatus->Refresh();
  FollowLinkState();
}

void TMainForm::FollowLinkState()
{
  // Actions are left untouched while the window closes or is torn down.
  if (!FClosing)
    UpdateActions();
}

// The session decides whether the parameter set is valid.
bool TMainForm::ParametersValid() const { return FContext.Session().ParametersValid(); }

void TMainForm::UpdateEmergencyBadge()
{
  FBadge->Update();
}

TqxDesktopAlert *TMainForm::DesktopAlert() const
{
  return FDeviceCheck->Alert();
}

TErrors *TMainForm::EmergencyBadge() const
{
  return FBadge->Widget();
}

void TMainForm::PaintBackground(bool force)
{
  // Nothing is painted while closing; the badge is repositioned only when Paint reports true.
  if (!FClosing && FWallpaper->Paint(FContext.Params().Wallpaper(), force))
    FBadge->Position();
}

void TMainForm::moveEvent(QMoveEvent *event)
{
  TGTMainWindow::moveEvent(event);
  // The badge follows every move and resize of the window.
  FBadge->Position();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
  TGTMainWindow::resizeEvent(event);
  FBadge->Position();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
  // Active only after the first show; before that, FirstShow does the first paint itself.
  if (watched == FMdi->viewport() && event->type() == QEvent::Resize && FShown)
    PaintBackground(true);
  return TGTMainWindow::eventFilter(watched, event);
}

// --- enabling ------------------------------------------------------------------------

void TMainForm::EnableProjectActions(bool enabled)
{
  // The flag feeds the Project and Developer rules through UpdateActions.
  FProjectOpen = enabled;
  UpdateActions();
}

TNewProjectWizard *TMainForm::Wizard()
{
  if (!FWizard) {
    FWizard = new TNewProjectWizard(FEngine, FContext.Configuration(), this);
    // The wizard's help request opens the manual at the wizard's own page.
    connect(FWizard, &TNewProjectWizard::HelpRequested, this, [this] { ShowHelp(THelpTopics::PageFor(FWizard)); });
  }
  return FWizard;
}

// --- what the project commands tell the window -------------------------------------

const TNewProjectWizard *TMainForm::AskNewProject()
{
  TNewProjectWizard *wizard = Wizard();
  wizard->setFont(font());
  // A test hook can replace the modal exec. Either way, the same kept wizard comes back on
  // success, or null when cancelled.
  const bool ok = FWizardHook ? FWizardHook(*wizard) : wizard->exec() == QDialog::Accepted;
  return ok ? wizard : nullptr;
}

void TMainForm::ProjectOpened()
{
  // The commissioning commands learn of the new project before the caption and the actions change.
  FCommissioning->Commissioning().ProjectChanged();
  UpdateCaption();
  EnableProjectActions(true);
}

void TMainForm::ProjectCreated()
{
  FCommissioning->Commissioning().ProjectChanged();
  // A new project starts with the channels view.
  OpenView(TChildWindow::Channels);
}

void TMainForm::StoreViews()
{
  // Stores the open views in the project, to be written with it.
  FProject.SetWindows(ProjectViews::Collect(*FMdi));
}

void TMainForm::RestoreViews()
{
  // A file without a window list gets the view most work starts in.
  if (!FProject.HasWindowList()) {
    OpenView(TChildWindow::Channels);
    return;
  }
  // Each stored view kind is reopened through OpenView, which also applies the window limit and
  // the placement.
  ProjectViews::Restore(FProject.Windows(), [this](TChildWindow kind) { return OpenView(kind); });
}

void TMainForm::DemoFirstLook()
{
  // Runs only while the demo's first look is pending, and never during close.
  if (!FDemoFirstLook || FClosing)
    return;
  const TZEMOInfo &live = *FEngine.ZEMOInfo();
  // The whole description first: model, boards and serial number.
  if (FEngine.State() == csDetectNewDevice || live.SeriesCode() == bdUnknown || live.SerialNo() < 0)
    return;
  // Cleared before the project is made, so a later info or state change cannot create a second
  // demo project.
  FDemoFirstLook = false;
  FProjects->CreateProject(tr("Demo"), tr("The simulated controller of the demo mode"), live);
  // Something that moves: the supply voltage on its meter.
  const QList<QMdiSubWindow *> views = FWindows->Windows(TChildWindow::Channels);
  // Takes the last channels view in the list and selects the supply voltage item in its tree.
  if (!views.isEmpty())
    if (auto *channels = qobject_cast<TViewTermChannels *>(views.constLast()->widget()))
      channels->Tree()->setCurrentItem(channels->ItemOf(FContext.Parameters().PowerSupply()));
}

void TMainForm::ProjectSaved()
{
  UpdateCaption();
}

void TMainForm::BringToFront()
{
  raise();
  activateWindow();
}

void TMainForm::TakingOverController(bool active)
{
  // While a controller is being taken over, the status presenter ignores changes of its
  // information.
  FStatus->SetInfoChangesIgnored(active);
}

bool TMainForm::Connected() const
{
  return FStatus->Connected();
}

// The commissioning commands decide whether closing may go on; retry is kept for a deferred close.
bool TMainForm::ReadyToClose(const std::function<void()> &retry)
{
  return FCommissioning->Commissioning().ReadyToClose(retry);
}

// --- views ----------------------------------------------------------------------

void TMainForm::RegisterViews()
{
  // Pins, channels and names views may open more than once. Scope, watches and the pin editor
  // leave SingleInstance at its default.
  TChildWindowKind pins;
  pins.SingleInstance = false;
  pins.Create = [this] { return new TViewPins(FProject, FContext.Parameters(), FContext.Prompts()); };
  FWindows->Register(TChildWindow::PinView, pins);
  TChildWindowKind channels;
  channels.SingleInstance = false;
  channels.Create = [this] { return new TViewTermChannels(FContext.Parameters(), FContext.Prompts(), FDeveloper); };
  FWindows->Register(TChildWindow::Channels, channels);
  TChildWindowKind scope;
  scope.Create = [this] {
    auto *view = new TViewScope(FEngine, FContext.Parameters(), &FProject.ScopeLines(), FContext.Prompts());
    // The scope restores the configured rate, read from the settings when needed.
    view->SetRestoreRate([this] { return FContext.Params().BaudRate(); });
    view->SetValueSink(&FContext.Parameters());
    // Scope autosaves go into a subfolder of the user data folder.
    view->SetAutosaveFolder(QDir(FContext.App().Paths().userDataDir()).filePath(QStringLiteral("Scope autosave")));
    return view;
  };
  FWindows->Register(TChildWindow::Scope, scope);
  TChildWindowKind watches;
  watches.Create = [this] {
    return new TViewWatch(FEngine, FContext.Parameters(), &FProject.Watches(), FContext.Prompts());
  };
  FWindows->Register(TChildWindow::Watches, watches);
  TChildWindowKind names;
  names.SingleInstance = false;
  names.Create = [this] { return new TViewConfigurationNames(FProject, FContext.Prompts()); };
  FWindows->Register(TChildWindow::ConfigurationNames, names);
  // One editor at a time: a second one would keep pointers into a device
  // list the first one may reload.
  TChildWindowKind pinEditor;
  pinEditor.Create = [this] {
    auto *editor = new TConfigPins(FContext.Configuration(), FContext.Prompts());
    // When the editor replaces the catalogue, the project refreshes its pins.
    connect(editor, &TConfigPins::CatalogueReplaced, this, [this] { FProject.RefreshPins(); });
    return editor;
  };
  FWindows->Register(TChildWindow::PinEditor, pinEditor);
}

QMdiSubWindow *TMainForm::OpenView(TChildWindow kind)
{
  // With MaxChildWindows sub-windows already open, no view opens and null comes back; RestoreViews
  // then simply gets null for that kind.
  if (FMdi->subWindowList().size() >= MaxChildWindows)
    return nullptr;
  QMdiSubWindow *window = FWindows->Open(kind);
  // The watch list is one narrow table; the other views hold a tree and a
  // frame side by side.
  const QSize firstSize = kind == TChildWindow::Watches ? QSize(560, 460) : TViewPlacement::DefaultSize;
  if (window != nullptr && window->widget() != nullptr)
    TViewPlacement::Keep(*window, FContext.Params().FileName(), window->widget()->metaObject()->className(), firstSize);
  return window;
}

// --- edit commands, drops ------------------------------------------------------

void TMainForm::EditCommand(int which)
{
  // Works only in a focused line edit, plain text edit or text edit; in any other widget the
  // command does nothing.
  QWidget *focused = QApplication::focusWidget();
  if (auto *line = qobject_cast<QLineEdit *>(focused)) {
    if (which == 0) line->cut(); else if (which == 1) line->copy(); else line->paste();
  } else if (auto *plain = qobject_cast<QPlainTextEdit *>(focused)) {
    if (which == 0) plain->cut(); else if (which == 1) plain->copy(); else plain->paste();
  } else if (auto *text = qobject_cast<QTextEdit *>(focused)) {
    if (which == 0) text->cut(); else if (which == 1) text->copy(); else text->paste();
  }
}

void TMainForm::dragEnterEvent(QDragEnterEvent *event)
{
  // Any drag that carries URLs is accepted here; dropEvent then picks what it can open.
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
  const QList<QUrl> urls = event->mimeData()->urls();
  // Only the first URL counts, and only when it is a local file; other drops are not accepted.
  if (!urls.isEmpty() && urls.constFirst().isLocalFile()) {
    event->acceptProposedAction();
    FProjects->OpenProject(urls.constFirst().toLocalFile());
  }
}

void TMainForm::LanguageChange()
{
  // The base class translates first, then the child windows.
  TGTMainWindow::LanguageChange();
  FWindows->LanguageChange();
  // A report written from now on speaks the new language.
  FContext.App().ApplyCrashTexts();
  // Checked because the commissioning commands are made partway through the constructor.
  if (FCommissioning)
    FCommissioning->Translate();
  UpdateCaption();
  // Caption and link display are rebuilt in the new language.
  ShowLinkState();
}
