// The watch window's values: their texts and which ticked entry a received
// value updates.
#include "../project/ProjectTestSupport.h"
#include "model/Connection.h"
#include "model/UpdateElement.h"
#include "scope/MonitorTree.h"
#include "scope/WatchValues.h"

#include <QLocale>
#include <climits>
#include <gtest/gtest.h>

namespace {

TEST(WatchValues, TextsByAddress)
{
  // The C locale fixes the decimal point for these cases; the German check follows, and the
  // default is set back at the end.
  QLocale::setDefault(QLocale::c());
  const struct {
    int address, value;
    const char *text;
  } cases[] = {
    {1120, INT_MIN, "---"}, {2600, 1234, "12.34"}, {2600, 1200, "12"}, {2500, -5, "-0.05"},
    {3170, 0, "False"},     {3171, 4, "True"},     {1120, -17, "-17"},
  };
  // INT_MIN shows as "---". 2600 and 2500 print hundredths with trailing zeros dropped, so 1200
  // gives "12". 3170 and 3171 print False or True, and 1120 prints the plain integer.
  for (const auto &c : cases)
    EXPECT_EQ(TWatchValues::ValueText(c.address, c.value), c.text) << c.address << " " << c.value;
  QLocale::setDefault(QLocale(QLocale::German));
  EXPECT_EQ(TWatchValues::ValueText(2600, 1234), "12,34") << "the user's decimal separator";
  QLocale::setDefault(QLocale::c());
}

TEST(WatchValues, AValueUpdatesTheFirstMatchingTickedEntry)
{
  TProjectFixture p;
  p.MakeZemo4WithBoard();
  TMonitorTree tree(TMonitorTree::Watch, p.Prompts);
  tree.Build(p.Parameters);
  TWatchValues values(tree, nullptr);
  // Two digital inputs of the same word, and a user parameter.
  QList<TMonitorNode *> inputs;
  // Collects the first two connected digital inputs whose channel is below 16.
  tree.ForEach([&](TMonitorNode &n) {
    if (n.ParamType == ptDigIn && n.Connection && n.Connection->Channel() < 16 && inputs.size() < 2)
      inputs << &n;
  });
  ASSERT_EQ(inputs.size(), 2);
  TMonitorNode *user = tree.FindValue(ptUserParam, 7);
  for (TMonitorNode *n : {inputs[0], inputs[1], user})
    ASSERT_TRUE(tree.SetTicked(n, true));

  const int second = inputs[1]->Connection->Channel();
  const TUpdateElement input(ptDigIn, 1, second);
  // SubjectChanged takes a list ended by nullptr. A value for the second input's channel must
  // reach only that node.
  values.SubjectChanged({&input, nullptr});
  EXPECT_EQ(inputs[1]->ValueText, "True");
  EXPECT_EQ(inputs[0]->ValueText, "") << "another input of the same word";

  const TUpdateElement parameter(ptUserParam, 42, 7);
  values.SubjectChanged({&parameter, nullptr});
  EXPECT_EQ(user->ValueText, "42");
  // DisplayText shows "offline" when not online, and nothing once the node is unticked, whatever
  // value it holds.
  EXPECT_EQ(TWatchValues::DisplayText(*user, false), "offline");
  EXPECT_EQ(TWatchValues::DisplayText(*user, true), "42");
  tree.SetTicked(user, false);
  EXPECT_EQ(TWatchValues::DisplayText(*user, true), "");
}

} // namespace
