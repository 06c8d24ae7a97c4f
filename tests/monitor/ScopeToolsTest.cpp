// The chart tools of the oscilloscope window on an imported plot: the key
// tables, the cursors and their readout, legend and statistics, the
// properties dialog, pictures, full screen and the markers.
#include "../project/ProjectTestSupport.h"
#include "comm/Communication.h"
#include "monitor/ScopeProperties.h"
#include "monitor/ViewScope.h"

#include <QAction>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Each test gets a shown oscilloscope window on a ZEMO4 project with a board, loaded from a CSV
// written to a temporary folder. The series are 0 Supply, 1 Valve 1 and 2 Hidden, and the last one
// is hidden.
struct ScopeTools : ::testing::Test {
  TProjectFixture P;
  TCommunication Engine{TLinkSettings{}};
  std::unique_ptr<TViewScope> View;
  QTemporaryDir Dir;

  void SetUp() override
  {
    P.MakeZemo4WithBoard();
    View = std::make_unique<TViewScope>(Engine, P.Parameters, nullptr, P.Prompts);
    // A fixed size keeps the pixel measures and the exported picture size the same on every run.
    View->resize(1000, 600);
    View->show();
    // Thirty points a series, 20 ms apart: A rises by 10, B by -5, C is hidden.
    QByteArray text = "QUOR ZEMO Dataplot run Rows: 31\n# ZEMO4 #7\n# X-Axis: -1\n# Colors: 0;0;255;65280;16711680\n"
                      "# Visible: 1;1;1;1;0\n# Range: 0;10000;-1000;1000\n#\nms;n;Supply;Valve 1;Hidden\n";
    // Row i holds x = 20i ms, counter i+1, Supply 10i, Valve 1 -5i and Hidden 1, so point 15 of
    // Supply lies at x 300, y 150.
    for (int i = 0; i < 30; ++i)
      text += QByteArray::number(i * 20) + ";" + QByteArray::number(i + 1) + ";" + QByteArray::number(i * 10) + ";"
              + QByteArray::number(-5 * i) + ";1\n";
    QFile f(Dir.filePath("run.csv"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    // The import applies the header's visibility and range, so the axes start at 0..10000 and
    // -1000..1000, the x0 and y0 of the key table.
    ASSERT_TRUE(View->ImportFrom(f.fileName()));
  }
  TScopeChart &Chart() { return View->Chart(); }
  // Sends the key to the chart widget, which handles the key tables.
  void Key(int key, Qt::KeyboardModifiers modifiers) { QTest::keyClick(&Chart(), Qt::Key(key), modifiers); }
};

TEST_F(ScopeTools, KeyTablesScrollTheAxesAndMoveTheCursor)
{
  struct TKeyCase {
    const char *Name;
    Qt::KeyboardModifiers Modifiers;
    int Key;
    QCPRange X, Y;
    int Series;
    qsizetype Index; // where the current cursor ends, from series 0, point 5
  };
  const QCPRange x0(0, 10000), y0(-1000, 1000);
  const Qt::KeyboardModifiers ctrl = Qt::ControlModifier, alt = Qt::AltModifier,
                              pad = Qt::KeypadModifier;
  // With Ctrl, the page keys move an axis by its full span (y -1000..1000 becomes 1000..3000), and
  // the arrows move it by a tenth (x by 1000, y by 200); keypad 3, 7, 2 and 1 act as PgDn, Home,
  // Down and End. With Alt, the keys move the current cursor: arrows by one point, page keys by
  // ten, Home and End to the ends, and going back past point 0 wraps to the last point, 29. Alt+Up
  // and Alt+Down step through the shown series only, skipping series 2.
  const std::vector<TKeyCase> cases{
    {"Ctrl+PgUp", ctrl, Qt::Key_PageUp, x0, {1000, 3000}, 0, 5},
    {"Ctrl+pad 3", ctrl | pad, Qt::Key_3, x0, {-3000, -1000}, 0, 5},
    {"Ctrl+End", ctrl, Qt::Key_End, {10000, 20000}, y0, 0, 5},
    {"Ctrl+pad 7", ctrl | pad, Qt::Key_7, {-10000, 0}, y0, 0, 5},
    {"Ctrl+Right", ctrl, Qt::Key_Right, {1000, 11000}, y0, 0, 5},
    {"Ctrl+Left", ctrl, Qt::Key_Left, {-1000, 9000}, y0, 0, 5},
    {"Ctrl+Up", ctrl, Qt::Key_Up, x0, {-800, 1200}, 0, 5},
    {"Ctrl+pad 2", ctrl | pad, Qt::Key_2, x0, {-1200, 800}, 0, 5},
    {"Alt+Right", alt, Qt::Key_Right, x0, y0, 0, 6},
    {"Alt+Left", alt, Qt::Key_Left, x0, y0, 0, 4},
    {"Alt+PgDn", alt, Qt::Key_PageDown, x0, y0, 0, 15},
    {"Alt+PgUp from 5 wraps to the last", alt, Qt::Key_PageUp, x0, y0, 0, 29},
    {"Alt+pad 1: last visible point", alt | pad, Qt::Key_1, x0, y0, 0, 29},
    {"Alt+Home", alt, Qt::Key_Home, x0, y0, 0, 0},
    {"Alt+Up: next shown series", alt, Qt::Key_Up, x0, y0, 1, 5},
    {"Alt+Down wraps past the hidden one", alt, Qt::Key_Down, x0, y0, 1, 5},
  };
  for (const TKeyCase &c : cases) {
    SCOPED_TRACE(c.Name);
    Chart().xAxis->setRange(x0);
    Chart().yAxis->setRange(y0);
    // Each case starts from the same axes and an active cursor on series 0, point 5; the cursor
    // command runs only when no cursor is on, because each call moves to the next cursor state.
    if (Chart().CurrentCursor() == 0)
      Chart().CursorCommand();
    Chart().PlaceCursor(Chart().CurrentCursor(), 0, 5);
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(Chart().xAxis->range(), c.X);
    EXPECT_EQ(Chart().yAxis->range(), c.Y);
    const TScopeCursor &cursor = Chart().Cursor(Chart().CurrentCursor());
    EXPECT_EQ(cursor.Series, c.Series);
    EXPECT_EQ(cursor.Index, c.Index);
  }
  // The edge cases of the wrap: from the last point on, from the first back.
  Chart().PlaceCursor(1, 0, 29);
  Key(Qt::Key_Right, alt);
  EXPECT_EQ(Chart().Cursor(1).Index, 0);
  Key(Qt::Key_Left, alt);
  EXPECT_EQ(Chart().Cursor(1).Index, 29);
}

TEST_F(ScopeTools, CursorsCycleAndTheReadoutShowsBothAndTheirDistance)
{
  // Also while a chart is held still.
  View->Command("Pause")->setChecked(true);
  // Before any cursor is on, the readout is empty.
  EXPECT_TRUE(View->ReadoutText().isEmpty());
  View->Command("Cursor")->trigger();
  EXPECT_EQ(Chart().CurrentCursor(), 1);
  EXPECT_TRUE(Chart().Cursor(1).Following);
  EXPECT_EQ(Chart().Cursor(1).Index, 15) << "the middle point of the first shown series";
  // The readout right-aligns the series name in 15 characters, shows x as a whole number (15 × 20
  // = 300) and shows y with two decimals.
  EXPECT_EQ(View->ReadoutText(), "[         Supply] x: 300, y: 150.00");

  // The second press brings in cursor 2, which now follows, while cursor 1 stays where it is.
  View->Command("Cursor")->trigger();
  EXPECT_EQ(Chart().CurrentCursor(), 2);
  EXPECT_FALSE(Chart().Cursor(1).Following);
  EXPECT_TRUE(Chart().Cursor(2).Following);
  Key(Qt::Key_Up, Qt::AltModifier);
  Key(Qt::Key_Right, Qt::AltModifier);
  const QString blanks(10, ' ');
  // Cursor 2 now sits on Valve 1, point 16: x 320 and y -5 × 16 = -80, so dx = 320 - 300 = 20 and
  // dy = -80 - 150 = -230.
  EXPECT_EQ(View->ReadoutText(), "[         Supply] x1: 300, y1: 150.00" + blanks + "[        Valve 1] x2: 320, y2: -80.00"
                                   + blanks + "dx: 20, dy: -230.00");
  // Alt+Enter swaps which cursor the keys and the mouse move.
  Key(Qt::Key_Return, Qt::AltModifier);
  EXPECT_EQ(Chart().CurrentCursor(), 1);
  EXPECT_TRUE(Chart().Cursor(1).Following);
  EXPECT_FALSE(Chart().Cursor(2).Following);

  // A third press turns both cursors off and empties the readout.
  View->Command("Cursor")->trigger();
  EXPECT_EQ(Chart().CurrentCursor(), 0);
  EXPECT_FALSE(Chart().Cursor(1).Active || Chart().Cursor(2).Active);
  EXPECT_TRUE(View->ReadoutText().isEmpty());

  // A view with nothing imported refuses to start, with a prompt, and the cursor command leaves
  // the cursor off.
  TViewScope empty(Engine, P.Parameters, nullptr, P.Prompts);
  P.Prompts.Messages.clear();
  empty.StartAction()->trigger();
  EXPECT_EQ(P.Prompts.Messages, QStringList{"Tick the values to plot first."});
  empty.Command("Cursor")->trigger();
  EXPECT_EQ(empty.Chart().CurrentCursor(), 0) << "an empty chart has nothing to put a cursor on";
}

TEST_F(ScopeTools, LegendCyclesAndStatisticsFollowTheShownSeries)
{
  QAction *legend = View->Command("Legend");
  // Each press moves the legend to the bottom, the right, hidden, then the bottom again, and the
  // action's check state follows the legend's visibility.
  const std::vector<std::pair<TScopeChart::TLegendPlace, bool>> cycle{
    {TScopeChart::LegendBottom, true}, {TScopeChart::LegendRight, true}, {TScopeChart::LegendHidden, false},
    {TScopeChart::LegendBottom, true}};
  for (const auto &[place, shown] : cycle) {
    legend->trigger();
    EXPECT_EQ(Chart().LegendPlace(), place);
    EXPECT_EQ(Chart().legend->visible(), shown);
    EXPECT_EQ(legend->isChecked(), shown);
  }

  QAction *statistic = View->Command("Statistic");
  statistic->trigger();
  ASSERT_TRUE(Chart().StatisticsShown());
  // Statistics open on series 0 and count its 30 points.
  EXPECT_TRUE(Chart().StatisticsText().startsWith("Supply\n\nNumber of values: 30\n"));
  // Ctrl+Shift+Up steps the statistics to the next shown series and wraps from 1 back to 0.
  Key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Chart().StatisticsSeries(), 1);
  Key(Qt::Key_Up, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Chart().StatisticsSeries(), 0) << "the hidden series is passed over";
  statistic->trigger();
  EXPECT_FALSE(Chart().StatisticsShown());

  TViewScope empty(Engine, P.Parameters, nullptr, P.Prompts);
  empty.Command("Statistic")->trigger();
  EXPECT_FALSE(empty.Command("Statistic")->isChecked()) << "no series: the toggle goes back up";
}

TEST_F(ScopeTools, PropertiesChangeColourWidthAndVisibilityOfTheirSeriesOnly)
{
  // The dialog has one row per series of the store, hidden ones included, and its edits reach the
  // graphs only after Apply and a replot.
  TScopeProperties dialog(*Chart().Store());
  ASSERT_EQ(dialog.RowCount(), 3);
  // In this value the red and blue bytes are both 0xFF and green is 0, so the pen reads 255, 0,
  // 255.
  dialog.SetColor(0, 0x00FF00FF);
  dialog.SetWidth(0, 3);
  dialog.SetShown(1, false);
  dialog.SetShown(2, true);
  dialog.Apply();
  Chart().RefreshAndReplot(true);
  EXPECT_EQ(Chart().SeriesGraph(0)->pen().color(), QColor(255, 0, 255));
  EXPECT_EQ(Chart().SeriesGraph(0)->pen().width(), 3);
  EXPECT_FALSE(Chart().SeriesGraph(1)->visible());
  EXPECT_TRUE(Chart().SeriesGraph(2)->visible());

  // A dialog left open while another plot came in changes nothing of it.
  TScopeProperties stale(*Chart().Store());
  QFile f(Dir.filePath("other.csv"));
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("QUOR ZEMO Dataplot b Rows: 2\n# t\n# X-Axis: -1\n# Colors: 0;0;255\n# Visible: 1;1;1\nms;n;Other\n0;1;5\n");
  f.close();
  ASSERT_TRUE(View->ImportFrom(f.fileName()));
  // After the import the store holds only "Other", and applying the old dialog leaves its colour
  // at 255, the value from the new file's header.
  stale.SetColor(0, 0x0000FF00);
  stale.Apply();
  EXPECT_EQ(Chart().Store()->At(0).Color, 255);
}

TEST_F(ScopeTools, PicturesFullScreenAndMarkers)
{
  // The file suffix picks the format: the PNG matches the chart in pixels, the SVG carries the
  // plot title from the CSV's second line, and the PDF starts with its signature.
  for (const char *name : {"plot.png", "plot.svg", "plot.pdf"}) {
    SCOPED_TRACE(name);
    const QString file = Dir.filePath(name);
    ASSERT_TRUE(View->ExportTo(file));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    if (file.endsWith("png"))
      EXPECT_EQ(QImage::fromData(bytes).size(), Chart().size());
    else if (file.endsWith("svg"))
      EXPECT_TRUE(bytes.contains("<svg") && bytes.contains("ZEMO4 #7"));
    else
      EXPECT_TRUE(bytes.startsWith("%PDF"));
  }
  EXPECT_FALSE(View->Picture().isNull());

  // Full screen moves the chart into a top-level window of its own, and unchecking it puts the
  // chart back into the view.
  View->Command("FullScreen")->setChecked(true);
  ASSERT_TRUE(View->FullScreen());
  EXPECT_NE(Chart().window(), View.get());
  View->Command("FullScreen")->setChecked(false);
  EXPECT_FALSE(View->FullScreen());
  EXPECT_EQ(Chart().window(), View.get());

  // A marker is drawn as a text item on the chart at its x value, here 200.
  Chart().Store()->AddMarker(200, "EEPROM saved");
  Chart().RefreshAndReplot(true);
  bool labelled = false;
  for (int i = 0; i < Chart().itemCount(); ++i)
    if (auto *t = qobject_cast<QCPItemText *>(Chart().item(i)))
      labelled = labelled || (t->text() == "EEPROM saved" && t->position->coords().x() == 200);
  EXPECT_TRUE(labelled);
}

} // namespace

namespace {

TEST(ScopeChartPause, HoldsTheViewWhileScrollingBackReachesEverythingRecorded)
{
  // One series of 3000 points, 20 ms apart, so the newest point sits at 2999 × 20 = 59980.
  TSampleStore store;
  store.Add("Supply", 255, false);
  auto feed = [&](int from, int to) {
    for (int i = from; i < to; ++i)
      store.At(0).Samples.Append(i * 20.0, i % 100);
    store.Touch();
  };
  feed(0, 3000);
  TScopeChart chart;
  chart.resize(800, 400);
  chart.show();
  chart.SetStore(&store);
  chart.SetLive(true);
  chart.RefreshAndReplot(true);
  // While live, the x axis spans 10000 ms: 9500 before the newest point and 500 after it.
  EXPECT_EQ(chart.xAxis->range(), QCPRange(59980 - 9500, 59980 + 500)) << "following the newest point";

  // While paused, new points are stored but the range stays put, and scrolling back still reaches
  // the start of the recording.
  chart.SetPaused(true);
  feed(3000, 3500);
  chart.RefreshAndReplot(true);
  EXPECT_EQ(chart.xAxis->range(), QCPRange(59980 - 9500, 59980 + 500)) << "held while points come in";
  chart.xAxis->setRange(0, 10000);
  chart.RefreshAndReplot(true);
  // Points 0 to 500 lie in 0..10000, and more than 400 of them must reach the graph.
  ASSERT_GT(chart.SeriesGraph(0)->dataCount(), 400);
  EXPECT_DOUBLE_EQ(chart.SeriesGraph(0)->data()->at(0)->key, 0.0) << "the start of the plot is there to see";

  chart.SetPaused(false);
  chart.RefreshAndReplot(true);
  // Unpausing follows the data again, and the newest point is now 3499 × 20 = 69980.
  EXPECT_EQ(chart.xAxis->range(), QCPRange(69980 - 9500, 69980 + 500)) << "following again, newest points included";
}

} // namespace

namespace {

TEST(ScopeChartBands, TheLaterSeriesLiesOnTopWhereWideViewsOverlap)
{
  // Two series of 20000 points alternate between ±500 and ±200, so each pixel column covers many
  // points and each series fills a band. The test expects 0x0000FF to be drawn red and 0x00FF00
  // green.
  TSampleStore store;
  store.Add("Wide", 0x0000FF, false);
  store.Add("Narrow", 0x00FF00, false);
  for (int i = 0; i < 20000; ++i) {
    store.At(0).Samples.Append(i * 20.0, i % 2 ? 500 : -500);
    store.At(1).Samples.Append(i * 20.0, i % 2 ? 200 : -200);
  }
  TScopeChart chart;
  chart.resize(400, 300);
  chart.show();
  chart.SetStore(&store);
  chart.xAxis->setRange(0, 400000);
  chart.RefreshAndReplot(true);
  const QImage picture = chart.toPixmap(400, 300).toImage();
  // Every pixel column across the time axis, none left out.
  const int first = int(chart.xAxis->coordToPixel(0)) + 3, last = int(chart.xAxis->coordToPixel(400000)) - 3;
  for (int x = first; x <= last; ++x) {
    auto at = [&](double y) { return picture.pixelColor(x, int(chart.yAxis->coordToPixel(y))); };
    // At 0 both bands cover the pixel and the green of Narrow, added second, is on top; at ±400
    // only Wide reaches, and at 800 neither does.
    ASSERT_EQ(at(0), QColor(0, 255, 0)) << "the narrow band is drawn over the wide one, column " << x;
    ASSERT_EQ(at(400), QColor(255, 0, 0)) << x;
    ASSERT_EQ(at(-400), QColor(255, 0, 0)) << x;
    ASSERT_NE(at(800), QColor(255, 0, 0)) << "nothing beyond the values, column " << x;
  }
}

} // namespace
