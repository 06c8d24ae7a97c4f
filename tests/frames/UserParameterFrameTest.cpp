// The user parameter page on a parameter set with a recording link.
#include "FakeLink.h"
#include "FrameTestSupport.h"
#include "frames/QuorSpinEdit.h"
#include "frames/UserParameterFrame.h"
#include "model/ChangeJournal.h"
#include "model/EditHistory.h"
#include "model/Parameters.h"
#include "model/SettingLimits.h"

#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Each test gets a fresh page bound to a parameter set whose link records what it is sent
// (Requests) and what it polls (Multi), with user parameter 0 as the page's subject.
class UserParameterFrameTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // The set is handed over before the subject; the second test calls SetSubject again by itself
    // to count the reads that one call sends.
    Page.SetParameters(&Params);
    Page.SetSubject(Params.GetUserParameter(0), false);
    Page.resize(700, 600);
  }

  // The channels the page's rows show, in block order; -1 for a hidden row.
  QList<int> Shown() const
  {
    // Walks blocks, then rows within a block, so the list has BlockCount() times RowCount entries;
    // with base 40 it reads 40 through 79.
    QList<int> channels;
    for (int k = 0; k < Page.BlockCount(); ++k)
      for (int i = 0; i < TUserParams::RowCount; ++i) {
        const TUserParam *row = Page.Block(k)->Row(i);
        channels << (row->isVisibleTo(&Page) && row->Subject() != nullptr ? row->Subject()->Channel() : -1);
      }
    return channels;
  }

  // Consecutive channels from first, e.g. Range(80, 40) is 80 through 119.
  static QList<int> Range(int first, int count)
  {
    QList<int> r;
    for (int i = 0; i < count; ++i)
      r << first + i;
    return r;
  }

  // Members are built in declaration order and destroyed in reverse, so Page goes before Params,
  // and Params, which keeps a pointer to Link, goes before Link.
  TFakeLink Link;
  TParameters Params{{}, &Link};
  TUserParameterFrame Page;
};

} // namespace

// Bases step by 10 up to 80 and each page shows 40 rows, so base 80 reaches 119, the last channel
// on any page.
TEST_F(UserParameterFrameTest, ThePageShowsFortyParametersFromItsBaseInStepsOfTen)
{
  EXPECT_EQ(Page.BaseChannel()->singleStep(), 10);
  EXPECT_EQ(Page.BaseChannel()->maximum(), 80);
  for (int base : {0, 40, 80}) {
    Page.SetBase(base);
    EXPECT_EQ(Shown(), Range(base, 40)) << "base " << base;
  }
  // After the loop the base is 80, so block 2 row 3 is 80 + 2*10 + 3 = 103, and channel 119 is 80
  // + 3*10 + 9.
  EXPECT_EQ(Page.Block(2)->Row(3)->NumberLabel()->text(), QStringLiteral("103."));
  EXPECT_EQ(Page.RowOf(119), Page.Block(3)->Row(9));
  EXPECT_EQ(Page.RowOf(120), nullptr) << "120 to 126 are on no page";

  // A block past the last parameter hides its rows beyond it.
  TUserParams block;
  // Based at 120, the block binds channels 120 to 126 to its first seven rows and leaves the last
  // three unbound or hidden.
  block.SetBase(&Params, 120, false);
  QList<bool> bound;
  for (int i = 0; i < TUserParams::RowCount; ++i)
    bound << (block.Row(i)->Subject() != nullptr && !block.Row(i)->isHidden());
  EXPECT_EQ(bound, (QList<bool>{true, true, true, true, true, true, true, false, false, false}));

  // Every showing starts again at the first parameter.
  ASSERT_TRUE(ShowActive(Page));
  // Base 40 is set while the page is shown, so the return to 0 comes from the hide and show that
  // follow.
  Page.SetBase(40);
  Page.hide();
  Page.show();
  EXPECT_EQ(Page.Base(), 0);
  EXPECT_EQ(Shown(), Range(0, 40));
}

TEST_F(UserParameterFrameTest, ShowingThePageReadsAllParametersAndRowsFollowTheirParameter)
{
  // Clearing first leaves only the reads this SetSubject call sends: four block reads, the first
  // at user parameter 0's address.
  Link.Requests.clear();
  Page.SetSubject(Params.GetUserParameter(0), false);
  EXPECT_EQ(Link.Requests.size(), 4) << "the whole set in four block reads";
  EXPECT_EQ(Link.Requests.first().Address, ParamAddress(ptUserParam, 0));

  TUserParameter *parameter = Params.GetUserParameter(7);
  // The name is set on the model and the value arrives by Dispatch, as a controller answer would;
  // row 7 must show both without being touched.
  parameter->SetName(QStringLiteral("Delay"));
  Params.Dispatch(ParamAddress(ptUserParam, 7), 1234);
  TUserParam *row = Page.RowOf(7);
  EXPECT_EQ(row->NameEdit()->text(), QStringLiteral("Delay"));
  EXPECT_EQ(row->ValueEdit()->IntValue(), 1234);
}

// Typed values beyond the limits are cut to them, and the value goes to the
// parameter when the field is left.
TEST_F(UserParameterFrameTest, TypedValuesAreCutToTheLimitsAndPollingPausesWhileTyping)
{
  // Widgets only take the keyboard focus in a shown, active window, which ShowActive provides.
  ASSERT_TRUE(ShowActive(Page));
  TUserParam *row = Page.RowOf(5);
  TQuorSpinEdit *field = row->ValueEdit();
  const int address = ParamAddress(ptUserParam, 5);
  // Marking the address as polled first lets the loop check that focusing the field drops it from
  // Multi and leaving the field puts it back.
  Link.Multi = {address};
  const struct {
    const char *Typed;
    int Stored;
  } cases[] = {{"40000", SettingRange(ptUserParam)->Max}, {"-40000", SettingRange(ptUserParam)->Min}, {"-17", -17}};
  for (const auto &c : cases) {
    field->setFocus();
    EXPECT_FALSE(Link.Multi.contains(address)) << "no polling over the typing";
    field->selectAll();
    QTest::keyClicks(field, QString::fromLatin1(c.Typed));
    // Moving the focus to the name field leaves the value field, and leaving the field commits the
    // typed value.
    row->NameEdit()->setFocus();
    EXPECT_EQ(Params.GetUserParameter(5)->Value(), c.Stored) << c.Typed;
    EXPECT_TRUE(Link.Multi.contains(address)) << "polled again as before";
  }
  // A value that was not polled before stays unpolled.
  Link.Multi.clear();
  field->setFocus();
  row->NameEdit()->setFocus();
  EXPECT_TRUE(Link.Multi.isEmpty());
}

TEST_F(UserParameterFrameTest, ANameTypedIntoARowIsJournaledAndCanBeUndone)
{
  TChangeJournal journal;
  // The journal must be attached before typing so that the name edit is recorded; it is detached
  // at the end because journal and history are locals that are destroyed before the fixture's
  // Params.
  Params.SetChangeRecorder(&journal);
  TEditHistory history(Params, journal);
  ASSERT_TRUE(ShowActive(Page));
  TUserParam *row = Page.RowOf(7);
  const QString before = Params.GetUserParameter(7)->Name();
  row->NameEdit()->setFocus();
  row->NameEdit()->selectAll();
  QTest::keyClicks(row->NameEdit(), "Lift delay");
  // Return commits the name, giving exactly one entry with channel 7 and the old and new names.
  QTest::keyClick(row->NameEdit(), Qt::Key_Return);
  ASSERT_EQ(journal.Count(), 1);
  EXPECT_EQ(journal.Entry(0).NamedType, ctUserParameter);
  EXPECT_EQ(journal.Entry(0).Channel, 7);
  EXPECT_EQ(journal.Entry(0).OldName, before);
  EXPECT_EQ(journal.Entry(0).NewName, QString("Lift delay"));
  // Undo goes through the history and must bring back the name that was there before typing.
  ASSERT_TRUE(history.Undo());
  EXPECT_EQ(Params.GetUserParameter(7)->Name(), before);
  Params.SetChangeRecorder(nullptr);
}

// A committed value rests until the controller answers; the focus stays in
// its field meanwhile, so that keys typed ahead never reach the next row's
// name.
TEST_F(UserParameterFrameTest, TypingAheadWhileAValueWaitsForItsReadBackRenamesNothing)
{
  ASSERT_TRUE(ShowActive(Page));
  TUserParam *row = Page.RowOf(5);
  TUserParam *next = Page.RowOf(6);
  const QString name = next->NameEdit()->text();
  TQuorSpinEdit *field = row->ValueEdit();
  field->setFocus();
  // The test waits until the field really has the focus before it selects and types.
  ASSERT_TRUE(WaitUntil([&] { return field->hasFocus(); }));
  field->selectAll();
  QTest::keyClicks(field, "777");
  QTest::keyClick(field, Qt::Key_Return);
  // No Dispatch answers the write of 777, so the row stays waiting for its read-back.
  ASSERT_TRUE(row->Waiting());
  EXPECT_EQ(QApplication::focusWidget(), field);
  // Keys go to whatever widget holds the focus; that is still the value field, so "42" and Return
  // never reach row 6's name.
  QTest::keyClicks(QApplication::focusWidget(), "42");
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(next->NameEdit()->text(), name);
  EXPECT_EQ(Params.GetUserParameter(6)->Name(), name);
  // The committed 777 is held by the model even while its read-back is outstanding.
  EXPECT_EQ(Params.GetUserParameter(5)->Value(), 777);
}
