/*
 * Checks how TCommLog lays out its lines. It also checks that the event log is written only after
 * Enable(true), and that the port trace file stays within a bounded size however much is sent.
 */
#include "QtPrinters.h"
#include "comm/CommLog.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CommLog, LineFormat)
{
  struct Case { double s; const char *text; };
  // Seconds are right-aligned to eight characters with three decimals and comma thousands
  // separators. For example, 1.2344 becomes "   1.234" and 1234.5678 becomes "1,234.568".
  for (const Case c : {Case{0, "   0.000"}, Case{1.2344, "   1.234"}, Case{12.5, "  12.500"},
                       Case{1234.5678, "1,234.568"}, Case{1234567.0, "1,234,567.000"}}) {
    EXPECT_EQ(TCommLog::FormatSeconds(c.s), QString(c.text)) << c.s;
  }
  // The time goes in brackets. The label is padded to 25 characters, or cut to 25, and then comes
  // '>' and the text.
  EXPECT_EQ(TCommLog::FormatLine(1.5, "DPAck", "x"),
            QString("[   1.500] DPAck                    >x"));
  EXPECT_EQ(TCommLog::FormatLine(0, "A label that is much longer than allowed", ""),
            QString("[   0.000] A label that is much long>"));
}

TEST(CommLog, WritesOnlyWhenEnabledAndBoundsTheTrace)
{
  QTemporaryDir dir;
  TCommLog log(dir.path());
  // While disabled, Log writes nothing and does not even create the file.
  log.Log("Quiet", "nothing");
  EXPECT_FALSE(QFile::exists(log.EventLogPath()));

  log.Enable(true);
  log.Log("WriteIdx.WriteRecord", "[05]0");
  log.Log("Second");
  QFile f(log.EventLogPath());
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = f.readAll().split('\n');
  ASSERT_GE(lines.size(), 2);
  EXPECT_TRUE(lines[0].endsWith("WriteIdx.WriteRecord     >[05]0"));
  EXPECT_TRUE(lines[1].endsWith("Second                   >"));

  log.EnablePortTrace(true);
  const QByteArray chunk(1000, 'x');
  // 600 chunks of 1000 bytes make 600,000 bytes. The trace file may stay larger than a quarter of
  // its capacity but may not exceed capacity plus 3000, so older output is dropped rather than all
  // of it.
  for (int i = 0; i < 600; ++i)
    log.TraceSent(chunk);
  EXPECT_LE(QFile(log.PortTracePath()).size(), TCommLog::PortTraceCapacity + 3000);
  EXPECT_GT(QFile(log.PortTracePath()).size(), TCommLog::PortTraceCapacity / 4);
}
