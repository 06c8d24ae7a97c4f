#include "LinkCommandJobs.h"

#include "comm/Communication.h"
#include "comm/ControllerCommands.h"
#include "platform/UserPrompts.h"

// --- line rate ---------------------------------------------------------------------

TBaudJob::TBaudJob(TCommunication &engine, int rate) : TLinkJob(engine, tr("Baud rate")), FRate(rate) {}

void TBaudJob::Run()
{
  TCommunication &e = Engine();
  if (e.Baud() == FRate) {
    Finish(true);
    return;
  }
  const bool withController = e.PortOpen() && e.State() > csOffline && !e.ModemPresent();
  if (!withController) {
    e.SetBaud(FRate);
    Finish(e.Baud() == FRate);
    return;
  }
  if (e.IsBusy()) {
    Finish(false, tr("The controller is busy; the rate cannot change now."));
    return;
  }
  // The engine switches the port once the controller has acknowledged the
  // new rate; that happens in the same turn as the acknowledgement.
  connect(&e, &TCommunication::StateChanged, this, [this](TCommunicationState s) {
    if (s == csBaudChange && Engine().Baud() == FRate)
      Finish(true);
  });
  e.SetBaud(FRate);
}

void TBaudJob::LineLost() { Finish(false, tr("The controller did not take the rate %1.").arg(FRate)); }

// --- too-old firmware ------------------------------------------------------------------

TTooOldProbeJob::TTooOldProbeJob(TCommunication &engine) : TLinkJob(engine, QStringLiteral("ProbeTooOldFirmware")) {}

void TTooOldProbeJob::Run()
{
  TCommunication &e = Engine();
  if (e.FTooOldReported || e.FShuttingDown || !e.PortOpen()) {
    Finish(true);
    return;
  }
  e.FMenuProbe = true;
  // The detection's remaining reads would only hold the login back.
  e.StopResponseTimer();
  SetLinkState(csDisconnected);
  e.StartSending();
  e.Login();
  After(Timings().CommandSleep, [this] { Check(); });
}

void TTooOldProbeJob::Check()
{
  if (Engine().State() != csTerminal) {
    End();
    return;
  }
  Engine().Logout();
  After(Timings().CommandSleep, [this] { Report(); });
}

void TTooOldProbeJob::Report()
{
  TCommunication &e = Engine();
  e.FTooOldReported = true;
  Prompts().Warning(tr("Software on Device is too old, there will not be all function available!"));
  emit e.FirmwareUpdateSuggested();
  e.ZEMOInfo()->Clear();
  End();
}

void TTooOldProbeJob::LineLost()
{
  // The probe itself leaves the link disconnected while it types; only a
  // closed port ends it early.
  if (!Engine().PortOpen())
    End();
}

void TTooOldProbeJob::End()
{
  Engine().FMenuProbe = false;
  Finish(true);
}
