#include "QtPrinters.h"
#include "SimProcess.h"

#include <gtest/gtest.h>

namespace {

TEST(CliOffline, AddressAndDecode)
{
  auto r = RunCli({"address", "ptAnaTyp", "31", "32"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, QString("1151\n2192\n"));

  r = RunCli({"decode", "1121", "3111", "0x0C27", "5000"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, QString("ptAnaTyp(1)\nptSerialNo\nptSerialNo\nptUnknown\n"));

  r = RunCli({"--json", "address", "ptDigIn", "17"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_TRUE(r.Out.contains("\"address\":3171")) << r.Out.toStdString();
}

TEST(CliOffline, UsageErrorsExitTwoWithOneSentence)
{
  const QList<QStringList> cases{
    {}, {"frobnicate"}, {"address", "ptNothing", "1"}, {"address", "ptAnaTyp"}, {"read"},
    {"read", "70000"}, {"read", "1", "51"}, {"write", "1120"}, {"write", "1120", "70000"},
    {"--baud"}, {"--bogus", "read", "1"}, {"linktest", "--count", "0"},
  };
  for (const QStringList &args : cases) {
    const auto r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(r.Err.count('\n'), 1) << args.join(' ').toStdString() << r.Err.toStdString();
  }
  const auto help = RunCli({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  for (const char *word : {"read", "write", "linktest", "address", "decode", "--port", "--json", "--timeout"})
    EXPECT_TRUE(help.Out.contains(word)) << word;
}

TEST(CliOnline, PortThatCannotBeOpenedExitsThree)
{
  const auto r = RunCli({"--port", "/dev/zemo-no-such-port", "read", "3111"});
  EXPECT_EQ(r.ExitCode, 3);
  EXPECT_TRUE(r.Err.contains("unknown")) << r.Err.toStdString();
}

TEST(CliOnline, ReadWriteAndLinkTestThroughAPseudoTerminal)
{
  TSimProcess sim({"--serial", "4242"});
  ASSERT_TRUE(sim.Port().startsWith("/dev/")) << sim.Port().toStdString();

  auto r = RunCli({"--port", sim.Port(), "read", "3111", "12"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QStringList lines = r.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[0], QString("3111=4242"));
  EXPECT_TRUE(lines[11].startsWith("3122="));

  r = RunCli({"--port", sim.Port(), "write", "1120", "3", "-5"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out, QString("1120=3\n1121=-5\n"));
  r = RunCli({"--port", sim.Port(), "read", "1121"});
  EXPECT_EQ(r.Out, QString("1121=-5\n"));

  r = RunCli({"--port", sim.Port(), "--json", "linktest", "--count", "5"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains("\"round_trips\":5")) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains("\"failures\":0")) << r.Out.toStdString();
}

TEST(CliOnline, WriteThatDoesNotStickExitsOne)
{
  TSimProcess sim;
  ASSERT_FALSE(sim.Port().isEmpty());
  // 3111 holds the serial number, which the controller does not let a tool change.
  const auto r = RunCli({"--port", sim.Port(), "write", "3111", "1"});
  EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString() << r.Err.toStdString();
}

TEST(CliOnline, SilentControllerExitsOne)
{
  TSimProcess sim({"--fault", "drop:1"});
  ASSERT_FALSE(sim.Port().isEmpty());
  const auto r = RunCli({"--port", sim.Port(), "--timeout", "2", "read", "3111"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("did not answer")) << r.Err.toStdString();
}

TEST(CliOnline, TcpSerialServer)
{
  TSimProcess sim({"--tcp", "0"});
  ASSERT_TRUE(sim.Port().startsWith("tcp:127.0.0.1:")) << sim.Port().toStdString();
  const auto r = RunCli({"--port", sim.Port(), "read", "3100", "4"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.startsWith("3100=1\n")) << r.Out.toStdString(); // ZEMO4
}

} // namespace
