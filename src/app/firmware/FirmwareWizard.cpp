/*
 * Guides a controller firmware upload across six pages. The constructor chooses the loader and
 * image files. When a backup folder is set and the controller answers framed, it starts on the
 * backup page; otherwise it starts on the intro, and showEvent enters firmware mode at once.
 * EnterFirmware creates the firmware job, whose signals drive progress and results. TUploadPage
 * starts the upload through StartUpload, which needs firmware mode already entered. The job's
 * UploadEnded leads to ShowResult; on success a TRestartWatch ends in RestartEnded, which compares
 * dates and writes the log entry. The flags FUploading, FUploaded, FImageSent, FLeft and
 * FLogPending are shared by these steps and keep each from running twice.
 */
#include "FirmwareWizard.h"

#include "app/AppContext.h"
#include "app/main/DemoLine.h"
#include "app/main/MainContext.h"
#include "comm/Communication.h"
#include "sim/SimController.h"
#include "comm/jobs/FirmwareJob.h"
#include "comm/firmware/FirmwareRestart.h"
#include "model/DateValue.h"
#include "platform/UserPrompts.h"
#include "project/Project.h"

#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {
QString StampText(const QDateTime &stamp)
{
  // An invalid stamp gives empty text, so a missing date shows as a blank label.
  return stamp.isValid() ? QLocale().toString(stamp, QLocale::ShortFormat) : QString();
}

QString MinutesSeconds(qint64 ms)
{
  // Negative times count as zero. Example: 125000 ms gives 125 s, shown as "2:05".
  const qint64 s = qMax<qint64>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

// A file lying in the program's own bsl folder is found there again; the
// project keeps only names from elsewhere.
QString KeptName(const QString &fileName, const QString &bslFolder)
{
  // With no file name, or no bsl folder to compare against, the name is kept unchanged.
  if (fileName.isEmpty() || bslFolder.isEmpty())
    return fileName;
  const QString folder = QDir(bslFolder).absolutePath();
  // The appended '/' stops a sibling folder from matching. With folder /d/bsl, the file
  // /d/bsl/PROG.BSL gives an empty name, while /d/bsl2/PROG.BSL is kept.
  return QFileInfo(fileName).absoluteFilePath().startsWith(folder + QLatin1Char('/')) ? QString() : fileName;
}
} // namespace

// A file page: complete while its file can be used.
class TFirmwareWizard::TCheckPage : public QWizardPage {
public:
  std::function<bool()> Usable;
  // With no Usable function set, the page is never complete, so Next stays disabled.
  bool isComplete() const override { return Usable && Usable(); }
  // Called after each file check so the wizard asks isComplete again and updates Next.
  void Changed() { emit completeChanged(); }
};

// The upload page: Next runs the upload and moves on once it has ended.
class TFirmwareWizard::TUploadPage : public QWizardPage {
public:
  TFirmwareWizard *Wizard = nullptr;
  // The first Next starts the upload and returns false, so the page stays. ShowResult or
  // StopBeforeUpload later sets FUploaded, and the next() that ShowResult calls then passes here.
  bool validatePage() override
  {
    if (Wizard->FUploaded)
      return true;
    if (!Wizard->FUploading)
      Wizard->StartUpload();
    return false;
  }
  // Runs each time the page is entered, so the properties and the date check are refreshed for the
  // files chosen now.
  void initializePage() override { Wizard->EnteringUpload(); }
};

// The backup page: Next saves the parameters and stops the link first.
class TFirmwareWizard::TBackupPage : public QWizardPage {
public:
  TFirmwareWizard *Wizard = nullptr;
  // Returns false until firmware mode is entered and FBackupPageDone is set. The page is then left
  // by the next() in EnterFirmware's Entered handler.
  bool validatePage() override { return Wizard->LeaveBackupPage(); }
};

TFirmwareWizard::TFirmwareWizard(const TFirmwareWizardSetup &setup, QWidget *parent) : QWizard(parent), FSetup(setup)
{
  setWindowTitle(tr("Upload Firmware Wizard"));
  setOption(QWizard::NoBackButtonOnLastPage);
  setOption(QWizard::NoCancelButtonOnLastPage);
  // The upload page lists the files and the controller side by side.
  setMinimumSize(640, 480);
  setPage(PageBackup, MakeBackupPage());
  setPage(PageIntro, MakeIntro());
  setPage(PageLoader, MakeLoaderPage());
  setPage(PageImage, MakeImagePage());
  setPage(PageUpload, MakeUploadPage());
  setPage(PageFinish, MakeFinishPage());
  setStartId(PageIntro);

  const TCommunication &e = *FSetup.Engine;
  const QString projectLoader = FSetup.Project ? FSetup.Project->BloadHFileName() : QString();
  const QString projectImage = FSetup.Project ? FSetup.Project->BslFileName() : QString();
  // A command-line image wins over the project's image and the language default.
  SetImageFile(!FSetup.CommandLineImage.isEmpty() ? FSetup.CommandLineImage
                                                  : DefaultImageFile(projectImage, FSetup.BslFolder, FSetup.Language));
  // The loader: the project's, else the one beside the image, else the one
  // of the bsl folder. There is no other: the program carries none.
  QString loader = FSetup.Automatic ? QString() : projectLoader;
  // Automatic mode skips the project's loader. A project loader naming a file that no longer
  // exists also falls through to the one beside the image.
  if (loader.isEmpty() || !QFileInfo(loader).isFile())
    loader = LoaderBesideImage(ImageFile());
  if (loader.isEmpty())
    loader = FSetup.Automatic ? DefaultLoaderFile(QString(), FSetup.BslFolder, 9600)
                              : DefaultLoaderFile(QString(), FSetup.BslFolder, e.Baud());
  SetLoaderFile(loader);
  // A controller still running its firmware can hand its parameters over
  // before the upload replaces it; the link stops after that, and only then
  // is the user asked to switch it off and set the loader jumper.
  FBackupOffered = !FSetup.BackupFolder.isEmpty() && ControllerAnswersFramed(e);
  FBackupBox->setChecked(FBackupOffered);
  setStartId(FBackupOffered ? PageBackup : PageIntro);
}

TFirmwareWizard::~TFirmwareWizard()
{
  // A wizard destroyed while the restart wait is still open logs the attempt as NoAnswer, so every
  // sent image leaves a log entry.
  if (FLogPending)
    WriteLog(RestartLogResult(TRestartVerdict::NoAnswer), 0);
  // Leaves firmware mode if done has not already done so.
  if (FJob && !FLeft)
    FJob->Leave();
}

QWizardPage *TFirmwareWizard::MakeBackupPage()
{
  auto *page = new TBackupPage;
  page->Wizard = this;
  page->setTitle(tr("Upload Firmware Wizard"));
  auto *text = new QLabel(tr("The ZEMO still runs its firmware: its parameters can be saved before the upload "
                             "replaces it.\n\nWith Next the link to the ZEMO stops; then you will be asked to "
                             "switch it off and set the loader jumper."));
  text->setWordWrap(true);
  FBackupBox = new QCheckBox(tr("Save the controller's parameters first"));
  FBackupStatus = new QLabel;
  FBackupStatus->setWordWrap(true);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(text);
  layout->addWidget(FBackupBox);
  layout->addWidget(FBackupStatus);
  layout->addStretch(1);
  return page;
}

QWizardPage *TFirmwareWizard::MakeIntro()
{
  auto *page = new QWizardPage;
  page->setTitle(tr("Upload Firmware Wizard"));
  auto *text = new QLabel(tr("This wizard loads new firmware into the ZEMO.\n\n"
                             "1. Switch the ZEMO off and set the loader jumper.\n"
                             "2. Switch the ZEMO on.\n"
                             "3. Start the upload.\n\n"
                             "The tool sends 0, the device answers 197; then the driver from BLOAD.H "
                             "and the firmware from PROG.BSL are loaded."));
  text->setWordWrap(true);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(text);
  return page;
}

QWizardPage *TFirmwareWizard::MakeLoaderPage()
{
  auto *page = new TCheckPage;
  FLoaderPage = page;
  // Reads the verdict that CheckLoaderFile last stored; the Changed call after each check keeps
  // Next in step.
  page->Usable = [this] { return FLoaderVerdict.Usable; };
  page->setTitle(tr("Checking file BLOAD.H"));
  FLoaderEdit = new QLineEdit;
  auto *browse = new QPushButton(tr("Browse..."));
  FLoaderDate = new QLabel;
  FLoaderSize = new QLabel;
  FLoaderInfo = new QLabel;
  FLoaderInfo->setWordWrap(true);
  auto *row = new QHBoxLayout;
  row->addWidget(FLoaderEdit);
  row->addWidget(browse);
  auto *form = new QFormLayout(page);
  form->addRow(tr("File:"), row);
  form->addRow(tr("Fileinfo"), FLoaderDate);
  form->addRow(tr("Blocksize"), FLoaderSize);
  form->addRow(FLoaderInfo);
  // A typed path is checked only when editing finishes, not on each keystroke.
  connect(FLoaderEdit, &QLineEdit::editingFinished, this, &TFirmwareWizard::CheckLoaderFile);
  connect(browse, &QPushButton::clicked, this, [this] {
    auto *dialog = new QFileDialog(this, tr("Browse for BLOAD.H"), QFileInfo(LoaderFile()).path(),
                                   tr("QUOR ZEMO-Bootloader (*.h)"));
    // open() does not block. The dialog deletes itself on close, and a chosen file goes through
    // SetLoaderFile, which checks it again.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &TFirmwareWizard::SetLoaderFile);
    dialog->open();
  });
  return page;
}

QWizardPage *TFirmwareWizard::MakeImagePage()
{
  auto *page = new TCheckPage;
  FImagePage = page;
  page->Usable = [this] { return FImageVerdict.Usable; };
  page->setTitle(tr("Checking file PROG.BSL"));
  FImageEdit = new QLineEdit;
  auto *browse = new QPushButton(tr("Browse..."));
  FImageDate = new QLabel;
  FImageRows = new QLabel;
  FImageLanguage = new QLabel;
  FImageInfo = new QLabel;
  FImageInfo->setWordWrap(true);
  auto *row = new QHBoxLayout;
  row->addWidget(FImageEdit);
  row->addWidget(browse);
  auto *form = new QFormLayout(page);
  form->addRow(tr("File:"), row);
  form->addRow(tr("Generated"), FImageDate);
  form->addRow(tr("Rows"), FImageRows);
  form->addRow(tr("Language"), FImageLanguage);
  form->addRow(FImageInfo);
  connect(FImageEdit, &QLineEdit::editingFinished, this, &TFirmwareWizard::CheckImageFile);
  connect(browse, &QPushButton::clicked, this, [this] {
    auto *dialog = new QFileDialog(this, tr("Browse for PROG.BSL"), QFileInfo(ImageFile()).path(),
                                   tr("QUOR ZEMO-Firmware (*.bsl)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QFileDialog::fileSelected, this, &TFirmwareWizard::SetImageFile);
    dialog->open();
  });
  return page;
}

QWizardPage *TFirmwareWizard::MakeUploadPage()
{
  auto *page = new TUploadPage;
  page->Wizard = this;
  FUploadPage = page;
  page->setTitle(tr("Upload driver and firmware"));
  page->setSubTitle(tr("Please check all of the details, before pressing button 'Next'. NEVER unplug the device during upload."));
  FUploadInfo = new QLabel;
  FUploadInfo->setWordWrap(true);
  FProperties = new QTreeWidget;
  FProperties->setColumnCount(2);
  FProperties->setHeaderHidden(true);
  FProgress = new QProgressBar;
  FProgressText = new QLabel;
  FProgressText->setWordWrap(true);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(FUploadInfo);
  layout->addWidget(FProperties, 1);
  layout->addWidget(FProgressText);
  layout->addWidget(FProgress);
  return page;
}

QWizardPage *TFirmwareWizard::MakeFinishPage()
{
  auto *page = new QWizardPage;
  FFinishPage = page;
  page->setTitle(tr("Summary"));
  // Makes the summary show Finish; together with the options in the constructor, it offers neither
  // Back nor Cancel.
  page->setFinalPage(true);
  FResultText = new QLabel;
  FResultText->setWordWrap(true);
  auto *layout = new QVBoxLayout(page);
  layout->addWidget(FResultText);
  return page;
}

QString TFirmwareWizard::LoaderFile() const { return FLoaderEdit->text(); }
QString TFirmwareWizard::ImageFile() const { return FImageEdit->text(); }

void TFirmwareWizard::SetLoaderFile(const QString &fileName)
{
  FLoaderEdit->setText(fileName);
  CheckLoaderFile();
}

void TFirmwareWizard::SetImageFile(const QString &fileName)
{
  FImageEdit->setText(fileName);
  CheckImageFile();
}

void TFirmwareWizard::ShowInfo(QLabel *label, const TFileVerdict &verdict)
{
  // The index is the integer value of verdict.Colour, so this order follows that type's first
  // three values.
  static const char *const colours[] = {"black", "red", "blue"};
  label->setText(verdict.Info);
  label->setStyleSheet(QStringLiteral("color: %1").arg(QLatin1String(colours[int(verdict.Colour)])));
}

void TFirmwareWizard::CheckLoaderFile()
{
  const QString name = LoaderFile();
  // CheckLoader loads the file into FLoader and returns the verdict that the labels below show.
  FLoaderVerdict = CheckLoader(FLoader, name);
  FLoaderDate->setText(StampText(FLoader.GeneratedDate()));
  // An unusable loader shows the expected against the actual size, for example "should be: 1024,
  // is 1000".
  FLoaderSize->setText(FLoaderVerdict.Usable ? tr("%1 Bytes").arg(FLoader.BlockSize())
                                             : tr("should be: %1, is %2").arg(FLoader.BlockSize()).arg(FLoader.ByteCount()));
  ShowInfo(FLoaderInfo, FLoaderVerdict);
  FLoaderPage->Changed();
}

void TFirmwareWizard::CheckImageFile()
{
  // An image that comes with its loader brings it along.
  if (FLoaderEdit && !FLoaderVerdict.Usable) {
    const QString beside = LoaderBesideImage(ImageFile());
    if (!beside.isEmpty() && beside != LoaderFile())
      SetLoaderFile(beside);
  }
  FImageVerdict = CheckImage(FImage, ImageFile());
  FImageDate->clear();
  FImageLanguage->clear();
  // Date, language and rows are cleared first, so a failed check shows no values left over from
  // the previous file.
  FImageRows->setText(QStringLiteral("0"));
  if (FImageVerdict.Usable) {
    FImageDate->setText(StampText(FImage.GeneratedDate()));
    FImageRows->setText(QString::number(FImage.Size()));
    static const char *const languages[] = {QT_TR_NOOP("Language unknown"), QT_TR_NOOP("English"), QT_TR_NOOP("German")};
    // The literals are only marked for translation above; tr translates the chosen one here, when
    // it is shown.
    FImageLanguage->setText(tr(languages[int(FImage.Language())]));
    FProgress->reset();
  }
  ShowInfo(FImageInfo, FImageVerdict);
  FImagePage->Changed();
}

// False whenever the backup page was not offered, even if the box is checked.
bool TFirmwareWizard::BackupChosen() const { return FBackupOffered && FBackupBox->isChecked(); }
void TFirmwareWizard::SetBackupChosen(bool on) { FBackupBox->setChecked(on); }
// True only once a restart watch exists and reports Done.
bool TFirmwareWizard::RestartChecked() const { return FRestart && FRestart->Done(); }

QString TFirmwareWizard::InfoText() const { return FUploadInfo->text(); }
QString TFirmwareWizard::ResultTitle() const { return FFinishPage->subTitle(); }
QString TFirmwareWizard::ResultText() const { return FResultText->text(); }

void TFirmwareWizard::showEvent(QShowEvent *event)
{
  QWizard::showEvent(event);
  // A set FJob or FLeft means firmware mode was already entered or left, so it runs only once per
  // wizard. With backup offered, it waits for LeaveBackupPage instead.
  if (FJob || FLeft || FBackupOffered)
    return;
  EnterFirmware();
}

bool TFirmwareWizard::LeaveBackupPage()
{
  // Next on the backup page passes through three states. The first click starts the backup or
  // EnterFirmware and returns false; later clicks while that runs also return false; after Entered
  // sets FBackupPageDone, it returns true.
  if (FBackupPageDone)
    return true;
  if (FLeavingBackup)
    return false;
  FLeavingBackup = true;
  // The box and Next are disabled so the choice cannot change while parameters transfer or the
  // link stops.
  FBackupBox->setEnabled(false);
  button(QWizard::NextButton)->setEnabled(false);
  if (BackupChosen())
    StartBackup();
  else
    EnterFirmware();
  return false;
}

void TFirmwareWizard::EnterFirmware()
{
  FJob = FSetup.Engine->EnterFirmwareMode();
  // Forwards the event as the wizard's own signal; OpenFirmwareWizard uses it for the demo line.
  connect(FJob, &TFirmwareJob::Entered, this, &TFirmwareWizard::FirmwareModeEntered);
  connect(FJob, &TFirmwareJob::Entered, this, [this] {
    // The link is silent now: the intro may ask for the power cycle.
    if (currentId() == PageBackup) {
      FBackupPageDone = true;
      button(QWizard::NextButton)->setEnabled(true);
      next();
    }
  });
  connect(FJob, &TFirmwareJob::Step, this, [this](const QString &step) { FProgressText->setText(step); });
  // Example: row 120 of 480 with 65000 ms left shows "Time remaining: 1:05 (Row 120)". A negative
  // estimate shows 0:00.
  connect(FJob, &TFirmwareJob::RowProgress, this, [this](int row, int rows, qint64 remainingMs) {
    FProgress->setRange(0, rows);
    FProgress->setValue(row);
    FProgressText->setText(tr("Time remaining: %1 (Row %2)").arg(remainingMs < 0 ? QStringLiteral("0:00") : MinutesSeconds(remainingMs)).arg(row));
  });
  connect(FJob, &TFirmwareJob::UploadEnded, this, &TFirmwareWizard::ShowResult);
  connect(FJob, &TLinkJob::Finished, this, [this](bool ok, const QString &text) {
    // Firmware mode could not be entered: nothing to upload through.
    if (!ok && !FLeft && !FUploaded && !FImageSent) {
      FLeft = true;
      StopBeforeUpload(tr("Error during upload"), text);
    }
  });
}

void TFirmwareWizard::StopBeforeUpload(const QString &title, const QString &text)
{
  FUploading = false;
  // FUploaded makes TUploadPage's Next and done behave as after an upload, so nothing more is sent
  // and the wizard can close.
  FUploaded = true;
  unsetCursor();
  button(QWizard::CancelButton)->setEnabled(true);
  FFinishPage->setSubTitle(title);
  FResultText->setText(text);
  FResultText->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
  if (currentId() != PageFinish) {
    // restart() with the summary as the start page jumps there directly and drops the page
    // history, so Back cannot return.
    setStartId(PageFinish);
    restart();
  }
}

void TFirmwareWizard::EnteringUpload()
{
  FUploadInfo->clear();
  FProgressText->clear();
  FProgress->reset();
  FillProperties();
  // A controller date of 0 means unknown, and the newer-firmware question is skipped.
  const double controller = FSetup.Engine->ZEMOInfo()->GeneratedDate();
  // Both are the stamps' wall-clock times, compared as such.
  const QDateTime file(FImage.GeneratedDate().date(), FImage.GeneratedDate().time(), Qt::UTC);
  if (controller != 0 && FImage.GeneratedDate().isValid() && file < DateValueToDateTime(controller)) {
    const QString text = tr("Firmware on device is newer than file!\r\nDo you really want to upload this file?");
    FUploadInfo->setText(text);
    // Any answer but Ok rejects the wizard. That goes through done, which here closes because no
    // upload is running yet.
    if (FSetup.Prompts->Question(text, {TPromptButton::Ok, TPromptButton::Cancel}, TPromptKind::Warning)
        != TPromptButton::Ok)
      reject();
  }
}

void TFirmwareWizard::FillProperties()
{
  FProperties->clear();
  // Builds one expanded top item with a child row of name and value for each pair.
  auto group = [this](const QString &name, const QList<QPair<QString, QString>> &rows) {
    auto *top = new QTreeWidgetItem(FProperties, {name});
    for (const auto &r : rows)
      new QTreeWidgetItem(top, {r.first, r.second});
    top->setExpanded(true);
  };
  group(QStringLiteral("PROG.BSL"), {{tr("FileName"), FImage.FileName()},
                                     {tr("Generated"), StampText(FImage.GeneratedDate())},
                                     {tr("Rows"), QString::number(FImage.Size())}});
  group(QStringLiteral("BLOAD.H"), {{tr("FileName"), FLoader.FileName()},
                                    {tr("Generated"), StampText(FLoader.GeneratedDate())},
                                    {tr("Blocksize"), QString::number(FLoader.BlockSize())}});
  const TZEMOInfo &info = *FSetup.Engine->ZEMOInfo();
  const double generated = info.GeneratedDate();
  group(tr("ZEMO Info"), {{tr("Serial number"), QString::number(info.SerialNo())},
                          {tr("Generated"), generated == 0 ? QString() : StampText(DateValueToDateTime(generated))}});
  FProperties->resizeColumnToContents(0);
}

void TFirmwareWizard::StartUpload()
{
  // Firmware mode has been entered before the intro page: nothing else goes
  // out to a controller that may be in its loader.
  if (FUploading || FUploaded || !FJob || !FJob->InFirmwareMode())
    return;
  // The busy cursor and disabled buttons hold until ShowResult re-enables Cancel. Back and Next
  // stay off, because the page is advanced by next() from code.
  FUploading = true;
  setCursor(Qt::BusyCursor);
  button(QWizard::BackButton)->setEnabled(false);
  button(QWizard::NextButton)->setEnabled(false);
  button(QWizard::CancelButton)->setEnabled(false);
  SendImage();
}

void TFirmwareWizard::StartBackup()
{
  const TZEMOInfo &info = *FSetup.Engine->ZEMOInfo();
  // The backup file is named from the controller's serial number and the current time, inside the
  // backup folder.
  const QString file = QDir(FSetup.BackupFolder)
                           .filePath(ParameterBackupName(QString::number(info.SerialNo()), QDateTime::currentDateTime()));
  const auto failed = [this](const QString &why) {
    StopBeforeUpload(tr("Parameter backup failed"),
                     tr("The controller's parameters could not be saved: %1\r\nNothing has been uploaded.").arg(why));
  };
  // mkpath also succeeds when the folder exists. Failure stops the wizard before anything is
  // uploaded.
  if (!QDir().mkpath(FSetup.BackupFolder)) {
    failed(tr("The folder %1 cannot be created.").arg(FSetup.BackupFolder));
    return;
  }
  FBackupStatus->setText(tr("Saving the controller's parameters to %1").arg(file));
  TLinkJob *job = FSetup.Engine->LoadParamsText(file);
  connect(job, &TLinkJob::Finished, this, [this, file, failed](bool ok, const QString &text) {
    // Success needs both a finished job and the file on disk; otherwise the job's text, or a
    // fallback, is shown.
    if (!ok || !QFileInfo(file).isFile()) {
      failed(text.isEmpty() ? tr("The transfer did not complete.") : text);
      return;
    }
    FBackupFile = file;
    FBackupStatus->setText(tr("The controller's parameters have been saved to %1").arg(file));
    // The transfer's job leaves the line once this signal is through.
    QMetaObject::invokeMethod(this, [this] { EnterFirmware(); }, Qt::QueuedConnection);
  });
}

void TFirmwareWizard::SendImage()
{
  // FImageSent is set before the upload starts, so a second call sends nothing.
  if (!FJob || !FJob->InFirmwareMode() || FImageSent)
    return;
  FImageSent = true;
  FProgress->setRange(0, FImage.Size());
  FProgress->setValue(0);
  // The log entry is rebuilt for this attempt: absolute paths and SHA-256 of image and loader,
  // serial number, and the controller's date before the upload.
  FLogEntry = TFirmwareLogEntry();
  FLogEntry.Time = QDateTime::currentDateTime();
  FLogEntry.File = QFileInfo(FImage.FileName()).absoluteFilePath();
  FLogEntry.Sha256 = TFirmwareLog::FileSha256(FLogEntry.File);
  FLogEntry.LoaderFile = QFileInfo(FLoader.FileName()).absoluteFilePath();
  FLogEntry.LoaderSha256 = TFirmwareLog::FileSha256(FLogEntry.LoaderFile);
  FLogEntry.SerialNo = FSetup.Engine->ZEMOInfo()->SerialNo();
  FLogEntry.DateBefore = FSetup.Engine->ZEMOInfo()->GeneratedDate();
  FImage.StampUpload(QDateTime::currentDateTime());
  // The baud rate is derived from the loader's file name, matching the per-baud choice in
  // DefaultLoaderFile.
  FJob->Upload(FLoader.Bytes(), FImage.Blocks(), LoaderBaud(FLoader.FileName()));
}

void TFirmwareWizard::WriteLog(const QString &result, double dateAfter)
{
  // FLogPending is cleared first, so each attempt is logged at most once, even when no log folder
  // is set.
  FLogPending = false;
  if (FSetup.LogFolder.isEmpty())
    return;
  FLogEntry.Result = result;
  FLogEntry.DateAfter = dateAfter;
  QString why;
  // A log that cannot be written only warns; the upload result stands.
  if (!TFirmwareLog(FSetup.LogFolder).Append(FLogEntry, &why))
    FSetup.Prompts->Warning(tr("The firmware log cannot be written: %1").arg(why));
}

void TFirmwareWizard::ShowResult(bool ok, const QString &errorClass, const QString &text)
{
  FUploading = false;
  FUploaded = true;
  FSucceeded = ok;
  unsetCursor();
  button(QWizard::CancelButton)->setEnabled(true);
  if (ok) {
    // The controller restarts; the engine detects it anew once the line is
    // back, and only then is it known which image runs.
    FRestart = new TRestartWatch(*FSetup.Engine, TRestartWatch::DefaultTimeoutMs(*FSetup.Engine), this);
    connect(FRestart, &TRestartWatch::Ended, this, &TFirmwareWizard::RestartEnded);
    // The log is held back until the restart result is known; the destructor writes NoAnswer if
    // the wizard closes before then.
    FLogPending = true;
    // Queued, so Leave runs after this handler returns and not inside the job's own UploadEnded
    // emission.
    QMetaObject::invokeMethod(this, [this] {
      if (FJob && !FLeft) {
        FLeft = true;
        FJob->Leave();
      }
    }, Qt::QueuedConnection);
    // ArchiveImage returns an error text, empty on success. A failure is shown but does not change
    // the upload's outcome.
    const QString failure = ArchiveImage(FImage, FSetup.BslFolder);
    if (!failure.isEmpty())
      FSetup.Prompts->Error(failure);
    // Only the restarted controller can tell whether the new image runs.
    FFinishPage->setSubTitle(tr("Waiting for the restarted controller..."));
    FResultText->setStyleSheet(QString());
    // FUploadText is kept for RestartEnded, which puts it in every verdict's text.
    FUploadText.clear();
    if (!FBackupFile.isEmpty())
      FUploadText += tr("The controller's parameters were saved to %1").arg(FBackupFile) + QStringLiteral("\r\n");
    FUploadText += tr("Firmware file generated: %1").arg(StampText(FImage.GeneratedDate()));
    FResultText->setText(tr("The firmware has been sent; the controller restarts.") + QStringLiteral("\r\n") + FUploadText);
  } else {
    // Every attempt is logged, the failed ones above all.
    WriteLog(errorClass + QStringLiteral(": ") + text, 0);
    FFinishPage->setSubTitle(tr("Error during upload"));
    FResultText->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    FResultText->setText(errorClass + QStringLiteral(":\r\n") + text);
  }
  // Each next() on the upload page runs its validatePage, which now passes because FUploaded is
  // set. The count bound ends the loop if a page refuses to move.
  for (int page = 0; currentId() != PageFinish && page < PageFinish; ++page)
    next();
}

void TFirmwareWizard::RestartEnded(bool answered)
{
  // Without an answer the date is 0, shown as unknown.
  const double generated = answered ? FRestart->GeneratedDate() : 0;
  // A negative serial number means it was unknown before the upload, so the restarted controller's
  // one is logged.
  if (answered && FLogEntry.SerialNo < 0)
    FLogEntry.SerialNo = FRestart->SerialNo();
  const TRestartVerdict verdict = RestartVerdict(answered, FImage.GeneratedDate(), generated);
  // The log keeps what was known when the wait ended.
  if (FLogPending)
    WriteLog(RestartLogResult(verdict), generated);
  // Only a Verified verdict counts as a matching restart.
  FRestartMatches = verdict == TRestartVerdict::Verified;
  const QString reported = tr("Controller reports firmware generated: %1")
                               .arg(generated == 0 ? tr("unknown") : StampText(DateValueToDateTime(generated)));
  switch (verdict) {
  case TRestartVerdict::Verified:
    FFinishPage->setSubTitle(tr("Upload finished!"));
    FResultText->setStyleSheet(QString());
    FResultText->setText(tr("Congratulation!\r\nThe BSL Upload was finished correctly. Device has been reset.")
                         + QStringLiteral("\r\n") + FUploadText + QStringLiteral("\r\n") + reported
                         + QStringLiteral("\r\n") + tr("The dates match: the controller runs the new firmware."));
    break;
  case TRestartVerdict::DatesDiffer:
    FFinishPage->setSubTitle(tr("The controller does not run the new firmware"));
    FResultText->setStyleSheet(QStringLiteral("color: red; font-weight: bold"));
    FResultText->setText(FUploadText + QStringLiteral("\r\n") + reported + QStringLiteral("\r\n")
                         + tr("The dates differ: the controller does not run the new firmware."));
    break;
  case TRestartVerdict::NoAnswer:
    FFinishPage->setSubTitle(tr("No answer after restart"));
    FResultText->setStyleSheet(QStringLiteral("color: red"));
    FResultText->setText(FUploadText + QStringLiteral("\r\n") + tr("The controller has not answered since its restart."));
    break;
  }
}

void TFirmwareWizard::done(int result)
{
  if (FUploading)
    return; // never while the controller takes its blocks
  // The loader is stored only while usable. KeptName stores an empty name for files in the bsl
  // folder, which are found there again.
  if (FSetup.Project) {
    FSetup.Project->SetBloadHFileName(FLoaderVerdict.Usable ? KeptName(FLoader.FileName(), FSetup.BslFolder) : QString());
    FSetup.Project->SetBslFileName(KeptName(FImage.FileName(), FSetup.BslFolder));
  }
  // Leaves firmware mode once; FLeft keeps a later close or the destructor from leaving again.
  if (FJob && !FLeft) {
    FLeft = true;
    FJob->Leave();
  }
  QWizard::done(result);
}

TFirmwareWizard *OpenFirmwareWizard(TMainContext &context, IUserPrompts &prompts, QWidget *parent,
                                    const QString &commandLineImage, bool automatic)
{
  TFirmwareWizardSetup setup;
  setup.Engine = &context.Communication();
  setup.Prompts = &prompts;
  setup.Project = &context.Project();
  // Images and loaders live in a bsl folder under the user data folder; the log and the backups go
  // in the user data folder itself.
  setup.BslFolder = QDir(context.App().Paths().userDataDir()).filePath(QStringLiteral("bsl"));
  setup.LogFolder = context.App().Paths().userDataDir();
  setup.BackupFolder = context.App().Paths().userDataDir();
  // The two-letter language of the locale, for example "de" from "de_DE", picks the default image.
  setup.Language = QLocale().name().left(2);
  setup.CommandLineImage = commandLineImage;
  setup.Automatic = automatic;
  auto *wizard = new TFirmwareWizard(setup, parent);
  wizard->setAttribute(Qt::WA_DeleteOnClose);
  // With the demo line, entering firmware mode puts the simulated controller into its bootloader.
  if (TDemoLine *demo = context.Demo()) {
    QObject::connect(wizard, &TFirmwareWizard::FirmwareModeEntered, wizard,
                     [demo] { demo->Controller().enterBootloader(); });
  }
  // open() returns at once. WA_DeleteOnClose deletes the wizard when it closes, so the returned
  // pointer is valid only until then.
  wizard->open();
  return wizard;
}
