// The commands that act on the controller as a whole: logging in and out of
// its menu, detection, the line rate, the EEPROM save and the reset. Newer
// firmware takes framed command words; older firmware is driven through its
// text menu, typing keys and waiting for words on its screen.
#include "BaudCodes.h"
#include "Communication.h"
#include "ControllerCommands.h"
#include "jobs/LinkCommandJobs.h"
#include "jobs/SaveEEJob.h"
#include "model/DateValue.h"
#include "platform/AppParams.h"


void TCommunication::Login()
{
  DebugLog(QStringLiteral("Login"));
  Queue(TCommRecord::String(FSettings.LoginCode.toLatin1()), QStringLiteral("Login"));
}

void TCommunication::Logout()
{
  DebugLog(QStringLiteral("Logout"));
  const QByteArray keys(5, Ctl::DEL);
  if (FState == csTerminal) {
    // The queue is held while the menu is open, so queued keys would never
    // leave; and leaving the menu is what they are for.
    WriteToPort(keys);
    return;
  }
  Queue(TCommRecord::String(keys), QStringLiteral("Logout"));
}

void TCommunication::LogoutImmediately()
{
  DebugLog(QStringLiteral("LogoutImmediately"));
  WriteToPort(QByteArray(4, Ctl::DEL));
}

void TCommunication::SetZEMOStateToDefault()
{
  DebugLog(QStringLiteral("SetZEMOStateToDefault"));
  if (FState == csTerminal) {
    // The keys leave now, ahead of whatever the caller does next (an exclusive
    // operation blocks the queue, a framed command needs the menu closed).
    Logout();
    // Out of the menu the link is an ordinary connected one again; the
    // terminal time-out would otherwise declare it lost.
    FTerminalTimeout.stop();
    SetState(csConnected);
  } else if (FState == csPeriodical) {
    StopPeriodic();
  }
}

void TCommunication::DetectNewZEMO()
{
  if (IsOffline() || IsDetecting())
    return;
  switch (FState) {
  case csOffline: case csFirmware: case csBinaryTransmit: case csSpecialAction: return;
  default: break;
  }
  DebugLog(QStringLiteral("DetectNewZEMO"));
  SetZEMOStateToDefault();
  SetState(csDetectNewDevice);
  FZEMOInfo->RequestInfo(*this);
}

void TCommunication::DetectionEnded(const QString &reason)
{
  DebugLog(reason);
  FDetectTimeout.stop();
  EnableTimer(true);
  const int model = FZEMOInfo->GetPartCode(0);
  if (FZEMOInfo->GeneratedDate() != 0 && model >= bdZEMO4 && model <= bdZEMO4_3) {
    FTooOldReported = false;
    return;
  }
  // The framed reads went unanswered. If the controller's menu answers a
  // login, the controller is there but its firmware predates the framed protocol.
  if (!FTooOldReported && !FShuttingDown && PortOpen())
    Launch(new TTooOldProbeJob(*this));
}

bool TCommunication::FirmwareFrom(const QDate &day) const
{
  return FZEMOInfo->GeneratedDate() >= EncodeDateValue(day);
}

void TCommunication::SetBaud(int rate)
{
  if (Baud() == rate && FBaud == rate)
    return;
  if (!FModemPresent) {
    if (PortOpen() && FState > csOffline) {
      DebugLog(QStringLiteral("SetBaud (Open)  ->") + QString::number(rate));
      FLog.TraceMarker(QStringLiteral("SetBaud (Open)  ->") + QString::number(rate));
      // The port keeps its rate until the controller has acknowledged the new one.
      WriteIdx(BaudRateAddress, {BaudToCode(rate)});
    } else {
      DebugLog(QStringLiteral("SetBaud (Closed) ->") + QString::number(rate));
      FBaud = rate;
      if (FPort)
        FPort->SetBaud(rate);
      SetState(csBaudChange);
    }
  } else if (!FModemConnected) {
    DebugLog(QStringLiteral("SetBaud (Modem) ->") + QString::number(rate));
    FBaud = rate;
    if (FPort)
      FPort->SetBaud(rate);
  }
  ApplyBaudIntervals(rate);
}

TLinkJob *TCommunication::ChangeBaud(int rate) { return Launch(new TBaudJob(*this, rate)); }

TLinkJob *TCommunication::SaveEE() { return Launch(new TSaveEEJob(*this)); }

TLinkJob *TCommunication::Reset() { return Launch(new TResetJob(*this)); }
