// A plot run against the simulated controller: the rate switch, the stream of
// the chosen values into the store and the model, and every way a run ends.
// The engine and the run's own timers go by a clock the test steps; the
// simulated controller sends its stream on real time.
#include "../comm/EngineFixture.h"
#include "SteppedClock.h"
#include "comm/Frame.h"
#include "model/PceVar.h"
#include "scope/ScopeAcquisition.h"

namespace {

// Default link timings and a stepped clock: the engine and the run's timers move only when the
// test advances Clock.
class ScopeRun : public EngineFixture {
protected:
  TLinkTimings MakeTimings() const override { return TLinkTimings(); }
  TLinkClock &LinkClock() override { return Clock; }

  void SetUp() override
  {
    EngineFixture::SetUp();
    // The run is built on the engine from the base set-up. It hands received words to Sink and,
    // after stopping, asks the callback which rate to go back to, here 19200; Stops counts Stopped
    // signals.
    Run = std::make_unique<TScopeAcquisition>(*Engine);
    Run->SetValueSink(&Sink);
    Run->SetRestoreRate([] { return 19200; });
    QObject::connect(Run.get(), &TScopeAcquisition::Stopped, [this] { ++Stops; });
  }
  void TearDown() override
  {
    // The run is released before the base tear-down, so it goes before the engine it was built on.
    Run.reset();
    EngineFixture::TearDown();
  }

  void Connect()
  {
    ASSERT_TRUE(Engine->OpenPort(true));
    // Steps virtual time 5 ms at a time, up to 20000 ms, until the engine is idle after opening.
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return Idle(); }, 20000, 5));
    Engine->MultiList().Remove({3170, 3171});
  }
  // Virtual time moves on while the controller's real-time stream flows.
  bool Until(const std::function<bool()> &done, int timeoutMs = 5000)
  {
    return WaitUntil(
      [&] {
        // Each poll steps virtual time by 2 ms, so the timers keep running while the simulator's
        // real-time packets arrive.
        Clock.Advance(2);
        return done();
      },
      timeoutMs);
  }
  static std::vector<TPlotEntry> Entries()
  {
    TPlotEntry supply, input;
    // The supply is read from word 2600 with channel -1; the input is bit 1 of word 3170, plotted
    // as a digital strip.
    supply.Value = {2600, -1, ptUBat};
    supply.Title = QStringLiteral("Supply");
    input.Value = {3170, 1, ptDigIn};
    input.Title = QStringLiteral("In 1");
    return {supply, input};
  }
  // Zero when the store has no series yet, otherwise the point count of the first series.
  qsizetype Points() const { return Run->Store().Count() ? Run->Store().At(0).Samples.Count() : 0; }

  TSteppedClock Clock;
  std::unique_ptr<TScopeAcquisition> Run;
  int Stops = 0;
};

TEST_F(ScopeRun, StreamsAtTheFastRateAndStopTakesStreamAndRateDown)
{
  Connect();
  ASSERT_TRUE(Run->Start(Entries()));
  ASSERT_TRUE(Until([&] { return Points() >= 5; }));
  // Starting raises the link to 57600 and asks the controller to stream both words in entry order.
  EXPECT_EQ(Engine->Baud(), 57600);
  EXPECT_EQ(Sim->periodicList(), QList<quint16>({2600, 3170}));
  EXPECT_EQ(Run->Store().Count(), 2);
  EXPECT_TRUE(Run->Store().At(1).Digital);
  const TSampleSeries &s = Run->Store().At(0).Samples;
  EXPECT_GT(s.X(1), s.X(0)) << "time runs on by the packets' time bytes";
  EXPECT_TRUE(Until([&] { return Sink.Has(2600) && Sink.Has(3170); })) << "the words reach the model";
  // Bit 1 of the simulated word, plus 0.01 for channel 1.
  const double bit = ((Sim->word(3170) >> 1) & 1) + 0.01;
  EXPECT_NEAR(Run->Store().At(1).Samples.Y(s.Count() - 1), bit, 1.0) << "one input's bit, lifted by its channel";

  Run->Stop();
  ASSERT_TRUE(Until([&] { return !Run->Running(); }));
  EXPECT_EQ(Stops, 1);
  // Stop emits Stopped once; then the rate comes back to the 19200 from the callback, and the
  // simulator's stream is off.
  ASSERT_TRUE(Until([&] { return Engine->Baud() == 19200; }));
  EXPECT_FALSE(Sim->periodicRunning());
  const qsizetype after = Points();
  Clock.Advance(500);
  Pump(60);
  EXPECT_EQ(Points(), after) << "nothing is added once stopped";
}

TEST_F(ScopeRun, WhatIsDoneToTheControllerWhilePlottingIsMarkedAtItsTime)
{
  Connect();
  ASSERT_TRUE(Run->Start(Entries()));
  ASSERT_TRUE(Until([&] { return Points() >= 5; }));
  EXPECT_TRUE(Run->Store().Markers().empty()) << "the run's own requests (rate, stream) leave no marker";
  Engine->WriteIdx(400, {7});
  ASSERT_TRUE(Until([&] { return !Run->Store().Markers().empty(); }));
  const TPlotMarker write = Run->Store().Markers()[0];
  EXPECT_EQ(write.Label, "Write 400");
  EXPECT_GT(write.X, 0.0);
  EXPECT_LE(write.X, Run->Store().At(0).Samples.MaxX());
  // The engine announces a confirmed save.
  emit Engine->EepromSaved();
  // The marker is added at once, without waiting, when the engine emits EepromSaved.
  ASSERT_EQ(Run->Store().Markers().size(), 2u);
  EXPECT_EQ(Run->Store().Markers()[1].Label, "EEPROM saved");
  Engine->Reset();
  ASSERT_TRUE(Until([&] { return Run->Store().Markers().size() == 3; }));
  EXPECT_EQ(Run->Store().Markers()[2].Label, "Reset");

  Run->Stop();
  ASSERT_TRUE(Until([&] { return !Run->Running(); }));
  emit Engine->EepromSaved();
  EXPECT_EQ(Run->Store().Markers().size(), 3u) << "no plot runs: nothing to mark";
}

TEST_F(ScopeRun, NothingToPlotOrABusyLinkDoesNotStart)
{
  Connect();
  // An empty entry list and a link in firmware state both refuse the start, and neither emits
  // Stopped.
  EXPECT_FALSE(Run->Start({}));
  Engine->SetState(csFirmware);
  EXPECT_FALSE(Run->Start(Entries())) << "the link belongs to a firmware upload";
  EXPECT_FALSE(Run->Running());
  EXPECT_EQ(Stops, 0);
}

TEST_F(ScopeRun, TheLinkGoingDownStopsThePlot)
{
  Connect();
  ASSERT_TRUE(Run->Start(Entries()));
  ASSERT_TRUE(Until([&] { return Points() >= 2; }));
  Engine->OpenPort(false);
  ASSERT_TRUE(Until([&] { return !Run->Running(); }));
  EXPECT_EQ(Stops, 1);
}

TEST_F(ScopeRun, FifteenSecondsWithoutAPacketStopThePlot)
{
  Connect();
  ASSERT_TRUE(Run->Start(Entries()));
  ASSERT_TRUE(Until([&] { return Points() >= 2; }));
  // The controller stops its stream on its own: the link stays, packets end.
  Sim->receive(BuildFrame(*TCommRecord::Periodic({})));
  Pump(50);
  const qsizetype last = Points();
  // Only virtual time drives the watchdog: 100 ms short of WatchdogMs the run goes on with no new
  // point, and the last 100 ms end it.
  Clock.Advance(TScopeAcquisition::WatchdogMs - 100);
  EXPECT_TRUE(Run->Running());
  EXPECT_EQ(Points(), last);
  Clock.Advance(100);
  ASSERT_TRUE(Until([&] { return !Run->Running(); }));
}

TEST_F(ScopeRun, PlcVariablesAreMappedToSlotsFrom4000)
{
  Connect();
  QList<int> writes;
  QObject::connect(Engine.get(), &TCommunication::RequestSent, [&](TCommKind kind, int address) {
    if (kind == ckWrite && address >= TScopeAcquisition::FirstSlot)
      writes << address;
  });
  TConnectionContext context;
  // Name, program, type code, size, sof, segment, offset, ...
  TPceVar twoWords(context, 0, QStringLiteral("Pressure\tMain\t4\t4\t1\t3\t100\t0\t0\t%MD3.100"));
  TPceVar oneWord(context, 1, QStringLiteral("Count\tMain\t2\t2\t1\t3\t120\t0\t0\t%MW3.120"));
  // Outside the controller's memory: refused when read, so it is one empty slot.
  TPceVar outside(context, 2, QStringLiteral("Far\tMain\t10\t2\t1\t3\t2147483647\t0\t0\t%MW3.0"));
  std::vector<TPlotEntry> entries = Entries();
  // Three empty entries are put in front for the PLC variables, so their slots come before 2600
  // and 3170 in Addresses.
  entries.insert(entries.begin(), 3, TPlotEntry());
  entries[0].Pce = &twoWords;
  entries[1].Pce = &oneWord;
  entries[2].Pce = &outside;
  ASSERT_TRUE(Run->Start(entries));
  // Slots run from FirstSlot: Pressure, size 4, takes 4000 and 4001; Count, size 2, takes 4002;
  // the refused variable takes 4003. All four slots get a write.
  EXPECT_EQ(Run->Addresses(), QList<int>({4000, 4002, 4003, 2600, 3170})) << "a two-word variable takes two slots";
  ASSERT_TRUE(Until([&] { return Points() >= 1; }));
  EXPECT_EQ(writes, QList<int>({4000, 4001, 4002, 4003}));
}

} // namespace
