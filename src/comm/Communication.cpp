#include "Communication.h"

#include "jobs/BinaryTransferJobs.h"
#include "jobs/LinkCommandJobs.h"
#include "jobs/SaveEEJob.h"
#include "jobs/TextTransferJobs.h"

#include "model/ValueSink.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QThread>
#include <QRegularExpression>

TCommunication::TCommunication(const TLinkSettings &settings, const TLinkTimings &timings, TLinkClock &clock,
                               QObject *parent)
    : QObject(parent), FSettings(settings), FTimings(timings), FClock(clock),
      FMulti([this](const QString &line) { DebugLog(line); }), FSendingQueue(clock), FConnectOff(clock),
      FResponseTimer(clock), FMultiRepeat(clock), FDetectTimeout(clock), FTerminalTimeout(clock), FModemProbe(clock),
      FAnswerWait(timings.ResponseAfterStop, timings.AnswerWaitMargin)
{
  FPortFactory = [](const QString &name, QObject *owner) { return CreatePort(name, owner); };
  FZEMOInfo = std::make_unique<TZEMOInfo>();

  FLog.Enable(FSettings.Log);
  FLog.EnablePortTrace(FSettings.Log);
  if (FSettings.Log)
    FLog.DeleteEventLog();
  const QDateTime now = QDateTime::currentDateTime();
  FLog.LogRaw(now.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")) + QStringLiteral("-----"));
  FLog.LogRaw(QStringLiteral("Start ") + QCoreApplication::applicationVersion());

  FState = csOffline;
  UpdateCaption();

  // The gap between requests is part of the line discipline; a coarse timer
  // would stretch it by up to a twentieth on every request.
  FSendingQueue.setTimerType(Qt::PreciseTimer);
  FSendingQueue.setSingleShot(true);
  FSendGap = FTimings.SendInitial;
  FConnectOff.setInterval(FTimings.WatchdogInitial);
  FResponseInterval = FTimings.ResponseInitial;
  FResponseTimer.setTimerType(Qt::PreciseTimer);
  FResponseTimer.setSingleShot(true);
  FMultiRepeat.setInterval(FTimings.MultiRepeatInitial);
  FDetectTimeout.setInterval(FTimings.DetectTimeout);
  FDetectTimeout.setSingleShot(true);
  FTerminalTimeout.setInterval(FTimings.TerminalTimeout);
  FTerminalTimeout.setSingleShot(true);

  connect(&FSendingQueue, &TLinkTimer::timeout, this, &TCommunication::SendingQueueTick);
  connect(&FResponseTimer, &TLinkTimer::timeout, this, &TCommunication::ResponseTimerExpired);
  connect(&FConnectOff, &TLinkTimer::timeout, this, &TCommunication::WatchdogTick);
  connect(&FMultiRepeat, &TLinkTimer::timeout, this, &TCommunication::MultiRepeatTick);
  connect(&FDetectTimeout, &TLinkTimer::timeout, this, &TCommunication::DetectTimeoutExpired);
  connect(&FTerminalTimeout, &TLinkTimer::timeout, this, &TCommunication::TerminalTimeoutExpired);
  FModemProbe.setSingleShot(true);
  connect(&FModemProbe, &TLinkTimer::timeout, this, &TCommunication::ModemProbeExpired);

  FComName = FSettings.Port;
  FLineFreeAt = FClock.NowMs();
  SetBaud(FSettings.Baud);
  StartTimers();
}

void TCommunication::SetSettings(const TLinkSettings &settings)
{
  const bool logWas = FSettings.Log;
  FSettings.ContinuousRateMs = settings.ContinuousRateMs;
  FSettings.LoginCode = settings.LoginCode;
  FSettings.ServiceCode = settings.ServiceCode;
  FSettings.ModemDetection = settings.ModemDetection;
  FSettings.DialCommand = settings.DialCommand;
  FSettings.HangupCommand = settings.HangupCommand;
  FSettings.Baud = settings.Baud;
  FSettings.Log = settings.Log;
  if (settings.Log != logWas) {
    FLog.Enable(settings.Log);
    FLog.EnablePortTrace(settings.Log);
  }
}

TCommunication::~TCommunication() { Shutdown(); }

void TCommunication::StartTimers()
{
  ScheduleSend();
  FConnectOff.start();
  FMultiRepeat.start();
}

// --- queries -----------------------------------------------------------------

bool TCommunication::PortOpen() const { return FPort && FPort->IsOpen(); }

int TCommunication::ComNumber() const
{
  static const QRegularExpression com(QStringLiteral("^COM(\\d+)$"), QRegularExpression::CaseInsensitiveOption);
  const auto m = com.match(FComName);
  return m.hasMatch() ? m.captured(1).toInt() : 0;
}

int TCommunication::Baud() const { return FPort ? FPort->Baud() : FBaud; }

bool TCommunication::IsBusy() const
{
  switch (FState) {
  case csTerminal: case csFirmware: case csBinaryTransmit: case csSpecialAction: return true;
  default: break;
  }
  return !PortOpen() || (FModemPresent && !FModemConnected);
}

bool TCommunication::IsOffline() const
{
  switch (FState) {
  case csDisconnected: case csOffline: case csShutdown: return true;
  default: break;
  }
  return !PortOpen() || (FModemPresent && !FModemConnected);
}

bool TCommunication::OnlineBlocked() const
{
  if (!PortOpen())
    return false;
  switch (FState) {
  case csDisconnected: case csOffline: case csTerminal: case csFirmware: case csBinaryTransmit:
  case csSpecialAction: case csNewDevice: case csShutdown:
    return true;
  default: break;
  }
  return FModemPresent && !FModemConnected;
}

bool TCommunication::TransferBlocked() const
{
  switch (FState) {
  case csOffline: case csFirmware: case csBinaryTransmit: case csSpecialAction: return true;
  default: return false;
  }
}

QString TCommunication::ComErrorsText() const
{
  return QStringLiteral("ComErrors: CkSum=%1, Len=%2, Head=%3 ").arg(FErrChecksum).arg(FErrLength).arg(FErrHead);
}

TFrameOptions TCommunication::FrameOptions() const
{
  TFrameOptions o;
  o.FixedChecksum = UsesFixedChecksum(FZEMOInfo->GeneratedDate());
  o.ContinuousRateMs = FSettings.ContinuousRateMs;
  return o;
}

// --- logging -----------------------------------------------------------------

void TCommunication::DebugLog(const QString &text)
{
  if (!FDebug)
    return;
  QString line = CommunicationStateName(FState).leftJustified(16, QLatin1Char(' '), true);
  if (!text.isEmpty())
    line += QStringLiteral(" (") + text + QLatin1Char(')');
  emit DebugLine(line);
}

void TCommunication::FileLog(const QString &label, const QString &text) { FLog.Log(label, text); }

// --- state -------------------------------------------------------------------

void TCommunication::UpdateCaption()
{
  FCaption = tr("Communication") + QLatin1Char(' ') + CommunicationStateName(FState).mid(2)
           + QStringLiteral(": ") + QString::number(Baud());
}

void TCommunication::Store(TCommunicationState state)
{
  FState = state;
  UpdateCaption();
}

void TCommunication::SetState(TCommunicationState state)
{
  if (state == FState)
    return;
  const QString name = CommunicationStateName(state);
  DebugLog(QStringLiteral("new State: ") + name);
  if (PortOpen())
    FLog.TraceMarker(QStringLiteral("new State: ") + name);


  const TCommunicationState old = FState;
  const bool fromDown = old == csDisconnected || old == csOffline;
  bool notificationOnly = false;
  // Detection starts once everyone has heard of the connected state, so that
  // observers see the states in the order they were taken.
  bool detect = false;
  switch (state) {
  case csDisconnected:
  case csOffline:
    emit StreamStopRequested();
    Store(state);
    if (PortOpen())
      ClearPortBuffers();
    EmptyQueue();
    break;
  case csConnected:
  case csCommunication:
    Store(state);
    detect = fromDown || old == csReset;
    break;
  case csBaudChange:
  case csPortChange:
    notificationOnly = true;
    UpdateCaption();
    break;
  case csModemConnected:
    // The windows (or the command-line tool) tell the user, from the announcement.
    notificationOnly = true;
    UpdateCaption();
    break;
  case csTerminal:
    if (fromDown && FMenuProbe) {
      // The engine typed the login itself to see whether the menu answers.
      Store(csTerminal);
    } else if (fromDown) {
      // The menu came up on its own (a key reached it); leave it at once and talk framed.
      LogoutImmediately();
      Store(csConnected);
      detect = true;
    } else {
      if (old == csPeriodical)
        StopPeriodic();
      Store(csTerminal);
    }
    break;
  case csPeriodical:
    if (fromDown) {
      Enqueue(TCommRecord::Periodic({}));
      Store(csConnected);
      detect = true;
    } else {
      Store(state);
    }
    break;
  case csShutdown:
    FState = state;
    break;
  default:
    Store(state);
    break;
  }

  emit StateChanged(notificationOnly ? state : FState);
  if (FJob && (state == csDisconnected || state == csOffline)) {
    // Whatever takes the link away (a lost port, a closed one, an unanswered
    // request) reaches a running job once the link has settled in its new
    // state; the job uses nothing it got and ends or waits for the link.
    FJob->LinkDown();
  }
  if (detect) {
    DetectNewZEMO();
    emit DetectionStarted();
  }
}


void TCommunication::ClearPortBuffers()
{
  if (FPort)
    FPort->ClearBuffers();
  FRecogniser.Reset();
}

// --- timers ------------------------------------------------------------------

void TCommunication::ApplyBaudIntervals(int rate)
{
  const bool slow = rate == 9600;
  FSendGap = slow ? FTimings.Send9600 : FTimings.SendOther;
  FConnectOff.setInterval(slow ? FTimings.Watchdog9600 : FTimings.WatchdogOther);
  FResponseInterval = slow ? FTimings.Response9600 : FTimings.ResponseOther;
  FMultiRepeat.setInterval(slow ? FTimings.MultiRepeat9600 : FTimings.MultiRepeatOther);
  // Round trips at the old rate say nothing about the new one.
  FAnswerWait.Clear();
}

void TCommunication::EnableTimer(bool on)
{
  FileLog(QStringLiteral("!!!EnableTimer := ") + (on ? QStringLiteral("True") : QStringLiteral("False")));
  FTimersEnabled = on;
  // A request already on its way keeps its wait for the answer: stopping it
  // would leave the request outstanding for ever and the queue stuck behind it.
  if (on) {
    FConnectOff.start();
    FMultiRepeat.start();
  } else {
    FConnectOff.stop();
    FMultiRepeat.stop();
  }
}

void TCommunication::EnableCommunication(bool on)
{
  FileLog(QStringLiteral("!!!EnableCommunication := ") + (on ? QStringLiteral("True") : QStringLiteral("False")));
  EnableTimer(on);
  // Either way a request still waiting for its answer is given up: the line
  // is lent out now, or comes back from a job that used it.
  StopResponseTimer();
  if (!on) {
    StopSending();
    // Nothing the engine itself was waiting for can arrive while a job has
    // the line: a detection or the menu's time-out would only end in a
    // "lost" verdict about a line that is busy, not silent.
    FDetectTimeout.stop();
    FTerminalTimeout.stop();
  }
  for (TResponseKind k : {rpAck, rpNormal, rpPeriodic, rpClear, rpHome})
    FRecogniser.SetEnabled(k, on);
  if (on)
    StartSending();
  SetTerminalActive(on);
  ClearTerminal();
}

void TCommunication::SetTerminalActive(bool on) { FTerminalActive = on; }

void TCommunication::ClearTerminal() { emit TerminalCleared(); }

void TCommunication::LanguageChanged()
{
  FLog.TraceMarker(QStringLiteral("--- LanguageChange"));
  FRecogniser.Reset();
}

void TCommunication::WatchdogTick()
{
  if (!PortOpen() || FResponseTimer.isActive())
    return;
  DebugLog(QStringLiteral("ConnectOffTimer"));
  if (FLastConnectry) {
    DebugLog(QStringLiteral("LastConnectry := False"));
    if (!FLastConnected) {
      SetState(csDisconnected);
      FZEMOInfo->Clear();
      FTooOldReported = false;
      ClearPortBuffers();
      EmptyQueue();
    }
    FLastConnectry = false;
  }
  if (!FLastConnected) {
    DebugLog(QStringLiteral("not LastConnected; LastConnectry := True"));
    FLastConnectry = true;
    // A modem without a call would take the key and the request for the
    // start of commands of its own (and a dialling modem gives up on any key).
    if (!ModemCommandMode()) {
      WriteToPort(QByteArrayLiteral("1"));
      DetectModem();
      RequestFirmwareDate(*this);
    }
  }
  FLastConnected = false;
}

void TCommunication::TerminalTimeoutExpired()
{
  DebugLog(QStringLiteral("TerminalModeTimeOut"));
  if (FState == csDisconnected) {
    if (!ModemCommandMode())
      WriteToPort(FSettings.LoginCode.toLatin1());
  }
  else if (!IsDetecting())
    SetState(csDisconnected);
}

void TCommunication::MultiRepeatTick()
{
  if (FMulti.Count == 0)
    return;
  switch (FState) {
  case csDisconnected: case csTerminal: case csFirmware: case csBinaryTransmit:
  case csSpecialAction: case csShutdown: case csDetectNewDevice:
    return;
  default: break;
  }
  FConnectOff.stop();
  ReadMulti();
  if (FTimersEnabled)
    FConnectOff.start();
}

void TCommunication::DetectTimeoutExpired() { DetectionEnded(QStringLiteral("DetectNewDeviceTimeout QTimer")); }

// --- port --------------------------------------------------------------------

void TCommunication::SetComName(const QString &name)
{
  if (name == FComName)
    return;
  const bool wasOpen = PortOpen();
  if (wasOpen)
    OpenPort(false);
  FComName = name;
  if (FPort) {
    FPort->deleteLater();
    FPort = nullptr;
  }
  if (wasOpen)
    OpenPort(true);
  SetState(csPortChange);
}

bool TCommunication::TryOpen()
{
  int ioRetries = 0;
  for (;;) {
    if (!FPort || FPort->Name() != FComName) {
      if (FPort)
        FPort->deleteLater();
      FPort = FPortFactory(FComName, this);
      FPort->SetBaud(FBaud);
      connect(FPort, &TPort::BytesReceived, this, &TCommunication::OnBytes);
      connect(FPort, &TPort::Lost, this, &TCommunication::OnPortLost);
    }
    const TPortError err = FComName.isEmpty() ? TPortError::NotSelected : FPort->Open();
    if (err == TPortError::None)
      return true;

    if (err == TPortError::InputOutput && ioRetries < FTimings.OpenRetries) {
      ++ioRetries;
      // A device that is still settling (just plugged in, just released by
      // another program): a short pause, not worth a round through the event loop.
      QThread::msleep(FTimings.OpenRetryDelay);
      continue;
    }

    FWorkOffline = true;
    const QString head = tr("Connection to ZEMO can't be established. \r\n");
    QString text;
    switch (err) {
    case TPortError::NotSelected:
      text = head + tr("No COM-Port selected.");
      break;
    case TPortError::InUse:
      text = head + tr("COM-Port %1 is already used.").arg(FComName);
      break;
    case TPortError::Unknown:
      text = head + tr("COM-Port %1 unknown.").arg(FComName);
      break;
    default:
      text = head + tr("COM-Port Configuration Error.");
      break;
    }
    FileLog(QStringLiteral("OpenPort FAILED"), text);
    // Whoever presents the link asks Abort or Retry (and, for a port that is
    // not there, offers another) once this attempt is over.
    emit PortOpenFailed(text, err != TPortError::InUse);
    return false;
  }
}

bool TCommunication::OpenPort(bool open)
{
  if (PortOpen() == open)
    return true;
  FileLog(QStringLiteral("Open = "), open ? QStringLiteral("True") : QStringLiteral("False"));
  CancelModemProbe();
  if (!open && FModemConnected && FPort)
    FPort->SetDtr(false); // a modem hangs up when the line's terminal goes away
  SetModemConnected(false);
  SetModemPresent(false);
  FTerminalTimeout.stop();
  FTooOldReported = false;

  bool ok = true;
  if (!open) {
    if (FPort) {
      FPort->Flush(200);
      FPort->Close();
    }
    FLog.RestartClock();
    FWorkOffline = true;
    if (!FShuttingDown)
      SetState(csOffline);
  } else {
    ok = TryOpen();
    if (ok) {
      FLog.RestartClock();
      FWorkOffline = false;
      if (!FShuttingDown)
        SetState(csDisconnected);
    }
  }

  // A failed attempt keeps the user's port: it may only be unplugged for now.
  if (!FComName.isEmpty()) {
    FSettings.Port = FComName;
    emit PortConfigured(FComName);
  }
  EmptyQueue();
  ClearTerminal();
  if (FWorkOffline) {
    emit TerminalText(QStringLiteral("Offline"));
  } else if (FSilentOpen) {
    EnableTimer(false);
  } else {
    FMulti.Add({3170, 3171});
    WatchdogTick();
  }
  return ok;
}

bool TCommunication::OpenPortSilently()
{
  FSilentOpen = true;
  const bool ok = OpenPort(true);
  FSilentOpen = false;
  return ok;
}

void TCommunication::OnPortLost(const QString &reason)
{
  FileLog(QStringLiteral("Port lost"), reason);
  FWorkOffline = true;
  if (!FShuttingDown)
    SetState(csOffline);
}

void TCommunication::Shutdown()
{
  if (FShuttingDown)
    return;
  FileLog(QStringLiteral("Stop"), QStringLiteral("Stop ") + QCoreApplication::applicationVersion());
  FLog.LogRaw(QString(25, QLatin1Char('-')));
  FLog.Enable(false);
  if (FJob) {
    // Whatever runs now cannot finish; it gives the line back and reports so.
    FJob->LinkDown();
  }
  if (FState == csTerminal && PortOpen()) {
    // The controller leaves its menu before the rate is restored; the keys
    // must be on the wire first.
    LogoutImmediately();
    FPort->Flush(FTimings.ShutdownLogoutWait);
  }
  SetBaud(FSettings.Baud);
  if (FQueue.Count() > 0 && PortOpen()) {
    // One last request goes out even while busy: it restores the controller's rate.
    auto record = FQueue.Pop();
    WriteToPort(BuildFrame(*record, FrameOptions()));
  }
  FShuttingDown = true;
  SetState(csShutdown);
  StopSending();
  FConnectOff.stop();
  FMultiRepeat.stop();
  FResponseTimer.stop();
  FDetectTimeout.stop();
  FTerminalTimeout.stop();
  FModemProbe.stop();
  FProbeStage = 0;
  if (FPort) {
    FPort->Flush(500);
    // A call still up ends with the line: a modem hangs up when DTR drops.
    if (FModemPresent || FModemConnected)
      FPort->SetDtr(false);
    FPort->Close();
  }
}
