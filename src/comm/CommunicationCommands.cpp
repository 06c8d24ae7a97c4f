// The commands that act on the controller as a whole: logging in and out of
// its menu, detection, the line rate, the EEPROM save and the reset. Newer
// firmware takes framed command words; older firmware is driven through its
// text menu, typing keys and waiting for words on its screen.
#include "BaudCodes.h"
#include "Communication.h"
#include "ControllerCommands.h"
#include "model/DateValue.h"
#include "platform/AppParams.h"
#include "platform/UserPrompts.h"

#include <QDeadlineTimer>

void TCommunication::Login()
{
  DebugLog(QStringLiteral("Login"));
  Queue(TCommRecord::String(FParams.LoginCode().toLatin1()), QStringLiteral("Login"));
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
  ProbeTooOldFirmware();
}

// The framed reads went unanswered. If the controller's menu answers a login,
// the controller is there but its firmware predates the framed protocol.
void TCommunication::ProbeTooOldFirmware()
{
  if (FTooOldReported || FShuttingDown || !PortOpen())
    return;
  FMenuProbe = true;
  // The detection's remaining reads would only hold the login back.
  StopResponseTimer();
  SetState(csDisconnected);
  StartSending();
  Login();
  Sleep(FTimings.CommandSleep);
  if (FState == csTerminal) {
    Logout();
    Sleep(FTimings.CommandSleep);
    FTooOldReported = true;
    FPrompts.Warning(tr("Software on Device is too old, there will not be all function available!"));
    if (FFirmwareWizard)
      FFirmwareWizard();
    FZEMOInfo->Clear();
  }
  FMenuProbe = false;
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

void TCommunication::TypeKeys(const QByteArray &keys)
{
  WriteToPort(keys);
  if (FPort)
    FPort->Flush(FTimings.WordWait);
}

// Reads the line itself, without servicing events, until the last bytes
// received spell `word` (letter case ignored) or the time is up.
bool TCommunication::WaitForWord(const QByteArray &word, int timeoutMs)
{
  FileLog(QStringLiteral("WaitForWord"), QString::fromLatin1(word));
  auto upper = [](char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; };
  QByteArray wanted;
  for (char c : word)
    wanted.append(upper(c));
  if (wanted.isEmpty())
    return true;
  QByteArray tail;
  const QDeadlineTimer deadline(timeoutMs);
  while (PortOpen() && !deadline.hasExpired()) {
    const QByteArray bytes = FPort->ReadBlocking(int(qMax<qint64>(1, deadline.remainingTime())));
    FLog.TraceReceived(bytes);
    for (char c : bytes) {
      tail.append(upper(c));
      if (tail.size() > wanted.size())
        tail.remove(0, 1);
      if (tail == wanted)
        return true;
    }
  }
  return false;
}

void TCommunication::SaveEE()
{
  if (!PortOpen() && !OpenPort(true))
    return; // opening has told the user why
  DebugLog(QStringLiteral("SaveEE"));
  EnableTimer(false);
  FPrompts.BusyStart(tr("Save to EE in ZEMO"), 0, 8);
  FPrompts.BusyStep(0);
  SetZEMOStateToDefault();
  FPrompts.BusyStep(1);
  if (FZEMOInfo->GeneratedDate() == 0) {
    RequestFirmwareDate(*this);
    FPrompts.BusyStep(2);
    Sleep(FTimings.CommandSleep);
  }

  if (FirmwareFrom(SaveEEWordsSince())) {
    if (IsBusy()) {
      // The writes would be refused and no acknowledgement would end the save.
      EnableTimer(true);
      FPrompts.BusyHide();
      return;
    }
    // The acknowledgements advance the busy window and end the save.
    FCommandPending = true;
    WriteIdx(SaveEEStartAddress, {SaveEEStartWord});
    WriteIdx(SaveEEReadyAddress, {SaveEEReadyWord});
    FPrompts.BusyStep(3);
    return;
  }

  EnableCommunication(false);
  TypeKeys(FParams.ServiceCode().toLatin1());
  FPrompts.BusyStep(3);
  if (!WaitForWord("ZEMO", FTimings.WordWait)) {
    FPrompts.Warning(tr("EEPROM Login Error"));
  } else {
    TypeKeys(QByteArray(1, KeySave));
    FPrompts.BusyStep(4);
    if (!WaitForWord("EEPROM", FTimings.WordWait)) {
      DebugLog(QStringLiteral("EEPROM WaitError"));
      FPrompts.Warning(tr("EEPROM WaitError"));
    } else {
      TypeKeys(QByteArray(1, KeySave));
      FPrompts.BusyStep(5);
      if (!WaitForWord("EEPROM", FTimings.WordWaitLong)) {
        DebugLog(QStringLiteral("EEPROM WaitError2"));
        FPrompts.Warning(tr("EEPROM WaitError"));
      } else {
        FPrompts.BusyStep(6);
      }
    }
  }
  LogoutImmediately();
  EnableCommunication(true);
  SetState(csConnected);
  FPrompts.BusyStep(7);
  EnableTimer(true);
  FPrompts.BusyHide();
}

void TCommunication::Reset()
{
  DebugLog(QStringLiteral("Reset"));
  EnableTimer(false);

  if (FirmwareFrom(ResetWordSince())) {
    if (IsBusy()) {
      // Refused like any request; keep the link watched.
      EnableTimer(true);
      return;
    }
    // The acknowledgement switches the timers back on; the restarted
    // controller's screen clear then ends the reset.
    SetState(csReset);
    FCommandPending = true;
    WriteIdx(SaveEEReadyAddress, {SaveEEReadyWord});
    return;
  }

  FPrompts.BusyStart(tr("Reset ZEMO"), 0, 4);
  FPrompts.BusyStep(1);
  EnableCommunication(false);
  TypeKeys(FParams.ServiceCode().toLatin1());
  FPrompts.BusyStep(2);
  if (!WaitForWord("ZEMO", FTimings.WordWait)) {
    FPrompts.Warning(tr("EEPROM Login Error"));
  } else {
    TypeKeys(QByteArray(1, KeyReset));
    if (WaitForWord("Reset", FTimings.WordWait)) {
      FPrompts.BusyStep(3);
    } else {
      DebugLog(QStringLiteral("EEPROM WaitError"));
      FPrompts.Warning(tr("EEPROM WaitError"));
    }
  }
  SetState(csReset);
  EnableCommunication(true);
  EnableTimer(true);
  FPrompts.BusyHide();
}
