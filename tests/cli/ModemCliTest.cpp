// --dial through the modem of the real zemosim: the call comes up before the
// command, ends after it whatever the command's result, and a call the line
// refuses ends the program with the modem's text.

#include "SimProcess.h"

#include <gtest/gtest.h>

namespace {

TEST(CliModem, DialledCallCarriesTheCommandAndEndsAfterIt)
{
  TSimProcess sim({"--modem", "--modem-connect-delay", "200"});
  ASSERT_FALSE(sim.Port().isEmpty());

  const TRunResult d = RunCli({"--port", sim.Port(), "--dial", "555-1234", "detect"});
  ASSERT_EQ(d.ExitCode, 0) << d.Err.toStdString();
  EXPECT_TRUE(d.Out.contains("Serial number: 4711")) << d.Out.toStdString();

  // Without a call the modem stands between the tool and the controller.
  const TRunResult none = RunCli({"--port", sim.Port(), "--timeout", "3", "detect"});
  EXPECT_EQ(none.ExitCode, 1);
  EXPECT_TRUE(none.Err.contains("A modem answers on the port")) << none.Err.toStdString();

  // A command that fails still hangs up: the next call finds the modem
  // waiting for commands, not in the middle of the old call.
  // (The controller refuses a rate code it does not know.)
  const TRunResult failed = RunCli({"--port", sim.Port(), "--dial", "5551234", "--timeout", "2", "write", "997", "99"});
  EXPECT_EQ(failed.ExitCode, 1);
  EXPECT_FALSE(failed.Err.contains("hanging up")) << failed.Err.toStdString();

  const TRunResult again = RunCli({"--port", sim.Port(), "--dial", "5551234", "read", "3111"});
  ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  EXPECT_TRUE(again.Out.startsWith("3111=")) << again.Out.toStdString();
}

TEST(CliModem, RefusedCallEndsWithTheModemsText)
{
  const struct {
    const char *answer;
    const char *text;
  } cases[] = {
      {"busy", "Called number is busy"},
      {"no-answer", "No answer"},
      {"no-carrier", "No carrier"},
      {"no-dialtone", "No dialtone"},
  };
  for (const auto &c : cases) {
    TSimProcess sim({"--modem", "--modem-connect-delay", "100", "--modem-answer", c.answer});
    ASSERT_FALSE(sim.Port().isEmpty());
    const TRunResult r = RunCli({"--port", sim.Port(), "--dial", "5551234", "detect"});
    EXPECT_EQ(r.ExitCode, 1) << c.answer;
    EXPECT_EQ(r.Err.trimmed(), QStringLiteral("zemovt-cli: ") + c.text) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
  }
}

TEST(CliModem, NumberThatCouldCarryCommandsIsAUsageErrorBeforeThePortOpens)
{
  // No such port: refusing the number must come first.
  const TRunResult r = RunCli({"--port", "/nonexistent/ttyZ9", "--dial", "555;H", "detect"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_TRUE(r.Err.contains("The number to dial may hold digits")) << r.Err.toStdString();
}

// A modem that takes no escape keeps the call up whatever the tool does over
// a pseudo-terminal (which has no DTR): the command's output stands, but the
// run has failed.
TEST(CliModem, CallThatCannotBeEndedFailsTheRun)
{
  TSimProcess sim({"--modem", "--modem-connect-delay", "100", "--modem-no-escape"});
  ASSERT_FALSE(sim.Port().isEmpty());
  const TRunResult r = RunCli({"--port", sim.Port(), "--dial", "5551234", "detect"}, 60000);
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Out.contains("Serial number: 4711")) << r.Out.toStdString();
  EXPECT_TRUE(r.Err.contains("zemovt-cli: The call may still be up.")) << r.Err.toStdString();
}

} // namespace
