#pragma once
#include "Xmodem.h"

#include <QElapsedTimer>

class QIODevice;

// Receives an image with XMODEM and CRC-16 blocks. Start asks the sender with
// "C" and repeats the request until the first block arrives.
//
// Every accepted block is written whole, 128 bytes, padding included: the
// protocol does not carry the image's length, so the caller cuts the result to
// the size it knows (or keeps the padding). An end mark before any block is an
// empty image, and the end mark is a single unprotected byte, so a caller that
// knows what size to expect checks it before using the result. Writing goes
// straight to the target; a caller that must not lose an older file writes to
// a temporary one and renames it after Finished(true).
//
// After success a repeated end mark is still answered for a while (see
// EotLinger); Detach ends that at once.
class TXmodemReceiver : public TXmodemTransfer {
  Q_OBJECT
public:
  explicit TXmodemReceiver(const TXmodemTimings &timings = {}, QObject *parent = nullptr);

  // expectedSize only feeds the total of Status (-1: unknown). False, with no
  // signal, when the target is not writable or a transfer is running.
  bool Start(QIODevice *target, qint64 expectedSize = -1);

protected:
  void HandleInput(const QByteArray &bytes) override;
  void TimerExpired() override;

private:
  enum TState : std::uint8_t { rsIdle, rsHandshake, rsHeader, rsBlock, rsPurge, rsDone };

  void BlockComplete();
  void Damaged(TXmodemError reason);
  void AwaitBlock();

  TState FState = rsIdle;
  QIODevice *FTarget = nullptr;
  QByteArray FBlock; // number, complement, data, CRC of the block coming in
  QElapsedTimer FSinceStart;
};
