#pragma once
// The main window of ZemoVT: an MDI parent with the menu, tool bars and
// status bar. It puts together the parts that do the work (commands, child
// windows, status display, recent projects) and keeps what concerns the
// window itself: caption, placement, background, the device check with its
// desktop alert, and the emergency badge.

#include "app/GTForm.h"
#include "app/main/MainActions.h"
#include "app/main/NewProjectWizard.h"
#include "app/main/ProjectCommands.h"
#include "app/main/WindowManager.h"
#include "widgets/HelpWindow.h"

#include <QPointer>

#include <functional>
#include <memory>

class QAction;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class TCommunication;
class TDeviceCheck;
class TEmergencyBadge;
class TErrors;
class TLanguageBar;
class TMainContext;
class TNewProjectWizard;
class TProject;
class TRecentFiles;
class TPlcCommands;
class TReportCommands;
class TStatusPresenter;
class TTransferCommands;
class TWallpaper;
class TWindowManager;
class TqxDesktopAlert;
class TqxStatusBar;

class TCommWindow;
class TDialDialog;
class TCommissioningCommands;
class TFirmwareWizard;
class TWebUpdateCommand;
class TOptionsPage;
class TProjectProperties;

class TMainForm : public TGTMainWindow, private IProjectView {
  Q_OBJECT
public:
  // Asked instead of running the wizard modally (tests): true for OK.
  using TWizardHook = std::function<bool(TNewProjectWizard &wizard)>;

  explicit TMainForm(TMainContext &context, QWidget *parent = nullptr);
  ~TMainForm() override;

  static QString MainTitle() { return QStringLiteral("QUOR ZEMO VT"); }

  QAction *Action(TMainAction id) const { return FActions->Action(id); }
  TProjectCommands &Projects() { return *FProjects; }
  TTransferCommands &Transfers() { return *FTransfers; }
  TReportCommands &Reports() { return *FReports; }
  TPlcCommands &Plc() { return *FPlc; }
  TCommissioningCommands &Commissioning() { return *FCommissioning; }
  TWindowManager &Windows() { return *FWindows; }
  TLanguageBar *LanguageBar() const { return FLanguageBar; }
  TRecentFiles &Recent() { return *FRecent; }
  TStatusPresenter &StatusPresenter() { return *FStatus; }

  // A project was made or opened: the project commands become usable.
  void EnableProjectActions(bool enabled);
  // Applies the commands' enabled rules to the present state.
  void UpdateActions();
  void UpdateCaption();
  void PaintBackground(bool force);
  void UpdateEmergencyBadge();
  // The values shown are the controller's (or the offline defaults).
  bool ParametersValid() const;

  TqxStatusBar *Status() const { return FStatusBar; }
  TqxDesktopAlert *DesktopAlert() const;
  TErrors *EmergencyBadge() const;
  QMenu *RecentMenu() const { return FRecentMenu; }
  QMenu *WindowMenu() const { return FWindowMenu; }
  QMdiArea *MdiArea() const { return FMdi; }
  TNewProjectWizard *Wizard();
  void SetWizardHook(TWizardHook hook) { FWizardHook = std::move(hook); }

  void LanguageChange() override;

  // A new view window of that kind ("TViewPins", "TViewTermChannels"),
  // unless too many windows are open already; null then.
  QMdiSubWindow *OpenView(TChildWindow kind);
  static constexpr int MaxChildWindows = 10;

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void moveEvent(QMoveEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void dragEnterEvent(QDragEnterEvent *event) override;
  void dropEvent(QDropEvent *event) override;

public:
  // The firmware upload wizard (one at a time); `commandLineImage` starts it
  // at the upload page and ends the program when it closes.
  TFirmwareWizard *FirmwareWizard(const QString &commandLineImage = QString(), bool automatic = false);
  // The communication window (made at its first use, then shown and hidden).
  TCommWindow *CommWindow();
  // The manual at the page of the control that has the focus (F1), or at
  // the page given; the help window is made at its first use.
  THelpWindow *ShowHelp(const QString &page = QString());
  THelpWindow *HelpWindow() const { return FHelp; }
  TWebUpdateCommand &WebUpdate() { return *FWebUpdate; }
  // Shows the dial dialog (made on first use).
  TDialDialog *DialDialog();
  // The options and project properties dialogs: made at their first use,
  // then filled and shown again at each command; null before.
  TOptionsPage *Options() const;
  TProjectProperties *PropertiesDialog() const;
  void ShowOptions();
  void ShowProjectProperties();
  // The settings' standard font for the window and every child window.
  void ApplyStdFont();

private:
  // IProjectView
  const TNewProjectWizard *AskNewProject() override;
  void ProjectOpened() override;
  void ProjectCreated() override;
  void ProjectSaved() override;
  void StoreViews() override;
  void RestoreViews() override;
  void CloseChildWindows() override;
  void BringToFront() override;
  void TakingOverController(bool active) override;
  void UploadFirmware(const QString &imageFile) override { FirmwareWizard(imageFile); }
  bool Connected() const override;
  bool ReadyToClose(const std::function<void()> &retry) override;

  void ConnectActions();
  void ShowAbout();
  bool DeveloperAccount() const;
  void FirstShow();
  // Place, size and maximised state from the settings, and back at close.
  void RestorePlacement();
  void StorePlacement();
  // Status display, commands and values after a change of the link.
  void ShowLinkState();
  // Commands and values follow the link: values are unknown while the
  // controller cannot deliver them.
  void FollowLinkState();
  void EditCommand(int which);
  void RegisterViews();
  void OptionsApplied(bool wallpaperChanged);
  void ProjectPropertiesApplied();
  // In demo mode without a project to re-open: a project for the simulated
  // controller once it is detected, with its channels on view.
  void DemoFirstLook();

  TMainContext &FContext;
  TCommunication &FEngine;
  TProject &FProject;
  TWizardHook FWizardHook;

  QMdiArea *FMdi;
  TqxStatusBar *FStatusBar;
  std::unique_ptr<TMainActions> FActions;
  TCommissioningCommands *FCommissioning = nullptr;
  QMenu *FRecentMenu = nullptr;
  QMenu *FWindowMenu = nullptr;
  TWindowManager *FWindows = nullptr;
  TLanguageBar *FLanguageBar = nullptr;
  TRecentFiles *FRecent = nullptr;
  std::unique_ptr<TProjectCommands> FProjects;
  std::unique_ptr<TTransferCommands> FTransfers;
  // Owned by the window (a child object), like the preview it opens.
  TReportCommands *FReports = nullptr;
  TPlcCommands *FPlc = nullptr;
  std::unique_ptr<TStatusPresenter> FStatus;
  QPointer<TNewProjectWizard> FWizard;
  QPointer<TFirmwareWizard> FFirmwareWizard;
  QPointer<TCommWindow> FCommWindow;
  QPointer<THelpWindow> FHelp;
  TWebUpdateCommand *FWebUpdate = nullptr;
  QPointer<TDialDialog> FDialDialog;
  QPointer<TOptionsPage> FOptions;
  QPointer<TProjectProperties> FPropertiesDialog;
  std::unique_ptr<TDeviceCheck> FDeviceCheck;
  std::unique_ptr<TEmergencyBadge> FBadge;
  std::unique_ptr<TWallpaper> FWallpaper;

  bool FShown = false;
  bool FClosing = false;
  bool FProjectOpen = false;
  bool FDeveloper = false;
  bool FDemoFirstLook = false;
};
