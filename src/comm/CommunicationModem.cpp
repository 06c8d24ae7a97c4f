// The modem on the port: found by a probe on a silent line; while it has no
// call up the engine holds every request, and the call itself is a job
// (jobs/ModemJobs).
#include "Communication.h"

void TCommunication::DetectModem()
{
  if (!FSettings.ModemDetection || FModemPresent || FProbeStage != 0 || FJob || !PortOpen())
    return;
  switch (FState) {
  case csTerminal: case csFirmware: case csBinaryTransmit: case csSpecialAction: case csPeriodical: case csShutdown:
    return;
  default: break;
  }
  DebugLog(QStringLiteral("DetectModem"));
  StartModemProbe(1);
}

void TCommunication::StartModemProbe(int stage)
{
  FProbeStage = stage;
  FProbeWatch.Reset(QByteArrayLiteral("OK\r\n"));
  WriteToPort(QByteArrayLiteral("AT\r\n"));
  FModemProbe.start(FTimings.ModemProbeWait);
}

void TCommunication::ModemProbeAnswered()
{
  FModemProbe.stop();
  if (FProbeStage == 1) {
    FileLog(QStringLiteral("DetectModem"), QStringLiteral("OK"));
    SetModemPresent(true);
    SetBaud(9600);
    StartModemProbe(2);
    return;
  }
  FProbeStage = 0;
  DebugLog(QStringLiteral("Modem connected with 9600"));
  SetState(csModemConnected);
  ScheduleSend();
}

void TCommunication::ModemProbeExpired()
{
  const int stage = FProbeStage;
  FProbeStage = 0;
  if (stage == 1) {
    SetModemPresent(false);
  } else if (stage == 2) {
    // The modem answered at the first rate; it is there, only not at 9600.
    SetBaud(19200);
    DebugLog(QStringLiteral("Modem connected with 19200"));
    SetState(csModemConnected);
  }
  ScheduleSend();
}

void TCommunication::CancelModemProbe()
{
  FModemProbe.stop();
  FProbeStage = 0;
}

void TCommunication::SetModemPresent(bool on)
{
  if (FModemPresent == on)
    return;
  FModemPresent = on;
  FileLog(QStringLiteral("ModemPresent"), on ? QStringLiteral("True") : QStringLiteral("False"));
  emit ModemChanged();
}

void TCommunication::SetModemConnected(bool on)
{
  if (FModemConnected == on)
    return;
  FModemConnected = on;
  FCarrierWatch.Reset(QByteArrayLiteral("NO CARRIER"));
  FileLog(QStringLiteral("ModemConnected"), on ? QStringLiteral("True") : QStringLiteral("False"));
  emit ModemChanged();
}

void TCommunication::ReportModemFailure(int code, const QString &text)
{
  const QString shown = text.isEmpty() ? ModemFailureText(code) : text;
  DebugLog(QStringLiteral("Modem failed: ") + shown.trimmed());
  FileLog(QStringLiteral("Modem failed"), QString::number(code) + QLatin1Char(' ') + shown.trimmed());
  emit ModemFailed(code, shown);
}

void TCommunication::ProvokeController()
{
  FLastConnected = false;
  FLastConnectry = false;
  WatchdogTick();
}

// The far modem went away: the line carries nothing of the controller's any more.
void TCommunication::CarrierLost()
{
  DebugLog(QStringLiteral("Modem: NO CARRIER"));
  SetModemConnected(false);
  SetState(csDisconnected);
  FZEMOInfo->Clear();
}
