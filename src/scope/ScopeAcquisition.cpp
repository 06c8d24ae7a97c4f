#include "ScopeAcquisition.h"

#include "comm/Communication.h"
#include "comm/ControllerCommands.h"
#include "comm/jobs/SaveEEJob.h"
#include "model/PceVar.h"
#include "model/PceVarSlots.h"
#include "model/ValueSink.h"
#include "model/ZEMOInfo.h"

#include <algorithm>
#include <cmath>

TScopeAcquisition::TScopeAcquisition(TCommunication &engine, QObject *parent)
  : QObject(parent), FEngine(engine), FPass(engine.Clock()), FWatchdog(engine.Clock())
{
  FPass.setInterval(PassMs);
  FPass.setSingleShot(true);
  FWatchdog.setInterval(WatchdogMs);
  FWatchdog.setSingleShot(true);
  connect(&FPass, &TLinkTimer::timeout, this, [this] {
    if (FPhase == SwitchingRate)
      RatePass();
    else if (FPhase == Stopping)
      StopPass();
  });
  connect(&FWatchdog, &TLinkTimer::timeout, this, &TScopeAcquisition::Watchdog);
  connect(&FEngine, &TCommunication::StreamStopRequested, this, &TScopeAcquisition::Stop);
  connect(&FEngine, &TCommunication::RequestSent, this, [this](TCommKind kind, int) {
    if (FPhase == Stopping && kind == ckPeriodic)
      FStopSent = true;
  });
  // What is done to the controller while the plot runs is marked on its
  // time axis. The command words of a save or reset have markers of their own.
  connect(&FEngine, &TCommunication::WriteAcknowledged, this, [this](int address) {
    if (address != BaudRateAddress && address != SaveEEStartAddress && address != SaveEEReadyAddress)
      Mark(tr("Write %1").arg(address));
    // The controller took the reset word: it restarts now.
    else if (address == SaveEEReadyAddress && FResetJob && FResetJob->Running())
      Mark(tr("Reset"));
  });
  connect(&FEngine, &TCommunication::EepromSaved, this, [this] { Mark(tr("EEPROM saved")); });
  connect(&FEngine, &TCommunication::JobStarted, this, [this](TLinkJob *job) {
    if (!qobject_cast<TResetJob *>(job))
      return;
    FResetJob = job;
    // Through the controller's menu, the reset is taken once the menu has
    // answered the reset key (the job's third step).
    connect(job, &TLinkJob::Progress, this, [this](int step) {
      if (step == 3)
        Mark(tr("Reset"));
    });
  });
}

void TScopeAcquisition::Mark(const QString &label)
{
  if (FPhase != Streaming)
    return;
  // At the newest point's time; before the first packet, at the start.
  double x = 0;
  for (const auto &s : FStore.Series())
    if (!s->Samples.IsEmpty() && !std::isnan(s->Samples.MaxX()))
      x = std::max(x, s->Samples.MaxX());
  FStore.AddMarker(x, label);
}

TScopeAcquisition::~TScopeAcquisition()
{
  disconnect(FPacketLink);
}

void TScopeAcquisition::AssignSlots(std::vector<TPlotEntry> &entries, int &xIndex)
{
  xIndex = -1;
  int slot = FirstSlot;
  for (int i = 0; i < int(entries.size()); ++i) {
    TPlotEntry &e = entries[size_t(i)];
    if (e.XAxis)
      xIndex = i;
    if (!e.Pce)
      continue;
    e.Value.Address = slot;
    for (const int offset : PceVarSlotOffsets(*e.Pce)) {
      if (FEngine.PortOpen())
        FEngine.WriteIdxTriple(e.Pce->Seg(), offset, e.Pce->Sof(), slot);
      ++slot;
    }
  }
}

void TScopeAcquisition::Prepare(const std::vector<TPlotEntry> &given)
{
  std::vector<TPlotEntry> entries = given;
  int xIndex = -1;
  AssignSlots(entries, xIndex);
  FAddresses.clear();
  std::vector<TScopeEntry> values;
  FStore.Clear();
  for (const TPlotEntry &e : entries) {
    FAddresses << e.Value.Address;
    values.push_back(e.Value);
    FStore.Add(e.Title, e.Color, e.Value.Kind == ptDigIn);
  }
  FDecoder.Reset(values, xIndex);
  FPackets = 0;
}

bool TScopeAcquisition::Start(const std::vector<TPlotEntry> &entries)
{
  if (FPhase != Idle)
    return false;
  if (!FEngine.PortOpen())
    FEngine.OpenPort(true);
  if (FEngine.IsBusy() || entries.empty())
    return false;
  FEngine.SetZEMOStateToDefault();
  Prepare(entries);
  const TZEMOInfo *info = FEngine.ZEMOInfo();
  FTitle = info ? info->DokuManName() + QStringLiteral(" #") + QString::number(info->SerialNo()) : QString();
  FPhase = SwitchingRate;
  FPasses = 0;
  emit Started();
  // The stream of 20 values at 20 Hz needs the fast rate; if the link does
  // not get there in time the plot starts anyway.
  FRateJob = FEngine.ChangeBaud(StreamRate);
  connect(FRateJob, &TLinkJob::Finished, this, [this] {
    if (FPhase == SwitchingRate)
      AskForStream();
  });
  FPass.start();
  return true;
}

void TScopeAcquisition::RatePass()
{
  if (FEngine.Baud() == StreamRate || ++FPasses >= RatePasses) {
    AskForStream();
    return;
  }
  FPass.start();
}

void TScopeAcquisition::AskForStream()
{
  FPass.stop();
  if (FRateJob)
    disconnect(FRateJob, nullptr, this, nullptr);
  FPhase = Streaming;
  disconnect(FPacketLink);
  FPacketLink = connect(&FEngine, &TCommunication::PeriodicPacket, this, &TScopeAcquisition::HandlePacket);
  FEngine.WritePeriodic(FAddresses);
  FWatchdog.start();
  emit StreamAsked();
}

void TScopeAcquisition::HandlePacket(const QByteArray &packet)
{
  FPacketInPass = true;
  if (FPhase == Stopping || FPhase == SwitchingRate)
    return;
  FWatchdog.stop();
  if (!FDecoder.Decode(packet, FSample))
    return;
  ++FPackets;
  for (int j = 0; j < FStore.Count(); ++j)
    FStore.At(j).Samples.Append(FSample.X, FSample.Y[size_t(j)]);
  FStore.Touch();
  if (FSink && !FSample.Raw.isEmpty()) {
    // The model hears of the values after this handler, as of any received value.
    QMetaObject::invokeMethod(
      this,
      [this, raw = FSample.Raw] {
        if (FSink)
          for (const auto &[address, value] : raw)
            FSink->DeliverValue(address, value);
      },
      Qt::QueuedConnection);
  }
  if (FPhase == Streaming)
    FWatchdog.start();
}

void TScopeAcquisition::Stop()
{
  if (FPhase == Idle || FPhase == Stopping)
    return;
  FWatchdog.stop();
  FPass.stop();
  if (FRateJob)
    disconnect(FRateJob, nullptr, this, nullptr);
  FPhase = Stopping;
  FPasses = 0;
  FStopSent = false;
  StopPass();
}

void TScopeAcquisition::StopPass()
{
  // The stream is down once a whole pass after the stop request went by
  // without a packet, or when the link has left the streaming state.
  const bool quiet = FStopSent && !FPacketInPass && FPasses > 0;
  if (FEngine.State() != csPeriodical || quiet || FPasses >= StopPasses) {
    Finish();
    return;
  }
  // One stop request at a time: queued copies would only pile up behind a
  // slow answer.
  if (FEngine.QueueCount() == 0)
    FEngine.StopPeriodic();
  ++FPasses;
  FPacketInPass = false;
  FPass.start();
}

void TScopeAcquisition::Finish()
{
  disconnect(FPacketLink);
  FPhase = Idle;
  if (FRestoreRate)
    FEngine.SetBaud(FRestoreRate());
  emit Stopped();
}

void TScopeAcquisition::Watchdog()
{
  if (FPhase == Streaming)
    Stop();
}
