#pragma once
#include "Xmodem.h"

class QIODevice;

// Sends a whole image with XMODEM. The receiver starts the transfer: "C" asks
// for CRC-16 blocks, NAK for the older one-byte sum (accepted too, for peers
// that know nothing else). The last block is padded with SUB; an empty source
// sends only the end mark.
class TXmodemSender : public TXmodemTransfer {
  Q_OBJECT
public:
  explicit TXmodemSender(const TXmodemTimings &timings = {}, QObject *parent = nullptr);

  // Sends what the source holds from its current position. The source must be
  // open for reading, have all its data at hand (a file or a buffer) and stay
  // open until Finished. False, with no signal, when it is not readable or a
  // transfer is running.
  bool Start(QIODevice *source);
  // Which block check the receiver asked for (valid once the first block went out).
  bool CrcMode() const { return FCrc; }

protected:
  void HandleInput(const QByteArray &bytes) override;
  void TimerExpired() override;

private:
  enum TState : std::uint8_t { ssIdle, ssHandshake, ssBlock, ssEnd };

  void SendNext();
  void Resend(TXmodemError reason);

  TState FState = ssIdle;
  QIODevice *FSource = nullptr;
  bool FCrc = true;
  QByteArray FFrame;      // the block on the line, kept for repeats
  qint64 FFrameBytes = 0; // bytes of the source in it
};
