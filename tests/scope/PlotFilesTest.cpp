// Stored plots: the dump as written and as read (also by hand-made files),
// and the chart and XML files giving back what was exported.
#include "QtPrinters.h"
#include "scope/PlotFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// A quiet NaN marks a gap in a series; every format must give it back as NaN, and the dump writes
// it as an empty field.
const double Gap = std::numeric_limits<double>::quiet_NaN();

// Two series of three points each. The first has a gap at x 40; the second is hidden, digital and
// has a semicolon in its title, which the dump must quote. The Bottom and Left ranges end up in
// the dump's Range line.
TPlotDocument Sample()
{
  TPlotDocument doc;
  doc.Name = QStringLiteral("Press 7");
  doc.Title = QStringLiteral("ZEMO4 #4242");
  doc.SubTitle = QStringLiteral("13.12.2026 (I)");
  doc.Bottom = {1500, 11500, false};
  doc.Left = {-50.5, 250, true};
  doc.Series.push_back({QStringLiteral("Supply"), 0x0000E0, true, false, {{0, 24}, {20, 23.75}, {40, Gap}}});
  doc.Series.push_back({QStringLiteral("In 3; dig."), 0x00A000, false, true, {{0, 0.03}, {20, 1.03}, {40, 1.03}}});
  return doc;
}

// NaN never compares equal, so gaps are checked with isnan on both sides, while X and the other Y
// values must match as doubles.
void ExpectSameSeries(const TPlotDocument &a, const TPlotDocument &b)
{
  ASSERT_EQ(a.Series.size(), b.Series.size());
  for (size_t k = 0; k < a.Series.size(); ++k) {
    const auto &s = a.Series[k], &t = b.Series[k];
    EXPECT_EQ(s.Title, t.Title);
    EXPECT_EQ(s.Color, t.Color);
    EXPECT_EQ(s.Visible, t.Visible);
    ASSERT_EQ(s.Points.size(), t.Points.size()) << s.Title.toStdString();
    for (size_t i = 0; i < s.Points.size(); ++i) {
      EXPECT_DOUBLE_EQ(s.Points[i].X, t.Points[i].X);
      if (std::isnan(s.Points[i].Y))
        EXPECT_TRUE(std::isnan(t.Points[i].Y)) << "gap kept at " << i;
      else
        EXPECT_DOUBLE_EQ(s.Points[i].Y, t.Points[i].Y);
    }
  }
}

TEST(PlotFiles, ExportThenImportGivesTheSamePlotInEveryFormat)
{
  QTemporaryDir dir;
  const TPlotDocument doc = Sample();
  // One document is read into by all three formats, so each read must replace what the previous
  // one left, or the series counts would differ.
  TPlotDocument back;

  ASSERT_TRUE(WriteChartFile(dir.filePath("p.tee"), doc).Ok);
  ASSERT_TRUE(ReadChartFile(dir.filePath("p.tee"), back).Ok);
  ExpectSameSeries(doc, back);
  EXPECT_EQ(back.Series[1].Digital, true);
  EXPECT_EQ(back.Bottom, doc.Bottom);
  EXPECT_EQ(back.Left, doc.Left);
  EXPECT_EQ(back.Title, doc.Title);
  EXPECT_EQ(back.SubTitle, doc.SubTitle);

  ASSERT_TRUE(WriteSeriesXml(dir.filePath("p.xml"), doc).Ok);
  const auto xml = ReadSeriesXml(dir.filePath("p.xml"), back);
  ASSERT_TRUE(xml.Ok) << xml.Error.toStdString();
  ExpectSameSeries(doc, back);

  ASSERT_TRUE(WriteScopeDump(dir.filePath("p.csv"), doc).Ok);
  const auto r = ReadScopeDump(dir.filePath("p.csv"), back);
  ASSERT_TRUE(r.Ok) << r.Error.toStdString();
  ExpectSameSeries(doc, back);
  EXPECT_FALSE(back.Series[0].Digital);
  EXPECT_TRUE(back.Series[1].Digital) << "a digital input comes back on its strip";
  EXPECT_EQ(back.Name, doc.Name);
  EXPECT_EQ(back.Title, doc.Title);
  EXPECT_EQ(back.Bottom, doc.Bottom);
  EXPECT_EQ(back.Left.Min, doc.Left.Min);

  // Files of the other kinds are refused, not misread.
  EXPECT_FALSE(ReadChartFile(dir.filePath("p.xml"), back).Ok);
  EXPECT_FALSE(ReadSeriesXml(dir.filePath("p.tee"), back).Ok);
  EXPECT_FALSE(ReadScopeDump(dir.filePath("p.tee"), back).Ok);
}

TEST(PlotFiles, WrittenDumpHasTheDocumentedHeader)
{
  QTemporaryDir dir;
  ASSERT_TRUE(WriteScopeDump(dir.filePath("p.csv"), Sample()).Ok);
  QFile f(dir.filePath("p.csv"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
  // Rows 4 is the title line plus the three data lines. Colors and Visible carry two leading
  // entries for the ms and No. columns before the series' 224 and 40960 and True, False. A
  // hand-made dump with X-Axis 2 is refused below.
  EXPECT_EQ(lines[0], "QUOR ZEMO Dataplot Press 7 Rows: 4");
  EXPECT_EQ(lines[2], "# X-Axis: -1");
  EXPECT_EQ(lines[3], "# Colors: 0;0;224;40960");
  EXPECT_EQ(lines[4], "# Visible: True;True;True;False");
  EXPECT_EQ(lines[5], "# Range: 1500;11500;-50.5;250");
  EXPECT_EQ(lines[7], "ms;No.;Supply;\"In 3; dig.\"");
  // The third data row: x 40, row number 3, an empty field for the supply's gap, then 1.03.
  EXPECT_EQ(lines[10], "40;3;;1.03");
}

// Each case is parsed from text. The valid ones all name the run "run", and a header without a
// Range line leaves the bottom maximum at 10000.
TEST(PlotFiles, HandMadeDumps)
{
  struct Case {
    const char *name;
    QString text;
    bool valid;
    QStringList titles;
    int points;
    double bottomMax;
  } cases[] = {
    {"seven-line header: titles on line 7, ranges from line 5",
     "QUOR ZEMO Dataplot run Rows: 3\n# T\n# X-Axis: -1\n# Colors: 0;0;255\n# Visible: 1;1;x\n# Range: 0;5000;-10;10\n#\n"
     "ms;n;A\n0;1;5\n20;2;6\n",
     true, {"A"}, 2, 5000},
    {"five-line header: titles on line 5",
     "QUOR ZEMO Dataplot run Rows: 2\n# T\n# X-Axis: -1\n# Colors: 0;0;255;0\n# Visible: 1;1;1;1\nms;n;A;\"B;C\"\n0;1;5;7\n",
     true, {"A", "B;C"}, 1, 10000},
    {"Rows 3 reads the two data lines after the titles",
     "QUOR ZEMO Dataplot run Rows: 3\n#\n#\n#\n#\nms;n;A\n0;1;5\n20;2;6\n", true, {"A"}, 2, 10000},
    {"without Dataplot", "QUOR ZEMO plot Rows: 3\n#\n#\n#\n#\nms;n;A\n0;1;5\n20;2;6\n", false, {}, 0, 0},
    {"Rows 0", "QUOR ZEMO Dataplot run Rows: 0\n#\n#\n#\n#\nms;n;A\n0;1;5\n", false, {}, 0, 0},
    {"no row count", "QUOR ZEMO Dataplot run Rows: \n#\n#\n#\n#\nms;n;A\n0;1;5\n", false, {}, 0, 0},
    {"an X column", "QUOR ZEMO Dataplot run Rows: 2\n#\n# X-Axis: 2\n#\n#\nms;n;A\n0;1;5\n", false, {}, 0, 0},
    {"more lines than the row count allows",
     "QUOR ZEMO Dataplot run Rows: 1\n#\n#\n#\n#\nms;n;A\n0;1;5\n1\n2\n3\n4\n", false, {}, 0, 0},
    {"no title line", "QUOR ZEMO Dataplot run Rows: 2\n#\n#\n", false, {}, 0, 0},
  };
  // Every invalid case must give the same error text, whatever made it invalid.
  for (const Case &c : cases) {
    TPlotDocument doc;
    const auto r = ParseScopeDump(c.text, doc);
    EXPECT_EQ(r.Ok, c.valid) << c.name;
    if (!c.valid) {
      EXPECT_EQ(r.Error, "Not a valid scope dump file") << c.name;
      continue;
    }
    QStringList titles;
    for (const auto &s : doc.Series) {
      titles << s.Title;
      EXPECT_EQ(int(s.Points.size()), c.points) << c.name;
    }
    EXPECT_EQ(titles, c.titles) << c.name;
    EXPECT_DOUBLE_EQ(doc.Bottom.Max, c.bottomMax) << c.name;
    EXPECT_EQ(doc.Name, "run") << c.name;
  }
  // In case 0, the third Colors field, 255, becomes the series color, and its Visible field "x" is
  // unreadable.
  TPlotDocument doc;
  ASSERT_TRUE(ParseScopeDump(cases[0].text, doc).Ok);
  EXPECT_EQ(doc.Series[0].Color, 255);
  EXPECT_TRUE(doc.Series[0].Visible) << "an unreadable flag reads as visible";
  EXPECT_DOUBLE_EQ(doc.Series[0].Points[1].X, 20);
  EXPECT_DOUBLE_EQ(doc.Series[0].Points[1].Y, 6);
}

TEST(PlotFiles, SixteenBitDumpsAreRead)
{
  QTemporaryDir dir;
  // A UTF-16 file with CRLF line ends: the FF FE byte-order mark is followed by the string's code
  // units, two bytes each.
  const QString text = "QUOR ZEMO Dataplot run Rows: 2\r\n#\r\n#\r\n#\r\n#\r\nms;n;A\r\n0;1;5\r\n";
  QFile f(dir.filePath("u.csv"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("\xFF\xFE");
  f.write(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
  f.close();
  TPlotDocument doc;
  ASSERT_TRUE(ReadScopeDump(f.fileName(), doc).Ok);
  ASSERT_EQ(doc.Series.size(), 1u);
  EXPECT_DOUBLE_EQ(doc.Series[0].Points[0].Y, 5);
}

} // namespace

// Names and titles holding the header's own keywords must survive a write and a read, and also a
// head made by ScopeDumpHead with padding.
TEST(PlotFiles, NamesHoldingTheDumpsOwnWordsComeBack)
{
  QTemporaryDir dir;
  const QString names[] = {
    QStringLiteral("Press Rows:"),  // once read in, then written so that it could not be read again
    QStringLiteral("Rows: 7"),
    QStringLiteral("Dataplot"),
    QStringLiteral("QUOR ZEMO Dataplot old Rows: 2"),
    QStringLiteral("# X-Axis: 3"),
  };
  for (const QString &name : names) {
    SCOPED_TRACE(name.toStdString());
    TPlotDocument doc = Sample();
    doc.Name = name;
    doc.Series[0].Title = QStringLiteral("Rows: 5");
    doc.Series[1].Title = QStringLiteral("ms;No. Dataplot");
    ASSERT_TRUE(WriteScopeDump(dir.filePath("p.csv"), doc).Ok);
    TPlotDocument back;
    const auto r = ReadScopeDump(dir.filePath("p.csv"), back);
    ASSERT_TRUE(r.Ok) << r.Error.toStdString();
    EXPECT_EQ(back.Name, name);
    ExpectSameSeries(doc, back);
    // The head the autosave rewrites in place, with its padded count.
    const QByteArray padded = ScopeDumpHead(doc, 1, true) + "0;1;24;0.03\n";
    // The padded head, built for one row and followed by one data line, must parse with the name
    // intact, both series present and one point in the first series.
    ASSERT_TRUE(ParseScopeDump(QString::fromUtf8(padded), back).Ok);
    EXPECT_EQ(back.Name, name);
    ASSERT_EQ(back.Series.size(), 2u);
    EXPECT_EQ(back.Series[0].Points.size(), 1u);
  }
  // The file that started it: a name ending in "Rows:" read from a dump.
  TPlotDocument read;
  // The name here is followed directly by "Rows: 2", so the count must come from the last "Rows:",
  // and the earlier one stays in the name.
  ASSERT_TRUE(ParseScopeDump(QStringLiteral("QUOR ZEMO Dataplot Press Rows:Rows: 2\n#\n#\n#\n#\nms;n;A\n0;1;5\n"), read).Ok);
  EXPECT_EQ(read.Name, QStringLiteral("Press Rows:"));
}
