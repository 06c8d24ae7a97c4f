// A firmware upload through the bootstrap loader of the simulated controller,
// in virtual time: the wire steps, their waits and texts, and the restart
// into the uploaded image.

#include "BslImage.h"
#include "BslLoader.h"
#include "EngineFixture.h"
#include "SteppedClock.h"
#include "comm/jobs/FirmwareJob.h"
#include "model/DateValue.h"
#include "sim/SimBootloader.h"

namespace {

class FirmwareUpload : public EngineFixture {
protected:
  TLinkTimings MakeTimings() const override { return TLinkTimings(); }
  TLinkClock &LinkClock() override { return Clock; }

  void UseBootloader(TSimBslFault fault = TSimBslFault::None)
  {
    TSimConfig config;
    config.Bootloader = true;
    config.BslFault = fault;
    config.RestartMs = 0;
    UseSim(config);
  }

  // Opens the line and takes it into firmware mode. Opened silently, as for
  // an upload at once: the controller is in its loader and must hear nothing
  // before the first zero byte; `polling` opens it as the link usually does.
  TFirmwareJob *Enter(bool polling = false)
  {
    EXPECT_TRUE(polling ? Engine->OpenPort(true) : Engine->OpenPortSilently());
    Clock.Advance(100);
    TFirmwareJob *job = Engine->EnterFirmwareMode();
    QObject::connect(job, &TFirmwareJob::UploadEnded, job, [this](bool ok, const QString &cls, const QString &text) {
      Ended = true;
      Ok = ok;
      ErrorClass = cls;
      Text = text;
    });
    QObject::connect(job, &TFirmwareJob::Step, job, [this](const QString &s) { Steps << s; });
    QObject::connect(job, &TFirmwareJob::RowProgress, job, [this](int row, int, qint64 remaining) {
      Rows << row;
      Remaining << remaining;
    });
    EXPECT_TRUE(Clock.AdvanceUntil([job] { return job->InFirmwareMode(); }, 5000));
    EXPECT_EQ(Engine->State(), csFirmware);
    return job;
  }

  TProgBsl Image(int rows)
  {
    TBslImageRecipe recipe;
    recipe.Rows = rows;
    TProgBsl bsl;
    bsl.SetLines(BslImageLines(recipe));
    bsl.Parse();
    return bsl;
  }

  static QByteArray Loader()
  {
    TBLoadH loader;
    loader.Assign(QStringLiteral("bload.h"), BslLoaderLines());
    return loader.Bytes();
  }

  TSteppedClock Clock;
  bool Ended = false, Ok = false;
  QString ErrorClass, Text;
  QStringList Steps;
  QList<int> Rows;
  QList<qint64> Remaining;
};

TEST_F(FirmwareUpload, TheControllerRunsTheUploadedImageAfterwards)
{
  for (int rows : {4, 298}) {
    SetUp();
    UseBootloader();
    Ended = false;
    Steps.clear();
    Rows.clear();
    TFirmwareJob *job = Enter();
    TProgBsl image = Image(rows);
    const QDateTime now(QDate(2026, 12, 13), QTime(18, 30, 0));
    image.StampUpload(now);
    job->Upload(Loader(), image.Blocks());
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return Ended; }, 60000)) << rows;
    EXPECT_TRUE(Ok) << Text.toStdString();
    EXPECT_EQ(Steps, (QStringList{"Initialize ZEMO", "Upload driver", "Upload firmware with 19200 Baud"}));
    EXPECT_EQ(Rows.size(), rows);
    EXPECT_EQ(Remaining.first(), -1);

    // The controller took exactly the file's blocks, the stamp in the last one.
    ASSERT_EQ(Sim->firmwareUploads(), 1u);
    job->Leave();
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return Idle(); }, 30000)) << rows;
    EXPECT_EQ(Sim->config().FirmwareDate, QDateTime(TBslImageRecipe().Generated.date(), TBslImageRecipe().Generated.time(), Qt::UTC));
    EXPECT_EQ(Sim->config().DownloadDate, QDateTime(now.date(), now.time(), Qt::UTC));
    // The detection after leaving reads the new image's generation date.
    EXPECT_EQ(DateValueToDateTime(Engine->ZEMOInfo()->GeneratedDate()).date(), TBslImageRecipe().Generated.date());
    TearDown();
  }
}

TEST_F(FirmwareUpload, EachFailureEndsWithItsTextAtItsTime)
{
  struct Case {
    TSimBslFault fault;
    QString errorClass;
    QString text;
    qint64 afterMs; // from the upload's start, for a 4-row image
  };
  const TLinkTimings t;
  const Case cases[] = {
    {TSimBslFault::NoInitAnswer, "ENoBslConnectionError", "no Response to Bsl-Initialization",
     t.BslInitTries * t.BslInitWait},
    {TSimBslFault::AckOnly, "EBslFirmwareError",
     "Timeout during load of Bsl-Firmware (ACK).\r\nTry again. In case of problems see manual.", t.BslBlockWait},
    {TSimBslFault::LostFinalAck, "EBslFirmwareError",
     "Timeout at end of BSL firmware upload.\r\nTry again. In case of problems see manual.", t.BslFinishWait},
  };
  for (const Case &c : cases) {
    SetUp();
    UseBootloader(c.fault);
    Ended = false;
    TFirmwareJob *job = Enter();
    const qint64 start = Clock.NowMs();
    Line->Port()->ClearWritten();
    job->Upload(Loader(), Image(4).Blocks(), 57600);
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return Ended; }, 60000));
    EXPECT_FALSE(Ok);
    EXPECT_EQ(ErrorClass, c.errorClass);
    EXPECT_EQ(Text, c.text);
    EXPECT_EQ(Clock.NowMs() - start, c.afterMs) << c.errorClass.toStdString();
    if (c.fault == TSimBslFault::NoInitAnswer)
      EXPECT_EQ(Line->Port()->Written().count(QByteArray(1, '\0')), t.BslInitTries);
    // A rate-named loader's rate does not outlive the upload.
    EXPECT_EQ(Line->Port()->Baud(), 19200);
    job->Leave();
    TearDown();
  }
}

TEST_F(FirmwareUpload, BlocksGoAtTheLoadersRate)
{
  UseBootloader();
  TFirmwareJob *job = Enter();
  int baudDuringBlocks = 0;
  QObject::connect(job, &TFirmwareJob::RowProgress, job, [&] { baudDuringBlocks = Line->Port()->Baud(); });
  job->Upload(Loader(), Image(4).Blocks(), 57600);
  ASSERT_TRUE(Clock.AdvanceUntil([this] { return Ended; }, 60000));
  EXPECT_TRUE(Ok);
  EXPECT_EQ(baudDuringBlocks, 57600);
  EXPECT_EQ(Steps.last(), "Upload firmware with 57600 Baud");
  EXPECT_EQ(Line->Port()->Baud(), 19200);
  job->Leave();
}

// The loader measures the line's rate on the first byte it hears: the link's
// usual greeting ("1", "AT", a framed request) spoils it; the silent opening
// sends the zero byte first.
TEST_F(FirmwareUpload, OnlyZeroBytesReachAControllerInItsLoader)
{
  for (const bool polling : {true, false}) {
    SetUp();
    UseBootloader();
    Ended = false;
    TFirmwareJob *job = Enter(polling);
    if (!polling)
      EXPECT_EQ(Line->Port()->Written(), QByteArray()) << "nothing before the upload";
    job->Upload(Loader(), Image(4).Blocks());
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return Ended; }, 60000));
    EXPECT_EQ(Ok, !polling) << Text.toStdString();
    EXPECT_EQ(Sim->bootloader() && Sim->bootloader()->lost(), polling);
    if (polling)
      EXPECT_EQ(Text, "no Response to Bsl-Initialization");
    job->Leave();
    TearDown();
  }
}

TEST_F(FirmwareUpload, AClosedPortRefusesFirmwareMode)
{
  TFirmwareJob *job = Engine->EnterFirmwareMode();
  bool finished = false;
  QString text;
  QObject::connect(job, &TLinkJob::Finished, job, [&](bool ok, const QString &t) {
    finished = !ok;
    text = t;
  });
  Clock.Advance(0);
  EXPECT_TRUE(finished);
  EXPECT_EQ(text, "ENoBslConnectionError:\r\nCOM-Port not Open");
}

} // namespace
