// The tree of values the oscilloscope and the watch window share: what it
// lists, the rules of ticking, and the ticks kept in the project.
#include "../project/ProjectTestSupport.h"
#include "scope/MonitorTree.h"
#include "model/Connection.h"

#include <gtest/gtest.h>

namespace {

// Each test gets a scope-kind tree built from the fixture project's parameters. Its ticks are
// written into the project's scope lines, and any refusal text lands in P.Prompts.Messages, which
// the tests compare.
struct TreeFixture : ::testing::Test {
  TProjectFixture P;
  std::unique_ptr<TMonitorTree> Tree;

  void SetUp() override
  {
    P.MakeZemo4WithBoard();
    Tree = std::make_unique<TMonitorTree>(TMonitorTree::Scope, P.Prompts);
    // The tree writes its ticks into these project lines, and the last test reads them back and
    // restores from them.
    Tree->SetLines(&P.Project->ScopeLines());
    Tree->Build(P.Parameters);
  }
  // Searches the top-level groups linearly by exact label and returns nullptr when none matches.
  TMonitorNode *Group(const char *label)
  {
    for (auto &g : Tree->Root().Children)
      if (g->Label == QLatin1String(label))
        return g.get();
    return nullptr;
  }
  // The first connection node of a group.
  TMonitorNode *FirstConnection(const char *group)
  {
    TMonitorNode *g = Group(group);
    // Null for an unknown group and also for a group with no children.
    return g && !g->Children.empty() ? g->Children.front().get() : nullptr;
  }
};

TEST_F(TreeFixture, GroupsAndValueNodesPerConnectionType)
{
  QStringList groups;
  for (auto &g : Tree->Root().Children)
    groups << g->Label;
  EXPECT_EQ(groups, QStringList({"Analog Inputs", "Digital Inputs", "Frequency Inputs",
                                 "Proportional Valves (current outputs)", "User Parameter", "PLC Values", "PceVars",
                                 "more..."}));
  // Per-group counts pinned for this fixture: 127 user parameters, 50 PLC values and two entries
  // under "more...".
  EXPECT_EQ(Group("User Parameter")->Children.size(), 127u);
  EXPECT_EQ(Group("PLC Values")->Children.size(), 50u);
  EXPECT_EQ(Group("more...")->Children.size(), 2u);
  EXPECT_EQ(Group("Digital Inputs")->ImageIndex, int(ctDigitalInput));

  TMonitorNode *analog = FirstConnection("Analog Inputs");
  ASSERT_NE(analog, nullptr);
  // An analog input is a tri-state parent of two values, ramp first and raw second. The raw
  // value's address comes from ParamAddress with the connection's channel, and its caption is the
  // connection caption plus " raw".
  EXPECT_TRUE(analog->IsTriState());
  ASSERT_EQ(analog->Children.size(), 2u);
  EXPECT_EQ(analog->Children[0]->ParamType, ptAnaRamp);
  EXPECT_EQ(analog->Children[1]->ParamType, ptAnaRaw);
  const int channel = analog->Connection->Channel();
  EXPECT_EQ(analog->Children[1]->Address, ParamAddress(ptAnaRaw, channel));
  EXPECT_EQ(Tree->Caption(*analog->Children[1]), analog->Connection->Caption() + " raw");

  TMonitorNode *valve = FirstConnection("Proportional Valves (current outputs)");
  ASSERT_NE(valve, nullptr);
  // A proportional valve connection carries five values, and the first "more..." entry shows the
  // power supply's caption.
  EXPECT_EQ(valve->Children.size(), 5u);
  EXPECT_EQ(Tree->Caption(*Group("more...")->Children[0]), P.Parameters.PowerSupply()->Caption());
}

// Twenty ticks fill the limit. The twenty-first is refused with one message and the count stays
// 20, until unticking index 3 frees the place that index 20 then takes.
TEST_F(TreeFixture, TwentyTicksAtMostAndNoneWhilePlotting)
{
  TMonitorNode *users = Group("User Parameter");
  for (int i = 0; i < 20; ++i)
    ASSERT_TRUE(Tree->SetTicked(users->Children[size_t(i)].get(), true));
  EXPECT_FALSE(Tree->SetTicked(users->Children[20].get(), true));
  EXPECT_EQ(P.Prompts.Messages, QStringList{"Maximum limit of checked graphs exceeded."});
  EXPECT_EQ(Tree->Ticked().size(), 20);
  ASSERT_TRUE(Tree->SetTicked(users->Children[3].get(), false));
  EXPECT_TRUE(Tree->SetTicked(users->Children[20].get(), true));

  P.Prompts.Messages.clear();
  // While locked, even an untick is refused with its own message, and the node keeps its check.
  Tree->SetLocked(true);
  EXPECT_FALSE(Tree->SetTicked(users->Children[0].get(), false));
  EXPECT_EQ(P.Prompts.Messages, QStringList{"No changes allowed here during plotting."});
  EXPECT_TRUE(users->Children[0]->Checked);
}

TEST_F(TreeFixture, AConnectionNodePassesItsTickToItsValues)
{
  TMonitorNode *analog = FirstConnection("Analog Inputs");
  ASSERT_NE(analog, nullptr);
  QList<TMonitorNode *> expanded;
  QObject::connect(Tree.get(), &TMonitorTree::ExpandRequested, [&](TMonitorNode *n) { expanded << n; });
  // Ticking the connection ticks both its values, gives full state 2 and asks once for that node
  // to be expanded. Unticking one value leaves partial state 1.
  ASSERT_TRUE(Tree->SetTicked(analog, true));
  EXPECT_EQ(analog->CheckState(), 2);
  EXPECT_EQ(expanded, QList<TMonitorNode *>{analog});
  EXPECT_EQ(Tree->Ticked().size(), 2);
  Tree->SetTicked(analog->Children[0].get(), false);
  EXPECT_EQ(analog->CheckState(), 1);

  // With one place left only the first value of a connection gets it.
  TMonitorNode *users = Group("User Parameter");
  // Trace: one analog value is still ticked, and 18 user parameters make 19. Of the valve's five
  // values, the first takes the twentieth place and the other four are refused with one message
  // each, so the call reports false and the valve shows partial.
  for (int i = 0; i < 18; ++i)
    Tree->SetTicked(users->Children[size_t(i)].get(), true);
  TMonitorNode *valve = FirstConnection("Proportional Valves (current outputs)");
  EXPECT_FALSE(Tree->SetTicked(valve, true));
  EXPECT_EQ(valve->CheckState(), 1);
  EXPECT_EQ(P.Prompts.Messages.size(), 4) << "one refusal per value beyond the limit";
}

TEST_F(TreeFixture, TicksAreStoredInTheProjectAndRestored)
{
  TMonitorNode *users = Group("User Parameter");
  TMonitorNode *analog = FirstConnection("Analog Inputs");
  Tree->SetTicked(analog->Children[1].get(), true);
  Tree->SetTicked(users->Children[5].get(), true);
  Tree->ToggleXAxis(users->Children[5].get());
  Tree->ToggleXAxis(analog->Children[1].get());

  const TScopeLines &lines = P.Project->ScopeLines();
  ASSERT_EQ(lines.Count(), 2);
  EXPECT_EQ(lines.Items(0)->ParamType(), ptAnaRaw);
  EXPECT_EQ(lines.Items(0)->Channel(), analog->Connection->Channel());
  EXPECT_TRUE(lines.Items(0)->XAxis()) << "only the last value chosen is the X axis";
  EXPECT_FALSE(lines.Items(1)->XAxis());
  EXPECT_EQ(lines.Items(1)->ParamType(), ptUserParam);
  EXPECT_EQ(lines.Items(1)->Channel(), 5);
  EXPECT_NE(lines.Items(1)->Color(), TScopeLine::NoColor);
  EXPECT_NE(lines.Items(0)->Color(), lines.Items(1)->Color());
  // The slot after the counted lines reads as ptUnknown.
  EXPECT_EQ(lines.Items(2)->ParamType(), ptUnknown);

  // PlotEntries follows the same order and carries the user parameter's address and the axis flag.
  const auto entries = Tree->PlotEntries();
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[1].Value.Address, ParamAddress(ptUserParam, 5));
  EXPECT_TRUE(entries[0].XAxis);

  // A line whose value is not in the tree restores nothing; the next write drops it.
  P.Project->ScopeLines().Items(2)->SetParamType(ptAnaRaw);
  P.Project->ScopeLines().Items(2)->SetChannel(47);
  P.Project->ScopeLines().SetCount(3);
  TMonitorTree other(TMonitorTree::Scope, P.Prompts);
  other.SetLines(&P.Project->ScopeLines());
  other.Build(P.Parameters);
  other.Restore();
  ASSERT_EQ(other.Ticked().size(), 2);
  EXPECT_EQ(other.Ticked()[0]->ParamType, ptAnaRaw);
  EXPECT_FALSE(other.Ticked()[0]->XAxis) << "the axis choice is not restored";
  EXPECT_EQ(P.Project->ScopeLines().Count(), 3) << "restoring writes nothing";
  // Unticking rewrites the lines from the tree's ticks alone: one tick is left, so one line
  // remains, and the unmatched channel-47 line is gone.
  other.SetTicked(other.Ticked()[1], false);
  EXPECT_EQ(P.Project->ScopeLines().Count(), 1);
}

} // namespace
