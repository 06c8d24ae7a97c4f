// The watch window: a received value shows in the value column of its
// ticked entry, and reads "offline" while the link cannot deliver.
#include "../project/ProjectTestSupport.h"
#include "comm/Communication.h"
#include "model/UpdateElement.h"
#include "monitor/MonitorItemModel.h"
#include "monitor/ViewWatch.h"

#include <QTreeView>
#include <gtest/gtest.h>

namespace {

TEST(ViewWatch, TickedValuesShowTheirValueOrOffline)
{
  TProjectFixture p;
  p.MakeZemo4WithBoard();
  TCommunication engine(TLinkSettings{});
  // The view keeps its ticks in the project's watch list, and ticking a user parameter puts its
  // address on the engine's multi-read list.
  TViewWatch view(engine, p.Parameters, &p.Project->Watches(), p.Prompts);
  auto *model = static_cast<TMonitorItemModel *>(view.TreeView().model());
  TMonitorNode *user = view.Tree().FindValue(ptUserParam, 4);
  ASSERT_NE(user, nullptr);
  const QModelIndex index = model->IndexOf(user);
  ASSERT_TRUE(model->setData(index, Qt::Checked, Qt::CheckStateRole));
  EXPECT_TRUE(engine.MultiReadContains(user->Address)) << "user parameters are read by the list";
  EXPECT_EQ(p.Project->Watches().Count(), 1);

  const TUpdateElement value(ptUserParam, 321, 4);
  // The update is fed straight to the view's value subject; the node still takes the text, while
  // the cell shows offline because the engine's port was never opened.
  view.Values().SubjectChanged({&value, nullptr});
  const QModelIndex cell = index.siblingAtColumn(TMonitorItemModel::ColLast);
  EXPECT_EQ(model->data(cell).toString(), "offline") << "the port is closed";
  EXPECT_EQ(user->ValueText, "321");

  // Unticking takes the address off the read list again and blanks the value cell.
  model->setData(index, Qt::Unchecked, Qt::CheckStateRole);
  EXPECT_FALSE(engine.MultiReadContains(user->Address));
  EXPECT_EQ(model->data(cell).toString(), "");
}

} // namespace
