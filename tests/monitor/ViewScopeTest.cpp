// The oscilloscope window as a view of the scope core: ticks through the
// tree view's model, the project's lines restored on show, and plots
// exported and imported through the chart.
#include "../project/ProjectTestSupport.h"
#include "comm/Communication.h"
#include "monitor/MonitorItemModel.h"
#include "monitor/ViewScope.h"

#include <QFile>
#include <QTreeView>
#include <gtest/gtest.h>

namespace {

// Each test gets a project with a board, an engine on default link settings that is never opened,
// and a 900 by 500 view that keeps its ticks in the project's scope lines.
struct ViewScopeFixture : ::testing::Test {
  TProjectFixture P;
  TCommunication Engine{TLinkSettings{}};
  std::unique_ptr<TViewScope> View;

  void SetUp() override
  {
    P.MakeZemo4WithBoard();
    View = std::make_unique<TViewScope>(Engine, P.Parameters, &P.Project->ScopeLines(), P.Prompts);
    View->resize(900, 500);
  }
  QModelIndex Find(TParamTypes kind, int channel)
  {
    // The cast holds only while the tree view's model is a TMonitorItemModel; FindValue picks a
    // node by parameter kind and channel, and IndexOf turns it into the index the tests tick
    // through.
    auto *model = static_cast<TMonitorItemModel *>(View->TreeView().model());
    return model->IndexOf(View->Tree().FindValue(kind, channel));
  }
};

TEST_F(ViewScopeFixture, TicksGoThroughTheModelIntoTheProjectAndComeBackOnShow)
{
  QAbstractItemModel *model = View->TreeView().model();
  const QModelIndex supply = Find(ptUserParam, 3);
  ASSERT_TRUE(supply.isValid());
  // Ticking goes through setData with the check-state role, the same path a click takes, so the
  // model itself must hand the tick on to the tree and the project's scope lines.
  ASSERT_TRUE(model->setData(supply, Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model->data(supply, Qt::CheckStateRole).toInt(), Qt::Checked);
  EXPECT_TRUE(model->data(supply.siblingAtColumn(TMonitorItemModel::ColColor), Qt::BackgroundRole).isValid())
    << "a ticked value shows its series colour";
  ASSERT_EQ(P.Project->ScopeLines().Count(), 1);

  // A second view over the same scope lines starts with none of the first view's state, so the
  // ticked entry it shows after show() can only come from the project.
  TViewScope other(Engine, P.Parameters, &P.Project->ScopeLines(), P.Prompts);
  other.show();
  ASSERT_EQ(other.Tree().Ticked().size(), 1);
  EXPECT_EQ(other.Tree().Ticked()[0]->ParamType, ptUserParam);
  EXPECT_TRUE(other.StartAction()->isEnabled());
  EXPECT_FALSE(other.StopAction()->isEnabled());
}

TEST_F(ViewScopeFixture, ImportShowsTheStoredPlotAndExportGivesItBack)
{
  QTemporaryDir dir;
  const QString dump = dir.filePath("run.csv");
  QFile f(dump);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write("QUOR ZEMO Dataplot run Rows: 4\n# ZEMO4 #7\n# X-Axis: -1\n# Colors: 0;0;255;65280\n# Visible: 1;1;1;1\n"
          "# Range: 0;100;-5;50\n#\nms;n;A;B\n0;1;5;7\n20;2;6;\n40;3;7;9\n");
  f.close();
  // Shown, the chart has its width: three points are drawn as they are.
  View->show();
  // After the import the chart is no longer live, and the test expects two graphs and an x range
  // of 0 to 100 from the dump.
  ASSERT_TRUE(View->ImportFrom(dump));
  EXPECT_FALSE(View->Chart().Live());
  ASSERT_EQ(View->Chart().GraphCount(), 2);
  EXPECT_EQ(View->Chart().SeriesGraph(1)->pen().color(), QColor(0, 255, 0));
  EXPECT_EQ(View->Chart().xAxis->range(), QCPRange(0, 100));
  EXPECT_EQ(View->Chart().SeriesGraph(0)->dataCount(), 3);

  const QString chart = dir.filePath("run.tee");
  ASSERT_TRUE(View->ExportTo(chart));
  // This view has no scope lines, so the round trip rests on the exported file alone: the title,
  // the y range, and the empty field of the second data row, which must come back as a NaN at
  // index 1 of the second series.
  TViewScope again(Engine, P.Parameters, nullptr, P.Prompts);
  again.resize(900, 500);
  again.show();
  ASSERT_TRUE(again.ImportFrom(chart));
  EXPECT_EQ(again.PlotTitle(), "ZEMO4 #7");
  ASSERT_EQ(again.Chart().GraphCount(), 2);
  EXPECT_EQ(again.Chart().yAxis->range(), QCPRange(-5, 50));
  EXPECT_TRUE(std::isnan(again.Chart().SeriesGraph(1)->data()->at(1)->value)) << "the gap is kept";

  // Cleared so that the comparison below sees only the prompt from the failed import.
  P.Prompts.Messages.clear();
  QFile bad(dir.filePath("bad.csv"));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("something else\n");
  bad.close();
  EXPECT_FALSE(View->ImportFrom(bad.fileName()));
  EXPECT_EQ(P.Prompts.Messages, QStringList{"Not a valid scope dump file"});
}

} // namespace
