/*
 * Drives the sending side of an XMODEM transfer as a small state machine. Start arms the handshake
 * timer and waits. The receiver's "C" or NAK picks the block check and sends the first frame. Each
 * ACK counts that frame's bytes and sends the next one, while a NAK or timeout repeats the kept
 * frame under the base class's retry count. Once the source runs dry the frame becomes a lone EOT,
 * and its ACK ends the transfer with success; FState goes back to ssIdle whenever the transfer
 * ends here, so later input and timer expiries are ignored.
 */
#include "XmodemSender.h"

#include <QIODevice>

TXmodemSender::TXmodemSender(const TXmodemTimings &timings, QObject *parent)
    : TXmodemTransfer(timings, parent)
{
}

bool TXmodemSender::Start(QIODevice *source)
{
  if (IsRunning() || !source || !source->isOpen() || !source->isReadable())
    return false;
  Begin();
  FSource = source;
  // A sequential device cannot tell its size, so the total is unknown (-1); otherwise it is what
  // remains after the current position, e.g. size 1000 at position 200 gives 800.
  FTotal = source->isSequential() ? -1 : source->size() - source->pos();
  FCrc = true;
  FFrame.clear();
  FFrameBytes = 0;
  FState = ssHandshake;
  StartTimer(FTimings.HandshakeTimeout);
  EmitStatus();
  return true;
}

void TXmodemSender::HandleInput(const QByteArray &bytes)
{
  // One answer per block: another ACK or NAK in the same delivery is noise or
  // a stale repeat and must not count for the block sent next. A cancel still
  // counts wherever it comes.
  bool answered = false;
  for (char c : bytes) {
    // Checked for every byte because handling an earlier byte of the same delivery may already
    // have ended the transfer.
    if (FState == ssIdle || !IsRunning())
      return;
    if (CountCancel(c)) {
      FState = ssIdle;
      Fail(xeCancelledByPeer);
      return;
    }
    if (answered)
      continue;
    const auto b = static_cast<unsigned char>(c);
    switch (FState) {
    case ssHandshake:
      if (b == xbCRC || b == xbNAK) {
        answered = true;
        // Set before SendNext builds the first block: "C" selects CRC-16, NAK the one-byte sum.
        FCrc = b == xbCRC;
        SendNext();
      }
      break;
    case ssBlock:
      if (b == xbACK) {
        answered = true;
        // The counters advance only on an ACK, so a frame that had to be repeated still counts
        // once.
        ++FBlocks;
        FBytes += FFrameBytes;
        ResetRetries();
        EmitStatus();
        // Receivers of the status signal may end the transfer, so the next block goes out only if
        // it is still running.
        if (IsRunning())
          SendNext();
      } else if (b == xbNAK) {
        answered = true;
        Resend(xeNak);
      }
      break;
    case ssEnd:
      if (b == xbACK) {
        FState = ssIdle;
        Succeed();
        return;
      }
      if (b == xbNAK) {
        answered = true;
        Resend(xeNak);
      }
      break;
    case ssIdle: return;
    }
  }
}

void TXmodemSender::TimerExpired()
{
  switch (FState) {
  case ssHandshake:
    FState = ssIdle;
    Fail(xeHandshakeTimeout);
    break;
  case ssBlock:
  // Timeouts after a block or the end mark repeat the frame; only the handshake fails at once.
  case ssEnd: Resend(xeTimeout); break;
  case ssIdle: break;
  }
}

void TXmodemSender::SendNext()
{
  QByteArray data(XmodemBlockSize, Qt::Uninitialized);
  qint64 got = 0;
  // A read may return fewer bytes than asked, so the loop keeps reading until the block is full or
  // the source reports its end (0).
  while (got < XmodemBlockSize) {
    const qint64 n = FSource->read(data.data() + got, XmodemBlockSize - got);
    if (n < 0) {
      FState = ssIdle;
      Fail(xeReadFailed);
      return;
    }
    if (n == 0)
      break;
    got += n;
  }
  data.truncate(got);
  // Nothing left to read means the image is done: the frame is the end mark alone, which is all an
  // empty source ever sends.
  if (got == 0) {
    FFrame = QByteArray(1, char(xbEOT));
    FFrameBytes = 0;
    FState = ssEnd;
  } else {
    // Block numbers run from 1 and wrap modulo 256, e.g. after 255 blocks (FBlocks 255) the next
    // number is 256 & 0xFF = 0. The short last block goes in with its real length.
    FFrame = XmodemBlock(std::uint8_t((FBlocks + 1) & 0xFF), data, FCrc);
    FFrameBytes = got;
    FState = ssBlock;
  }
  StartTimer(FTimings.AckTimeout);
  Send(FFrame);
}

void TXmodemSender::Resend(TXmodemError reason)
{
  // When CountRetry refuses another attempt the transfer is not continued, and the idle state
  // makes later input and expiries do nothing.
  if (!CountRetry(reason)) {
    FState = ssIdle;
    return;
  }
  StartTimer(FTimings.AckTimeout);
  Send(FFrame);
}
