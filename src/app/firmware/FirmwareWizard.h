#pragma once
#include "comm/firmware/FirmwareLog.h"
// The firmware upload wizard: checks the loader definition and the firmware
// image, then uploads both through the controller's bootstrap loader. It holds
// the line in firmware mode from its showing until it closes; the wire steps
// run in the engine's firmware job, so the window stays responsive.

#include "comm/firmware/FirmwareChecks.h"
#include "comm/jobs/FirmwareJob.h"

#include <QPointer>
#include <QWizard>

class IUserPrompts;
class QCheckBox;
class QLabel;
class TRestartWatch;
class QLineEdit;
class QProgressBar;
class QTreeWidget;
class TCommunication;
class TProject;

struct TFirmwareWizardSetup {
  TCommunication *Engine = nullptr;
  IUserPrompts *Prompts = nullptr;
  // The project whose remembered file names are used and kept; may be null.
  TProject *Project = nullptr;
  // The "bsl" folder of the program's data folder.
  QString BslFolder;
  // Where the firmware log is kept (the program's data folder); empty: no log.
  QString LogFolder;
  // Where the controller's parameters are saved before an upload (the
  // program's data folder).
  QString BackupFolder;
  // The user-interface language's code ("en", "de", ...).
  QString Language = QStringLiteral("en");
  // A firmware file named on the command line: straight to the upload page.
  QString CommandLineImage;
  // Opened because the controller's firmware is too old for the framed protocol.
  bool Automatic = false;
};

class TFirmwareWizard : public QWizard {
  Q_OBJECT
public:
  // A controller that still runs its firmware is first offered the backup
  // page: its parameters are saved and the link stops before the intro asks
  // the user to switch it off and set the loader jumper.
  enum TPage { PageBackup, PageIntro, PageLoader, PageImage, PageUpload, PageFinish };

  explicit TFirmwareWizard(const TFirmwareWizardSetup &setup, QWidget *parent = nullptr);
  ~TFirmwareWizard() override;

  const TBLoadH &Loader() const { return FLoader; }
  const TProgBsl &Image() const { return FImage; }
  QString LoaderFile() const;
  QString ImageFile() const;
  void SetLoaderFile(const QString &fileName);
  void SetImageFile(const QString &fileName);
  bool LoaderUsable() const { return FLoaderVerdict.Usable; }
  bool ImageUsable() const { return FImageVerdict.Usable; }
  QString InfoText() const;
  QString ResultTitle() const;
  QString ResultText() const;
  bool Uploading() const { return FUploading; }
  bool UploadSucceeded() const { return FSucceeded; }
  TFirmwareJob *Job() const { return FJob; }
  // The controller answered framed requests when the wizard opened: its
  // parameters can be saved first (and firmware mode waits for the upload).
  bool BackupOffered() const { return FBackupOffered; }
  bool BackupChosen() const;
  void SetBackupChosen(bool on);
  // The file the controller's parameters were saved to before the upload.
  QString BackupFile() const { return FBackupFile; }
  // After a finished upload: whether the restarted controller has answered
  // (or the wait for it ended), and whether it runs the file's image.
  bool RestartChecked() const;
  bool RestartMatches() const { return FRestartMatches; }
  // The backup page's Next: saves the parameters (when chosen), then takes
  // the line into firmware mode and moves on to the intro.
  bool LeaveBackupPage();

  // Starts the upload (what Next on the upload page does).
  void StartUpload();

signals:
  // Firmware mode has been entered (the demo mode sets its controller's loader jumper then).
  void FirmwareModeEntered();

protected:
  void showEvent(QShowEvent *event) override;
  void done(int result) override;

private:
  class TCheckPage;
  class TUploadPage;
  class TBackupPage;

  QWizardPage *MakeBackupPage();
  QWizardPage *MakeIntro();
  QWizardPage *MakeLoaderPage();
  QWizardPage *MakeImagePage();
  QWizardPage *MakeUploadPage();
  QWizardPage *MakeFinishPage();
  void CheckLoaderFile();
  void CheckImageFile();
  void EnteringUpload();
  void FillProperties();
  void ShowResult(bool ok, const QString &errorClass, const QString &text);
  void EnterFirmware();
  void SendImage();
  void StartBackup();
  void StopBeforeUpload(const QString &title, const QString &text);
  void RestartEnded(bool answered);
  void WriteLog(const QString &result, double dateAfter);
  static void ShowInfo(QLabel *label, const TFileVerdict &verdict);

  TFirmwareWizardSetup FSetup;
  TBLoadH FLoader;
  TProgBsl FImage;
  TFileVerdict FLoaderVerdict, FImageVerdict;
  QPointer<TFirmwareJob> FJob;
  bool FUploading = false;
  bool FUploaded = false;
  bool FSucceeded = false;
  // The line the firmware log gets for the upload under way.
  TFirmwareLogEntry FLogEntry;
  bool FLeft = false;
  bool FImageSent = false;
  bool FBackupOffered = false;
  bool FLeavingBackup = false;
  bool FBackupPageDone = false;
  QString FBackupFile;
  QPointer<TRestartWatch> FRestart;
  bool FLogPending = false;
  bool FRestartMatches = false;
  QString FUploadText;

  QLineEdit *FLoaderEdit = nullptr;
  QLabel *FLoaderInfo = nullptr, *FLoaderDate = nullptr, *FLoaderSize = nullptr;
  QLineEdit *FImageEdit = nullptr;
  QLabel *FImageInfo = nullptr, *FImageDate = nullptr, *FImageRows = nullptr, *FImageLanguage = nullptr;
  QLabel *FUploadInfo = nullptr, *FProgressText = nullptr;
  QTreeWidget *FProperties = nullptr;
  QProgressBar *FProgress = nullptr;
  QLabel *FResultText = nullptr;
  QCheckBox *FBackupBox = nullptr;
  QLabel *FBackupStatus = nullptr;
  TCheckPage *FLoaderPage = nullptr;
  TCheckPage *FImagePage = nullptr;
  TUploadPage *FUploadPage = nullptr;
  QWizardPage *FFinishPage = nullptr;
};

class TMainContext;

// Opens the wizard on the main window's context (window-modal, without
// waiting for it): the loaders and images come from the "bsl" folder of the
// user's data folder; in demo mode the simulated controller's loader jumper
// is set once firmware mode is entered.
TFirmwareWizard *OpenFirmwareWizard(TMainContext &context, IUserPrompts &prompts, QWidget *parent,
                                    const QString &commandLineImage = QString(), bool automatic = false);
