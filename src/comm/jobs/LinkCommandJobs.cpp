#include "LinkCommandJobs.h"

#include "comm/Communication.h"
#include "comm/ControllerCommands.h"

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
  // The acknowledgement was lost, and the controller answers at its old rate.
  connect(&e, &TCommunication::ControllerRateFound, this, [this](int rate) {
    if (rate != FRate)
      FinishUnconfirmed(tr("The controller did not take the rate %1; it is at %2 baud.").arg(FRate).arg(rate));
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
  Tell(TPromptKind::Warning, tr("Software on Device is too old, there will not be all function available!"));
  // The update is offered once the warning has been shown: whoever presents
  // the job heard of its end first.
  connect(this, &TLinkJob::Finished, &e, &TCommunication::FirmwareUpdateSuggested);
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
