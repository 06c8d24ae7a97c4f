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
class QLabel;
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
  enum TPage { PageIntro, PageLoader, PageImage, PageUpload, PageFinish };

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

  QLineEdit *FLoaderEdit = nullptr;
  QLabel *FLoaderInfo = nullptr, *FLoaderDate = nullptr, *FLoaderSize = nullptr;
  QLineEdit *FImageEdit = nullptr;
  QLabel *FImageInfo = nullptr, *FImageDate = nullptr, *FImageRows = nullptr, *FImageLanguage = nullptr;
  QLabel *FUploadInfo = nullptr, *FProgressText = nullptr;
  QTreeWidget *FProperties = nullptr;
  QProgressBar *FProgress = nullptr;
  QLabel *FResultText = nullptr;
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
