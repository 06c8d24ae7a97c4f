#include "app/main/MainForm.h"

#include "app/AppContext.h"
#include "app/Busy.h"
#include "app/GuiPrompts.h"
#include "app/PortListDialog.h"
#include "app/Splash.h"
#include "app/main/DesktopAlert.h"
#include "app/main/MainContext.h"
#include "app/main/NewProjectWizard.h"
#include "app/main/RecentFiles.h"
#include "app/main/StatusBar.h"
#include "app/main/UserName.h"
#include "comm/Communication.h"
#include "comm/ControllerCommands.h"
#include "model/DateValue.h"
#include "model/Parameters.h"
#include "platform/AppParams.h"
#include "platform/CommandLine.h"
#include "platform/CrashHandler.h"
#include "platform/UserPrompts.h"
#include "project/Project.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScreen>
#include <QSettings>
#include <QShortcut>
#include <QStandardPaths>
#include <QStyle>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>

#include <stdexcept>

namespace {

// The short date of the user's locale; the plain C locale (no language
// set) writes month names, which do not fit the status bar's panels.
QString ShortDate(double value)
{
  const QDate date = DateValueToDateTime(value).date();
  if (QLocale().language() == QLocale::C)
    return date.toString(QStringLiteral("dd.MM.yy"));
  return QLocale().toString(date, QLocale::ShortFormat);
}

QString LongDateTime(double value)
{
  return QLocale().toString(DateValueToDateTime(value), QLocale::ShortFormat);
}

// Raised on purpose by "Send Bug Report": the crash reporter takes it as
// any unexpected exception and opens its dialog.
class ESendBugTraceInformation : public std::runtime_error {
public:
  ESendBugTraceInformation()
    : std::runtime_error("Send bug trace information")
  {
  }
};

// The settings' standard font on top of the window's own (a name the
// system lacks is substituted by Qt).
QFont StdFont(const TFontSpec &wanted, QFont font)
{
  if (!wanted.Name.isEmpty())
    font.setFamily(wanted.Name);
  if (wanted.Size > 0)
    font.setPointSize(wanted.Size);
  font.setBold(wanted.Style.testFlag(fsBold));
  font.setItalic(wanted.Style.testFlag(fsItalic));
  font.setUnderline(wanted.Style.testFlag(fsUnderline));
  font.setStrikeOut(wanted.Style.testFlag(fsStrikeOut));
  return font;
}

// How the window is stored as shown: normal or maximised. A window closed
// minimised comes back normal; starting as an icon helps nobody.
constexpr int ShowNormal = 1;
constexpr int ShowMaximized = 3;

} // namespace

// The parameter set shows and hides the badge whenever digital inputs
// arrive; the window decides where and whether it can be seen.
class TMainForm::TBadgeLink : public IEmergencyBadge {
public:
  explicit TBadgeLink(TMainForm &form)
    : FForm(form)
  {
  }
  bool IsShown() const override { return FForm.FErrors && FForm.FErrors->isVisible(); }
  void Show() override { FForm.UpdateEmergencyBadge(); }
  void Hide() override { FForm.UpdateEmergencyBadge(); }

private:
  TMainForm &FForm;
};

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
  FMdi->viewport()->installEventFilter(this);
  setCentralWidget(FMdi);
  setStatusBar(FStatusBar);
  FStatusBar->SetPictures(FContext.App().Picture(QStringLiteral("connected.png")),
                          FContext.App().Picture(QStringLiteral("disconnected.png")),
                          FContext.App().Picture(QStringLiteral("project.png")),
                          FContext.App().Picture(QStringLiteral("resource.png")),
                          FContext.App().Picture(QStringLiteral("modem.png")),
                          FContext.App().Picture(QStringLiteral("comport.png")));

  CreateActions();
  CreateMenus();
  CreateToolBars();
  UpdateCaption();

  FEngine.SetBaud(FContext.Params().BaudRate());
  FRecent = new TRecentFiles(FContext.Params(), FRecentMenu, [this](const QString &file) { OpenProject(file); }, this);

  setFont(StdFont(FContext.Params().StdFont(), font()));

  connect(FEngine.ZEMOInfo(), &TZEMOInfo::OnChange, this, [this] {
    if (!FAssigningProjectInfo)
      ZEMOInfoChange();
  });
  connect(&FEngine, &TCommunication::StateChanged, this, [this] { ComPortStateChange(); });
  FProject.SetOnSavedChanged([this](bool saved) { SavedChanged(saved); });

  FBackground = FContext.App().Picture(QStringLiteral("quor bg.png"));
  FLogo = FContext.App().Picture(QStringLiteral("quorlogo.png"));
  FStatusBar->LayoutPanels();

  FCommErrorStats.setInterval(1000);
  connect(&FCommErrorStats, &QTimer::timeout, this, &TMainForm::ShowStatistics);
  auto *f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  f9->setContext(Qt::ApplicationShortcut);
  connect(f9, &QShortcut::activated, this, [this] {
    if (FCommErrorStats.isActive())
      FCommErrorStats.stop();
    else
      FCommErrorStats.start();
    FStatusBar->SetPanelText(0, QString());
  });

  FBadgeLink = std::make_unique<TBadgeLink>(*this);
  FContext.Parameters().SetEmergencyBadge(FBadgeLink.get());

  TCrashHandler::SetDeviceReportProvider([this] { return FDeviceReport; });
  RestorePlacement();
  TranslateForm();
  ComPortStateChange();
}

TMainForm::~TMainForm()
{
  FClosing = true;
  disconnect(qApp, nullptr, this, nullptr);
  TCrashHandler::SetDeviceReportProvider(nullptr);
  disconnect(&FEngine, nullptr, this, nullptr);
  disconnect(FEngine.ZEMOInfo(), nullptr, this, nullptr);
  FProject.SetOnSavedChanged(nullptr);
  FContext.Parameters().SetEmergencyBadge(nullptr);
  if (FDesktopAlert)
    delete FDesktopAlert;
  if (FErrors)
    delete FErrors;
  delete FWizard;
}

// --- actions --------------------------------------------------------------------

QAction *TMainForm::MakeAction(const char *name, const char *caption, const QKeySequence &shortcut, const char *hint,
                               const QString &icon)
{
  auto *action = new QAction(QString::fromLatin1(caption), this);
  action->setObjectName(QLatin1String(name));
  if (!shortcut.isEmpty())
    action->setShortcut(shortcut);
  const QString hintText = hint ? QString::fromLatin1(hint) : QString::fromLatin1(caption).remove(QLatin1Char('&'));
  action->setStatusTip(hintText);
  action->setToolTip(hintText);
  if (!icon.isEmpty())
    action->setIcon(QIcon(FContext.App().Paths().findDataFile(QStringLiteral("images/") + icon)));
  FActions.insert(QLatin1String(name), action);
  return action;
}

void TMainForm::CreateActions()
{
  QStyle *s = style();
  MakeAction("AcFileNew", QT_TR_NOOP("&New"), QKeySequence(Qt::CTRL | Qt::Key_N), QT_TR_NOOP("Make new project"))
    ->setIcon(s->standardIcon(QStyle::SP_FileIcon));
  MakeAction("AcFileOpen", QT_TR_NOOP("&Open"), QKeySequence(Qt::CTRL | Qt::Key_O), QT_TR_NOOP("Open project"))
    ->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
  MakeAction("AcFileSave", QT_TR_NOOP("&Save"), QKeySequence(Qt::CTRL | Qt::Key_S), QT_TR_NOOP("Save project"))
    ->setIcon(s->standardIcon(QStyle::SP_DialogSaveButton));
  MakeAction("AcFileSaveAs", QT_TR_NOOP("Save &as..."), {}, QT_TR_NOOP("Save project under a new name"));
  MakeAction("AcProperties", QT_TR_NOOP("Properties"), {}, QT_TR_NOOP("Project properties"))
    ->setIcon(s->standardIcon(QStyle::SP_FileDialogInfoView));
  MakeAction("AcPrint", QT_TR_NOOP("Print"), QKeySequence(Qt::CTRL | Qt::Key_P))
    ->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
  MakeAction("AcPreview", QT_TR_NOOP("Preview"))->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
  MakeAction("AcPrintPDF", QT_TR_NOOP("Print PDF"))->setIcon(s->standardIcon(QStyle::SP_DriveFDIcon));
  MakeAction("AcExportExcel", QT_TR_NOOP("Export to Excel"), {}, QT_TR_NOOP("Export to Excel"))
    ->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
  MakeAction("AcFileExit", QT_TR_NOOP("&Exit"));
  MakeAction("AcEditCut", QT_TR_NOOP("&Cut"), QKeySequence(Qt::CTRL | Qt::Key_X));
  MakeAction("AcEditCopy", QT_TR_NOOP("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C));
  MakeAction("AcEditPaste", QT_TR_NOOP("&Paste"), QKeySequence(Qt::CTRL | Qt::Key_V));
  MakeAction("AcViewPins", QT_TR_NOOP("&Pin Configuration"))->setIcon(s->standardIcon(QStyle::SP_DirIcon));
  MakeAction("AcViewChannels", QT_TR_NOOP("&Channels per Type"))->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
  MakeAction("AcViewNames", QT_TR_NOOP("Configuration &Names"));
  MakeAction("AcViewScope", QT_TR_NOOP("&Oscilloscope"))->setIcon(s->standardIcon(QStyle::SP_ComputerIcon));
  MakeAction("AcViewWatches", QT_TR_NOOP("&Watches"))->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
  MakeAction("AcTerminalParamImport", QT_TR_NOOP("&Import Parameter"));
  MakeAction("AcTerminalParamExport", QT_TR_NOOP("&Export Parameter"));
  MakeAction("AcTerminalOpenControl", QT_TR_NOOP("&Terminal (old)"), QKeySequence(Qt::CTRL | Qt::Key_T));
  MakeAction("AcProgramTemplate", QT_TR_NOOP("Create Template"));
  MakeAction("AcToolsPinEditor", QT_TR_NOOP("Pin &Configuration"));
  MakeAction("AcToolsFirmware", QT_TR_NOOP("&Firmware Upload"));
  MakeAction("AcToolsOptions", QT_TR_NOOP("&Options..."));
  MakeAction("AcWebUpdate", QT_TR_NOOP("WebUpdate"));
  MakeAction("AcWindowCascade", QT_TR_NOOP("&Cascade"))->setIcon(s->standardIcon(QStyle::SP_TitleBarNormalButton));
  MakeAction("AcWindowTileHorizontal", QT_TR_NOOP("Tile hori&zontal"))->setIcon(s->standardIcon(QStyle::SP_ToolBarVerticalExtensionButton));
  MakeAction("AcWindowTileVertical", QT_TR_NOOP("Tile &vertical"))->setIcon(s->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton));
  MakeAction("AcWindowMinimizeAll", QT_TR_NOOP("M&inimize all"));
  MakeAction("AcWindowArrangeAll", QT_TR_NOOP("A&rrange all"));
  MakeAction("AcWindowClose", QT_TR_NOOP("&Close Window"));
  MakeAction("AcHelpContents", QT_TR_NOOP("Co&ntent"), QKeySequence(Qt::Key_F1))->setIcon(s->standardIcon(QStyle::SP_DialogHelpButton));
  MakeAction("AcHelpContext", QT_TR_NOOP("&Context"), QKeySequence(Qt::SHIFT | Qt::Key_F1));
  MakeAction("AcHelpAbout", QT_TR_NOOP("&About..."));
  MakeAction("AcHelpSendInfo", QT_TR_NOOP("Send Bug Report"));
  MakeAction("AcDial", QT_TR_NOOP("Dial"));
  FMakeTestFile = MakeAction("AcMakeParamTestfile", QT_TR_NOOP("Make Param Testfile"));

  // The engine's work-offline switch: closing the port is working offline.
  QAction *offline = MakeAction("AcWorkOffline", QT_TR_NOOP("Work off&line"), {}, QT_TR_NOOP("Work offline (close the port)"));
  offline->setCheckable(true);
  offline->setIcon(s->standardIcon(QStyle::SP_MediaPause));

  FTerminalActions << MakeAction("AcTerminalUpload", QT_TR_NOOP("Parameter PC -> ZEMO"), QKeySequence(Qt::CTRL | Qt::Key_U))
                   << MakeAction("AcTerminalDownload", QT_TR_NOOP("Parameter ZEMO -> PC (qxf)"), QKeySequence(Qt::CTRL | Qt::Key_D))
                   << MakeAction("AcTerminalDownloadTxt", QT_TR_NOOP("Parameter ZEMO -> PC (txt)"))
                   << MakeAction("AcTerminalSaveToEE", QT_TR_NOOP("Save to &EE"))
                   << MakeAction("AcTerminalReset", QT_TR_NOOP("&Reset ZEMO"))
                   << MakeAction("AcTerminalTransmitBin", QT_TR_NOOP("PLC-Binary PC -> ZEMO"))
                   << MakeAction("AcTerminalReceiveBin", QT_TR_NOOP("PLC-Binary ZEMO -> PC"));

  // Commands without a window of their own to open: they stay disabled
  // whatever the project state.
  SetUnavailable({"AcProperties", "AcPrint", "AcPreview", "AcPrintPDF", "AcExportExcel", "AcViewPins",
                  "AcViewChannels", "AcViewNames", "AcViewScope", "AcViewWatches", "AcTerminalOpenControl",
                  "AcProgramTemplate", "AcToolsPinEditor", "AcToolsFirmware", "AcToolsOptions", "AcWebUpdate",
                  "AcHelpContents", "AcDial"});

  connect(Action("AcFileNew"), &QAction::triggered, this, [this] { FileNew(); });
  connect(Action("AcFileOpen"), &QAction::triggered, this, &TMainForm::FileOpen);
  connect(Action("AcFileSave"), &QAction::triggered, this, &TMainForm::FileSave);
  connect(Action("AcFileSaveAs"), &QAction::triggered, this, &TMainForm::FileSaveAs);
  connect(Action("AcFileExit"), &QAction::triggered, this, &QWidget::close);
  connect(Action("AcEditCut"), &QAction::triggered, this, [this] { EditCommand(0); });
  connect(Action("AcEditCopy"), &QAction::triggered, this, [this] { EditCommand(1); });
  connect(Action("AcEditPaste"), &QAction::triggered, this, [this] { EditCommand(2); });
  connect(Action("AcTerminalParamImport"), &QAction::triggered, this, &TMainForm::ImportParameterFile);
  connect(Action("AcTerminalParamExport"), &QAction::triggered, this, &TMainForm::ExportParameterFile);
  connect(Action("AcTerminalSaveToEE"), &QAction::triggered, this, [this] { FEngine.SaveEE(); });
  connect(Action("AcTerminalReset"), &QAction::triggered, this, [this] { FEngine.Reset(); });
  connect(Action("AcTerminalUpload"), &QAction::triggered, this, &TMainForm::UploadParameters);
  connect(Action("AcTerminalDownload"), &QAction::triggered, this, [this] { DownloadParameters(false); });
  connect(Action("AcTerminalDownloadTxt"), &QAction::triggered, this, [this] { DownloadParameters(true); });
  connect(Action("AcTerminalTransmitBin"), &QAction::triggered, this, &TMainForm::TransmitPLCProgram);
  connect(Action("AcTerminalReceiveBin"), &QAction::triggered, this, &TMainForm::ReceivePLCProgram);
  connect(offline, &QAction::triggered, this, [this](bool on) {
    FEngine.OpenPort(!on);
    UpdateWorkOffline();
    ComPortStateChange();
  });
  connect(FMakeTestFile, &QAction::triggered, this, &TMainForm::MakeParamTestFile);
  connect(Action("AcWindowCascade"), &QAction::triggered, FMdi, &QMdiArea::cascadeSubWindows);
  connect(Action("AcWindowTileHorizontal"), &QAction::triggered, this, [this] { TileChildren(Qt::Horizontal); });
  connect(Action("AcWindowTileVertical"), &QAction::triggered, this, [this] { TileChildren(Qt::Vertical); });
  connect(Action("AcWindowArrangeAll"), &QAction::triggered, this, &TMainForm::ArrangeIcons);
  connect(Action("AcWindowMinimizeAll"), &QAction::triggered, this, [this] {
    for (QMdiSubWindow *child : FMdi->subWindowList())
      child->showMinimized();
  });
  connect(Action("AcWindowClose"), &QAction::triggered, FMdi, &QMdiArea::closeActiveSubWindow);
  connect(Action("AcHelpContext"), &QAction::triggered, this, [] { QWhatsThis::enterWhatsThisMode(); });
  connect(Action("AcHelpAbout"), &QAction::triggered, this, [this] {
    TSplashInfo info;
    info.Logo = FContext.App().Picture(QStringLiteral("quorlogo.png"));
    info.Picture = FContext.App().Picture(QStringLiteral("splash.png"));
    info.Version = TAppContext::FileVersion();
    info.Revision = TAppContext::Revision();
    TAboutBox about(info, this);
    about.exec();
  });
  connect(Action("AcHelpSendInfo"), &QAction::triggered, this, [] { throw ESendBugTraceInformation(); });
}

void TMainForm::SetUnavailable(const QStringList &names)
{
  for (const QString &name : names) {
    FUnavailable << name;
    if (QAction *action = Action(name))
      action->setEnabled(false);
  }
}

void TMainForm::SetActionEnabled(QAction *action, bool enabled)
{
  if (action)
    action->setEnabled(enabled && !FUnavailable.contains(action->objectName()));
}

bool TMainForm::DeveloperAccount() const
{
  return LogonUserName().trimmed().toLower() == FContext.Params().DeveloperAccount().trimmed().toLower();
}

void TMainForm::CreateMenus()
{
  QMenuBar *bar = menuBar();
  auto add = [this](QMenu *menu, const char *name) { menu->addAction(Action(QLatin1String(name))); };

  QMenu *file = bar->addMenu(QStringLiteral(QT_TR_NOOP("&File")));
  add(file, "AcFileNew");
  add(file, "AcFileOpen");
  file->addSeparator();
  add(file, "AcFileSave");
  add(file, "AcFileSaveAs");
  file->addSeparator();
  add(file, "AcPrint");
  add(file, "AcProperties");
  file->addSeparator();
  FRecentMenu = file->addMenu(QStringLiteral(QT_TR_NOOP("&Recent Projects")));
  FRecentMenu->setObjectName(QStringLiteral("MiFileRecentProjects"));
  add(file, "AcWorkOffline");
  file->addSeparator();
  add(file, "AcFileExit");

  QMenu *edit = bar->addMenu(QStringLiteral(QT_TR_NOOP("&Edit")));
  add(edit, "AcEditCut");
  add(edit, "AcEditCopy");
  add(edit, "AcEditPaste");

  QMenu *view = bar->addMenu(QStringLiteral(QT_TR_NOOP("&View")));
  add(view, "AcViewPins");
  add(view, "AcViewChannels");
  add(view, "AcViewNames");
  view->addSeparator();
  add(view, "AcViewScope");
  add(view, "AcViewWatches");

  QMenu *connection = bar->addMenu(QStringLiteral(QT_TR_NOOP("&Connection")));
  QMenu *files = connection->addMenu(QStringLiteral(QT_TR_NOOP("Parameter&files (offline)")));
  add(files, "AcTerminalParamImport");
  add(files, "AcTerminalParamExport");
  add(files, "AcMakeParamTestfile");
  add(connection, "AcTerminalOpenControl");
  add(connection, "AcDial");
  connection->addSeparator();
  add(connection, "AcTerminalReset");
  add(connection, "AcTerminalSaveToEE");
  QMenu *online = connection->addMenu(QStringLiteral(QT_TR_NOOP("Parameter (online)")));
  add(online, "AcTerminalDownload");
  add(online, "AcTerminalDownloadTxt");
  add(online, "AcTerminalUpload");
  QMenu *plc = connection->addMenu(QStringLiteral(QT_TR_NOOP("PLC Program (binary)")));
  add(plc, "AcTerminalReceiveBin");
  add(plc, "AcTerminalTransmitBin");

  QMenu *sequential = bar->addMenu(QStringLiteral(QT_TR_NOOP("Sequential Control")));
  add(sequential, "AcProgramTemplate");

  QMenu *tools = bar->addMenu(QStringLiteral(QT_TR_NOOP("&Tools")));
  add(tools, "AcToolsPinEditor");
  add(tools, "AcToolsFirmware");
  add(tools, "AcToolsOptions");
  add(tools, "AcWebUpdate");

  FWindowMenu = bar->addMenu(QStringLiteral(QT_TR_NOOP("&Window")));
  FWindowMenu->setObjectName(QStringLiteral("WindowMenu"));
  for (const char *name : {"AcWindowCascade", "AcWindowTileHorizontal", "AcWindowTileVertical",
                           "AcWindowMinimizeAll", "AcWindowArrangeAll", "AcWindowClose"})
    add(FWindowMenu, name);
  FWindowListSeparator = FWindowMenu->addSeparator();
  connect(FWindowMenu, &QMenu::aboutToShow, this, &TMainForm::RebuildWindowList);

  QMenu *help = bar->addMenu(QStringLiteral(QT_TR_NOOP("&Help")));
  add(help, "AcHelpContents");
  add(help, "AcHelpContext");
  help->addSeparator();
  add(help, "AcHelpSendInfo");
  help->addSeparator();
  add(help, "AcHelpAbout");

  // Entries of the developer account only.
  const bool developer = DeveloperAccount();
  Action(QStringLiteral("AcToolsPinEditor"))->setVisible(developer);
  FMakeTestFile->setVisible(developer);
}

void TMainForm::CreateToolBars()
{
  auto bar = [this](const char *name, const char *title) {
    QToolBar *toolBar = addToolBar(QString::fromLatin1(title));
    toolBar->setObjectName(QLatin1String(name));
    toolBar->setIconSize(QSize(20, 20));
    return toolBar;
  };
  QToolBar *help = bar("HelpBar", QT_TR_NOOP("Help"));
  help->addAction(Action(QStringLiteral("AcHelpContents")));
  QToolBar *standard = bar("StandardBar", QT_TR_NOOP("Standard"));
  for (const char *name : {"AcFileNew", "AcFileOpen", "AcFileSave", "-", "AcProperties", "-", "AcPrint", "AcPreview",
                           "AcPrintPDF", "AcExportExcel"}) {
    if (*name == '-')
      standard->addSeparator();
    else
      standard->addAction(Action(QLatin1String(name)));
  }
  QToolBar *views = bar("ViewsBar", QT_TR_NOOP("Views"));
  for (const char *name : {"AcViewPins", "AcViewChannels", "AcViewScope", "AcViewWatches", "-", "AcWorkOffline"}) {
    if (*name == '-')
      views->addSeparator();
    else
      views->addAction(Action(QLatin1String(name)));
  }
  QToolBar *windows = bar("WindowsBar", QT_TR_NOOP("Windows"));
  windows->addAction(Action(QStringLiteral("AcWindowTileVertical")));
  windows->addAction(Action(QStringLiteral("AcWindowTileHorizontal")));
  windows->addAction(Action(QStringLiteral("AcWindowCascade")));

  QToolBar *connected = bar("ConnectedBar", QT_TR_NOOP("Connection"));
  FTbConnected = new QToolButton(connected);
  FTbConnected->setObjectName(QStringLiteral("TbConnected"));
  FTbConnected->setCheckable(true);
  FTbConnected->setChecked(true);
  FTbConnected->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FTbConnected->setMinimumWidth(90);
  // The indicator is always shown pressed; a click only presses it again.
  connect(FTbConnected, &QToolButton::clicked, FTbConnected, [this] { FTbConnected->setChecked(true); });
  connected->addWidget(FTbConnected);
}

// --- show and close -------------------------------------------------------------------

void TMainForm::showEvent(QShowEvent *event)
{
  TGTMainWindow::showEvent(event);
  if (!FShown && !event->spontaneous())
    FirstShow();
}

void TMainForm::FirstShow()
{
  EnableProjectActions(false);
  const QStringList args = QCoreApplication::arguments().mid(1);
  HandleCommandLine(FContext.IsDemo() ? QStringList() : args, QDir::currentPath(), false);
  FShown = true;
  // A port that is not there stays closed without a word: the user may
  // plug the adapter in and switch work-offline off, or choose another port.
  if (FContext.IsDemo() || PortAvailable(FEngine.ComName(), SystemPorts()))
    FEngine.OpenPort(true);
  UpdateWorkOffline();
  ComPortStateChange();
  UpdateEmergencyBadge();
  if (FDeviceChangedBeforeShown) {
    FDeviceChangedBeforeShown = false;
    ZEMOInfoChange();
  }
  connect(qApp, &QApplication::focusChanged, this, [this] { ShowHint(); });
  PaintBackground(true);
}

void TMainForm::RestorePlacement()
{
  const TAppParams &params = FContext.Params();
  QRect bounds = params.MainFormBounds();
  // A place on a screen that is gone (or never stored) gives the default.
  bool onScreen = false;
  for (const QScreen *screen : QGuiApplication::screens())
    onScreen = onScreen || screen->availableGeometry().intersects(bounds);
  if (!bounds.isValid() || !onScreen)
    bounds = QRect(pos(), QSize(1024, 700));
  setGeometry(bounds);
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
  params.SetShowCmd(isMaximized() ? ShowMaximized : ShowNormal);
}

void TMainForm::closeEvent(QCloseEvent *event)
{
  if (!CloseQuery()) {
    event->ignore();
    return;
  }
  if (FDesktopAlert && FDesktopAlert->isVisible())
    FDesktopAlert->close();
  FClosing = true;
  if (FErrors)
    FErrors->hide();
  StorePlacement();
  FContext.Shutdown();
  event->accept();
}

bool TMainForm::CloseQuery()
{
  bool allowed = true;
  if (!FProject.IsSaved()) {
    switch (Prompts().Question(tr("Projectfile not saved. Save now?"),
                               {TPromptButton::Yes, TPromptButton::No, TPromptButton::Cancel}, TPromptKind::Warning)) {
    case TPromptButton::Yes:
      FileSave();
      // A save that did not happen (dialog cancelled, file refused) must not
      // let the unsaved project go.
      allowed = FProject.IsSaved();
      break;
    case TPromptButton::No:
      break;
    default:
      allowed = false;
      break;
    }
  }
  if (allowed)
    CloseChildWindows();
  return allowed;
}

void TMainForm::CloseChildWindows()
{
  for (QMdiSubWindow *child : FMdi->subWindowList()) {
    if (!child->isVisible())
      continue;
    try {
      child->close();
    } catch (...) {
      // A child that fails to close must not keep the others open.
    }
  }
}

// --- caption, state display ---------------------------------------------------------

void TMainForm::UpdateCaption()
{
  QString caption = MainTitle();
  if (!FProject.Name().isEmpty())
    caption += QStringLiteral(" - ") + FProject.Name();
  if (!FProject.Filename().isEmpty())
    caption += QStringLiteral(" - [") + QFileInfo(FProject.Filename()).fileName() + QLatin1Char(']');
  if (FProject.IsReadOnly())
    caption += tr(" (write protected) ");
  QApplication::setApplicationDisplayName(QString());
  setWindowTitle(caption);
  NeverTranslate(this);
}

void TMainForm::SetConnected(bool connected)
{
  if (connected == FConnected && FConnectedInitialised)
    return;
  FConnectedInitialised = true;
  FConnected = connected;
  FStatusBar->ConnectedImg()->setVisible(connected);
  FStatusBar->DisConnectedImg()->setVisible(!connected);
  FStatusBar->update();
}

void TMainForm::ComPortStateChange()
{
  FStatusBar->ModemImg()->setVisible(FEngine.ModemPresent());
  FStatusBar->ComPortImg()->setVisible(!FEngine.ModemPresent());
  const QString port = FEngine.ComName().isEmpty() ? QStringLiteral("COM") : FEngine.ComName();
  FStatusBar->SetPanelText(9, FEngine.PortOpen() ? tr("%1: %2 Baud").arg(port).arg(FEngine.Baud())
                                                 : tr("%1 closed").arg(port));
  const bool usable = !FEngine.IsOffline();
  SetConnected(usable);
  if (!FClosing)
    UpdateTerminalActions();

  if (FTbConnected) {
    if (FEngine.WorkOffline()) {
      FTbConnected->setText(tr("COM closed"));
      FTbConnected->setStyleSheet(QStringLiteral("QToolButton { background: #C6D3EF; padding: 2px 8px; }"));
      FTbConnected->setEnabled(true);
    } else {
      FTbConnected->setText(tr("Connected"));
      FTbConnected->setStyleSheet(usable ? QStringLiteral("QToolButton { background: lime; padding: 2px 8px; }")
                                         : QStringLiteral("QToolButton { padding: 2px 8px; }"));
      FTbConnected->setEnabled(usable);
    }
  }

  TParameters &parameters = FContext.Parameters();
  const TCommunicationState state = FEngine.State();
  if (!usable && FParametersValid && state != csShutdown) {
    parameters.Reset(TParameters::UnknownValue);
    ShowDeviceState(QStringLiteral("-"));
  }
  switch (state) {
  case csOffline:
    ShowDeviceState(QStringLiteral("---"));
    parameters.Reset(-1);
    FParametersValid = true;
    break;
  case csConnected:
  case csCommunication:
  case csSpecialAction:
    ShowDeviceState(FEngine.ZEMOInfo()->SeriesCode() != bdUnknown ? tr("Connected") : QStringLiteral("--"));
    break;
  case csTerminal:
    ShowDeviceState(tr("Terminal"));
    parameters.Reset(TParameters::UnknownValue);
    break;
  case csFirmware:
    ShowDeviceState(tr("Firmware"));
    parameters.Reset(TParameters::UnknownValue);
    break;
  case csBinaryTransmit:
    ShowDeviceState(tr("Binary"));
    parameters.Reset(TParameters::UnknownValue);
    break;
  case csPeriodical:
    ShowDeviceState(tr("Scope"));
    break;
  case csNewDevice:
    ShowDeviceState(tr("Connected"));
    FParametersValid = true;
    break;
  default:
    ShowDeviceState(QStringLiteral("---"));
    FParametersValid = false;
    break;
  }
}

void TMainForm::ShowDeviceState(const QString &text)
{
  if (text == QLatin1String("---")) {
    FStatusBar->SetPanelText(8, text);
    FStatusBar->SetPanelText(7, QStringLiteral(" "));
    for (int panel : {1, 2, 4, 5, 6})
      FStatusBar->SetPanelText(panel, QString());
    FStatusBar->ProjectImg()->hide();
    FStatusBar->ResourceImg()->hide();
    FDeviceReport.clear();
  } else {
    const TZEMOInfo &info = *FEngine.ZEMOInfo();
    const TPLCInfo &plc = *info.PLCInfo();
    const QString six(6, QLatin1Char(' '));
    FStatusBar->SetPanelText(8, text);
    FStatusBar->SetPanelText(7, QStringLiteral(" "));
    FStatusBar->SetPanelText(1, six + info.DokuManName());
    FStatusBar->SetPanelText(2, tr("OS: ") + ShortDate(info.GeneratedDate()));
    FStatusBar->SetPanelText(4, six + plc.Project());
    FStatusBar->SetPanelText(5, six + plc.Resource());
    FStatusBar->SetPanelText(6, tr("PLC: ") + ShortDate(plc.CreationDate()));
    FStatusBar->ProjectImg()->show();
    FStatusBar->ResourceImg()->show();
    FDeviceReport = QStringLiteral("device            : ") + info.DokuManName() +
                    QStringLiteral("\r\nfirmware date     : ") + LongDateTime(info.GeneratedDate()) +
                    QStringLiteral("\r\nfirmware download : ") + LongDateTime(info.DownloadDate()) +
                    QStringLiteral("\r\nmanufacture date  : ") + ShortDate(info.ManufactDate()) +
                    QStringLiteral("\r\nserial no         : ") + QString::number(info.SerialNo()) +
                    QStringLiteral("\r\nproject           : ") + plc.Project() +
                    QStringLiteral("\r\nresource          : ") + plc.Resource() +
                    QStringLiteral("\r\nplc date          : ") + LongDateTime(plc.CreationDate()) +
                    QStringLiteral("\r\n") +
                    QStringLiteral("\r\nport info         : ") + FStatusBar->PanelText(9) +
                    QStringLiteral("\r\nstate info        : ") + text;
  }
  TCrashHandler::RefreshSnapshot();
}

void TMainForm::ZEMOInfoChange()
{
  FEngine.FileLog(QStringLiteral("ZEMOInfoChange"));
  // The device state panels follow the information as it arrives.
  if (FEngine.State() == csConnected || FEngine.State() == csCommunication || FEngine.State() == csNewDevice)
    ShowDeviceState(FEngine.ZEMOInfo()->SeriesCode() != bdUnknown ? tr("Connected") : QStringLiteral("--"));
  if (FVisibleAlerts > 0 || FClosing || (FWizard && FWizard->isVisible()))
    return;
  if (!FShown) {
    FDeviceChangedBeforeShown = true;
    return;
  }
  const TZEMOInfo &live = *FEngine.ZEMOInfo();
  // Nothing known yet about the attached controller: nothing to compare.
  if (live.SeriesCode() == bdUnknown)
    return;
  if (FProject.ZEMO().Series() == live.Series() && FProject.ZEMO().Extensions() == live.Extensions())
    return;
  ShowDesktopAlert();
}

void TMainForm::ShowDesktopAlert()
{
  if (!FDesktopAlert) {
    FDesktopAlert = new TqxDesktopAlert(nullptr);
    connect(FDesktopAlert, &TqxDesktopAlert::MessageClicked, this, [this] { FileNew(true); });
    connect(FDesktopAlert, &TqxDesktopAlert::Closed, this, [this] { FVisibleAlerts = qMax(0, FVisibleAlerts - 1); });
  }
  ++FVisibleAlerts;
  FDesktopAlert->Execute(tr("A different ZEMO was detected."),
                         tr("The extension does not match to the current projectfile, you should start the new "
                            "project wizard now (e.g. by clicking this text)."),
                         FContext.Params().Duration() * 1000);
}

void TMainForm::UpdateEmergencyBadge()
{
  if (!FErrors)
    FErrors = new TErrors(style()->standardIcon(QStyle::SP_MessageBoxCritical).pixmap(24, 24), this);
  const TDigitalInput *input = FContext.Parameters().EmergencyInput();
  const bool on = input && input->Value();
  if (on && isVisible()) {
    FErrors->show();
    PositionBadge();
  } else {
    FErrors->hide();
  }
}

void TMainForm::PositionBadge()
{
  if (!FErrors || !FErrors->isVisible())
    return;
  const QRect area(FMdi->mapToGlobal(QPoint(0, 0)), FMdi->size());
  FErrors->PlaceAt(area, frameGeometry().top());
}

void TMainForm::PaintBackground(bool force)
{
  const bool wallpaper = FContext.Params().Wallpaper();
  if (!force && FWallpaperComposed && wallpaper == FWallpaper)
    return;
  if (FClosing)
    return;
  FWallpaper = wallpaper;
  FWallpaperComposed = true;
  if (!wallpaper) {
    FMdi->setBackground(palette().brush(QPalette::Dark));
    return;
  }
  if (FBackground.isNull() || FBackground.width() == 0)
    return;
  const QSize area = FMdi->viewport()->size();
  const int w = qMax(1, area.width());
  const int h = qMax(1, area.height());
  QPixmap picture = FBackground.scaledToWidth(w, Qt::SmoothTransformation);
  if (picture.height() < h - FLogo.height())
    picture = FBackground.scaledToHeight(qMax(1, h - FLogo.height()), Qt::SmoothTransformation);
  QPixmap composed(w, h);
  composed.fill(palette().color(QPalette::Dark));
  QPainter painter(&composed);
  painter.drawPixmap(0, 0, picture);
  if (!FLogo.isNull())
    painter.drawPixmap(w - FLogo.width(), h - FLogo.height(), FLogo);
  painter.end();
  FMdi->setBackground(QBrush(composed));
  PositionBadge();
}

void TMainForm::moveEvent(QMoveEvent *event)
{
  TGTMainWindow::moveEvent(event);
  PositionBadge();
}

void TMainForm::resizeEvent(QResizeEvent *event)
{
  TGTMainWindow::resizeEvent(event);
  PositionBadge();
}

bool TMainForm::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FMdi->viewport() && event->type() == QEvent::Resize && FShown)
    PaintBackground(true);
  return TGTMainWindow::eventFilter(watched, event);
}

void TMainForm::keyPressEvent(QKeyEvent *event)
{
  TGTMainWindow::keyPressEvent(event);
}

void TMainForm::ShowHint()
{
  if (FClosing)
    return;
  QWidget *focused = QApplication::focusWidget();
  if (!focused)
    return;
  if (FCommErrorStats.isActive())
    FStatusBar->SetPanelText(0, FEngine.ComErrorsText());
  else
    FStatusBar->SetPanelText(0, focused->toolTip());
}

void TMainForm::ShowStatistics()
{
  FStatusBar->SetPanelText(0, FEngine.ComErrorsText());
}

void TMainForm::UpdateWorkOffline()
{
  QAction *offline = Action(QStringLiteral("AcWorkOffline"));
  QSignalBlocker block(offline);
  offline->setChecked(FEngine.WorkOffline());
}

// --- enabling ------------------------------------------------------------------------

void TMainForm::EnableProjectActions(bool enabled)
{
  FProjectActionsEnabled = enabled;
  for (QAction *action : std::as_const(FActions))
    if (!FTerminalActions.contains(action) && action->objectName() != QLatin1String("AcWorkOffline"))
      SetActionEnabled(action, enabled);
  for (const char *name : {"AcToolsOptions", "AcToolsFirmware", "AcFileExit", "AcFileNew", "AcFileOpen", "AcHelpAbout",
                           "AcHelpSendInfo", "AcTerminalOpenControl"})
    SetActionEnabled(Action(QLatin1String(name)), true);
  if (DeveloperAccount())
    SetActionEnabled(Action(QStringLiteral("AcToolsPinEditor")), true);
  SetActionEnabled(Action(QStringLiteral("AcFileSave")), enabled && !FProject.IsSaved());
  UpdateTerminalActions();
}

void TMainForm::UpdateTerminalActions()
{
  const bool online = !FEngine.WorkOffline() && !FEngine.IsOffline();
  for (QAction *action : std::as_const(FTerminalActions))
    SetActionEnabled(action, online);
  SetActionEnabled(Action(QStringLiteral("AcTerminalParamImport")), FEngine.WorkOffline());
  SetActionEnabled(Action(QStringLiteral("AcTerminalParamExport")), FEngine.WorkOffline());
  UpdateWorkOffline();
}

void TMainForm::SavedChanged(bool saved)
{
  SetActionEnabled(Action(QStringLiteral("AcFileSave")), !saved);
}

bool TMainForm::BinaryTransferPossible() const
{
  return DateValueToDateTime(FEngine.ZEMOInfo()->GeneratedDate()).date() >= SaveEEWordsSince();
}

QString TMainForm::FirmwareTooOldText() const
{
  return tr("Binary parameter transfer not possible\r\nFirmware too old!\r\nPlease update firmware on ZEMO.\r\n"
            "Continuing with txt-file format...");
}

IUserPrompts &TMainForm::Prompts()
{
  return FPromptsOverride ? *FPromptsOverride : FContext.Prompts();
}

// --- file dialogs --------------------------------------------------------------------

TFileDialogService &TMainForm::Dialogs()
{
  return FContext.FileDialogs();
}

// --- project commands -------------------------------------------------------------------

TNewProjectWizard *TMainForm::Wizard()
{
  if (!FWizard)
    FWizard = new TNewProjectWizard(FEngine, FContext.Configuration(), this);
  return FWizard;
}

void TMainForm::FileNew(bool fromAlert)
{
  if (fromAlert && FDesktopAlert)
    FDesktopAlert->close();
  if (!CloseQuery())
    return;
  TNewProjectWizard *wizard = Wizard();
  wizard->setFont(font());
  const bool ok = FWizardHook ? FWizardHook(*wizard) : wizard->exec() == QDialog::Accepted;
  if (!ok)
    return;
  // The project is cleared by taking the new controller; name and
  // description survive that, so they may come first.
  FProject.SetName(wizard->ProjectName());
  FProject.SetDescription(wizard->ProjectDescription());
  FProject.SetZEMO(wizard->ZEMOInfo());
  FProject.MarkSaved();
  UpdateCaption();
  EnableProjectActions(true);
  SavedChanged(FProject.IsSaved());
}

void TMainForm::FileOpen()
{
  const QString file = Dialogs().Ask(TFileDialog::ProjectOpen);
  if (!file.isEmpty())
    OpenProject(file);
}

bool TMainForm::OpenProject(const QString &fileName)
{
  const bool exists = QFileInfo(fileName).isFile();
  bool opened = false;
  if (exists && TProject::IsProjectFile(fileName)) {
    if (!CloseQuery())
      return false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      opened = FProject.LoadFromFile(fileName);
    } catch (...) {
      opened = false;
    }
    QApplication::restoreOverrideCursor();
    if (opened) {
      Dialogs().SetLastFolder(QFileInfo(fileName).absolutePath());
      // Loading a project never raises the device check.
      TZEMOInfo *live = FEngine.ZEMOInfo();
      FAssigningProjectInfo = true;
      live->Assign(FProject.ZEMO());
      FAssigningProjectInfo = false;
      if (FConnected)
        FEngine.DetectNewZEMO();
      FRecent->Add(fileName);
      UpdateCaption();
      EnableProjectActions(true);
      FProject.MarkSaved();
      SavedChanged(true);
    }
  }
  if (!opened) {
    Prompts().Warning(exists ? tr("File is not project file: %1").arg(fileName) : tr("File not available: %1").arg(fileName));
    FRecent->Remove(fileName);
  }
  return opened;
}

void TMainForm::FileSave()
{
  if (FProject.Filename().trimmed().isEmpty() || FProject.IsReadOnly()) {
    FileSaveAs();
    return;
  }
  bool saved = false;
  try {
    saved = FProject.SaveToFile(FProject.Filename());
  } catch (const std::exception &error) {
    Prompts().Warning(QString::fromLocal8Bit(error.what()));
  }
  if (!saved)
    return;
  FRecent->Add(FProject.Filename());
  UpdateCaption();
}

QString TMainForm::SaveAsProposal() const
{
  QString base;
  if (!FProject.Filename().isEmpty()) {
    const QFileInfo info(FProject.Filename());
    base = QDir(info.absolutePath()).filePath(info.completeBaseName());
  } else if (!FProject.Name().isEmpty()) {
    base = QDir(FContext.FileDialogs().LastFolder()).filePath(FProject.Name());
  } else {
    base = QDir(FContext.FileDialogs().LastFolder()).filePath(QStringLiteral("ZEMO Project"));
  }
  const QString ext = QStringLiteral(".qxv");
  QString proposal = base + ext;
  for (int n = 1; QFileInfo::exists(proposal); ++n)
    proposal = base + QLatin1Char(' ') + QString::number(n) + ext;
  return proposal;
}

void TMainForm::FileSaveAs()
{
  const QString file = Dialogs().Ask(TFileDialog::ProjectSave, SaveAsProposal());
  if (file.isEmpty())
    return;
  try {
    FProject.SaveToFile(file);
  } catch (const std::exception &error) {
    Prompts().Warning(QString::fromLocal8Bit(error.what()));
  }
  if (!FProject.Filename().isEmpty()) {
    FRecent->Add(FProject.Filename());
    UpdateCaption();
  }
}

void TMainForm::ImportParameterFile()
{
  const QString file = Dialogs().Ask(Dialogs().ImportDialog());
  if (file.isEmpty() || !QFileInfo(file).isFile())
    return;
  try {
    FContext.Parameters().LoadFromFile(file);
  } catch (const std::exception &) {
    Prompts().Warning(tr("Not parameter file: %1\r\nReset to default!").arg(file));
  }
  Dialogs().SetLastFolder(QFileInfo(file).absolutePath());
  FTextFileName = file;
}

QString TMainForm::AskExportFile()
{
  QString proposal = FTextFileName;
  if (!proposal.isEmpty()) {
    const QFileInfo info(proposal);
    proposal = QDir(info.absolutePath()).filePath(info.completeBaseName() + QLatin1Char('.') +
                                                  TFileDialogs::Describe(TFileDialog::ParameterSave).DefaultSuffix);
  }
  const QString file = Dialogs().Ask(TFileDialog::ParameterSave, proposal);
  // The dialog keeps its name after Cancel: the proposal.
  const QString name = file.isEmpty() ? proposal : file;
  if (!name.isEmpty()) {
    Dialogs().SetLastFolder(QFileInfo(name).absolutePath());
    FTextFileName = name;
  }
  return file;
}

void TMainForm::ExportParameterFile()
{
  const QString file = AskExportFile();
  if (file.isEmpty())
    return;
  try {
    FContext.Parameters().SaveToFile(file);
  } catch (const std::exception &error) {
    Prompts().Warning(QString::fromLocal8Bit(error.what()));
  }
}

void TMainForm::MakeParamTestFile()
{
  const QString file = AskExportFile();
  if (!file.isEmpty())
    FContext.Parameters().MakeTestFile(file);
}

void TMainForm::UploadParameters()
{
  const bool binary = BinaryTransferPossible();
  if (!binary)
    Prompts().Warning(FirmwareTooOldText());
  const QString file = Dialogs().Ask(binary ? TFileDialog::UploadOpen : TFileDialog::TextOpen);
  Dialogs().UploadAsked();
  if (file.isEmpty() || !QFileInfo(file).isFile())
    return;
  if (QFileInfo(file).suffix().toLower() == QLatin1String("txt")) {
    Dialogs().SetLastFolder(QFileInfo(file).absolutePath());
    FEngine.SaveParamsText(file);
  } else {
    FEngine.TransmitParamBinary(file);
  }
}

void TMainForm::DownloadParameters(bool text)
{
  if (!text && !BinaryTransferPossible()) {
    Prompts().Warning(FirmwareTooOldText());
    text = true;
  }
  const TZEMOInfo &info = *FEngine.ZEMOInfo();
  const QString suffix = text ? QStringLiteral("txt") : QStringLiteral("qxf");
  const QString proposal = QDir(Dialogs().LastFolder()).filePath(TFileDialogs::ParameterProposal(info, suffix));
  const QString file = Dialogs().Ask(text ? TFileDialog::TextSave : TFileDialog::TransferSave, proposal);
  if (file.isEmpty())
    return;
  if (text)
    FEngine.LoadParamsText(file);
  else
    FEngine.ReceiveParamBinary(file);
}

void TMainForm::TransmitPLCProgram()
{
  const QString file = Dialogs().Ask(TFileDialog::TransferOpen);
  if (!file.isEmpty() && QFileInfo(file).isFile())
    FEngine.TransmitPLCBinary(file);
}

void TMainForm::ReceivePLCProgram()
{
  const QString proposal = QDir(Dialogs().LastFolder()).filePath(TFileDialogs::ProgramProposal(*FEngine.ZEMOInfo()));
  const QString file = Dialogs().Ask(TFileDialog::TransferSave, proposal);
  if (!file.isEmpty())
    FEngine.ReceivePLCBinary(file);
}

// --- command line ------------------------------------------------------------------------

void TMainForm::HandleCommandLine(const QStringList &args, const QString &workingDir, bool handedOver)
{
  const TCommandLineAction action = ParseCommandLine(args, workingDir);
  switch (action.Kind) {
  case TCommandLineAction::caOpenProject:
    if (handedOver) {
      // OpenProject asks about unsaved changes itself before it replaces
      // the project.
      raise();
      activateWindow();
    }
    OpenProject(action.FileName);
    return;
  case TCommandLineAction::caFirmwareUpload:
    // Without the firmware upload wizard the request is only logged; the rule still
    // ends the handling (no last project is re-opened).
    if (handedOver && !CloseQuery())
      return;
    FEngine.FileLog(QStringLiteral("Firmware upload requested"), action.FileName);
    return;
  case TCommandLineAction::caNone:
    break;
  }
  if (handedOver)
    return;
  if (FContext.Params().StartLastOpened() && !FRecent->Files().isEmpty() && QFileInfo(FRecent->Files().constFirst()).isFile())
    OpenProject(FRecent->Files().constFirst());
}

// --- window list, edit commands, drops ------------------------------------------------------

void TMainForm::RebuildWindowList()
{
  for (QAction *action : FWindowMenu->actions())
    if (action->data().toInt() < -99)
      delete action;
  const QList<QMdiSubWindow *> children = FMdi->subWindowList();
  for (int i = 0; i < children.size(); ++i) {
    QMdiSubWindow *child = children.at(i);
    QAction *item = FWindowMenu->addAction(QStringLiteral("%1. %2").arg(i + 1).arg(child->windowTitle()));
    item->setObjectName(QStringLiteral("MDIChild_%1").arg(i));
    item->setData(-(i + 100));
    item->setCheckable(true);
    item->setChecked(child == FMdi->activeSubWindow());
    NeverTranslate(item);
    connect(item, &QAction::triggered, this, [this, child] {
      child->showNormal();
      FMdi->setActiveSubWindow(child);
    });
  }
}

void TMainForm::TileChildren(Qt::Orientation orientation)
{
  QList<QMdiSubWindow *> children;
  for (QMdiSubWindow *child : FMdi->subWindowList())
    if (child->isVisible() && !child->isMinimized())
      children << child;
  if (children.isEmpty())
    return;
  const QList<QMdiSubWindow *> icons = MinimizedChildren();
  // Icons keep their row at the bottom; the others share what is above it.
  const int iconRow = icons.isEmpty() ? 0 : icons.constFirst()->height();
  const QRect area(QPoint(0, 0), FMdi->viewport()->size() - QSize(0, iconRow));
  const int n = int(children.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow *child = children.at(i);
    if (child->isMaximized())
      child->showNormal();
    // Vertical tiling puts the windows side by side (vertical borders
    // between them), horizontal tiling stacks them.
    QRect cell;
    if (orientation == Qt::Vertical) {
      const int left = area.width() * i / n;
      cell = QRect(left, 0, area.width() * (i + 1) / n - left, area.height());
    } else {
      const int top = area.height() * i / n;
      cell = QRect(0, top, area.width(), area.height() * (i + 1) / n - top);
    }
    child->setGeometry(cell);
  }
}

QList<QMdiSubWindow *> TMainForm::MinimizedChildren() const
{
  QList<QMdiSubWindow *> icons;
  for (QMdiSubWindow *child : FMdi->subWindowList())
    if (child->isVisible() && child->isMinimized())
      icons << child;
  return icons;
}

void TMainForm::ArrangeIcons()
{
  // Minimised windows in a row along the bottom, left to right, wrapping
  // upwards when the row is full; the others stay where they are.
  const QSize area = FMdi->viewport()->size();
  int x = 0;
  int rowBottom = area.height();
  for (QMdiSubWindow *icon : MinimizedChildren()) {
    const QSize size = icon->size();
    if (x > 0 && x + size.width() > area.width()) {
      x = 0;
      rowBottom -= size.height();
    }
    icon->move(x, rowBottom - size.height());
    x += size.width();
  }
}

void TMainForm::EditCommand(int which)
{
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
  if (event->mimeData()->hasUrls())
    event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent *event)
{
  const QList<QUrl> urls = event->mimeData()->urls();
  if (!urls.isEmpty() && urls.constFirst().isLocalFile()) {
    event->acceptProposedAction();
    OpenProject(urls.constFirst().toLocalFile());
  }
}

void TMainForm::LanguageChange()
{
  TGTMainWindow::LanguageChange();
  UpdateCaption();
  ComPortStateChange();
}
