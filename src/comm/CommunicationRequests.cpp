// The request operations: each builds one record and queues it.
#include "Communication.h"

// Logs, under the given label, the frame that the record makes with the current options, then
// queues the record; the frame actually sent is built again when the record leaves.
void TCommunication::Queue(std::unique_ptr<TCommRecord> record, const QString &label)
{
  FileLog(label, PrintableFrame(BuildFrame(*record, FrameOptions())));
  Enqueue(std::move(record));
}

void TCommunication::WriteIdx(int address, const QList<int> &values)
{
  // While busy, a write is dropped without a trace. Only a write to the rate word (997,
  // BaudRateAddress) gets through, and only in the firmware state.
  if (IsBusy() && !(address == 997 && FState == csFirmware))
    return;
  Queue(TCommRecord::Write(address, values), QStringLiteral("WriteIdx.WriteRecord"));
  if (address == MultiReadAddress) {
    // Someone else defined the controller's list; ours is re-sent before our next read.
    FMulti.ListChanged = true;
    // The follow-up read carries the written addresses as its values, so its answer is matched
    // against this list.
    auto read = TCommRecord::Read(MultiReadAddress, int(values.size()));
    for (int i = 0; i < values.size(); ++i)
      read->SetValue(i, values[i]);
    Queue(std::move(read), QStringLiteral("WriteIdx.ReadRecord"));
  }
}

void TCommunication::WriteIdxTriple(int value1, int value2, int value3, int address)
{
  WriteIdx(address, {value1, value2, value3});
}

TCommRecord *TCommunication::WritePeriodic(const QList<int> &addresses)
{
  // When busy, nothing is queued and the caller gets nullptr. Otherwise the queue owns the record
  // and the returned pointer does not.
  if (IsBusy())
    return nullptr;
  auto record = TCommRecord::Periodic(addresses);
  TCommRecord *raw = record.get();
  Queue(std::move(record), QStringLiteral("WritePeriodic.Result"));
  return raw;
}

// A periodic request with no addresses; like WritePeriodic it is dropped while busy.
void TCommunication::StopPeriodic() { WritePeriodic({}); }

void TCommunication::WriteStringToQueue(const QByteArray &text)
{
  DebugLog(QStringLiteral("Output := ") + PrintableFrame(text));
  // Menu text is queued even while busy and leaves as its bytes, unframed.
  Queue(TCommRecord::String(text), QStringLiteral("WriteStringToQueue.StringRecord"));
}

void TCommunication::ReadIdx(int address, int count)
{
  if (IsBusy())
    return;
  Queue(TCommRecord::Read(address, count), QStringLiteral("ReadIdx.CommRecord"));
}

void TCommunication::ReadDataIdx(std::uint8_t segment, int offset, int count)
{
  if (IsBusy())
    return;
  Queue(TCommRecord::ReadData(segment, offset, count), QStringLiteral("ReadDataIdx.CommRecord"));
}

void TCommunication::ReadEnhancedIdx(std::uint8_t segment, std::uint8_t second, int address)
{
  if (IsBusy())
    return;
  Queue(TCommRecord::ReadEnhanced(segment, second, address), QStringLiteral("ReadEnhancedIdx.CommRecord"));
}

void TCommunication::ReadMulti()
{
  if (IsBusy())
    return;
  const int n = FMulti.Count;
  // With one entry a plain single read is enough; with none, nothing is asked.
  if (n > 1) {
    DebugLog(QStringLiteral("CommMulti.Read ") + (FMulti.ListChanged ? QStringLiteral("NEW ") : QStringLiteral(" "))
             + QString::number(n));
    const QList<int> list = FMulti.Values();
    if (FMulti.ListChanged)
      Queue(TCommRecord::Write(MultiReadAddress, list), QStringLiteral("CommMulti.Write"));
    // The answer is matched against a snapshot, so a list that changes while the
    // read is on its way cannot send values to the wrong addresses.
    auto read = TCommRecord::Read(MultiReadAddress, n);
    for (int i = 0; i < n; ++i)
      read->SetValue(i, list[i]);
    Queue(std::move(read), QStringLiteral("CommMulti.Read"));
    // The flag is cleared only after the list and the read are both queued.
    FMulti.ListChanged = false;
  } else if (n == 1) {
    ReadIdx(FMulti.Value(0), 1);
  }
}

void TCommunication::WriteToPort(const QByteArray &text)
{
  if (FDebug)
    DebugLog(QStringLiteral("<-- ") + PrintableFrame(text));
  if (PortOpen()) {
    // Bytes written while others still wait in the port leave after them.
    const qint64 bits = qint64(text.size()) * 10;
    const int rate = qMax(1, Baud());
    // At 10 bits per byte, 20 bytes at 9600 baud take (200000+9599)/9600 = 21 ms, counted from now
    // or from when earlier bytes finish, whichever is later.
    FWrittenUntil = qMax(FClock.NowMs(), FWrittenUntil) + (bits * 1000 + rate - 1) / rate;
    FPort->Write(text);
    FLog.TraceSent(text);
    emit BytesSent(text);
  }
  // An already running detection timer is left alone, so each write does not push the time-out
  // back.
  if (IsDetecting() && !FDetectTimeout.isActive())
    FDetectTimeout.start();
}
