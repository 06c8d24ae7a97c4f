// The line discipline in virtual time: when each request leaves, how long the
// engine waits for its answer, which requests go out again and when the link
// is given up. The engine runs on a clock the test steps, with the real
// (unscaled) timings, so every instant below is exact on any machine.

#include "EngineFixture.h"
#include "SteppedClock.h"
#include "comm/AnswerWait.h"
#include "comm/ControllerCommands.h"

namespace {

TEST(AnswerWait, FollowsTheSlowestRecentRoundTripWithinItsBounds)
{
  struct Case {
    const char *name;
    QList<int> trips;
    int wireMs;
    int expected;
  };
  const Case cases[] = {
    {"no round trip yet: twice the wire time and the margin", {}, 15, 80},
    {"three times the slowest", {10, 40, 20}, 15, 120},
    {"never below the wire time's floor", {5}, 100, 250},
    {"never above the ceiling", {2000}, 15, 3500},
    {"only the last twenty count", {900, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10, 10},
     5, 60},
  };
  for (const Case &c : cases) {
    TAnswerWait wait(3500, 50);
    for (int t : c.trips)
      wait.Record(t);
    EXPECT_EQ(wait.For(c.wireMs), c.expected) << c.name;
  }
  TAnswerWait cleared(3500, 50);
  cleared.Record(1000);
  cleared.Clear();
  EXPECT_EQ(cleared.For(15), 80) << "a new rate forgets the old round trips";
}

class LinePacing : public EngineFixture {
protected:
  TLinkTimings MakeTimings() const override { return TLinkTimings(); }
  TLinkClock &LinkClock() override { return Clock; }

  void SetUp() override
  {
    EngineFixture::SetUp();
    QObject::connect(Engine.get(), &TCommunication::RequestSent, Engine.get(), [this](TCommKind kind, int address) {
      Sent.append({kind, address, Clock.NowMs()});
    });
  }

  // Connected, detected, and only this test's requests on the line from now on.
  void Connect()
  {
    ASSERT_TRUE(Engine->OpenPort(true));
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return Idle(); }, 20000, 5));
    Engine->MultiList().Remove({3170, 3171});
    // Long enough for every waiting timer of the detection to have run out.
    Clock.Advance(Engine->SendingQueueInterval());
    Sent.clear();
  }

  QList<qint64> SendTimes(int address) const
  {
    QList<qint64> times;
    for (const TSent &s : Sent)
      if (s.Address == address)
        times << s.AtMs;
    return times;
  }

  struct TSent {
    TCommKind Kind;
    int Address;
    qint64 AtMs;
  };
  TSteppedClock Clock;
  QList<TSent> Sent;
};

TEST_F(LinePacing, ARequestOnAQuietLineLeavesAtOnceAndTheNextOneGapAfterTheAnswer)
{
  Connect();
  Clock.Advance(500);
  const qint64 queuedAt = Clock.NowMs();
  Engine->ReadIdx(1120, 1);
  Engine->ReadIdx(1121, 1);
  Clock.Advance(0);
  ASSERT_EQ(SendTimes(1120), QList<qint64>{queuedAt}) << "no tick to wait for on a quiet line";
  // The simulated controller answers at once; the second read keeps the gap.
  Clock.Advance(Engine->SendingQueueInterval() - 1);
  EXPECT_TRUE(SendTimes(1121).isEmpty());
  Clock.Advance(1);
  EXPECT_EQ(SendTimes(1121), QList<qint64>{queuedAt + Engine->SendingQueueInterval()});
  Clock.Advance(10);
  EXPECT_EQ(Sink.Last(1121), Sim->word(1121));
}

TEST_F(LinePacing, ALostAnswerIsAskedForTwiceMoreTheLastTimeWithTheFullWait)
{
  Connect();
  Sim->injectFault(sfDrop, 3);
  Engine->ReadIdx(1120, 1);
  const qint64 start = Clock.NowMs();
  Clock.Advance(0);
  const int firstWait = Engine->AnswerWaitMs();
  EXPECT_LT(firstWait, Engine->Timings().ResponseAfterStop) << "the wait follows the line, not the longest one";
  EXPECT_GE(firstWait, Engine->Timings().AnswerWaitMargin);

  ASSERT_TRUE(Clock.AdvanceUntil([this] { return SendTimes(1120).size() == 3; }, 10000));
  const QList<qint64> sends = SendTimes(1120);
  EXPECT_EQ(sends[0], start);
  EXPECT_EQ(sends[1], sends[0] + firstWait + Engine->SendingQueueInterval());
  EXPECT_EQ(Engine->AnswerWaitMs(), Engine->Timings().ResponseAfterStop);
  EXPECT_EQ(Engine->Repeats(), 2u);

  // Declared lost only when the last attempt's full wait has passed.
  Clock.Advance(Engine->Timings().ResponseAfterStop - 1);
  EXPECT_EQ(Engine->State(), csCommunication);
  Clock.Advance(1);
  EXPECT_EQ(Engine->State(), csDisconnected);
  EXPECT_FALSE(Sink.Has(1120));
}

TEST_F(LinePacing, ADamagedAnswerIsAskedForAgainAndOnlyTheGoodOneDelivers)
{
  Connect();
  struct Case {
    TSimFault fault;
    quint32 (TCommunication::*counter)() const;
  };
  const Case cases[] = {
    {sfChecksum, &TCommunication::ChecksumErrors},
    {sfTooLong, &TCommunication::LengthErrors},
    {sfTooShort, &TCommunication::LengthErrors},
    {sfSequence, &TCommunication::HeadErrors},
    {sfDrop, nullptr},
  };
  int address = 1400;
  for (const Case &c : cases) {
    const std::string name = SimFaultName(c.fault).toStdString();
    const quint32 before = c.counter ? (Engine.get()->*c.counter)() : 0;
    const quint32 repeatsBefore = Engine->Repeats();
    Sim->setWord(address, 700 + address % 100);
    Sim->injectFault(c.fault, 1);
    Engine->ReadIdx(address, 1);
    ASSERT_TRUE(Clock.AdvanceUntil([&] { return Sink.Has(address); }, 5000)) << name;
    EXPECT_EQ(Sink.Last(address), 700 + address % 100) << name;
    EXPECT_EQ(std::count_if(Sink.Values.cbegin(), Sink.Values.cend(), [&](auto v) { return v.first == address; }), 1)
        << name;
    if (c.counter)
      EXPECT_EQ((Engine.get()->*c.counter)(), before + 1) << name;
    EXPECT_EQ(Engine->Repeats(), repeatsBefore + 1) << name;
    EXPECT_EQ(Engine->State(), csCommunication) << name;
    ++address;
  }
}

TEST_F(LinePacing, CommandWordsAreNeverSentTwice)
{
  Connect();
  // At 400 only a pair is the transfer-mode command; one word is a plain value.
  const QList<QPair<int, QList<int>>> writes = {{SaveEEStartAddress, {0}}, {SaveEEReadyAddress, {0}}, {400, {0, 1}}};
  for (const auto &[address, values] : writes) {
    Sim->injectFault(sfDrop, 1);
    Engine->WriteIdx(address, values);
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return Engine->State() == csDisconnected; }, 10000)) << address;
    EXPECT_EQ(SendTimes(address).size(), 1) << address;
    EXPECT_EQ(Engine->Repeats(), 0u) << address;
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return Idle(); }, 20000, 5)) << address;
    Engine->MultiList().Remove({3170, 3171});
  }
}

TEST_F(LinePacing, SwitchingTheTimersOffLeavesAnOutstandingRequestItsWait)
{
  Connect();
  Sim->injectFault(sfDrop, 3);
  Engine->ReadIdx(1120, 1);
  Engine->ReadIdx(1121, 1);
  Clock.Advance(0);
  ASSERT_TRUE(Engine->ResponseTimerRunning());
  // What an EEPROM save or a text transfer does at its start.
  Engine->EnableTimer(false);
  ASSERT_TRUE(Clock.AdvanceUntil([this] { return Engine->State() == csDisconnected; }, 15000))
      << "a request whose answer never comes must not hold the queue for ever";
  EXPECT_EQ(Engine->QueueCount(), 0);
  Engine->EnableTimer(true);
  ASSERT_TRUE(Clock.AdvanceUntil([this] { return Idle(); }, 20000, 5));
  Engine->ReadIdx(1122, 1);
  EXPECT_TRUE(Clock.AdvanceUntil([this] { return Sink.Has(1122); }, 1000));
}

} // namespace
