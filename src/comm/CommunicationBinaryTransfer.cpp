// Whole binary images by XMODEM-CRC: the PLC program and the parameter image,
// each way. The controller is told by the transfer-mode words at 400 which
// image is meant, and opens its side with "666" (it receives) or on the PC's
// "C" (it sends). Received images reach their file only when complete.
#include "Communication.h"
#include "XmodemReceiver.h"
#include "XmodemSender.h"
#include "platform/UserPrompts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>

namespace {
constexpr int PlcMinimumSize = 16384;
constexpr int PlcSizeUnit = 256;
constexpr int ParamImageSize = 4352;
constexpr int TransferModeAddress = 400;
// Word pairs written to TransferModeAddress: the first word picks the PLC or parameter image and
// the second starts the mode; BinaryEnd writes EndWord1 and EndWord2 to leave it.
constexpr int PlcWord1 = 22, ParamWord1 = 11, StartWord2 = 2;
constexpr int EndWord1 = 0, EndWord2 = 1;
// Step counts for the busy indicator while sending and while receiving.
constexpr int SendSteps = 25, ReceiveSteps = 10;

// Characters up to the first NUL.
QString FieldText(const QByteArray &field)
{
  // Header fields are NUL-padded; a field with no NUL is taken whole, so a full 32-byte name keeps
  // all 32 characters.
  const qsizetype end = field.indexOf('\0');
  return QString::fromLatin1(end < 0 ? field : field.left(end));
}
} // namespace

void TCommunication::ProtocolError(TXmodemError error)
{
  FileLog(QStringLiteral("Protocol error"), TXmodemTransfer::ErrorText(error));
  FPrompts.Error(tr("Protocol aborted:") + QStringLiteral("\r\n") + TXmodemTransfer::ErrorText(error));
}

bool TCommunication::BinaryStart(int word1, int word2)
{
  LeaveForExclusive();
  SetState(csBinaryTransmit);
  EnableCommunication(false);
  ClearTerminal();
  if (FTerminal)
    FTerminal->WriteText(QStringLiteral("Binary"));

  // The mode words go out as an ordinary framed write, and success is judged by seeing its
  // acknowledgement in the raw input.
  const auto record = TCommRecord::Write(TransferModeAddress, {word1, word2});
  const QByteArray expected = ExpectedAck(*record, FrameOptions()).toUpper();
  QByteArray received;
  bool acknowledged = false;
  // Bytes are gathered across chunks and compared upper-cased, so an acknowledgement split over
  // two reads or differing in letter case still counts.
  SetRawInput([&](const QByteArray &bytes) {
    received.append(bytes);
    if (received.toUpper().contains(expected))
      acknowledged = true;
  });
  const QByteArray frame = BuildFrame(*record, FrameOptions());
  FileLog(QStringLiteral("BinaryStart.ModeRecord"), PrintableFrame(frame));
  WriteToPort(frame);
  RunUntil([&] { return acknowledged || FTransferAborted; }, FTimings.ModeAckWait);
  // From here on the protocol takes the bytes; the engine only stands aside.
  const bool aborted = FTransferAborted;
  SetRawInput([](const QByteArray &) {});
  FTransferAborted = aborted;
  DebugLog(acknowledged ? QStringLiteral("Binary mode acknowledged") : QStringLiteral("Binary mode not acknowledged"));
  return acknowledged && !aborted;
}

void TCommunication::BinaryEnd()
{
  DebugLog(QStringLiteral("BinaryEnd"));
  FileLog(QStringLiteral("BinaryEnd"));
  // Taken before the raw input is removed, as in BinaryStart, so the decision below uses the flag
  // as it stood during the transfer.
  const bool aborted = FTransferAborted;
  RemoveRawInput();
  EnableCommunication(true);
  FPrompts.BusyHide();
  if (aborted)
    return; // the link was taken away; its new state stands
  // Through the lost state back to connected, which detects the controller anew.
  Store(csDisconnected);
  SetState(csConnected);
  // The end words are written only after the state is back to connected.
  WriteIdx(TransferModeAddress, {EndWord1, EndWord2});
}

bool TCommunication::RunSender(const QString &fileName, int word1, int word2, const QString &title)
{
  // BinaryEnd runs on every exit path, including a refused mode switch, so communication is
  // re-enabled and the busy indicator hidden.
  if (!BinaryStart(word1, word2)) {
    BinaryEnd();
    return false;
  }
  FPrompts.BusyStart(title, 0, SendSteps);
  FPrompts.BusyStep(1);
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    FPrompts.Information(tr("Transferfile read error (1)"));
    BinaryEnd();
    return false;
  }
  TXmodemSender sender(FXmodemTimings);
  bool finished = false;
  bool success = false;
  connect(&sender, &TXmodemTransfer::Error, this, [this](TXmodemError e) { ProtocolError(e); });
  // Capturing locals by reference works because sender is destroyed at the end of this function,
  // after RunUntil has returned.
  connect(&sender, &TXmodemTransfer::Finished, this, [&](bool ok) {
    finished = true;
    success = ok;
  });
  const qint64 total = file.size();
  connect(&sender, &TXmodemTransfer::Status, this, [this, total](qint64, qint64 bytes, qint64, int) {
    if (total > 0)
      FPrompts.BusyStep(6 + int((SendSteps - 7) * qMin(bytes, total) / total));
  });
  sender.Attach(FPort);
  // The sender is attached before "666" goes out, so the controller's first reply reaches it.
  WriteToPort(QByteArrayLiteral("666"));
  FPrompts.BusyStep(6);
  if (!sender.Start(&file)) {
    sender.Detach();
    BinaryEnd();
    return false;
  }
  // A time-out of -1 is passed, so only the protocol's Finished signal or an abort ends the wait.
  RunUntil([&] { return finished || FTransferAborted; }, -1);
  // On abort the protocol is cancelled before detaching, and success stays false.
  if (!finished)
    sender.Cancel();
  sender.Detach();
  FileLog(QStringLiteral("TransmitBinary"), success ? QStringLiteral("done") : QStringLiteral("failed"));
  BinaryEnd();
  return success;
}

bool TCommunication::RunReceiver(const QString &fileName, int word1, int word2, const QString &title,
                                 bool parameterImage)
{
  // Unlike sending, the busy indicator starts before the mode switch; BinaryEnd hides it on each
  // failure below.
  FPrompts.BusyStart(title, 0, ReceiveSteps);
  FPrompts.BusyStep(1);
  if (!BinaryStart(word1, word2)) {
    BinaryEnd();
    return false;
  }
  // After the settle time the port buffers are emptied, so leftover bytes from the mode switch are
  // not read as XMODEM data.
  Sleep(FTimings.BinaryReceiveSettle);
  FPrompts.BusyStep(2);
  ClearPortBuffers();

  // The image goes to a file of its own beside the target; the target is
  // replaced only by a complete image of a plausible size.
  const QFileInfo target(fileName);
  // QTemporaryFile fills in XXXXXX and deletes the file when temp goes out of scope, so a failed
  // receive never touches the target.
  QTemporaryFile temp(target.absolutePath() + QStringLiteral("/.") + target.fileName() + QStringLiteral(".XXXXXX"));
  if (!temp.open()) {
    FPrompts.Error(tr("Cannot write %1").arg(fileName));
    BinaryEnd();
    return false;
  }
  TXmodemReceiver receiver(FXmodemTimings);
  bool finished = false;
  bool success = false;
  connect(&receiver, &TXmodemTransfer::Error, this, [this](TXmodemError e) { ProtocolError(e); });
  connect(&receiver, &TXmodemTransfer::Finished, this, [&](bool ok) {
    finished = true;
    success = ok;
  });
  // PLC progress is measured against the minimum size, so it reaches step 9 at 16384 bytes and
  // stays there for larger images.
  const qint64 expected = parameterImage ? ParamImageSize : PlcMinimumSize;
  connect(&receiver, &TXmodemTransfer::Status, this, [this, expected](qint64, qint64 bytes, qint64, int) {
    FPrompts.BusyStep(2 + int((ReceiveSteps - 3) * qMin(bytes, expected) / expected));
  });
  receiver.Attach(FPort);
  // The receiver asks for the first block with "C" itself.
  if (!receiver.Start(&temp, parameterImage ? ParamImageSize : -1)) {
    receiver.Detach();
    BinaryEnd();
    return false;
  }
  RunUntil([&] { return finished || FTransferAborted; }, -1);
  if (!finished)
    receiver.Cancel();
  receiver.Detach();
  // The link is restored before the size checks, so a wrong-size image still leaves communication
  // running.
  BinaryEnd();
  if (!success)
    return false;

  // XMODEM pads the last block; the image's own size rules decide what is image.
  temp.flush();
  const qint64 got = temp.size();
  qint64 keep = -1;
  if (parameterImage) {
    // A parameter image with less than one block of padding is cut to 4352 bytes; a PLC image is
    // kept whole, so 16512 bytes (not a multiple of 256) is rejected.
    if (got >= ParamImageSize && got < ParamImageSize + XmodemBlockSize)
      keep = ParamImageSize;
  } else if (got >= PlcMinimumSize && got % PlcSizeUnit == 0) {
    keep = got;
  }
  if (keep < 0) {
    FileLog(QStringLiteral("ReceiveBinary wrong size"), QString::number(got));
    FPrompts.Information(tr("Received file has wrong filesize"));
    return false;
  }
  // The image goes through QSaveFile, which replaces the target only on commit; a short read or
  // any failed write leaves the old file in place.
  temp.seek(0);
  const QByteArray image = temp.read(keep);
  QSaveFile out(fileName);
  if (image.size() != keep || !out.open(QIODevice::WriteOnly) || out.write(image) != keep || !out.commit()) {
    FPrompts.Error(tr("Cannot write %1").arg(fileName));
    return false;
  }
  FileLog(QStringLiteral("ReceiveBinary"), QStringLiteral("%1 bytes to %2").arg(keep).arg(fileName));
  return true;
}

bool TCommunication::TransmitPLCBinary(const QString &fileName)
{
  if (!PortOpen() || TransferBlocked())
    return false;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly)) {
    FPrompts.Information(tr("Transferfile read error (1)"));
    return false;
  }
  const qint64 size = file.size();
  // The same size rules RunReceiver applies, checked before any prompt.
  if (size < PlcMinimumSize || size % PlcSizeUnit != 0) {
    FPrompts.Information(tr("Transferfile has wrong filesize"));
    return false;
  }
  const QByteArray marker = file.read(2);
  if (marker.size() != 2) {
    FPrompts.Information(tr("Transferfile read error (1)"));
    return false;
  }
  const auto b0 = static_cast<unsigned char>(marker[0]);
  const auto b1 = static_cast<unsigned char>(marker[1]);
  // An image starting FF FF holds no program; sending it clears the controller's program, so the
  // user must confirm.
  if (b0 == 0xFF && b1 == 0xFF) {
    if (FPrompts.Question(tr("Empty binary file!\r\nAre you really shure to clear PLC program on ZEMO?"),
                          {TPromptButton::Ok, TPromptButton::Cancel}, TPromptKind::Warning)
        != TPromptButton::Ok)
      return false;
  } else if (b0 != 0x8F && b1 != 0xB3) {
    FPrompts.Information(tr("Transferfile not binary PLC"));
    return false;
  } else {
    if (file.read(2).size() != 2) {
      FPrompts.Information(tr("Transferfile read error (2)"));
      return false;
    }
    const QByteArray project = file.read(32);
    if (project.size() != 32) {
      FPrompts.Information(tr("Transferfile read error (3)"));
      return false;
    }
    const QByteArray resource = file.read(32);
    if (resource.size() != 32) {
      FPrompts.Information(tr("Transferfile read error (4)"));
      return false;
    }
    if (FPrompts.Question(tr("Project: %1\r\nResource: %2\r\nAre you shure to transfer this program to ZEMO?")
                              .arg(FieldText(project), FieldText(resource)),
                          {TPromptButton::Ok, TPromptButton::Cancel}, TPromptKind::Confirmation)
        != TPromptButton::Ok)
      return false;
  }
  // Closed here because RunSender opens the file again by name.
  file.close();
  return RunSender(fileName, PlcWord1, StartWord2, tr("Binary Transfer"));
}

bool TCommunication::ReceivePLCBinary(const QString &fileName)
{
  if (!PortOpen() || TransferBlocked())
    return false;
  return RunReceiver(fileName, PlcWord1, StartWord2, tr("Binary Transfer Receive"), false);
}

bool TCommunication::TransmitParamBinary(const QString &fileName)
{
  if (!PortOpen() || TransferBlocked())
    return false;
  const QFileInfo info(fileName);
  // A missing file fails without a prompt, unlike a wrong size.
  if (!info.exists())
    return false;
  if (info.size() != ParamImageSize) {
    FPrompts.Information(tr("Transferfile has wrong filesize"));
    return false;
  }
  return RunSender(fileName, ParamWord1, StartWord2, tr("Binary Parameter Transfer"));
}

bool TCommunication::ReceiveParamBinary(const QString &fileName)
{
  if (!PortOpen() || TransferBlocked())
    return false;
  return RunReceiver(fileName, ParamWord1, StartWord2, tr("Binary Parameter Receive"), true);
}
