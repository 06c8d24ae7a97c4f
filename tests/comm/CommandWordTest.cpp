// Command words go out once, whatever becomes of their answers; a lost
// acknowledgement of a rate change is settled by asking at the new rate,
// then at the old one.

#include "QtPrinters.h"
#include "EngineFixture.h"

#include "comm/ControllerCommands.h"

namespace {

TEST(CommandWords, OneTableTellsThemApart)
{
  struct TCase {
    int Address, Count;
    bool Command;
  };
  const QList<TCase> cases = {
      {997, 1, true},  {998, 1, true},   {999, 1, true},  {995, 5, true},   {400, 2, true},
      {400, 1, false}, {1120, 3, false}, {996, 1, false}, {1000, 2, false}, {3300, 3, false},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(IsCommandWrite(c.Address, c.Count), c.Command) << c.Address << " x" << c.Count;
}

TEST_F(EngineFixture, LostRateAcknowledgementIsSettledByAskingAtBothRates)
{
  struct TCase {
    const char *Name;
    bool RequestLost; // else only the acknowledgement is lost
    int FoundAt;
  };
  const QList<TCase> cases = {
      {"acknowledgement lost", false, 57600},
      {"request lost", true, 19200},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    ASSERT_TRUE(OpenAndConnect());
    int sent = 0;
    QList<int> found;
    QObject ctx;
    QObject::connect(Engine.get(), &TCommunication::RequestSent, &ctx, [&](TCommKind kind, int address) {
      if (kind != ckWrite || address != BaudRateAddress)
        return;
      ++sent;
      if (c.RequestLost)
        Line->SetPlugged(false);
      else
        Sim->injectFault(sfDrop, 1);
    });
    QObject::connect(Engine.get(), &TCommunication::ControllerRateFound, &ctx, [&](int rate) { found << rate; });
    // The line comes back once the tool asks at the new rate.
    QTimer replug;
    QObject::connect(&replug, &QTimer::timeout, &ctx, [&] {
      if (Line->Port()->Baud() == 57600)
        Line->SetPlugged(true);
    });
    replug.start(1);

    QString failure;
    const bool ok = Run(Engine->ChangeBaud(57600), 10000, &failure);
    EXPECT_EQ(ok, c.FoundAt == 57600) << failure.toStdString();
    if (!ok)
      EXPECT_EQ(failure, QStringLiteral("The controller did not take the rate 57600; it is at 19200 baud."));
    EXPECT_EQ(found, QList<int>{c.FoundAt});
    EXPECT_EQ(Engine->Baud(), c.FoundAt);
    EXPECT_EQ(Sim->baud(), c.FoundAt);
    EXPECT_EQ(sent, 1);
    EXPECT_EQ(Sim->writesTo(BaudRateAddress), c.RequestLost ? 0 : 1);
    // The link carries on at that rate.
    EXPECT_TRUE(WaitUntil([this] { return Idle(); }, 3000));
    EXPECT_EQ(sent, 1);
  }
}

} // namespace
