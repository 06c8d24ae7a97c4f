// Sending: the queue goes out one request at a time; each leaves once the line
// has been free for the rate's gap since the last answer, and no sooner, so a
// request queued on a quiet line leaves at once instead of on some later tick.
// A read or parameter write whose answer is lost or damaged goes out again.
#include "Communication.h"
#include "BaudCodes.h"
#include "ControllerCommands.h"

namespace {
bool Repeatable(const TCommRecord &r)
{
  switch (r.Kind) {
  case ckRead: case ckReadData: case ckReadEnhanced: return true;
  case ckWrite: return !IsCommandWrite(r.Address, r.Count);
  default: return false;
  }
}

// The bytes of the answer a request draws.
int AnswerBytes(const TCommRecord &r)
{
  switch (r.Kind) {
  case ckWrite: return int(ExpectedAck(r).size()) + 1;
  case ckRead: case ckReadData: return 4 * r.Count + 8;
  case ckReadEnhanced: return 4 * 8 + 8;
  default: return 0;
  }
}
} // namespace

void TCommunication::Enqueue(std::unique_ptr<TCommRecord> record)
{
  FQueue.Push(std::move(record));
  ScheduleSend();
}

int TCommunication::QueueCount() const { return FQueue.Count() + (FRepeatDue ? 1 : 0); }

void TCommunication::EmptyQueue()
{
  FQueue.Clear();
  FRepeatDue.reset();
  FRepeatable.reset();
  FRateProbeStage = 0;
  FRateAsked = 0;
}

void TCommunication::StartSending()
{
  FSending = true;
  FLineFreeAt = FClock.NowMs();
  ScheduleSend();
}

void TCommunication::StopSending()
{
  FSending = false;
  FSendingQueue.stop();
}

void TCommunication::ScheduleSend()
{
  if (!FSending || (FQueue.Count() == 0 && !FRepeatDue))
    return;
  const qint64 wait = qMax<qint64>(0, FLineFreeAt + FSendGap - FClock.NowMs());
  if (!FSendingQueue.isActive() || FSendingQueue.remainingTime() > wait)
    FSendingQueue.start(int(wait));
}

void TCommunication::StopResponseTimer()
{
  FResponseTimer.stop();
  FResponseInterval = FTimings.ResponseAfterStop;
}

void TCommunication::SendingQueueTick()
{
  if (!FSending)
    return;
  if (IsBusy() && FState != csFirmware) {
    // The line is lent out or not there; look again after a gap.
    if (QueueCount() > 0)
      FSendingQueue.start(FSendGap);
    return;
  }
  std::unique_ptr<TCommRecord> record;
  if (FRepeatDue) {
    record = std::move(FRepeatDue);
  } else if (FQueue.Count() > 0) {
    FileLog(QStringLiteral("Send"), QStringLiteral("%1 Items").arg(FQueue.Count()));
    record = FQueue.Pop();
    FAttempt = 0;
  } else {
    return;
  }
  SendRecord(std::move(record));
}

void TCommunication::SendRecord(std::unique_ptr<TCommRecord> record)
{
  StopSending();
  const QByteArray frame = BuildFrame(*record, FrameOptions());
  const TCommKind kind = record->Kind;
  const int address = record->Address;
  int wait = FResponseInterval;
  if (Repeatable(*record)) {
    FRepeatable = record->Repeat();
    wait = FAttempt >= FTimings.AnswerRepeats ? FAnswerWait.Ceiling() : FAnswerWait.For(WireMs(*record));
  } else {
    FRepeatable.reset();
  }
  if (FRateProbeStage == 0) {
    FRateAsked = kind == ckWrite && address == BaudRateAddress ? CodeToBaud(record->Value(0)) : 0;
    FRateBefore = Baud();
  }
  switch (kind) {
  case ckWrite:
    FCurrentWrite = std::move(record);
    break;
  case ckPeriodic: {
    const bool stopping = record->Count == 0;
    SetTerminalActive(stopping);
    ClearTerminal();
    if (!stopping)
      emit TerminalText(QStringLiteral("Scope"));
    FCurrentPeriodic = std::move(record);
    break;
  }
  case ckString:
    break;
  default:
    FCurrentRead = std::move(record);
    break;
  }
  WriteToPort(frame);
  FSentAt = FClock.NowMs();
  if (kind == ckString) {
    // Keys for the menu draw no framed answer; waiting for one would only
    // end in a time-out that declares the link lost.
    StartSending();
  } else {
    FResponseTimer.start(wait);
  }
  emit RequestSent(kind, address);
}

int TCommunication::WireMs(const TCommRecord &record) const
{
  const qint64 bits = qint64(BuildFrame(record, FrameOptions()).size() + AnswerBytes(record)) * 10;
  const int rate = qMax(1, Baud());
  return int((bits * 1000 + rate - 1) / rate);
}

bool TCommunication::SendRepeat(const QString &why)
{
  if (!FRepeatable || FAttempt >= FTimings.AnswerRepeats || FShuttingDown)
    return false;
  ++FAttempt;
  ++FRepeats;
  FileLog(QStringLiteral("Repeat"), why + QStringLiteral(", attempt %1").arg(FAttempt + 1));
  DebugLog(QStringLiteral("Repeat (") + why + QLatin1Char(')'));
  FRepeatDue = std::move(FRepeatable);
  StartSending();
  return true;
}

void TCommunication::ResponseTimerExpired()
{
  DebugLog(QStringLiteral("ResponseTimerTimer QTimer"));
  StopResponseTimer();
  if (SendRepeat(QStringLiteral("no answer")))
    return;
  // A rate word is not sent again; whether it arrived shows by the rate the
  // controller answers at.
  if (FRateAsked != 0 && FRateProbeStage < 2) {
    ProbeRate(FRateProbeStage + 1);
    return;
  }
  if (FRateProbeStage != 0) {
    FileLog(QStringLiteral("Rate not found"), QStringLiteral("%1 / %2").arg(FRateAsked).arg(FRateBefore));
    FRateProbeStage = 0;
    FRateAsked = 0;
  }
  SetState(csDisconnected);
  StartSending();
}

void TCommunication::ProbeRate(int stage)
{
  FRateProbeStage = stage;
  const int rate = stage == 1 ? FRateAsked : FRateBefore;
  FileLog(QStringLiteral("SetBaud unconfirmed"), QStringLiteral("asking at %1").arg(rate));
  DebugLog(QStringLiteral("    Looking for the controller at ") + QString::number(rate));
  FBaud = rate;
  if (FPort)
    FPort->SetBaud(rate);
  ApplyBaudIntervals(rate);
  ClearPortBuffers();
  // A read of the rate word itself: harmless, and answered only at the right rate.
  FAttempt = 0;
  FRepeatDue = TCommRecord::Read(BaudRateAddress, 1);
  StartSending();
}

void TCommunication::RateFound()
{
  const int rate = Baud();
  FRateProbeStage = 0;
  FRateAsked = 0;
  FileLog(QStringLiteral("Controller rate"), QString::number(rate));
  DebugLog(QStringLiteral("    Controller at ") + QString::number(rate));
  emit ControllerRateFound(rate);
  SetState(csBaudChange);
}
