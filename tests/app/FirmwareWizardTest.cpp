// The firmware upload wizard in demo mode: its file checks, the parameter
// backup ahead of the upload, an upload through the simulated controller's
// bootstrap loader, and "Upload finished!" only once the restarted
// controller reports the new image's stamp.

#include "BslImage.h"
#include "BslLoader.h"
#include "MainWindowSupport.h"
#include "app/firmware/FirmwareWizard.h"
#include "app/main/DemoLine.h"
#include "model/DateValue.h"
#include "project/Project.h"
#include "sim/SimController.h"
#include "sim/SimTransfer.h"

#include <QFile>
#include <QFileInfo>

namespace {

class FirmwareWizardTest : public MainWindowFixture {
protected:
  QString WriteImage(const TBslImageRecipe &recipe)
  {
    const QString path = Dir.filePath(QStringLiteral("prog.bsl"));
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(BslImageLines(recipe).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
    return path;
  }
  // The maker's loader file, beside the image.
  QString WriteLoader() { return WriteBslLoader(Dir.filePath(QStringLiteral("bload.h"))); }
};

TEST_F(FirmwareWizardTest, UploadsThroughTheDemoControllerAndKeepsTheFilesInTheProject)
{
  // Back from its restart well within the (scaled) detection time-out, as a
  // real controller is within the real one.
  DemoConfig.RestartMs = 20;
  Build();
  ASSERT_TRUE(WaitConnected());
  TBslImageRecipe recipe;
  recipe.Rows = 12;
  recipe.Generated = QDateTime(QDate(2012, 2, 3), QTime(4, 5, 6));
  const QString image = WriteImage(recipe);

  Form->Action(TMainAction::ToolsFirmware)->trigger();
  QPointer<TFirmwareWizard> wizard = Form->FirmwareWizard();
  ASSERT_TRUE(wizard);
  // No loader file anywhere: nothing to upload with (the program has none).
  EXPECT_FALSE(wizard->LoaderUsable());
  // The image's own loader comes with it.
  const QString loader = WriteLoader();
  wizard->SetImageFile(image);
  ASSERT_TRUE(wizard->ImageUsable());
  EXPECT_TRUE(wizard->LoaderUsable());
  EXPECT_EQ(wizard->LoaderFile(), loader);
  // The controller answers framed requests: its parameters are saved first,
  // and the link keeps going until then.
  ASSERT_TRUE(wizard->BackupOffered());
  EXPECT_TRUE(wizard->BackupChosen());
  EXPECT_EQ(wizard->currentId(), TFirmwareWizard::PageBackup);
  EXPECT_FALSE(wizard->Job());
  const TSimTransfer &transfer = *Objects->Demo()->Controller().transfer();
  QStringList backupAtEntry;
  bool entered = false;
  QObject::connect(wizard, &TFirmwareWizard::FirmwareModeEntered, wizard, [&] {
    entered = true;
    QFile f(wizard->BackupFile());
    if (f.open(QIODevice::ReadOnly))
      backupAtEntry = QString::fromLatin1(f.readAll()).split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
    // Still the image the controller ran before.
    EXPECT_EQ(Objects->Demo()->Controller().firmwareUploads(), 0u);
  });

  // Next on the backup page saves the parameters and stops the link; only
  // then does the intro ask for the power cycle.
  wizard->next();
  ASSERT_TRUE(WaitFor([&] { return wizard->currentId() == TFirmwareWizard::PageIntro; }, 30000))
      << wizard->ResultText().toStdString();
  ASSERT_TRUE(wizard->Job());
  EXPECT_TRUE(wizard->Job()->InFirmwareMode()) << "no polling while the user switches the controller";
  EXPECT_EQ(Engine().State(), csFirmware);
  // Through the pages as the user goes; Next on the upload page uploads.
  for (int page : {TFirmwareWizard::PageLoader, TFirmwareWizard::PageImage, TFirmwareWizard::PageUpload}) {
    wizard->next();
    ASSERT_EQ(wizard->currentId(), page);
  }
  QString titleAtUploadEnd, textAtUploadEnd;
  QObject::connect(wizard->Job(), &TFirmwareJob::UploadEnded, wizard, [&] {
    titleAtUploadEnd = wizard->ResultTitle();
    textAtUploadEnd = wizard->ResultText();
  });
  wizard->next();
  EXPECT_TRUE(wizard->Uploading());
  ASSERT_TRUE(WaitFor([&] { return !wizard->Uploading(); }, 30000)) << wizard->ResultText().toStdString();
  // Sent is not running: nothing is claimed before the restarted controller says so.
  EXPECT_EQ(titleAtUploadEnd, "Waiting for the restarted controller...");
  EXPECT_FALSE(textAtUploadEnd.contains("Congratulation")) << textAtUploadEnd.toStdString();
  ASSERT_TRUE(entered) << wizard->ResultText().toStdString();
  EXPECT_EQ(QFileInfo(wizard->BackupFile()).absolutePath(), QFileInfo(Dir.filePath("user")).absoluteFilePath());
  EXPECT_TRUE(QFileInfo(wizard->BackupFile()).fileName().startsWith("params-4711-"));
  ASSERT_GT(backupAtEntry.size(), 2000);
  // As the controller hands the set out: the first line behind "333".
  for (int i = 0; i < backupAtEntry.size(); ++i)
    ASSERT_EQ(backupAtEntry[i].trimmed(), (i == 0 ? "333" : "") + transfer.line(i)) << "line " << i;
  EXPECT_TRUE(wizard->UploadSucceeded()) << wizard->ResultText().toStdString();
  EXPECT_EQ(wizard->currentId(), TFirmwareWizard::PageFinish);
  EXPECT_EQ(Objects->Demo()->Controller().firmwareUploads(), 1u);
  // Archived under its generation stamp in the user's bsl folder.
  EXPECT_TRUE(QFile::exists(Dir.filePath("user/bsl/en/prog-20120203-040506.bsl")));

  // The restarted controller is detected and reports the file's stamp.
  ASSERT_TRUE(WaitFor([&] { return wizard->RestartChecked(); }, 20000));
  EXPECT_TRUE(wizard->RestartMatches()) << wizard->ResultText().toStdString();
  EXPECT_EQ(wizard->ResultTitle(), "Upload finished!");
  EXPECT_TRUE(wizard->ResultText().startsWith("Congratulation!"));
  EXPECT_TRUE(wizard->ResultText().contains(
      "Controller reports firmware generated: " + QLocale().toString(QDateTime(QDate(2012, 2, 3), QTime(4, 5, 6)), QLocale::ShortFormat)))
      << wizard->ResultText().toStdString();
  EXPECT_TRUE(wizard->ResultText().contains("The dates match: the controller runs the new firmware."));
  EXPECT_EQ(DateValueToDateTime(Engine().ZEMOInfo()->GeneratedDate()).date(), recipe.Generated.date());

  // And the attempt is in the firmware log of the data folder.
  QFile log(Dir.filePath("user/firmware.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QStringList fields = QString::fromUtf8(log.readAll()).trimmed().split('\t');
  ASSERT_EQ(fields.size(), 9);
  EXPECT_EQ(fields[1], QFileInfo(image).absoluteFilePath());
  EXPECT_EQ(fields[2].size(), 64) << "the image's SHA-256";
  EXPECT_EQ(fields[3], "4711");
  EXPECT_EQ(fields[5], "2012-02-03 04:05:06");
  EXPECT_EQ(fields[6], "verified");
  EXPECT_EQ(fields[7], QFileInfo(loader).absoluteFilePath());
  EXPECT_EQ(fields[8].size(), 64) << "the loader's SHA-256";

  wizard->accept();
  EXPECT_EQ(Objects->Project().BslFileName(), image);
  EXPECT_EQ(Objects->Project().BloadHFileName(), loader);
}

TEST_F(FirmwareWizardTest, SaysWhenTheRestartedControllerHasNotAnswered)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  TBslImageRecipe recipe;
  recipe.Rows = 4;
  TFirmwareWizardSetup setup;
  setup.Engine = &Engine();
  setup.Prompts = &Answers;
  setup.BslFolder = Dir.filePath("user/bsl");
  setup.LogFolder = Dir.filePath("user");
  WriteLoader();
  setup.CommandLineImage = WriteImage(recipe);
  TFirmwareWizard wizard(setup);
  QObject::connect(&wizard, &TFirmwareWizard::FirmwareModeEntered, &wizard,
                   [this] { Objects->Demo()->Controller().enterBootloader(); });
  wizard.show();
  EXPECT_FALSE(wizard.BackupOffered()) << "no backup folder given";
  ASSERT_TRUE(WaitFor([&] { return wizard.Job() && wizard.Job()->InFirmwareMode(); }));
  // The line is unplugged once the image is in: the restarted controller stays silent.
  QObject::connect(wizard.Job(), &TFirmwareJob::UploadEnded, &wizard, [this] { Objects->Demo()->SetPlugged(false); });
  while (wizard.currentId() != TFirmwareWizard::PageUpload)
    wizard.next();
  wizard.next();
  ASSERT_TRUE(WaitFor([&] { return !wizard.Uploading(); }, 20000));
  ASSERT_TRUE(wizard.UploadSucceeded()) << wizard.ResultText().toStdString();
  ASSERT_TRUE(WaitFor([&] { return wizard.RestartChecked(); }, 20000));
  EXPECT_FALSE(wizard.RestartMatches());
  EXPECT_EQ(wizard.ResultTitle(), "No answer after restart");
  EXPECT_TRUE(wizard.ResultText().contains("The controller has not answered since its restart."))
      << wizard.ResultText().toStdString();
  QFile log(Dir.filePath("user/firmware.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QStringList fields = QString::fromUtf8(log.readAll()).trimmed().split('\t');
  ASSERT_EQ(fields.size(), 9);
  EXPECT_EQ(fields[5], "unknown");
  EXPECT_EQ(fields[6], "no answer after restart");

  // Plugged in again, the controller is detected late; the wizard says so too.
  Objects->Demo()->SetPlugged(true);
  ASSERT_TRUE(WaitFor([&] { return wizard.RestartMatches(); }, 20000)) << wizard.ResultText().toStdString();
  EXPECT_TRUE(wizard.ResultText().contains("The dates match: the controller runs the new firmware."));
  EXPECT_EQ(wizard.ResultTitle(), "Upload finished!");
}

TEST_F(FirmwareWizardTest, AFailedParameterBackupStopsBeforeTheUpload)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  TBslImageRecipe recipe;
  // A plain file where the backup's folder would have to be.
  QFile blocker(Dir.filePath("blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  TFirmwareWizardSetup setup;
  setup.Engine = &Engine();
  setup.Prompts = &Answers;
  setup.BslFolder = Dir.filePath("user/bsl");
  setup.BackupFolder = Dir.filePath("blocker/backups");
  setup.CommandLineImage = WriteImage(recipe);
  TFirmwareWizard wizard(setup);
  wizard.show();
  ASSERT_TRUE(wizard.BackupOffered());
  ASSERT_TRUE(wizard.ImageUsable());
  ASSERT_EQ(wizard.currentId(), TFirmwareWizard::PageBackup);
  wizard.next();

  EXPECT_FALSE(wizard.Uploading());
  EXPECT_EQ(wizard.currentId(), TFirmwareWizard::PageFinish);
  EXPECT_EQ(wizard.ResultTitle(), "Parameter backup failed");
  EXPECT_TRUE(wizard.ResultText().contains("Nothing has been uploaded.")) << wizard.ResultText().toStdString();
  EXPECT_FALSE(wizard.UploadSucceeded());
  EXPECT_FALSE(wizard.Job()) << "firmware mode is never entered";
  EXPECT_EQ(Engine().State(), csCommunication);
  EXPECT_EQ(Objects->Demo()->Controller().firmwareUploads(), 0u);
}

TEST_F(FirmwareWizardTest, RefusesImagesItCannotUse)
{
  Build();
  TBslImageRecipe recipe;
  QStringList lines = BslImageLines(recipe);
  lines[0] = QStringLiteral("no header");
  const QString bad = Dir.filePath("bad.bsl");
  QFile f(bad);
  f.open(QIODevice::WriteOnly);
  f.write(lines.join(QStringLiteral("\r\n")).toLatin1());
  f.close();

  TFirmwareWizard *wizard = Form->FirmwareWizard();
  EXPECT_FALSE(wizard->LoaderUsable()) << "no loader file: no built-in stand-in either";
  wizard->SetImageFile(bad);
  EXPECT_FALSE(wizard->ImageUsable());
  wizard->SetImageFile(Dir.filePath("missing.bsl"));
  EXPECT_FALSE(wizard->ImageUsable());
  wizard->reject();
}

} // namespace
