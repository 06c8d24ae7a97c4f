/*
 * Checks that each edit made through TSettingAccess goes into TChangeJournal with its old value,
 * new value and an outcome set by the controller's read-back. It also checks that values from the
 * controller, loaded defaults and resets record nothing, and that TEditHistory undoes and redoes
 * steps by writing through the same setters. The fixture fixes the journal's clock and attaches
 * the journal as the change recorder. Known seeds a baseline value and then empties the journal
 * and the request list, so each test starts with no entries.
 */
#include "ModelTestSupport.h"
#include "model/ChangeJournal.h"
#include "model/EditHistory.h"
#include "model/Parameters.h"
#include "model/SettingAccess.h"
#include "model/SettingLabels.h"

#include <gtest/gtest.h>

namespace {

using vs = TVerifyState;

class ChangeJournalTest : public ::testing::Test {
protected:
  TFakeLink Link;
  TParameters Params{{}, &Link};
  TChangeJournal Journal;
  TEditHistory History{Params, Journal};

  void SetUp() override
  {
    // A fixed clock makes every entry's Time one known moment, which the first test compares
    // exactly.
    Journal.SetClock([] { return QDateTime(QDate(2026, 3, 4), QTime(10, 0)); });
    Params.SetChangeRecorder(&Journal);
  }
  // Looks the setting up by kind and channel; a failed lookup fails the test with the reason Find
  // gave.
  TSettingAccess Access(TParamTypes kind, int channel)
  {
    QString why;
    auto a = TSettingAccess::Find(Params, kind, channel, why);
    EXPECT_TRUE(a.has_value()) << why.toStdString();
    return *a;
  }
  // Gives the setting a known value the controller holds, without a record.
  void Known(TParamTypes kind, int channel, int value)
  {
    // Setting while offline sends no write; the Dispatch then plays the controller's read-back, so
    // the value counts as one the controller holds. ptDitherAmp has no address of its own here, so
    // its value goes to the ptDither address.
    Link.Offline = true;
    Access(kind, channel).Set(value);
    Link.Offline = false;
    Params.Dispatch(ParamAddress(kind == ptDitherAmp ? ptDither : kind, channel), value);
    // Clearing afterwards drops the seeding's entry and requests, so the edits that follow start
    // from an empty journal.
    Journal.Clear();
    Link.Requests.clear();
  }
};

struct TOutcomeCase {
  const char *Name;
  TParamTypes Kind;
  int Channel;
  int Before, After;
  bool Online;
  // The read-back, none: no answer.
  std::optional<int> Answer;
  vs Outcome;
};

} // namespace

TEST_F(ChangeJournalTest, EveryEditIsRecordedAndItsOutcomeFollowsTheController)
{
  // The read-back sets the outcome: equal to the new value is confirmed, another value (250 for
  // 300) differs, no answer while online is pending, and an edit made offline is offline.
  const TOutcomeCase cases[] = {
    {"confirmed filter", ptAnaExp, 3, 4, 8, true, 8, vs::vsConfirmed},
    {"differing ramp", ptAnaRampPd2, 50, 10, 300, true, 250, vs::vsDiffers},
    {"pending valve current", ptAMaxMa, 2, 580, 600, true, std::nullopt, vs::vsPending},
    {"offline user parameter", ptUserParam, 5, 10, 20, false, std::nullopt, vs::vsOffline},
    {"confirmed secret parameter", ptSecretParam, 7, 10, 11, true, 11, vs::vsConfirmed},
  };
  for (const TOutcomeCase &c : cases) {
    Known(c.Kind, c.Channel, c.Before);
    // The link is offline only for the Set itself.
    Link.Offline = !c.Online;
    Access(c.Kind, c.Channel).Set(c.After);
    Link.Offline = false;
    if (c.Answer)
      Params.Dispatch(ParamAddress(c.Kind, c.Channel), *c.Answer);
    // Known emptied the journal, so each case leaves exactly one entry, at index 0.
    ASSERT_EQ(Journal.Count(), 1) << c.Name;
    const TJournalEntry &e = Journal.Entry(0);
    EXPECT_EQ(e.Kind, c.Kind) << c.Name;
    EXPECT_EQ(e.Channel, c.Channel) << c.Name;
    EXPECT_EQ(e.OldValue, c.Before) << c.Name;
    EXPECT_EQ(e.NewValue, c.After) << c.Name;
    EXPECT_EQ(e.Outcome, c.Outcome) << c.Name;
    if (c.Answer)
      EXPECT_EQ(e.ControllerValue, *c.Answer) << c.Name;
    EXPECT_EQ(e.Time, QDateTime(QDate(2026, 3, 4), QTime(10, 0))) << c.Name;
  }
}

// The controller's rounding is the value the change set (adjusted); a write
// whose read-back never came because the link gave up failed, and stays so
// in the journal.
TEST_F(ChangeJournalTest, ARoundedValueIsJournaledAsTheControllerHoldsItAndAnUnansweredOneAsFailed)
{
  TPropValve *valve = Params.GetPropValve(2);
  // The seeding is done offline and then cleared, so only the frequency change is journaled.
  Link.Offline = true;
  valve->SetDitherAmpl(200);
  valve->SetDitherFreq(50);
  Link.Offline = false;
  Journal.Clear();
  valve->SetDitherFreq(150);
  // The controller answers with the dither word built from 200 and 150; the journal then holds 143
  // as both the new value and the controller value, and marks the entry adjusted.
  Params.Dispatch(ParamAddress(ptDither, 2), TPropValve::DitherWord(200, 150));
  ASSERT_EQ(Journal.Count(), 1);
  EXPECT_EQ(Journal.Entry(0).Outcome, vs::vsAdjusted);
  EXPECT_EQ(Journal.Entry(0).NewValue, 143);
  EXPECT_EQ(Journal.Entry(0).ControllerValue, 143);

  // Known empties the journal, so Entry(0) below is this edit.
  Known(ptAMaxMa, 3, 580);
  Access(ptAMaxMa, 3).Set(700);
  ASSERT_EQ(Journal.Entry(0).Outcome, vs::vsPending);
  // Resetting to UnknownValue while the write still waits for its read-back turns the pending
  // entry into failed.
  Params.Reset(TParameters::UnknownValue);
  EXPECT_EQ(Journal.Entry(0).Outcome, vs::vsFailed);
}

TEST_F(ChangeJournalTest, ValuesFromTheControllerAndBulkSettingsAreNoEdits)
{
  // A dispatched value, loaded defaults and a reset all change settings without adding an entry.
  Params.Dispatch(ParamAddress(ptAnaMxp, 4), 77);
  Params.LoadDefaults();
  Params.Reset(TParameters::UnknownValue);
  EXPECT_EQ(Journal.Count(), 0);
  // Setting the value a setting already has changes nothing.
  Known(ptAMinMa, 1, 280);
  Access(ptAMinMa, 1).Set(280);
  EXPECT_EQ(Journal.Count(), 0);
}

TEST_F(ChangeJournalTest, UndoWritesTheOldValueThroughTheSetterAndIsVerified)
{
  // Three edits, each confirmed by its read-back, make the user parameter edit the newest and so
  // the first to undo.
  Known(ptAnaExp, 0, 4);
  Known(ptAMaxMa, 1, 580);
  Known(ptUserParam, 9, 0);
  Access(ptAnaExp, 0).Set(5);
  Params.Dispatch(ParamAddress(ptAnaExp, 0), 5);
  Access(ptAMaxMa, 1).Set(600);
  Params.Dispatch(ParamAddress(ptAMaxMa, 1), 600);
  Access(ptUserParam, 9).Set(42);
  Params.Dispatch(ParamAddress(ptUserParam, 9), 42);
  ASSERT_EQ(Journal.Count(), 3);
  EXPECT_EQ(History.UndoText(), QString("User parameter 9: 0 -> 42"));

  Link.Requests.clear();
  ASSERT_TRUE(History.Undo());
  // The old value goes out and is read back, as an editor's write does.
  ASSERT_GE(Link.Requests.size(), 2);
  // The undo writes 0 and then asks for one word back from the same address.
  EXPECT_EQ(Link.Requests[0], (TFakeLink::TRequest{'W', ParamAddress(ptUserParam, 9), {0}}));
  EXPECT_EQ(Link.Requests[1], (TFakeLink::TRequest{'R', ParamAddress(ptUserParam, 9), {1}}));
  // The undo is journaled as an edit of its own, 42 to 0, and stays pending until its read-back
  // confirms it.
  ASSERT_EQ(Journal.Count(), 4);
  EXPECT_EQ(Journal.Entry(3).Outcome, vs::vsPending);
  Params.Dispatch(ParamAddress(ptUserParam, 9), 0);
  EXPECT_EQ(Journal.Entry(3).Outcome, vs::vsConfirmed);
  EXPECT_EQ(Journal.Entry(3).OldValue, 42);
  EXPECT_EQ(Journal.Entry(3).NewValue, 0);
  EXPECT_EQ(Params.GetUserParameter(9)->Value(), 0);
  // With the newest step undone, the next undo would be the valve edit.
  EXPECT_EQ(History.UndoText(), QString("I-max of valve 1: 580 -> 600"));
  EXPECT_TRUE(History.CanRedo());

  // Redo puts 42 back and is journaled too, giving five entries.
  ASSERT_TRUE(History.Redo());
  EXPECT_EQ(Params.GetUserParameter(9)->Value(), 42);
  EXPECT_EQ(Journal.Count(), 5);
  EXPECT_FALSE(History.CanRedo());

  // A new edit after an undo drops what could be redone.
  ASSERT_TRUE(History.Undo());
  // This fresh Set after an undo empties the redo side.
  Access(ptAnaExp, 0).Set(6);
  EXPECT_FALSE(History.CanRedo());
}

TEST_F(ChangeJournalTest, UndoOfAnOfflineChangeOnlyChangesTheProject)
{
  Known(ptAMaxMa, 3, 580);
  Link.Offline = true;
  Access(ptAMaxMa, 3).Set(650);
  Link.Offline = false; // a controller is attached by now
  ASSERT_EQ(Journal.Entry(0).Outcome, vs::vsOffline);
  Link.Requests.clear();
  // The entry was made offline, so undo only restores the project's value and sends nothing,
  // although the link is back online; the undo's own entry is offline too.
  ASSERT_TRUE(History.Undo());
  EXPECT_TRUE(Link.Requests.isEmpty());
  EXPECT_EQ(Params.GetPropValve(3)->IMax(), 580);
  ASSERT_EQ(Journal.Count(), 2);
  EXPECT_EQ(Journal.Entry(1).Outcome, vs::vsOffline);
  EXPECT_EQ(Journal.Entry(1).NewValue, 580);
}

TEST_F(ChangeJournalTest, AValueThatWasNotKnownCannotBeSetBack)
{
  // After the reset the old value is UnknownValue, so there is nothing to write back: undo is
  // refused and 12 stays.
  Params.Reset(TParameters::UnknownValue);
  Link.Offline = true;
  Access(ptAnaRampPu, 4).Set(12);
  ASSERT_EQ(Journal.Count(), 1);
  EXPECT_EQ(Journal.Entry(0).OldValue, TParameters::UnknownValue);
  EXPECT_FALSE(History.CanUndo());
  EXPECT_FALSE(History.Undo());
  EXPECT_EQ(Params.GetRamp(4)->Setting(ptAnaRampPu), 12);
}

// A step whose setting is not in the parameter set (a journal of another
// controller's project) cannot be replayed, and says why instead of
// pretending.
TEST_F(ChangeJournalTest, AStepWhoseSettingIsGoneSaysWhy)
{
  // Channel 99 has no ptAMaxMa setting in the set, so the entry goes straight into the journal;
  // the step stays undoable, but Undo fails and Why says so.
  Journal.SettingEdited(ptAMaxMa, 99, 580, 600);
  ASSERT_TRUE(History.CanUndo());
  EXPECT_FALSE(History.Undo());
  EXPECT_FALSE(History.Why().isEmpty());
  EXPECT_TRUE(History.CanUndo());
}

TEST_F(ChangeJournalTest, KeepsTheNewestEntriesOnly)
{
  Link.Offline = true;
  // Capacity + 1 offline edits store the values 1 through Capacity + 1; the first entry is
  // dropped, so the oldest one kept holds 2.
  for (int i = 1; i <= TChangeJournal::Capacity + 1; ++i)
    Access(ptUserParam, 1).Set(i);
  ASSERT_EQ(Journal.Count(), TChangeJournal::Capacity);
  EXPECT_EQ(Journal.Entry(0).NewValue, 2);
  EXPECT_EQ(Journal.Entry(Journal.Count() - 1).NewValue, TChangeJournal::Capacity + 1);
  // The newest change can still be undone.
  ASSERT_TRUE(History.Undo());
  // Undo restores the old value of the newest entry, which is Capacity.
  EXPECT_EQ(Params.GetUserParameter(1)->Value(), TChangeJournal::Capacity);
}

TEST(SettingLabel, NamesTheSettingAndWhatItBelongsTo)
{
  const struct {
    TParamTypes Kind;
    int Channel;
    const char *Label;
  } cases[] = {
    {ptAnaMxxn, 7, "Error bottom of analog input 7"},
    {ptDitherFreq, 2, "Dither frequency of valve 2"},
    {ptAnaRampDi2, 40, "Distance 2 of ramp 40"},
    {ptSecretParam, 43, "Secret parameter 43"},
    {ptReg, 3, "ptReg 3"},  // no editor sets it: its identifier
  };
  // Each label names the setting and its owner; ptReg falls back to its identifier.
  for (const auto &c : cases)
    EXPECT_EQ(SettingLabel(c.Kind, c.Channel), QString::fromLatin1(c.Label)) << c.Label;
}
