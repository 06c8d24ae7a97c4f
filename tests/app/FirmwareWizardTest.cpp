// The firmware upload wizard in demo mode: its file checks, an upload through
// the simulated controller's bootstrap loader to "Upload finished!", and the
// controller running the new image once the wizard has closed.

#include "BslImage.h"
#include "MainWindowSupport.h"
#include "app/firmware/FirmwareWizard.h"
#include "app/main/DemoLine.h"
#include "model/DateValue.h"
#include "project/Project.h"
#include "sim/SimController.h"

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
  // No loader file in the data folder: the built-in one, said in blue.
  EXPECT_TRUE(wizard->LoaderUsable());
  EXPECT_EQ(wizard->LoaderFile(), TBLoadH::InternalName());
  wizard->SetImageFile(image);
  ASSERT_TRUE(wizard->ImageUsable());
  ASSERT_TRUE(WaitFor([&] { return wizard->Job() && wizard->Job()->InFirmwareMode(); }));
  EXPECT_EQ(Engine().State(), csFirmware);

  // Through the pages as the user goes; Next on the upload page uploads.
  for (int page : {TFirmwareWizard::PageLoader, TFirmwareWizard::PageImage, TFirmwareWizard::PageUpload}) {
    wizard->next();
    ASSERT_EQ(wizard->currentId(), page);
  }
  wizard->next();
  EXPECT_TRUE(wizard->Uploading());
  ASSERT_TRUE(WaitFor([&] { return !wizard->Uploading(); }, 20000));
  EXPECT_TRUE(wizard->UploadSucceeded()) << wizard->ResultText().toStdString();
  EXPECT_EQ(wizard->ResultTitle(), "Upload finished!");
  EXPECT_EQ(wizard->currentId(), TFirmwareWizard::PageFinish);
  EXPECT_EQ(Objects->Demo()->Controller().firmwareUploads(), 1u);
  // Archived under its generation stamp in the user's bsl folder.
  EXPECT_TRUE(QFile::exists(Dir.filePath("user/bsl/en/prog-20120203-040506.bsl")));
  // And the attempt is in the firmware log of the data folder.
  QFile log(Dir.filePath("user/firmware.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QStringList fields = QString::fromUtf8(log.readAll()).trimmed().split('\t');
  ASSERT_EQ(fields.size(), 7);
  EXPECT_EQ(fields[1], QFileInfo(image).absoluteFilePath());
  EXPECT_EQ(fields[2].size(), 64) << "the image's SHA-256";
  EXPECT_EQ(fields[3], "4711");
  EXPECT_EQ(fields[6], "Upload finished!");

  wizard->accept();
  EXPECT_EQ(Objects->Project().BslFileName(), image);
  EXPECT_TRUE(Objects->Project().BloadHFileName().isEmpty());
  ASSERT_TRUE(WaitFor([this] { return Engine().State() == csNewDevice || Engine().State() == csCommunication; }, 10000))
      << CommunicationStateName(Engine().State()).toStdString();
  ASSERT_TRUE(WaitFor([this] { return Engine().ZEMOInfo()->GeneratedDate() != 0; }, 10000));
  EXPECT_EQ(DateValueToDateTime(Engine().ZEMOInfo()->GeneratedDate()).date(), recipe.Generated.date());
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
  wizard->SetImageFile(bad);
  EXPECT_FALSE(wizard->ImageUsable());
  wizard->SetImageFile(Dir.filePath("missing.bsl"));
  EXPECT_FALSE(wizard->ImageUsable());
  wizard->reject();
}

} // namespace
