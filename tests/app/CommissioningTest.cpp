// The commissioning commands in the main window over the simulated
// controller: journal, undo through the setter, compare and apply.
#include "MainWindowSupport.h"

#include "app/main/Commissioning.h"
#include "app/main/CommissioningCommands.h"
#include "app/main/CompareWindow.h"
#include "app/main/JournalView.h"
#include "model/ParameterFile.h"
#include "model/Parameters.h"
#include "model/SettingLabels.h"
#include "project/Project.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QTableWidget>

namespace {

class CommissioningWindow : public MainWindowFixture {
protected:
  TParameters &Params() { return Objects->Parameters(); }
  TChangeJournal &Journal() { return Objects->Project().Journal(); }
  bool AllSettled()
  {
    for (const TJournalEntry &e : Journal().Entries())
      if (e.Outcome == TVerifyState::vsPending)
        return false;
    return true;
  }
  TCompareWindow *CompareDeviceWithDefaults()
  {
    QMdiSubWindow *sub = Form->Windows().Open(TChildWindow::Compare);
    auto *window = sub ? qobject_cast<TCompareWindow *>(sub->widget()) : nullptr;
    if (!window)
      return nullptr;
    bool done = false;
    const auto c = QObject::connect(window, &TCompareWindow::Compared, [&done](bool) { done = true; });
    window->SetSides(QStringLiteral("device"), QStringLiteral("defaults"));
    window->Compare();
    const bool arrived = WaitFor([&] { return done; }, 60000);
    QObject::disconnect(c);
    return arrived ? window : nullptr;
  }
};

} // namespace

TEST_F(CommissioningWindow, EditUndoCompareAndApplyAgainstTheController)
{
  DemoConfig.SerialNumber = 4242;
  Build();
  ASSERT_TRUE(WaitConnected());
  // The controller's set as found is read once, in the background.
  ASSERT_TRUE(WaitFor([this] { return Objects->Project().Snapshots().Find("as-found 4242") != nullptr; }, 60000));
  ASSERT_TRUE(WaitFor([this] { return !Form->Commissioning().Commissioning().Reading() && Engine().QueueCount() == 0; }));

  // The values an editor shows are read first.
  Params().GetPropValve(0)->ReadAll();
  Params().GetUserParameter(3)->ReadAll();
  Params().GetAnalogInput(5)->ReadAll();
  ASSERT_TRUE(WaitFor([this] {
    return Params().GetPropValve(0)->IMax() == 580 && Params().GetUserParameter(3)->Value() == -1
           && Params().GetAnalogInput(5)->Filter() == 4;
  }));
  Params().GetPropValve(0)->SetIMax(600);
  Params().GetUserParameter(3)->SetValue(17);
  Params().GetAnalogInput(5)->SetFilter(9);
  ASSERT_TRUE(WaitFor([this] { return Journal().Count() == 3 && AllSettled(); }));

  QAction *undo = Form->Commissioning().UndoAction();
  ASSERT_TRUE(undo->isEnabled());
  EXPECT_EQ(undo->text(), QString("&Undo Filter time of analog input 5: 4 -> 9"));
  undo->trigger();
  ASSERT_TRUE(WaitFor([this] { return Journal().Count() == 4 && AllSettled(); }));
  const TJournalEntry undone = Journal().Entry(3);
  EXPECT_EQ(undone.Kind, ptAnaExp);
  EXPECT_EQ(undone.NewValue, 4);
  EXPECT_EQ(undone.Outcome, TVerifyState::vsConfirmed);
  EXPECT_EQ(undone.ControllerValue, 4);
  EXPECT_TRUE(Form->Commissioning().RedoAction()->isEnabled());

  TJournalView *view = Form->Commissioning().Journal();
  EXPECT_EQ(view->Table()->rowCount(), 4);
  view->FilterEdit()->setText(QStringLiteral("ptAnaExp"));
  EXPECT_EQ(view->VisibleRows(), 2);
  view->FilterEdit()->clear();

  // The controller differs from the defaults in exactly the two values
  // that stayed changed.
  TCompareWindow *compare = CompareDeviceWithDefaults();
  ASSERT_NE(compare, nullptr);
  ASSERT_EQ(compare->Rows().size(), 2);
  EXPECT_EQ(compare->Rows()[0].Kind, ptAMaxMa);
  EXPECT_EQ(compare->Rows()[0].Left, 600);
  EXPECT_EQ(compare->Rows()[0].Right, 580);
  EXPECT_EQ(compare->Rows()[1].Kind, ptUserParam);
  EXPECT_TRUE(compare->Warning()->isHidden());

  // The valve's row back to the controller, through the setter.
  compare->Table()->selectRow(0);
  ASSERT_TRUE(compare->ApplySelected(false));
  ASSERT_TRUE(WaitFor([this] { return Journal().Count() == 5 && AllSettled(); }));
  EXPECT_EQ(Journal().Entry(4).Outcome, TVerifyState::vsConfirmed);
  compare = CompareDeviceWithDefaults();
  ASSERT_NE(compare, nullptr);
  ASSERT_EQ(compare->Rows().size(), 1);
  EXPECT_EQ(compare->Rows()[0].Kind, ptUserParam);
}

TEST_F(CommissioningWindow, ClosingTakesTheControllersSetAsLeftFirst)
{
  DemoConfig.SerialNumber = 4243;
  Build();
  ASSERT_TRUE(WaitConnected());
  TCommissioning &commissioning = Form->Commissioning().Commissioning();
  ASSERT_TRUE(WaitFor([this] { return Objects->Project().Snapshots().Find("as-found 4243") != nullptr; }, 60000));
  ASSERT_TRUE(WaitFor([&] { return !commissioning.Reading() && Engine().QueueCount() == 0; }));
  // Nothing changed yet: the close need not wait.
  EXPECT_TRUE(commissioning.ReadyToClose([] {}));

  Params().GetPropValve(2)->ReadAll();
  ASSERT_TRUE(WaitFor([this] { return Params().GetPropValve(2)->IMax() == 580; }));
  Params().GetPropValve(2)->SetIMax(612);
  ASSERT_TRUE(WaitFor([this] { return Journal().Count() == 1 && AllSettled(); }));

  // The close waits for the read; then it asks to save (and is cancelled).
  EXPECT_FALSE(Form->close());
  EXPECT_TRUE(commissioning.CloseWaiting());
  ASSERT_TRUE(WaitFor([this] { return Answers.Questions.contains("Projectfile not saved. Save now?"); }, 60000));
  EXPECT_TRUE(Form->isVisible());
  const TSnapshot *left = Objects->Project().Snapshots().Find("as-left 4243");
  ASSERT_NE(left, nullptr);
  TParameterFile asLeft;
  asLeft.SetList(left->Lines);
  EXPECT_EQ(asLeft.GetValue(ptAMaxMa, 2), 612);
  EXPECT_FALSE(commissioning.CloseWaiting());
  // The set as left holds every change: closing again reads nothing.
  EXPECT_TRUE(commissioning.ReadyToClose([] {}));
}

// The journal names settings as users read them, with the identifier beside;
// a channel number finds that channel and no value that merely holds the
// digit; a full journal takes a new entry without drawing itself again.
TEST(JournalViewRules, ReadableNamesChannelFilterAndAFullJournal)
{
  TChangeJournal journal;
  journal.SettingEdited(ptAMaxMa, 2, 580, 600);
  journal.SettingEdited(ptAnaExp, 5, 4, 9);
  journal.SettingEdited(ptAMaxMa, 3, 550, 555);
  TJournalView view(journal);
  EXPECT_EQ(view.Table()->item(0, 1)->text(), SettingLabel(ptAMaxMa, 2));
  EXPECT_NE(view.Table()->item(0, 1)->text(), QStringLiteral("ptAMaxMa"));
  EXPECT_EQ(view.Table()->item(0, 6)->text(), QStringLiteral("ptAMaxMa"));

  const struct {
    const char *Filter;
    int Visible;
  } cases[] = {{"5", 1}, {"2", 1}, {"58", 0}, {"ptAMaxMa", 2}, {"", 3}};
  for (const auto &c : cases) {
    view.FilterEdit()->setText(QString::fromLatin1(c.Filter));
    EXPECT_EQ(view.VisibleRows(), c.Visible) << c.Filter;
  }
  view.FilterEdit()->clear();

  QList<TJournalEntry> full;
  for (int i = 0; i < TChangeJournal::Capacity; ++i) {
    TJournalEntry e;
    e.Kind = ptUserParam;
    e.Channel = i % 100;
    e.OldValue = i;
    e.NewValue = i + 1;
    full.append(e);
  }
  journal.Assign(full);
  ASSERT_EQ(view.Table()->rowCount(), TChangeJournal::Capacity);
  const int filled = view.RowsFilled();
  journal.SettingEdited(ptAnaExp, 7, 1, 2);
  EXPECT_EQ(view.Table()->rowCount(), TChangeJournal::Capacity);
  EXPECT_LE(view.RowsFilled() - filled, 2);
  EXPECT_EQ(view.Table()->item(TChangeJournal::Capacity - 1, 6)->text(), QStringLiteral("ptAnaExp"));
  EXPECT_EQ(view.Table()->item(0, 3)->text(), QStringLiteral("1"));
}

// The set as found is taken once per controller and project: a later start
// of the program finds it in the project and keeps it; only a new
// commissioning, asked for and confirmed, reads it anew.
TEST_F(CommissioningWindow, TheSetAsFoundIsKeptUntilANewCommissioningReplacesIt)
{
  DemoConfig.SerialNumber = 4242;
  Build();
  TSnapshot earlier;
  earlier.Kind = TSnapshot::skAsFound;
  earlier.Serial = QStringLiteral("4242");
  earlier.Name = TSnapshots::AsFoundName(earlier.Serial);
  earlier.Taken = QDateTime(QDate(2025, 1, 2), QTime(8, 0));
  earlier.Lines = QStringList(QStringLiteral("1"));
  Objects->Project().Snapshots().Put(earlier);
  ASSERT_TRUE(WaitConnected());
  ASSERT_TRUE(WaitFor([this] { return !Form->Commissioning().Commissioning().Reading() && Engine().QueueCount() == 0; }));
  ASSERT_NE(Objects->Project().Snapshots().Find("as-found 4242"), nullptr);
  EXPECT_EQ(Objects->Project().Snapshots().Find("as-found 4242")->Taken, earlier.Taken);

  QAction *start = Form->Commissioning().NewCommissioningAction();
  Answers.Queue = {TPromptButton::No};
  start->trigger();
  EXPECT_EQ(Answers.Questions.size(), 1);
  EXPECT_FALSE(Form->Commissioning().Commissioning().Reading());
  EXPECT_EQ(Objects->Project().Snapshots().Find("as-found 4242")->Taken, earlier.Taken);

  Answers.Queue = {TPromptButton::Yes};
  start->trigger();
  ASSERT_TRUE(WaitFor(
    [this] { return Objects->Project().Snapshots().Find("as-found 4242")->Taken != QDateTime(QDate(2025, 1, 2), QTime(8, 0)); },
    60000));
  EXPECT_GT(Objects->Project().Snapshots().Find("as-found 4242")->Lines.size(), 1);
}
