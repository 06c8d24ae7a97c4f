#include "XmodemReceiver.h"

#include <QIODevice>

namespace {
constexpr int BlockBodySize = XmodemCrcFrameSize - 1; // everything after SOH
}

TXmodemReceiver::TXmodemReceiver(const TXmodemTimings &timings, QObject *parent)
    : TXmodemTransfer(timings, parent)
{
}

bool TXmodemReceiver::Start(QIODevice *target, qint64 expectedSize)
{
  if (IsRunning() || !target || !target->isOpen() || !target->isWritable())
    return false;
  Begin();
  FTarget = target;
  FTotal = expectedSize;
  FBlock.clear();
  FState = rsHandshake;
  FSinceStart.start();
  StartTimer(FTimings.HandshakeRepeat);
  EmitStatus();
  if (IsRunning())
    SendByte(xbCRC);
  return true;
}

void TXmodemReceiver::HandleInput(const QByteArray &bytes)
{
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    if (!IsRunning() && FState != rsDone)
      return;
    const char c = bytes[i];
    const auto b = static_cast<unsigned char>(c);
    switch (FState) {
    case rsIdle: return;
    case rsDone:
      // The sender repeats its end mark when our ACK got lost.
      if (b == xbEOT)
        SendByte(xbACK);
      break;
    case rsHandshake:
    case rsHeader:
      if (CountCancel(c)) {
        FState = rsIdle;
        Fail(xeCancelledByPeer);
        return;
      }
      if (b == xbSOH) {
        FState = rsBlock;
        FBlock.clear();
        StartTimer(FTimings.CharTimeout);
      } else if (b == xbEOT) {
        FState = rsDone;
        SendByte(xbACK);
        if (IsRunning())
          Succeed(FTimings.EotLinger);
      } else if (FState == rsHeader && b != xbCAN) {
        // Most likely a damaged SOH: let the rest of that block go by.
        Damaged(xeNoise);
      }
      // Before the first block the line may still carry other traffic; ignore it.
      break;
    case rsBlock: {
      const qsizetype take = qMin<qsizetype>(BlockBodySize - FBlock.size(), bytes.size() - i);
      FBlock.append(bytes.mid(i, take));
      i += take - 1;
      if (FBlock.size() == BlockBodySize)
        BlockComplete();
      else
        StartTimer(FTimings.CharTimeout);
      break;
    }
    case rsPurge:
      StartTimer(FTimings.CharTimeout);
      return;
    }
  }
}

void TXmodemReceiver::BlockComplete()
{
  const auto number = static_cast<std::uint8_t>(FBlock[0]);
  const auto complement = static_cast<std::uint8_t>(FBlock[1]);
  if (std::uint8_t(number + complement) != 0xFF) {
    Damaged(xeHeaderError);
    return;
  }
  const QByteArray data = FBlock.mid(2, XmodemBlockSize);
  const std::uint16_t check = std::uint16_t((static_cast<std::uint8_t>(FBlock[BlockBodySize - 2]) << 8)
                                            | static_cast<std::uint8_t>(FBlock[BlockBodySize - 1]));
  if (check != XmodemCrc16(data)) {
    Damaged(xeCrcError);
    return;
  }
  const auto expected = std::uint8_t((FBlocks + 1) & 0xFF);
  if (number == expected) {
    if (FTarget->write(data) != data.size()) {
      FState = rsIdle;
      Fail(xeWriteFailed);
      return;
    }
    ++FBlocks;
    FBytes += data.size();
    ResetRetries();
    SendByte(xbACK);
    if (!IsRunning())
      return;
    AwaitBlock();
    EmitStatus();
  } else if (FBlocks > 0 && number == std::uint8_t(expected - 1)) {
    // Our ACK of that block was lost; the sender tried again. Keep the first copy.
    SendByte(xbACK);
    if (IsRunning())
      AwaitBlock();
  } else {
    FState = rsIdle;
    Fail(xeOutOfSequence);
  }
}

void TXmodemReceiver::Damaged(TXmodemError reason)
{
  if (!CountRetry(reason)) {
    FState = rsIdle;
    return;
  }
  // Ask again only once the line is quiet, so the rest of the damaged block
  // cannot be taken for the start of its repeat.
  FState = rsPurge;
  StartTimer(FTimings.CharTimeout);
}

void TXmodemReceiver::AwaitBlock()
{
  FState = rsHeader;
  StartTimer(FTimings.BlockTimeout);
}

void TXmodemReceiver::TimerExpired()
{
  switch (FState) {
  case rsHandshake:
    if (FSinceStart.elapsed() >= FTimings.HandshakeTimeout) {
      FState = rsIdle;
      Fail(xeHandshakeTimeout);
    } else {
      StartTimer(FTimings.HandshakeRepeat);
      SendByte(xbCRC);
    }
    break;
  case rsHeader:
    if (CountRetry(xeTimeout)) {
      StartTimer(FTimings.BlockTimeout);
      SendByte(xbNAK);
    } else {
      FState = rsIdle;
    }
    break;
  case rsBlock: Damaged(xeShortBlock); break;
  case rsPurge:
    AwaitBlock();
    SendByte(xbNAK);
    break;
  case rsDone: FState = rsIdle; break;
  case rsIdle: break;
  }
}
