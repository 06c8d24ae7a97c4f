#include "BinaryTransferJobs.h"

#include "comm/Communication.h"
#include "comm/ControllerCommands.h"
#include "comm/XmodemReceiver.h"
#include "comm/XmodemSender.h"
#include "PlcImage.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr int ParamImageSize = 4352;
constexpr int PlcWord1 = 22, ParamWord1 = 11, StartWord2 = 2;
constexpr int EndWord1 = 0, EndWord2 = 1;
constexpr int SendSteps = 25, ReceiveSteps = 10;

QString TitleOf(TBinaryImage image, bool send)
{
  if (image == TBinaryImage::Plc)
    return send ? TLinkJob::tr("Binary Transfer") : TLinkJob::tr("Binary Transfer Receive");
  return send ? TLinkJob::tr("Binary Parameter Transfer") : TLinkJob::tr("Binary Parameter Receive");
}
} // namespace

TBinaryTransferJob::TBinaryTransferJob(TCommunication &engine, TBinaryImage image, bool send, const QString &fileName)
    : TLinkJob(engine, TitleOf(image, send)), FImage(image), FSend(send), FFileName(fileName)
{
}

TBinaryTransferJob::~TBinaryTransferJob() { DropProtocol(); }

void TBinaryTransferJob::Cleanup()
{
  DropProtocol();
  // A part of an image is no file for anyone; it is gone before the end is heard.
  FTarget.reset();
  FSource.reset();
}

// The protocol goes quietly: a cancel's own error and end are no news to a
// job that is ending anyway, and it must not be handed the port again.
void TBinaryTransferJob::DropProtocol()
{
  if (!FProtocol)
    return;
  std::unique_ptr<TXmodemTransfer> protocol = std::move(FProtocol);
  disconnect(protocol.get(), nullptr, this, nullptr);
  protocol->Cancel();
  protocol->Detach();
  // It may be in the middle of one of its own signals.
  protocol.release()->deleteLater();
}

void TBinaryTransferJob::Run()
{
  if (!LinkFree())
    return;
  if (FSend && !(FImage == TBinaryImage::Plc ? CheckPlcFile() : CheckParamFile())) {
    Finish(false);
    return;
  }
  if (!FSend) {
    BusyStart(0, ReceiveSteps);
    BusyStep(1);
  }
  EnterTransferMode();
}

// The user has confirmed the image before the job was started; a file that
// has turned bad since is refused without a question.
bool TBinaryTransferJob::CheckPlcFile()
{
  const TPlcImageHead head = ReadPlcImageHead(FFileName);
  if (!head.Problem.isEmpty()) {
    Tell(TPromptKind::Information, head.Problem);
    return false;
  }
  return true;
}

bool TBinaryTransferJob::CheckParamFile()
{
  const QFileInfo info(FFileName);
  if (!info.exists())
    return false;
  if (info.size() != ParamImageSize) {
    Tell(TPromptKind::Information, tr("Transferfile has wrong filesize"));
    return false;
  }
  return true;
}

void TBinaryTransferJob::EnterTransferMode()
{
  TCommunication &e = Engine();
  e.LeaveForExclusive();
  SetLinkState(csBinaryTransmit);
  e.EnableCommunication(false);
  e.ClearTerminal();
  emit e.TerminalText(QStringLiteral("Binary"));
  FInMode = true;

  const int word1 = FImage == TBinaryImage::Plc ? PlcWord1 : ParamWord1;
  const auto record = TCommRecord::Write(TransferModeAddress, {word1, StartWord2});
  FExpectedAck = ExpectedAck(*record, e.FrameOptions()).toUpper();
  FReceived.clear();
  HoldInput();
  const QByteArray frame = BuildFrame(*record, e.FrameOptions());
  Log(QStringLiteral("BinaryStart.ModeRecord"), PrintableFrame(frame));
  After(Timings().ModeAckWait, [this] {
    Engine().DebugLog(QStringLiteral("Binary mode not acknowledged"));
    LeaveTransferMode(false);
  });
  e.WriteToPort(frame);
}

void TBinaryTransferJob::Input(const QByteArray &bytes)
{
  // Once the protocol runs it takes the bytes from the port itself; the
  // engine only stands aside.
  if (FModeAcknowledged)
    return;
  FReceived.append(bytes);
  if (FReceived.toUpper().contains(FExpectedAck))
    ModeAcknowledged();
}

void TBinaryTransferJob::ModeAcknowledged()
{
  FModeAcknowledged = true;
  CancelAfter();
  Engine().DebugLog(QStringLiteral("Binary mode acknowledged"));
  if (FSend) {
    StartSender();
  } else {
    After(Timings().BinaryReceiveSettle, [this] { StartReceiver(); });
  }
}

void TBinaryTransferJob::StartSender()
{
  TCommunication &e = Engine();
  BusyStart(0, SendSteps);
  BusyStep(1);
  FSource = std::make_unique<QFile>(FFileName);
  if (!FSource->open(QIODevice::ReadOnly)) {
    Tell(TPromptKind::Information, tr("Transferfile read error (1)"));
    LeaveTransferMode(false);
    return;
  }
  auto *sender = new TXmodemSender(e.XmodemTimings());
  FProtocol.reset(sender);
  const qint64 total = FSource->size();
  connect(sender, &TXmodemTransfer::Status, this, [this, total](qint64, qint64 bytes, qint64, int) {
    if (total > 0)
      BusyStep(6 + int((SendSteps - 7) * qMin(bytes, total) / total));
  });
  connect(sender, &TXmodemTransfer::Error, this, &TBinaryTransferJob::ProtocolFailed);
  connect(sender, &TXmodemTransfer::Finished, this, [this](bool ok) { ProtocolEnded(ok); });
  sender->Attach(e.Port());
  e.WriteToPort(QByteArrayLiteral("666"));
  BusyStep(6);
  if (!sender->Start(FSource.get()))
    ProtocolEnded(false);
}

void TBinaryTransferJob::StartReceiver()
{
  TCommunication &e = Engine();
  BusyStep(2);
  e.ClearPortBuffers();
  // The image goes to a file of its own beside the target; the target is
  // replaced only by a complete image of a plausible size.
  const QFileInfo target(FFileName);
  FTarget = std::make_unique<QTemporaryFile>(target.absolutePath() + QStringLiteral("/.") + target.fileName()
                                             + QStringLiteral(".XXXXXX"));
  if (!FTarget->open()) {
    Tell(TPromptKind::Error, tr("Cannot write %1").arg(FFileName));
    LeaveTransferMode(false);
    return;
  }
  const bool params = FImage == TBinaryImage::Parameters;
  auto *receiver = new TXmodemReceiver(e.XmodemTimings());
  FProtocol.reset(receiver);
  const qint64 expected = params ? ParamImageSize : PlcImageMinimumSize;
  connect(receiver, &TXmodemTransfer::Status, this, [this, expected](qint64, qint64 bytes, qint64, int) {
    BusyStep(2 + int((ReceiveSteps - 3) * qMin(bytes, expected) / expected));
  });
  connect(receiver, &TXmodemTransfer::Error, this, &TBinaryTransferJob::ProtocolFailed);
  connect(receiver, &TXmodemTransfer::Finished, this, [this](bool ok) { ProtocolEnded(ok); });
  receiver->Attach(e.Port());
  // The receiver asks for the first block with "C" itself.
  if (!receiver->Start(FTarget.get(), params ? ParamImageSize : -1))
    ProtocolEnded(false);
}

void TBinaryTransferJob::ProtocolEnded(bool ok)
{
  if (!FProtocol)
    return;
  Log(FSend ? QStringLiteral("TransmitBinary") : QStringLiteral("ReceiveBinary"),
      ok ? QStringLiteral("done") : QStringLiteral("failed"));
  DropProtocol();
  LeaveTransferMode(ok);
}

void TBinaryTransferJob::ProtocolFailed(TXmodemError error)
{
  // A port that went away fails the protocol's next write; that is the lost
  // link, reported as such at the end.
  Log(QStringLiteral("Protocol error"), TXmodemTransfer::ErrorText(error));
  if (Engine().PortOpen())
    Tell(TPromptKind::Error, tr("Protocol aborted:") + QStringLiteral("\r\n") + TXmodemTransfer::ErrorText(error));
}

void TBinaryTransferJob::LineLost()
{
  if (FClosing)
    return; // the wait for the end words' acknowledgement hears of it
  FLost = true;
  DropProtocol();
  LeaveTransferMode(false);
}

void TBinaryTransferJob::LeaveTransferMode(bool ok)
{
  TCommunication &e = Engine();
  CancelAfter();
  ReleaseInput();
  if (!FInMode) {
    Finish(false);
    return;
  }
  FInMode = false;
  e.DebugLog(QStringLiteral("BinaryEnd"));
  Log(QStringLiteral("BinaryEnd"));
  e.EnableCommunication(true);
  BusyHide();
  if (FLost || !e.PortOpen()) {
    // The link was taken away; its new state stands.
    FinishLost();
    return;
  }
  // Through the lost state back to connected, which detects the controller anew.
  e.StoreState(csDisconnected);
  SetLinkState(csConnected);
  FClosing = true;
  ConfirmEnd(ok);
}

// The end words are a command word: they go out once. Without the
// controller's acknowledgement it may still be in transfer mode, which is
// said so rather than guessed away by sending them again.
void TBinaryTransferJob::ConfirmEnd(bool ok)
{
  WriteConfirmed(TransferModeAddress, {EndWord1, EndWord2}, [this, ok](bool left) {
    if (left)
      Finish(ok && (FSend || KeepReceivedImage()));
    else if (!Engine().PortOpen())
      FinishLost();
    else
      FinishUnconfirmed(tr("The controller did not confirm the end of the transfer; it may still be in transfer mode."));
  });
}

bool TBinaryTransferJob::KeepReceivedImage()
{
  if (!FTarget)
    return false;
  // XMODEM pads the last block; the image's own size rules decide what is image.
  FTarget->flush();
  const qint64 got = FTarget->size();
  qint64 keep = -1;
  if (FImage == TBinaryImage::Parameters) {
    if (got >= ParamImageSize && got < ParamImageSize + XmodemBlockSize)
      keep = ParamImageSize;
  } else if (got >= PlcImageMinimumSize && got % PlcImageSizeUnit == 0) {
    keep = got;
  }
  if (keep < 0) {
    Log(QStringLiteral("ReceiveBinary wrong size"), QString::number(got));
    Tell(TPromptKind::Information, tr("Received file has wrong filesize"));
    return false;
  }
  FTarget->seek(0);
  const QByteArray image = FTarget->read(keep);
  QSaveFile out(FFileName);
  if (image.size() != keep || !out.open(QIODevice::WriteOnly) || out.write(image) != keep || !out.commit()) {
    Tell(TPromptKind::Error, tr("Cannot write %1").arg(FFileName));
    return false;
  }
  Log(QStringLiteral("ReceiveBinary"), QStringLiteral("%1 bytes to %2").arg(keep).arg(FFileName));
  return true;
}
