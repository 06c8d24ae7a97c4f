#pragma once
// XMODEM with CRC-16: block framing, the timings, and the part the sending and
// the receiving side share (byte input, time-outs, retries, cancel, signals).
//
// Both sides run on the caller's thread and are driven only by bytes coming in
// (Input, usually fed from TPort::BytesReceived through Attach) and by their
// own time-outs; nothing blocks.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>

class QTimer;
class TPort;

enum TXmodemByte : std::uint8_t {
  xbSOH = 0x01, xbEOT = 0x04, xbACK = 0x06, xbNAK = 0x15, xbCAN = 0x18, xbSUB = 0x1A,
  xbCRC = 'C', // the receiver's request to start with CRC-16 blocks
};

constexpr int XmodemBlockSize = 128;
// SOH, number, complement, data, two CRC bytes.
constexpr int XmodemCrcFrameSize = 3 + XmodemBlockSize + 2;
// A cancel is two CANs; more survive a byte lost on the line.
constexpr int XmodemCancelCount = 8;

// CRC-16 with polynomial 0x1021, start value 0, no reflection.
std::uint16_t XmodemCrc16(const QByteArray &data);
// The one-byte arithmetic sum of the older block check.
std::uint8_t XmodemChecksum(const QByteArray &data);
// One framed block: SOH, number, its complement, 128 data bytes (shorter data
// padded with SUB), then the CRC high byte first, or the one-byte sum.
QByteArray XmodemBlock(std::uint8_t number, const QByteArray &data, bool crc = true);

// Why a transfer failed, or why a block had to be tried again.
enum TXmodemError : std::uint8_t {
  xeNone,
  // Recoverable: reported through Retry while the block is repeated.
  xeTimeout,        // no answer or no block in time
  xeCrcError,       // block check does not match
  xeHeaderError,    // block number and its complement disagree
  xeShortBlock,     // the block stopped part-way
  xeNoise,          // bytes where a block should have begun
  xeNak,            // the receiver refused the block
  // Fatal: reported through Error, followed by Finished(false).
  xeHandshakeTimeout, // the other side never started
  xeTooManyRetries,
  xeOutOfSequence,  // a block neither expected nor a repeat of the last one
  xeCancelledByPeer,
  xeCancelledByUser,
  xeReadFailed,     // the data to send could not be read
  xeWriteFailed,    // received data could not be stored
  xePortFailed,     // the port refused to send
};

// Every time-out of the protocol in one place. Tests hand a scaled copy to run
// the same sequences quickly.
struct TXmodemTimings {
  // The sender waits this long for the receiver's first request; the receiver
  // gives up when no block has come in this time.
  int HandshakeTimeout = 60000;
  // The receiver repeats its start request this often until the first block.
  int HandshakeRepeat = 3000;
  // The sender waits this long for the answer to a block or to its end mark.
  int AckTimeout = 10000;
  // The receiver waits this long for the next block.
  int BlockTimeout = 10000;
  // A gap this long inside a block ends it; after a damaged block the line
  // must be quiet this long before the receiver asks for it again.
  int CharTimeout = 1000;
  // After a successful receive a repeated end mark (its ACK was lost) is still
  // answered for this long.
  int EotLinger = 12000;
  // Attempts after the first one for a single block (or the end mark).
  int MaxRetries = 10;

  TXmodemTimings Scaled(double factor) const
  {
    TXmodemTimings t = *this;
    auto s = [factor](int &v) { v = v <= 0 ? v : (int(v * factor) < 1 ? 1 : int(v * factor)); };
    for (int *v : {&t.HandshakeTimeout, &t.HandshakeRepeat, &t.AckTimeout, &t.BlockTimeout,
                   &t.CharTimeout, &t.EotLinger})
      s(*v);
    return t;
  }
};

class TXmodemTransfer : public QObject {
  Q_OBJECT
public:
  explicit TXmodemTransfer(const TXmodemTimings &timings = {}, QObject *parent = nullptr);
  ~TXmodemTransfer() override;

  void SetTimings(const TXmodemTimings &timings) { FTimings = timings; }
  const TXmodemTimings &Timings() const { return FTimings; }

  // Takes the port's incoming bytes and writes to it until Detach. Without a
  // port the bytes leave only through SendBytes.
  void Attach(TPort *port);
  void Detach();

  bool IsRunning() const { return FRunning; }
  TXmodemError LastError() const { return FLastError; }
  // Retries over the whole transfer.
  int Errors() const { return FErrors; }
  static QString ErrorText(TXmodemError error);

public slots:
  // Bytes from the other side. Safe to call from a slot of SendBytes.
  void Input(const QByteArray &bytes);
  // Stops the transfer at once and tells the other side with CANs.
  void Cancel();

signals:
  void SendBytes(const QByteArray &bytes);
  // After every block done and every retry. Block counts from 1 and does not
  // wrap; total is -1 where unknown.
  void Status(qint64 block, qint64 bytes, qint64 total, int errors);
  void Retry(TXmodemError reason, qint64 block);
  void Error(TXmodemError reason);
  // Always the last signal of a transfer. Do not delete the object directly in
  // a slot of it; use deleteLater.
  void Finished(bool success);

protected:
  virtual void HandleInput(const QByteArray &bytes) = 0;
  virtual void TimerExpired() = 0;

  void Begin();
  void Send(const QByteArray &bytes);
  void SendByte(std::uint8_t byte) { Send(QByteArray(1, char(byte))); }
  void StartTimer(int ms);
  void StopTimer();
  // Counts a CAN (true once the second one in a row came); any other byte resets.
  bool CountCancel(char byte);
  // Counts a failed attempt; false (and the transfer failed) once the block
  // has had all its retries.
  bool CountRetry(TXmodemError reason);
  void ResetRetries() { FRetries = 0; }
  void EmitStatus() { emit Status(FBlocks, FBytes, FTotal, FErrors); }
  void Fail(TXmodemError reason);
  // lingerMs keeps the timer running after the end, for answers to late repeats.
  void Succeed(int lingerMs = 0);

  TXmodemTimings FTimings;
  qint64 FBlocks = 0;
  qint64 FBytes = 0;
  qint64 FTotal = -1;

private:
  TPort *FPort = nullptr;
  QMetaObject::Connection FPortInput;
  QTimer *FTimer;
  bool FRunning = false;
  bool FInInput = false;
  QByteArray FPendingInput;
  int FCanCount = 0;
  int FRetries = 0;
  int FErrors = 0;
  TXmodemError FLastError = xeNone;
};
