// Data answers (the PLC names and the firmware stamps) are checked like
// normal ones: a damaged answer is asked for again and never reaches the
// device information; one damaged on every attempt is given up, and said so.

#include "QtPrinters.h"
#include "EngineFixture.h"

#include "model/DateValue.h"
#include "model/ParamTypes.h"

namespace {

TEST_F(EngineFixture, DamagedDataAnswersAreAskedForAgainAndNeverApplied)
{
  struct TCase {
    const char *Name;
    int Damaged;   // data answers damaged in a row, from the first one on
    bool Complete; // whether the project name arrives at all
  };
  const int attempts = 1 + MakeTimings().AnswerRepeats;
  const QList<TCase> cases = {
      {"first answer damaged", 1, true},
      {"every attempt damaged", attempts, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    TSimConfig config;
    config.PlcProject = QStringLiteral("PRESS");
    config.PlcResource = QStringLiteral("CPU1");
    UseSim(config);
    Sim->injectFault(sfDigit, c.Damaged);
    QList<int> givenUp;
    QObject ctx;
    QObject::connect(Engine.get(), &TCommunication::ReadGivenUp, &ctx,
                     [&](TCommKind kind, int address) { givenUp << (kind == ckReadData ? address : -1); });

    ASSERT_TRUE(OpenAndConnect());
    EXPECT_EQ(Sim->faultsApplied(), quint64(c.Damaged));
    const TZEMOInfo &info = *Engine->ZEMOInfo();
    // Given up, the name stays unknown rather than wrong.
    EXPECT_EQ(info.PLCInfo()->Project(), c.Complete ? QStringLiteral("PRESS") : TZEMOInfo().PLCInfo()->Project());
    EXPECT_EQ(givenUp, c.Complete ? QList<int>{} : QList<int>{ParamAddress(ptPLCProject, -1)});
    // The answers after it are taken as they come.
    EXPECT_EQ(info.PLCInfo()->Resource(), QStringLiteral("CPU1"));
    EXPECT_EQ(DateValueToDateTime(info.GeneratedDate()).date(), QDate(2008, 11, 20));
    EXPECT_EQ(Engine->ChecksumErrors(), quint32(c.Damaged));
  }
}

} // namespace
