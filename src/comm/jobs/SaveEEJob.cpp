#include "SaveEEJob.h"

#include "comm/Communication.h"
#include "comm/ControllerCommands.h"
#include "platform/AppParams.h"
#include "platform/UserPrompts.h"

// --- EEPROM save -------------------------------------------------------------------

TSaveEEJob::TSaveEEJob(TCommunication &engine) : TMenuJob(engine, tr("Save to EE in ZEMO")) {}

void TSaveEEJob::Run()
{
  TCommunication &e = Engine();
  if (!e.PortOpen() && !e.OpenPort(true)) {
    Finish(false); // the link's presenter asks the user about the port
    return;
  }
  e.DebugLog(QStringLiteral("SaveEE"));
  e.EnableTimer(false);
  FTimersOff = true;
  BusyStart(0, 8);
  BusyStep(0);
  e.SetZEMOStateToDefault();
  BusyStep(1);
  if (e.ZEMOInfo()->GeneratedDate() == 0) {
    // Which way the controller saves follows its firmware date.
    RequestFirmwareDate(e);
    BusyStep(2);
    After(Timings().CommandSleep, [this] { Decide(); });
    return;
  }
  Decide();
}

void TSaveEEJob::Decide()
{
  if (Engine().FirmwareFrom(SaveEEWordsSince()))
    Framed();
  else
    ThroughMenu();
}

void TSaveEEJob::Framed()
{
  TCommunication &e = Engine();
  if (e.IsBusy()) {
    // The writes would be refused and no acknowledgement would end the save.
    e.EnableTimer(true);
    Finish(false, tr("The controller is busy; the EEPROM save cannot start."));
    return;
  }
  WriteConfirmed(SaveEEStartAddress, {SaveEEStartWord}, [this](bool started) {
    if (!started) {
      LineLost();
      return;
    }
    BusyStep(4);
    WriteConfirmed(SaveEEReadyAddress, {SaveEEReadyWord}, [this](bool saved) {
      if (!saved) {
        LineLost();
        return;
      }
      Engine().EnableTimer(true);
      emit Engine().EepromSaved();
      Finish(true);
    });
  });
  BusyStep(3);
}

void TSaveEEJob::LineLost()
{
  // Without its acknowledgement the save is unconfirmed; the timers come back
  // on so that the watchdog can bring the link back.
  if (FTimersOff)
    Engine().EnableTimer(true);
  FinishUnconfirmed(tr("The controller did not confirm the EEPROM save."));
}

void TSaveEEJob::ThroughMenu()
{
  TCommunication &e = Engine();
  e.EnableCommunication(false);
  const QByteArray code = e.Settings().ServiceCode.toLatin1();
  TypeAndWait(code, "ZEMO", Timings().WordWait, [this](bool menu) {
    if (!menu) {
      Tell(TPromptKind::Warning, tr("EEPROM Login Error"));
      MenuEnd(false);
      return;
    }
    TypeAndWait(QByteArray(1, KeySave), "EEPROM", Timings().WordWait, [this](bool asked) {
      BusyStep(4);
      if (!asked) {
        Engine().DebugLog(QStringLiteral("EEPROM WaitError"));
        Tell(TPromptKind::Warning, tr("EEPROM WaitError"));
        MenuEnd(false);
        return;
      }
      TypeAndWait(QByteArray(1, KeySave), "EEPROM", Timings().WordWaitLong, [this](bool written) {
        BusyStep(5);
        if (!written) {
          Engine().DebugLog(QStringLiteral("EEPROM WaitError2"));
          Tell(TPromptKind::Warning, tr("EEPROM WaitError"));
        } else {
          BusyStep(6);
        }
        MenuEnd(written);
      });
    });
  });
  BusyStep(3);
}

void TSaveEEJob::MenuEnd(bool ok)
{
  TCommunication &e = Engine();
  ReleaseInput();
  e.LogoutImmediately();
  e.EnableCommunication(true);
  SetLinkState(csConnected);
  BusyStep(7);
  e.EnableTimer(true);
  if (ok)
    emit e.EepromSaved();
  Finish(ok);
}

// --- reset ---------------------------------------------------------------------------

TResetJob::TResetJob(TCommunication &engine) : TMenuJob(engine, tr("Reset ZEMO")) {}

void TResetJob::Run()
{
  TCommunication &e = Engine();
  e.DebugLog(QStringLiteral("Reset"));
  e.EnableTimer(false);
  if (!e.FirmwareFrom(ResetWordSince())) {
    ThroughMenu();
    return;
  }
  if (e.IsBusy()) {
    // Refused like any request; keep the link watched.
    e.EnableTimer(true);
    Finish(false, tr("The controller is busy; the reset cannot start."));
    return;
  }
  // The acknowledgement switches the timers back on; the restarted
  // controller's screen clear then ends the reset.
  SetLinkState(csReset);
  WriteConfirmed(SaveEEReadyAddress, {SaveEEReadyWord}, [this](bool acknowledged) {
    if (!acknowledged) {
      LineLost();
      return;
    }
    Engine().EnableTimer(true);
    AwaitRestart();
  });
}

void TResetJob::ThroughMenu()
{
  TCommunication &e = Engine();
  BusyStart(0, 4);
  BusyStep(1);
  e.EnableCommunication(false);
  TypeAndWait(e.Settings().ServiceCode.toLatin1(), "ZEMO", Timings().WordWait, [this](bool menu) {
    auto end = [this](bool ok) {
      ReleaseInput();
      SetLinkState(csReset);
      Engine().EnableCommunication(true);
      Engine().EnableTimer(true);
      BusyHide();
      if (ok)
        AwaitRestart();
      else
        Finish(false);
    };
    if (!menu) {
      Tell(TPromptKind::Warning, tr("EEPROM Login Error"));
      end(false);
      return;
    }
    TypeAndWait(QByteArray(1, KeyReset), "Reset", Timings().WordWait, [this, end](bool reset) {
      if (reset) {
        BusyStep(3);
      } else {
        Engine().DebugLog(QStringLiteral("EEPROM WaitError"));
        Tell(TPromptKind::Warning, tr("EEPROM WaitError"));
      }
      end(reset);
    });
  });
  BusyStep(2);
}

// The controller restarts; it is back once the link is up again (its screen
// clear, or the watchdog finding it answering).
void TResetJob::AwaitRestart()
{
  FRestarting = true;
  AwaitLinkUp(Timings().DetectTimeout, [this](bool up) {
    Finish(up, up ? QString() : tr("The controller did not come back after the reset."));
  });
}

void TResetJob::LineLost()
{
  // A restarting controller is silent for a while; that is no failure.
  if (FRestarting)
    return;
  Engine().EnableTimer(true);
  FinishUnconfirmed(tr("The controller did not confirm the reset."));
}
