// The running plot's autosave: a readable dump that grows with the plot,
// one file per run, the newest ten kept.
#include "scope/PlotFiles.h"
#include "scope/ScopeAutosave.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// NaN marks a gap in a series; Feed puts one in series 0 at i == 3, and the readback checks that
// it is still there.
constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

// Appends samples from `from` up to `to` (not including `to`) to both series at X = i*20. Series 0
// gets i*1.5, except a gap at i == 3. Series 1 alternates 1.01 and 2.01 by the low bit of i.
void Feed(TSampleStore &store, int from, int to)
{
  for (int i = from; i < to; ++i) {
    store.At(0).Samples.Append(i * 20.0, i == 3 ? Gap : i * 1.5);
    store.At(1).Samples.Append(i * 20.0, (i & 1) + 1.01);
  }
}

TEST(ScopeAutosave, TheFileGrowsWithThePlotAndReadsBackAsADump)
{
  QTemporaryDir dir;
  TSampleStore store;
  store.Add("Supply", 255, false);
  store.Add("In 1", 65280, true);
  TScopeAutosave save;
  save.SetFolder(dir.filePath("autosave"));
  // Begin needs the folder to be set first, and it creates the file at once, before any sample
  // exists.
  ASSERT_TRUE(save.Begin(store, "ZEMO4", "ZEMO4 #7"));
  ASSERT_TRUE(QFile::exists(save.FileName()));

  Feed(store, 0, 4);
  // Append writes the rows fed since Begin, four here, and the file can be read back as a dump
  // while the run continues.
  ASSERT_TRUE(save.Append());
  EXPECT_EQ(save.RowsWritten(), 4);
  TPlotDocument doc;
  ASSERT_TRUE(ReadScopeDump(save.FileName(), doc).Ok) << "readable while the plot still runs";
  ASSERT_EQ(doc.Series.size(), 2u);
  EXPECT_EQ(doc.Series[0].Points.size(), 4u);

  // These three rows are never passed to Append, yet the readback after End finds seven points, so
  // End must write what is left.
  Feed(store, 4, 7);
  // The name is taken before End, which leaves the object inactive.
  const QString file = save.FileName();
  save.End();
  EXPECT_FALSE(save.Active());
  const TPlotFileResult r = ReadScopeDump(file, doc);
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  EXPECT_EQ(doc.Name, "ZEMO4");
  EXPECT_EQ(doc.Title, "ZEMO4 #7");
  ASSERT_EQ(doc.Series.size(), 2u);
  EXPECT_EQ(doc.Series[0].Title, "Supply");
  EXPECT_EQ(doc.Series[1].Color, 65280);
  ASSERT_EQ(doc.Series[0].Points.size(), 7u);
  for (int i = 0; i < 7; ++i) {
    EXPECT_DOUBLE_EQ(doc.Series[0].Points[size_t(i)].X, i * 20.0);
    if (i == 3)
      EXPECT_TRUE(std::isnan(doc.Series[0].Points[size_t(i)].Y)) << "the gap stays a gap";
    else
      EXPECT_DOUBLE_EQ(doc.Series[0].Points[size_t(i)].Y, i * 1.5);
    EXPECT_DOUBLE_EQ(doc.Series[1].Points[size_t(i)].Y, (i & 1) + 1.01);
  }
}

TEST(ScopeAutosave, EachRunStartsAFileAndTheNewestTenAreKept)
{
  QTemporaryDir dir;
  const QDir folder(dir.path());
  // Twelve runs of earlier days, and a file of someone else's.
  for (int day = 1; day <= 12; ++day) {
    // The old names carry day digits 01 to 12 of one month, so the tests order them by date and
    // treat them as older than the files Begin creates now.
    QFile old(folder.filePath(QString("scope-autosave-200001%1-120000-000.csv").arg(day, 2, 10, QChar('0'))));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  }
  QFile other(folder.filePath("notes.csv"));
  ASSERT_TRUE(other.open(QIODevice::WriteOnly));
  other.close();

  TSampleStore store;
  store.Add("Supply", 255, false);
  TScopeAutosave save;
  save.SetFolder(dir.path());
  ASSERT_TRUE(save.Begin(store, "a", "a"));
  const QString first = save.FileName();
  // A second Begin without End starts another file, so two new runs join the twelve old files.
  ASSERT_TRUE(save.Begin(store, "b", "b"));
  EXPECT_NE(save.FileName(), first) << "a new run, a new file";
  save.End();

  const QStringList files = save.Files();
  ASSERT_EQ(files.size(), TScopeAutosave::Keep);
  EXPECT_TRUE(files.contains(first));
  EXPECT_TRUE(files.contains(save.FileName()));
  // Of fourteen autosave files only ten stay: days 01 to 04 are removed, day 05 is the oldest
  // kept, and Files lists it first.
  EXPECT_TRUE(files[0].endsWith("scope-autosave-20000105-120000-000.csv")) << files[0].toStdString();
  EXPECT_FALSE(QFile::exists(folder.filePath("scope-autosave-20000104-120000-000.csv")));
  EXPECT_TRUE(QFile::exists(other.fileName())) << "only the autosave files rotate";
}

TEST(ScopeAutosave, NoFolderNoFile)
{
  TSampleStore store;
  store.Add("Supply", 255, false);
  TScopeAutosave save;
  // Without SetFolder there is nowhere to write, so Begin fails and nothing becomes active.
  EXPECT_FALSE(save.Begin(store, "a", "a"));
  EXPECT_FALSE(save.Active());
}

} // namespace
