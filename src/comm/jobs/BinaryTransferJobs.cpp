#include "BinaryTransferJobs.h"

#include "comm/Communication.h"
#include "comm/XmodemReceiver.h"
#include "comm/XmodemSender.h"
#include "platform/UserPrompts.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {
constexpr int PlcMinimumSize = 16384;
constexpr int PlcSizeUnit = 256;
constexpr int ParamImageSize = 4352;
constexpr int TransferModeAddress = 400;
constexpr int PlcWord1 = 22, ParamWord1 = 11, StartWord2 = 2;
constexpr int EndWord1 = 0, EndWord2 = 1;
constexpr int SendSteps = 25, ReceiveSteps = 10;

// Characters up to the first NUL.
QString FieldText(const QByteArray &field)
{
  const qsizetype end = field.indexOf('\0');
  return QString::fromLatin1(end < 0 ? field : field.left(end));
}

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

TBinaryTransferJob::~TBinaryTransferJob()
{
  if (FProtocol)
    FProtocol->Detach();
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

bool TBinaryTransferJob::CheckPlcFile()
{
  QFile file(FFileName);
  if (!file.open(QIODevice::ReadOnly)) {
    Prompts().Information(tr("Transferfile read error (1)"));
    return false;
  }
  const qint64 size = file.size();
  if (size < PlcMinimumSize || size % PlcSizeUnit != 0) {
    Prompts().Information(tr("Transferfile has wrong filesize"));
    return false;
  }
  const QByteArray marker = file.read(2);
  if (marker.size() != 2) {
    Prompts().Information(tr("Transferfile read error (1)"));
    return false;
  }
  const auto b0 = static_cast<unsigned char>(marker[0]);
  const auto b1 = static_cast<unsigned char>(marker[1]);
  if (b0 == 0xFF && b1 == 0xFF) {
    return Prompts().Question(tr("Empty binary file!\r\nAre you really shure to clear PLC program on ZEMO?"),
                              {TPromptButton::Ok, TPromptButton::Cancel}, TPromptKind::Warning)
        == TPromptButton::Ok;
  }
  if (b0 != 0x8F && b1 != 0xB3) {
    Prompts().Information(tr("Transferfile not binary PLC"));
    return false;
  }
  if (file.read(2).size() != 2) {
    Prompts().Information(tr("Transferfile read error (2)"));
    return false;
  }
  const QByteArray project = file.read(32);
  if (project.size() != 32) {
    Prompts().Information(tr("Transferfile read error (3)"));
    return false;
  }
  const QByteArray resource = file.read(32);
  if (resource.size() != 32) {
    Prompts().Information(tr("Transferfile read error (4)"));
    return false;
  }
  return Prompts().Question(tr("Project: %1\r\nResource: %2\r\nAre you shure to transfer this program to ZEMO?")
                                .arg(FieldText(project), FieldText(resource)),
                            {TPromptButton::Ok, TPromptButton::Cancel}, TPromptKind::Confirmation)
      == TPromptButton::Ok;
}

bool TBinaryTransferJob::CheckParamFile()
{
  const QFileInfo info(FFileName);
  if (!info.exists())
    return false;
  if (info.size() != ParamImageSize) {
    Prompts().Information(tr("Transferfile has wrong filesize"));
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
    Prompts().Information(tr("Transferfile read error (1)"));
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
  connect(sender, &TXmodemTransfer::Error, this, [this](TXmodemError error) { Engine().ProtocolError(error); });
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
    Prompts().Error(tr("Cannot write %1").arg(FFileName));
    LeaveTransferMode(false);
    return;
  }
  const bool params = FImage == TBinaryImage::Parameters;
  auto *receiver = new TXmodemReceiver(e.XmodemTimings());
  FProtocol.reset(receiver);
  const qint64 expected = params ? ParamImageSize : PlcMinimumSize;
  connect(receiver, &TXmodemTransfer::Status, this, [this, expected](qint64, qint64 bytes, qint64, int) {
    BusyStep(2 + int((ReceiveSteps - 3) * qMin(bytes, expected) / expected));
  });
  connect(receiver, &TXmodemTransfer::Error, this, [this](TXmodemError error) { Engine().ProtocolError(error); });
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
  FProtocol->Detach();
  Log(FSend ? QStringLiteral("TransmitBinary") : QStringLiteral("ReceiveBinary"),
      ok ? QStringLiteral("done") : QStringLiteral("failed"));
  // Deleting the protocol inside its own signal is not safe; it goes with the turn.
  FProtocol.release()->deleteLater();
  LeaveTransferMode(ok);
}

void TBinaryTransferJob::LineLost()
{
  if (FClosing)
    return; // the end words go out again once the controller is back
  FLost = true;
  if (FProtocol) {
    FProtocol->Cancel();
    FProtocol->Detach();
    FProtocol.release()->deleteLater();
  }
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
  if (FLost) {
    // The link was taken away; its new state stands.
    Finish(false, tr("The link to the controller was lost."));
    return;
  }
  // Through the lost state back to connected, which detects the controller anew.
  e.StoreState(csDisconnected);
  SetLinkState(csConnected);
  FClosing = true;
  ConfirmEnd(ok, 2);
}

// A controller left in transfer mode takes no parameters: the end words are
// repeated until it confirms them, after the link has come back if need be.
void TBinaryTransferJob::ConfirmEnd(bool ok, int attemptsLeft)
{
  WriteConfirmed(TransferModeAddress, {EndWord1, EndWord2}, [this, ok, attemptsLeft](bool left) {
    if (left) {
      Finish(ok && (FSend || KeepReceivedImage()));
      return;
    }
    const QString failure = tr("The controller did not confirm the end of the transfer.");
    if (attemptsLeft <= 0 || !Engine().PortOpen()) {
      Finish(false, failure);
      return;
    }
    AwaitLinkUp(Timings().DetectTimeout, [this, ok, attemptsLeft, failure](bool up) {
      if (up)
        ConfirmEnd(ok, attemptsLeft - 1);
      else
        Finish(false, failure);
    });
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
  } else if (got >= PlcMinimumSize && got % PlcSizeUnit == 0) {
    keep = got;
  }
  if (keep < 0) {
    Log(QStringLiteral("ReceiveBinary wrong size"), QString::number(got));
    Prompts().Information(tr("Received file has wrong filesize"));
    return false;
  }
  FTarget->seek(0);
  const QByteArray image = FTarget->read(keep);
  QSaveFile out(FFileName);
  if (image.size() != keep || !out.open(QIODevice::WriteOnly) || out.write(image) != keep || !out.commit()) {
    Prompts().Error(tr("Cannot write %1").arg(FFileName));
    return false;
  }
  Log(QStringLiteral("ReceiveBinary"), QStringLiteral("%1 bytes to %2").arg(keep).arg(FFileName));
  return true;
}
