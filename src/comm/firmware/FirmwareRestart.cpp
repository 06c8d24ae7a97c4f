/*
 * Reports when a restarted controller has been detected anew and judges the result. TRestartWatch
 * stops at the first csNewDevice state or at a single-shot time-out on the engine's clock, then
 * copies the device's generation date and serial number. RestartVerdict compares that date with
 * the file's stamp, RestartLogResult words the verdict, and the last two helpers serve the step
 * before an upload.
 */
#include "FirmwareRestart.h"

#include "comm/Communication.h"
#include "model/DateValue.h"

TRestartWatch::TRestartWatch(TCommunication &engine, int timeoutMs, QObject *parent)
    : QObject(parent), FEngine(engine), FTimer(engine.Clock())
{
  connect(&engine, &TCommunication::StateChanged, this, [this](TCommunicationState state) {
    // The serial number is read last: with csNewDevice the detection is complete.
    if (state == csNewDevice)
      Finish(true);
  });
  FTimer.setSingleShot(true);
  connect(&FTimer, &TLinkTimer::timeout, this, [this] { Finish(false); });
  FTimer.start(timeoutMs);
}

int TRestartWatch::DefaultTimeoutMs(const TCommunication &engine)
{
  // With, say, DetectTimeout 3000 and WatchdogOther 1000 the wait is 2*3000+1000 = 7000 ms.
  return 2 * engine.Timings().DetectTimeout + engine.Timings().WatchdogOther;
}

void TRestartWatch::Finish(bool answered)
{
  // After an answer nothing more counts; after a time-out a further time-out is ignored, but a
  // detection still goes through and replaces the false result.
  if (FAnswered || (FDone && !answered))
    return;
  FDone = true;
  FTimer.stop();
  FAnswered = answered;
  if (answered) {
    FGenerated = FEngine.ZEMOInfo()->GeneratedDate();
    FSerialNo = FEngine.ZEMOInfo()->SerialNo();
  }
  emit Ended(answered);
}

bool FirmwareStampsMatch(const QDateTime &fileStamp, double controllerDate)
{
  if (controllerDate == 0 || !fileStamp.isValid())
    return false;
  // The same date and time fields are read as UTC, so the stamp's own zone or offset is dropped
  // before the two instants are compared.
  const QDateTime file(fileStamp.date(), fileStamp.time(), Qt::UTC);
  // A gap of 999 ms still matches; 1000 ms does not.
  return qAbs(file.msecsTo(DateValueToDateTime(controllerDate))) < 1000;
}

TRestartVerdict RestartVerdict(bool answered, const QDateTime &fileStamp, double controllerDate)
{
  if (!answered)
    return TRestartVerdict::NoAnswer;
  return FirmwareStampsMatch(fileStamp, controllerDate) ? TRestartVerdict::Verified : TRestartVerdict::DatesDiffer;
}

QString RestartLogResult(TRestartVerdict verdict)
{
  switch (verdict) {
  case TRestartVerdict::Verified: return QStringLiteral("verified");
  case TRestartVerdict::DatesDiffer: return QStringLiteral("dates differ");
  case TRestartVerdict::NoAnswer: break;
  }
  return QStringLiteral("no answer after restart");
}

bool ControllerAnswersFramed(const TCommunication &engine)
{
  if (!engine.PortOpen() || engine.IsOffline() || engine.TransferBlocked() || engine.IsDetecting()
      || engine.JobRunning())
    return false;
  switch (engine.State()) {
  case csConnected: case csCommunication: case csPeriodical: case csNewDevice: case csTerminal: break;
  default: return false;
  }
  return engine.ZEMOInfo()->SerialNo() >= 0 && engine.ZEMOInfo()->GeneratedDate() != 0;
}

QString ParameterBackupName(const QString &serial, const QDateTime &time)
{
  QString safe;
  for (const QChar c : serial)
    if ((c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_'))
      safe.append(c);
  if (safe.isEmpty())
    safe = QStringLiteral("unknown");
  return QStringLiteral("params-%1-%2.txt").arg(safe, time.toString(QStringLiteral("yyyyMMdd-hhmmss")));
}
