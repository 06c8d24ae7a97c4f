#pragma once
// One plot run of the oscilloscope, without any window: it asks the
// controller for a periodic stream of the chosen values at 57600 baud,
// decodes each packet into the sample store and hands the words read to the
// parameter model, and takes the stream and the rate back down at the end.
// Starting and stopping are small state machines on the engine's clock and
// signals; nothing waits by running an event loop.

#include "SampleStore.h"
#include "ScopePacket.h"
#include "comm/CommRecord.h"
#include "comm/LinkClock.h"

#include <QObject>
#include <QPointer>
#include <functional>

class IValueSink;
class TCommunication;
class TLinkJob;
class TPceVar;

// A value to plot, as the selection hands it over.
struct TPlotEntry {
  TScopeEntry Value;
  QString Title;
  int Color = 0;
  bool XAxis = false;
  // A PLC variable gets its address at each start, by mapping it to a slot.
  TPceVar *Pce = nullptr;
};

class TScopeAcquisition : public QObject {
  Q_OBJECT
public:
  enum TPhase { Idle, SwitchingRate, Streaming, Stopping };

  static constexpr int StreamRate = 57600;
  static constexpr int FirstSlot = 4000;
  static constexpr int PassMs = 50;
  static constexpr int RatePasses = 30;
  static constexpr int StopPasses = 12;
  static constexpr int WatchdogMs = 15000;

  explicit TScopeAcquisition(TCommunication &engine, QObject *parent = nullptr);
  ~TScopeAcquisition() override;

  // Where the words read go, as received values (the parameter set).
  void SetValueSink(IValueSink *sink) { FSink = sink; }
  // The rate the link returns to when a plot stops (the user's setting).
  void SetRestoreRate(std::function<int()> rate) { FRestoreRate = std::move(rate); }

  // False, and nothing changes, while the link is busy or nothing is given.
  // The port is opened first if it is closed.
  bool Start(const std::vector<TPlotEntry> &entries);
  // Takes the stream down; nothing happens while no plot runs.
  void Stop();

  TPhase Phase() const { return FPhase; }
  // From Start until the stream is down again.
  bool Running() const { return FPhase != Idle; }
  TSampleStore &Store() { return FStore; }
  const TSampleStore &Store() const { return FStore; }
  const TScopeDecoder &Decoder() const { return FDecoder; }
  // The controller and its serial number, for the chart's title.
  QString Title() const { return FTitle; }
  // The addresses asked for, in plot order.
  QList<int> Addresses() const { return FAddresses; }
  qint64 PacketsReceived() const { return FPackets; }

  // Decodes one packet into the store as if it had come from the link.
  void HandlePacket(const QByteArray &packet);
  // Gets the store and decoder ready for the given values without the link
  // (the slots of PLC variables are assigned as at a start).
  void Prepare(const std::vector<TPlotEntry> &entries);

signals:
  void Started();
  // The stream has been asked for (the link is at its fast rate or gave up trying).
  void StreamAsked();
  void Stopped();

private:
  void Mark(const QString &label);
  void AssignSlots(std::vector<TPlotEntry> &entries, int &xIndex);
  void RatePass();
  void AskForStream();
  void StopPass();
  void Finish();
  void Watchdog();

  TCommunication &FEngine;
  IValueSink *FSink = nullptr;
  std::function<int()> FRestoreRate;
  TPhase FPhase = Idle;
  TSampleStore FStore;
  TScopeDecoder FDecoder;
  TScopeSample FSample;
  QList<int> FAddresses;
  QString FTitle;
  qint64 FPackets = 0;
  TLinkTimer FPass;
  TLinkTimer FWatchdog;
  int FPasses = 0;
  QPointer<TLinkJob> FRateJob;
  QPointer<TLinkJob> FResetJob;
  QMetaObject::Connection FPacketLink;
  bool FStopSent = false;
  bool FPacketInPass = false;
};
