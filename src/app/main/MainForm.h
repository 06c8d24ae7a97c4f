#pragma once
// The main window of ZemoVT: an MDI parent with the menu, tool bars and
// status bar, the display of the link and controller state, the device
// check, the project commands and the recent-projects list.

#include "app/GTForm.h"
#include "app/main/DesktopAlert.h"
#include "app/main/FileDialogs.h"
#include "app/main/MainActions.h"
#include "app/main/NewProjectWizard.h"
#include "comm/CommunicationState.h"

#include <QHash>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;
class QToolButton;
class IUserPrompts;
class TCommunication;
class TErrors;
class TMainContext;
class TNewProjectWizard;
class TProject;
class TRecentFiles;
class TqxDesktopAlert;
class TqxStatusBar;
class TStatusPresenter;
class TWindowManager;

class TMainForm : public TGTMainWindow {
  Q_OBJECT
public:
  // Asked instead of running the wizard modally (tests): true for OK.
  using TWizardHook = std::function<bool(TNewProjectWizard &wizard)>;

  explicit TMainForm(TMainContext &context, QWidget *parent = nullptr);
  ~TMainForm() override;

  static QString MainTitle() { return QStringLiteral("QUOR ZEMO VT"); }

  // --- state display ------------------------------------------------------------
  void UpdateCaption();
  TStatusPresenter &StatusPresenter() { return *FStatus; }
  void PaintBackground(bool force);
  bool ParametersValid() const { return FParametersValid; }
  TqxStatusBar *Status() const { return FStatusBar; }
  TqxDesktopAlert *DesktopAlert() const { return FDesktopAlert; }
  TErrors *EmergencyBadge() const { return FErrors; }
  void UpdateEmergencyBadge();

  // --- commands ---------------------------------------------------------------------
  QAction *Action(TMainAction id) const { return FActions->Action(id); }
  // A project was made or opened: the project commands become usable.
  void EnableProjectActions(bool enabled);
  // Applies the commands' enabled rules to the present state.
  void UpdateActions();

  bool OpenProject(const QString &fileName);
  // True when the project may be replaced or the program may end.
  bool CloseQuery();
  void CloseChildWindows();
  void FileNew(bool fromAlert = false);
  void FileOpen();
  void FileSave();
  void FileSaveAs();
  void ImportParameterFile();
  void ExportParameterFile();
  void MakeParamTestFile();
  // The online transfers: parameters PC -> controller, controller -> PC
  // (text: always as text; otherwise binary where the firmware takes it),
  // and the PLC program both ways.
  void UploadParameters();
  void DownloadParameters(bool text);
  void TransmitPLCProgram();
  void ReceivePLCProgram();
  // The name Save as proposes.
  QString SaveAsProposal() const;

  // At start (handedOver false) and from a second start (true).
  void HandleCommandLine(const QStringList &args, const QString &workingDir, bool handedOver);

  TRecentFiles &Recent() { return *FRecent; }
  QMenu *RecentMenu() const { return FRecentMenu; }
  QMenu *WindowMenu() const { return FWindowMenu; }
  TWindowManager &Windows() { return *FWindows; }
  QMdiArea *MdiArea() const { return FMdi; }
  TNewProjectWizard *Wizard();

  void SetPrompts(IUserPrompts *prompts) { FPromptsOverride = prompts; }
  void SetWizardHook(TWizardHook hook) { FWizardHook = std::move(hook); }

  void LanguageChange() override;

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

private:
  class TBadgeLink;

  void ConnectActions();
  void ShowAbout();
  // Place, size and maximised state from the settings, and back at close.
  void RestorePlacement();
  void StorePlacement();
  void FirstShow();
  bool DeveloperAccount() const;
  IUserPrompts &Prompts();
  // Firmware from the day the framed EEPROM save came takes binary transfers.
  bool BinaryTransferPossible() const;
  QString FirmwareTooOldText() const;
  TFileDialogService &Dialogs();
  // Export and the test file: the dialog proposes the last parameter file
  // with the export extension; afterwards, also after Cancel, the last-used
  // folder is the folder of the dialog's name.
  QString AskExportFile();

  // Status display, commands and values after a change of the link.
  void ShowLinkState();
  // Commands and values follow the link: values are unknown while the
  // controller cannot deliver them.
  void FollowLinkState();
  // A controller other than the project's raises the desktop alert.
  void DeviceCheck();
  void ShowDesktopAlert();
  void PositionBadge();
  void EditCommand(int which);

  TMainContext &FContext;
  TCommunication &FEngine;
  TProject &FProject;
  IUserPrompts *FPromptsOverride = nullptr;
  TWizardHook FWizardHook;

  QMdiArea *FMdi;
  TqxStatusBar *FStatusBar;
  std::unique_ptr<TMainActions> FActions;
  QMenu *FRecentMenu = nullptr;
  QMenu *FWindowMenu = nullptr;
  TWindowManager *FWindows = nullptr;
  std::unique_ptr<TStatusPresenter> FStatus;
  QPointer<TNewProjectWizard> FWizard;
  QPointer<TqxDesktopAlert> FDesktopAlert;
  QPointer<TErrors> FErrors;
  std::unique_ptr<TBadgeLink> FBadgeLink;

  TRecentFiles *FRecent = nullptr;
  // The parameter file last imported or exported: the export's proposal.
  QString FTextFileName;
  QPixmap FBackground;
  QPixmap FLogo;

  bool FWallpaper = false;
  bool FWallpaperComposed = false;
  bool FShown = false;
  bool FDeviceChangedBeforeShown = false;
  bool FClosing = false;
  bool FParametersValid = false;
  bool FProjectOpen = false;
  bool FDeveloper = false;
  int FVisibleAlerts = 0;
};
