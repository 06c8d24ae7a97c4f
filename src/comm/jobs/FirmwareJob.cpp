/*
 * Runs a bootstrap-loader firmware upload as a chain of timed exchanges, each started from the
 * previous one's TypeAndWait callback. Run takes the line into csFirmware with the engine's own
 * communication off and input held, and after a settle wait emits Entered. Each Upload then goes
 * InitAttempt, SendLoader, SendBlock for every block, SendEnd, and reports once through
 * UploadEnded, either from Fail or from the final acknowledgement. An upload leaves the job
 * running, so another may follow; FLastOk keeps the latest result until Leave returns the line and
 * finishes the job.
 */
#include "FirmwareJob.h"

#include "comm/Communication.h"

#include <QCoreApplication>

namespace {
constexpr char Init = 0x00;
constexpr char Identification = char(0xC5);
constexpr char STX = 0x02, ACK = 0x06, EOT = 0x04;
constexpr int RestoreBaud = 19200;

QString Tr(const char *text) { return QCoreApplication::translate("TFirmwareJob", text); }
} // namespace

TFirmwareJob::TFirmwareJob(TCommunication &engine) : TMenuJob(engine, Tr("Firmware Upload")) {}

void TFirmwareJob::Run()
{
  TCommunication &e = Engine();
  if (!e.PortOpen()) {
    Finish(false, QStringLiteral("ENoBslConnectionError:\r\n") + Tr("COM-Port not Open"));
    return;
  }
  if (e.TransferBlocked()) {
    Finish(false, Tr("The link is busy with another operation."));
    return;
  }
  e.SetZEMOStateToDefault();
  SetLinkState(csFirmware);
  e.EnableCommunication(false);
  HoldInput();
  After(Timings().FirmwareSettle, [this] { Entering(); });
}

void TFirmwareJob::Entering()
{
  // Set again after the wait, so the line is in csFirmware when Entered is emitted, whatever
  // changed it meanwhile.
  SetLinkState(csFirmware);
  Engine().ClearTerminal();
  emit Engine().TerminalText(QStringLiteral("Firmware"));
  FEntered = true;
  emit Entered();
}

void TFirmwareJob::Upload(const QByteArray &loader, const QList<TProgBsl::TBlock> &blocks, int blockBaud)
{
  // A refused call reports through UploadEnded, not Finish, so the job stays in firmware mode.
  if (!InFirmwareMode() || FUploading) {
    emit UploadEnded(false, QStringLiteral("EBslDriverError"), Tr("Wrong program call"));
    return;
  }
  FUploading = true;
  FLoader = loader;
  FBlocks = blocks;
  FBlockBaud = blockBaud;
  Log(QStringLiteral("BslInit"));
  emit Step(Tr("Initialize ZEMO"));
  Engine().ClearPortBuffers();
  InitAttempt(1);
}

void TFirmwareJob::InitAttempt(int attempt)
{
  // Each attempt sends one Init byte and waits for the Identification byte; with, say,
  // BslInitTries 3, attempts 1, 2 and 3 run before Fail.
  TypeAndWait(QByteArray(1, Init), QByteArray(1, Identification), Timings().BslInitWait, [this, attempt](bool found) {
    if (found) {
      SendLoader();
    } else if (attempt < Timings().BslInitTries) {
      InitAttempt(attempt + 1);
    } else {
      Fail(QStringLiteral("ENoBslConnectionError"), Tr("no Response to Bsl-Initialization"));
    }
  });
}

void TFirmwareJob::SendLoader()
{
  if (Engine().State() != csFirmware) {
    Fail(QStringLiteral("EBslDriverError"), Tr("Wrong program call"));
    return;
  }
  emit Step(Tr("Upload driver"));
  TypeAndWait(FLoader, QByteArray(1, ACK), Timings().BslDriverWait, [this](bool acknowledged) {
    if (!acknowledged) {
      Fail(QStringLiteral("EBslDriverError"), Tr("Timeout during load of Bsl-Driver"));
      return;
    }
    // The block rate is set only after the loader has been acknowledged, so the loader itself
    // still goes at the line's current rate.
    if (FBlockBaud > 0 && Engine().Port())
      Engine().Port()->SetBaud(FBlockBaud);
    const int baud = Engine().Port() ? Engine().Port()->Baud() : 0;
    emit Step(Tr("Upload firmware with %1 Baud").arg(baud));
    FFirstBlockAt = Engine().Clock().NowMs();
    SendBlock(0);
  });
}

void TFirmwareJob::SendBlock(int index)
{
  const int rows = int(FBlocks.size());
  // An empty block list goes straight to SendEnd.
  if (index >= rows) {
    SendEnd();
    return;
  }
  if (Engine().State() != csFirmware) {
    Fail(QStringLiteral("EBslFirmwareError"), Tr("Wrong program call"));
    return;
  }
  qint64 remaining = -1;
  if (index > 0) {
    // The rows still to go at the pace of those sent so far, and a second to spare.
    const qint64 elapsed = Engine().Clock().NowMs() - FFirstBlockAt;
    // With 100 rows, index 10 and 5000 ms elapsed: (100-10+1)*5000/10+1000 = 46500 ms.
    remaining = (rows - index + 1) * elapsed / index + 1000;
  }
  emit RowProgress(index + 1, rows, remaining);
  QByteArray frame(1, STX);
  const TProgBsl::TBlock &block = FBlocks.at(index);
  frame.append(reinterpret_cast<const char *>(block.data()), int(block.size()));
  TypeAndWait(frame, QByteArray() + ACK + EOT, Timings().BslBlockWait, [this, index](bool acknowledged) {
    if (!acknowledged) {
      Fail(QStringLiteral("EBslFirmwareError"),
           Tr("Timeout during load of Bsl-Firmware (ACK).\r\nTry again. In case of problems see manual."));
      return;
    }
    SendBlock(index + 1);
  });
}

void TFirmwareJob::SendEnd()
{
  TypeAndWait(QByteArray(1, EOT), QByteArray(1, ACK), Timings().BslFinishWait, [this](bool acknowledged) {
    if (!acknowledged) {
      Fail(QStringLiteral("EBslFirmwareError"),
           Tr("Timeout at end of BSL firmware upload.\r\nTry again. In case of problems see manual."));
      return;
    }
    // The rate is restored before UploadEnded, so listeners find the port at the restore rate.
    RestoreRate();
    FUploading = false;
    FLastOk = true;
    Log(QStringLiteral("BslFinish"), QStringLiteral("done"));
    emit UploadEnded(true, QString(), QString());
  });
}

void TFirmwareJob::RestoreRate()
{
  if (FBlockBaud > 0 && Engine().Port())
    Engine().Port()->SetBaud(RestoreBaud);
}

void TFirmwareJob::Fail(const QString &errorClass, const QString &text)
{
  Log(QStringLiteral("Bsl failed"), errorClass + QStringLiteral(": ") + text);
  // A failure also restores the rate, so no later step finds the port left at the block rate.
  RestoreRate();
  FUploading = false;
  FLastOk = false;
  emit UploadEnded(false, errorClass, text);
}

void TFirmwareJob::Leave()
{
  if (Ended())
    return;
  CancelAfter();
  TCommunication &e = Engine();
  const bool ok = FLastOk;
  if (e.Port()) {
    // The port goes back to the configured rate, not the restore rate that ended the upload.
    e.Port()->SetBaud(e.Settings().Baud);
    e.ClearPortBuffers();
  }
  ReleaseInput();
  e.StoreState(csDisconnected);
  e.EnableCommunication(true);
  // Finish only queues Finished, so listeners hear of the end after the state below has been set
  // to csConnected.
  Finish(ok, ok ? QString() : Tr("The firmware was not uploaded."));
  // A new detection finds the controller that now runs.
  e.SetState(csConnected);
}

void TFirmwareJob::LineLost()
{
  // UploadEnded goes out first, so a listener sees the upload fail before the job ends as lost.
  if (FUploading)
    Fail(QStringLiteral("ENoBslConnectionError"), Tr("COM-Port not Open"));
  FinishLost();
}
