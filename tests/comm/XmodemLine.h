#pragma once
// Helpers for the XMODEM tests: a line between two memory ports whose faults a
// test chooses, a recorder for what one side reports, and test images.
#include "comm/MemoryPort.h"
#include "comm/Xmodem.h"

#include <QBuffer>
#include <QList>
#include <cstdint>
#include <functional>
#include <optional>

// What arrives of one chunk a side wrote; index counts that side's chunks from 0.
using TLineFault = std::function<QByteArray(int index, const QByteArray &chunk)>;

class TXmodemLine {
public:
  TXmodemLine()
  {
    SenderPort.Open();
    ReceiverPort.Open();
    QObject::connect(&SenderPort, &TMemoryPort::WrittenToPeer, &ReceiverPort, [this](const QByteArray &b) {
      const int index = int(FromSender.size());
      FromSender.append(b);
      ReceiverPort.FromPeer(ToReceiver ? ToReceiver(index, b) : b);
    });
    QObject::connect(&ReceiverPort, &TMemoryPort::WrittenToPeer, &SenderPort, [this](const QByteArray &b) {
      const int index = int(FromReceiver.size());
      FromReceiver.append(b);
      SenderPort.FromPeer(ToSender ? ToSender(index, b) : b);
    });
  }

  TMemoryPort SenderPort{QStringLiteral("sender")};
  TMemoryPort ReceiverPort{QStringLiteral("receiver")};
  TLineFault ToReceiver, ToSender;
  // Every chunk as its side wrote it, before any fault.
  QList<QByteArray> FromSender, FromReceiver;
};

// Everything one side reports.
struct TXmodemRecord {
  std::optional<bool> Success;
  QList<TXmodemError> Errors;
  QList<TXmodemError> Retries;
  qint64 Blocks = -1, Bytes = -1, Total = -2;
  QByteArray Sent;

  void Watch(TXmodemTransfer &t)
  {
    QObject::connect(&t, &TXmodemTransfer::Finished, &t, [this](bool ok) { Success = ok; });
    QObject::connect(&t, &TXmodemTransfer::Error, &t, [this](TXmodemError e) { Errors.append(e); });
    QObject::connect(&t, &TXmodemTransfer::Retry, &t, [this](TXmodemError e, qint64) { Retries.append(e); });
    QObject::connect(&t, &TXmodemTransfer::SendBytes, &t, [this](const QByteArray &b) { Sent.append(b); });
    QObject::connect(&t, &TXmodemTransfer::Status, &t, [this](qint64 block, qint64 bytes, qint64 total, int) {
      Blocks = block;
      Bytes = bytes;
      Total = total;
    });
  }
};

// Reproducible bytes of every value; the last one is never SUB, so the real
// end of an image stays recognisable behind the padding.
inline QByteArray TestImage(qsizetype size, std::uint32_t seed = 12345)
{
  QByteArray b(size, Qt::Uninitialized);
  for (qsizetype i = 0; i < size; ++i) {
    seed = seed * 1664525u + 1013904223u;
    b[i] = char(seed >> 24);
  }
  if (size > 0 && static_cast<unsigned char>(b[size - 1]) == 0x1A)
    b[size - 1] = 0x1B;
  return b;
}

// The image as the protocol delivers it: filled up to whole 128-byte blocks with SUB.
inline QByteArray Padded(const QByteArray &data)
{
  const qsizetype rest = data.size() % 128;
  return rest == 0 ? data : data + QByteArray(128 - rest, char(0x1A));
}

// Block numbers of the framed blocks among the chunks one side wrote.
inline QList<int> BlockNumbers(const QList<QByteArray> &chunks)
{
  QList<int> numbers;
  for (const QByteArray &c : chunks)
    if ((c.size() == 133 || c.size() == 132) && c[0] == char(0x01))
      numbers.append(static_cast<unsigned char>(c[1]));
  return numbers;
}

inline QByteArray Flipped(QByteArray chunk, qsizetype at)
{
  if (at < chunk.size())
    chunk[at] = char(chunk[at] ^ 0x5A);
  return chunk;
}

// A device that gives up after a number of bytes, to see how the sides take
// a file that cannot be read or written any more.
class TBrokenDevice : public QIODevice {
public:
  explicit TBrokenDevice(qint64 goodBytes) : FGood(goodBytes) {}
  bool isSequential() const override { return false; }
  qint64 size() const override { return 1024; }

protected:
  qint64 readData(char *data, qint64 max) override
  {
    if (FDone >= FGood)
      return -1;
    const qint64 n = qMin(max, FGood - FDone);
    memset(data, 'x', size_t(n));
    FDone += n;
    return n;
  }
  qint64 writeData(const char *, qint64 len) override
  {
    if (FDone >= FGood)
      return -1;
    FDone += len;
    return len;
  }

private:
  qint64 FGood;
  qint64 FDone = 0;
};
