// The recorder against a real zemosim process: a scope dump of the stream.
#include "QtPrinters.h"
#include "SimProcess.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(CliScope, RecordsTheStreamIntoAScopeDump)
{
  TSimProcess sim;
  // The simulator prints its port path as its first output line. An empty or odd Port means it did
  // not start or did not answer within 5 s.
  ASSERT_TRUE(sim.Port().startsWith("/dev/")) << sim.Port().toStdString();
  QTemporaryDir dir;
  const QString file = dir.filePath("rec.csv");
  // Records channels 2600 and 3170:1 for one second of the controller's time into a
  // semicolon-separated file.
  const auto r = RunCli({"--port", sim.Port(), "scope", "2600", "3170:1", "--seconds", "1", "--out", file});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n', Qt::SkipEmptyParts);
  // One packet per 20 ms of the controller's time.
  ASSERT_EQ(lines.size(), 8 + 50);
  EXPECT_EQ(lines[0], "QUOR ZEMO Dataplot rec Rows: 51");
  EXPECT_EQ(lines[7], "ms;No.;2600;3170:1");
  const QStringList row = lines.last().split(';');
  ASSERT_EQ(row.size(), 4);
  // The last of the 50 packets, at 20 ms steps, is stamped 1000 ms.
  EXPECT_EQ(row[0], "1000");
  const double input = row[3].toDouble();
  EXPECT_TRUE(input == 0.01 || input == 1.01) << row[3].toStdString();
}

TEST(CliScope, UsageErrors)
{
  // Each case lacks something or has a bad value: no channel, no --out, zero seconds, channel
  // 3170:40, or a non-numeric channel. All must exit with 2.
  const QList<QStringList> cases{
    {"scope", "--out", "x.csv"}, {"scope", "2600"}, {"scope", "2600", "--seconds", "0", "--out", "x.csv"},
    {"scope", "3170:40", "--out", "x.csv"}, {"scope", "nine", "--out", "x.csv"},
  };
  for (const QStringList &args : cases) {
    const auto r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
  }
}

} // namespace
