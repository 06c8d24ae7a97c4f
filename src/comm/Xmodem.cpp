/*
 * Implements XMODEM framing, both block checks and the engine shared by sender and receiver. Input
 * serialises incoming bytes into HandleInput, and the single-shot timer calls TimerExpired. A
 * subclass drives the protocol through Begin, Send, the timer, CountCancel and CountRetry, and
 * ends it with Fail or Succeed. Each of these two acts at most once per transfer, because both
 * check and clear FRunning.
 */
#include "Xmodem.h"

#include "Port.h"

#include <QPointer>
#include <QTimer>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::uint16_t, 256> MakeCrcTable()
{
  std::array<std::uint16_t, 256> table{};
  for (unsigned i = 0; i < 256; ++i) {
    // Entry i is the register after shifting byte i through all eight bits, so each data byte then
    // needs one lookup.
    unsigned crc = i << 8;
    for (int bit = 0; bit < 8; ++bit)
      crc = (crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1;
    table[i] = std::uint16_t(crc);
  }
  return table;
}

constexpr auto CrcTable = MakeCrcTable();

} // namespace

std::uint16_t XmodemCrc16(const QByteArray &data)
{
  std::uint16_t crc = 0;
  for (char c : data)
    crc = std::uint16_t((crc << 8) ^ CrcTable[((crc >> 8) ^ static_cast<unsigned char>(c)) & 0xFF]);
  return crc;
}

std::uint8_t XmodemChecksum(const QByteArray &data)
{
  unsigned sum = 0;
  for (char c : data)
    sum += static_cast<unsigned char>(c);
  // Sum modulo 256: bytes 0x80 and 0x90 give 0x10.
  return std::uint8_t(sum & 0xFF);
}

QByteArray XmodemBlock(std::uint8_t number, const QByteArray &data, bool crc)
{
  Q_ASSERT(data.size() <= XmodemBlockSize);
  // left() still caps the data when the assertion is compiled out; shorter data is padded with SUB
  // to 128 bytes.
  QByteArray payload = data.left(XmodemBlockSize);
  payload.append(XmodemBlockSize - payload.size(), char(xbSUB));
  QByteArray frame;
  frame.reserve(XmodemCrcFrameSize);
  frame.append(char(xbSOH));
  frame.append(char(number));
  // Block numbers wrap at 256; the complement of 1 is 0xFE, so number plus complement is always
  // 0xFF.
  frame.append(char(0xFF - number));
  frame.append(payload);
  if (crc) {
    const std::uint16_t check = XmodemCrc16(payload);
    frame.append(char(check >> 8));
    frame.append(char(check & 0xFF));
  } else {
    frame.append(char(XmodemChecksum(payload)));
  }
  return frame;
}

TXmodemTransfer::TXmodemTransfer(const TXmodemTimings &timings, QObject *parent)
    : QObject(parent), FTimings(timings), FTimer(new QTimer(this))
{
  FTimer->setSingleShot(true);
  connect(FTimer, &QTimer::timeout, this, [this] { TimerExpired(); });
}

TXmodemTransfer::~TXmodemTransfer() = default;

void TXmodemTransfer::Attach(TPort *port)
{
  Detach();
  FPort = port;
  if (port)
    FPortInput = connect(port, &TPort::BytesReceived, this, &TXmodemTransfer::Input);
}

void TXmodemTransfer::Detach()
{
  if (FPortInput)
    disconnect(FPortInput);
  FPortInput = {};
  FPort = nullptr;
}

QString TXmodemTransfer::ErrorText(TXmodemError error)
{
  switch (error) {
  case xeNone: return tr("No error");
  case xeTimeout: return tr("No answer in time");
  case xeCrcError: return tr("Block check error");
  case xeHeaderError: return tr("Damaged block header");
  case xeShortBlock: return tr("Incomplete block");
  case xeNoise: return tr("Unexpected characters on the line");
  case xeNak: return tr("Block refused by the receiver");
  case xeHandshakeTimeout: return tr("The other side did not start the transfer");
  case xeTooManyRetries: return tr("Too many errors, transfer given up");
  case xeOutOfSequence: return tr("Block out of sequence");
  case xeCancelledByPeer: return tr("Transfer cancelled by the other side");
  case xeCancelledByUser: return tr("Transfer cancelled by the user");
  case xeReadFailed: return tr("The data to send could not be read");
  case xeWriteFailed: return tr("The received data could not be written");
  case xePortFailed: return tr("The port refused to send");
  }
  return tr("Unknown error %1").arg(int(error));
}

void TXmodemTransfer::Input(const QByteArray &bytes)
{
  // An answer sent from inside HandleInput may come straight back when the two
  // sides are wired directly; take it after the current bytes, in order.
  FPendingInput.append(bytes);
  if (FInInput)
    return;
  FInInput = true;
  // The QPointer notices if a slot deleted this object during HandleInput; then no member,
  // FInInput included, may be touched.
  const QPointer<TXmodemTransfer> alive(this);
  while (!FPendingInput.isEmpty()) {
    const QByteArray chunk = std::exchange(FPendingInput, QByteArray());
    HandleInput(chunk);
    if (!alive)
      return;
  }
  FInInput = false;
}

void TXmodemTransfer::Cancel()
{
  if (FRunning)
    Fail(xeCancelledByUser);
}

void TXmodemTransfer::Begin()
{
  FRunning = true;
  FPendingInput.clear();
  FCanCount = 0;
  FRetries = 0;
  FErrors = 0;
  FBlocks = 0;
  FBytes = 0;
  FLastError = xeNone;
}

void TXmodemTransfer::Send(const QByteArray &bytes)
{
  emit SendBytes(bytes);
  // Without an attached port only the signal carries the bytes. A refused write fails a running
  // transfer, and Fail sends no CANs for xePortFailed, so this cannot recurse.
  if (FPort && !FPort->Write(bytes) && FRunning)
    Fail(xePortFailed);
}

void TXmodemTransfer::StartTimer(int ms) { FTimer->start(ms); }

void TXmodemTransfer::StopTimer() { FTimer->stop(); }

bool TXmodemTransfer::CountCancel(char byte)
{
  if (static_cast<unsigned char>(byte) != xbCAN) {
    FCanCount = 0;
    return false;
  }
  return ++FCanCount >= 2;
}

bool TXmodemTransfer::CountRetry(TXmodemError reason)
{
  ++FErrors;
  ++FRetries;
  emit Retry(reason, FBlocks + 1);
  // Each check follows an emit, because a connected slot may call Cancel, which ends the transfer.
  if (!FRunning)
    return false; // a slot cancelled
  EmitStatus();
  if (!FRunning)
    return false;
  // With MaxRetries at 10, the eleventh failure of one block fails the transfer, since FRetries
  // then reaches 11.
  if (FRetries > FTimings.MaxRetries) {
    Fail(xeTooManyRetries);
    return false;
  }
  return true;
}

void TXmodemTransfer::Fail(TXmodemError reason)
{
  if (!FRunning)
    return;
  FRunning = false;
  StopTimer();
  FLastError = reason;
  // The peer needs no CANs when it cancelled itself, and none are written once the port has
  // refused to send.
  if (reason != xeCancelledByPeer && reason != xePortFailed)
    Send(QByteArray(XmodemCancelCount, char(xbCAN)));
  emit Error(reason);
  emit Finished(false);
}

void TXmodemTransfer::Succeed(int lingerMs)
{
  if (!FRunning)
    return;
  FRunning = false;
  StopTimer();
  // A linger restarts the timer, so TimerExpired runs once more after the end and the subclass can
  // answer late repeats until then.
  if (lingerMs > 0)
    StartTimer(lingerMs);
  emit Finished(true);
}
