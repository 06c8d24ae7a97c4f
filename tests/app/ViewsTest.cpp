// The pin view and the channels-per-type view in the main window, against the
// simulated controller on the in-memory line.
#include "MainWindowSupport.h"

#include "app/GTfraLanguage.h"
#include "app/Busy.h"
#include "app/GuiPrompts.h"
#include "app/main/DemoLine.h"
#include "app/main/LanguageBar.h"
#include "platform/CrashHandler.h"
#include "app/main/NewProjectWizard.h"
#include "catalogue/Configuration.h"
#include "project/ConnectionHeader.h"
#include "app/main/DesktopAlert.h"
#include "app/main/StatusPresenter.h"
#include "app/main/ViewPlacement.h"
#include "app/views/ViewPins.h"
#include "app/views/ViewTermChannels.h"
#include "frames/DefaultConnectionFrame.h"
#include "frames/QuorSpinEdit.h"
#include "frames/UserParameterFrame.h"
#include "model/Parameters.h"
#include "platform/AppParams.h"
#include "project/Project.h"
#include "sim/SimController.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QRadioButton>
#include <QSpinBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

// The window really has the focus, so that focus rules apply as for a user.
bool ShowActive(QWidget &w)
{
  // Both calls are made because activation is asked of the platform and may come late. WaitUntil
  // then polls until the window reports itself active, and its result is the helper's result.
  w.show();
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  return WaitUntil([&] { return w.isActiveWindow(); });
}

// Runs on the main window fixture and adds the steps these tests share: making a project from the
// attached controller, waiting for a quiet line, and opening views.
class ViewsTest : public MainWindowFixture {
protected:
  // A project for the attached controller, as the wizard's automatic route
  // makes it; the line is quiet afterwards.
  void MakeProject()
  {
    // The project is made from the ZEMO info that the engine detected. It needs a connected
    // controller, hence the wait before creating it.
    Build();
    ASSERT_TRUE(WaitConnected());
    Form->Projects().CreateProject(QStringLiteral("Views"), QString(), *Engine().ZEMOInfo());
    // Creating the project queues reads to the controller. Waiting here keeps later checks from
    // racing those answers.
    ASSERT_TRUE(WaitIdle());
  }

  bool WaitIdle(int timeoutMs = 20000)
  {
    // The queue alone is not enough: with an empty queue, a request can still be waiting for its
    // answer while the response timer runs.
    return WaitFor([this] { return Engine().QueueCount() == 0 && !Engine().ResponseTimerRunning(); }, timeoutMs);
  }

  template <class TView>
  TView *Open(TChildWindow kind)
  {
    // OpenView gives nullptr when no window is made, as at the child-window limit. qobject_cast
    // also gives nullptr if the window holds another widget type.
    QMdiSubWindow *window = Form->OpenView(kind);
    return window != nullptr ? qobject_cast<TView *>(window->widget()) : nullptr;
  }

  // Short routes to the parameters and the simulated controller that the fixture's objects own.
  TParameters &Params() { return Objects->Parameters(); }
  TSimController &Sim() { return Objects->Demo()->Controller(); }
};

QTreeWidgetItem *FirstPinOf(TViewPins &view, TConnectionType type)
{
  // Walks every item depth-first, hidden ones too. Entries without a header, such as module and
  // block entries, are skipped. The result is nullptr when the module has no pin of that type.
  for (QTreeWidgetItemIterator it(view.Tree()); *it != nullptr; ++it) {
    const TConnectionHeader *header = TViewPins::HeaderOf(*it);
    if (header != nullptr && header->PinInfo().ConnectionType() == type)
      return *it;
  }
  return nullptr;
}

} // namespace

// Each case selects the first pin of one type and checks which frame class appears, what the frame
// is bound to, and that observers move along with the selection.
TEST_F(ViewsTest, SelectingAPinShowsItsFrameBoundToIt)
{
  MakeProject();
  auto *view = Open<TViewPins>(TChildWindow::PinView);
  ASSERT_NE(view, nullptr);
  TParameters &p = Params();
  // Frame is the exact class name expected. Subject maps the pin's channel to the connection that
  // the frame must show.
  struct TCase {
    TConnectionType Type;
    const char *Frame;
    // The connection the frame shows; none: the pin's header alone.
    std::function<TConnection *(int channel)> Subject;
  };
  // Emergency stop, the supplies and the valves ignore or use the channel as their lambda shows.
  // Relay and ground pins have no connection of their own.
  const TCase cases[] = {
    {ctDigitalInput, "TDigitalInputFrame", [&](int c) { return p.GetDigitalInput(c); }},
    // Input 31, whatever channel the pin names.
    {ctEmergencyStop, "TDigitalInputFrame", [&](int) { return p.EmergencyInput(); }},
    {ctFrequencyInput, "TFrequencyInputFrame", [&](int c) { return p.GetFrequencyInput(c); }},
    {ctPowerSupply, "TPowerSupplyFrame", [&](int) { return p.PowerSupply(); }},
    {ctSensorSupply, "TSensorSupplyFrame", [&](int) { return p.SensorSupply(); }},
    {ctAnalogInput, "TAnalogInputFrame", [&](int c) { return p.GetAnalogInput(c); }},
    {ctPropValve, "TPropValveFrame", [&](int c) { return p.GetPropValve(c); }},
    {ctRelayOutput, "TDefaultConnectionFrame", {}},
    {ctGND, "TDefaultConnectionFrame", {}},
  };
  // Carries the connection of the case before, so that each step can check the view let go of it.
  TConnection *previous = nullptr;
  for (const TCase &c : cases) {
    // A failing case reads, for example, "TPropValveFrame for type N", with N the enum's number.
    SCOPED_TRACE(c.Frame + QStringLiteral(" for type %1").arg(int(c.Type)).toStdString());
    QTreeWidgetItem *item = FirstPinOf(*view, c.Type);
    ASSERT_NE(item, nullptr) << "the controller's module has such a pin";
    TConnectionHeader *header = TViewPins::HeaderOf(item);
    // Changing the current item is what makes the view build and bind the frame on the right.
    view->Tree()->setCurrentItem(item);
    TConnectionFrame *frame = view->CurrentFrame();
    ASSERT_NE(frame, nullptr);
    // className is the most-derived class, so a subclass of the expected frame would not match.
    EXPECT_STREQ(frame->metaObject()->className(), c.Frame);
    EXPECT_TRUE(frame->isVisibleTo(view));
    EXPECT_EQ(view->RightBox()->title(), header->Header());
    // Header-only pins bind the frame to the pin's own header object.
    if (!c.Subject) {
      EXPECT_EQ(frame->Header(), header);
    }
    if (c.Subject) {
      // The channel comes from the pin's info. For an input with channel 3, the expected subject
      // is GetDigitalInput(3).
      TConnection *subject = c.Subject(header->PinInfo().Channel());
      EXPECT_EQ(frame->Subject(), subject);
      EXPECT_EQ(frame->Header(), subject->ConnectionHeader());
      // Both view and frame must observe the connection, so changes reach the tree text and the
      // frame's fields.
      EXPECT_TRUE(subject->HasObserver(view) && subject->HasObserver(frame));
    }
    // Skipped when two cases in a row show the same connection, or when the earlier one had none,
    // because then nothing was left.
    if (previous != nullptr && previous != view->CurrentConnection()) {
      EXPECT_FALSE(previous->HasObserver(view)) << "the view left the pin shown before";
      EXPECT_FALSE(previous->HasObserver(frame));
    }
    previous = view->CurrentConnection();
  }

  // A name typed into the frame is the tree's text at once.
  QTreeWidgetItem *item = FirstPinOf(*view, ctDigitalInput);
  // Back to the first digital input, so that it gets a name and counts as used.
  view->Tree()->setCurrentItem(item);
  QLineEdit *name = view->CurrentFrame()->NameEdit();
  name->setText(QStringLiteral("Door switch"));
  // Return commits the name; the tree label is expected to change at once.
  QTest::keyClick(name, Qt::Key_Return);
  // The tree label is the pin's text followed by " - " and the name.
  EXPECT_TRUE(item->text(0).endsWith(QStringLiteral(" - Door switch"))) << qPrintable(item->text(0));
  EXPECT_TRUE(view->ResetAction()->isEnabled()) << "a used pin can be reset";
  // A rename marks the project unsaved.
  EXPECT_FALSE(Objects->Project().IsSaved());

  // Renamed in the tree itself: the trimmed text is the pin's name.
  ASSERT_TRUE(ShowActive(*Form));
  // In-place editing needs the active window, which ShowActive gave just above.
  view->Tree()->editItem(item);
  // The inline editor is a QLineEdit created inside the tree's viewport.
  auto *editor = view->Tree()->viewport()->findChild<QLineEdit *>();
  ASSERT_NE(editor, nullptr);
  EXPECT_EQ(editor->text(), QStringLiteral("Door switch")) << "the edit starts with the name, not the label";
  // The surrounding spaces must be dropped, so the stored name is "Gate".
  editor->setText(QStringLiteral("  Gate  "));
  QTest::keyClick(editor, Qt::Key_Return);
  // The tree takes the edit on its next turn.
  EXPECT_TRUE(WaitFor([&] { return TViewPins::HeaderOf(item)->Name() == QStringLiteral("Gate"); }));
  EXPECT_TRUE(item->text(0).endsWith(QStringLiteral(" - Gate")));
  EXPECT_EQ(view->CurrentFrame()->NameEdit()->text(), QStringLiteral("Gate"));

  // Reset to unused with "used only": the pin leaves the tree, its block stays.
  view->JustUsedPins()->setChecked(true);
  EXPECT_FALSE(item->isHidden());
  // The reset asks a question first; the queued Yes answers it without a box.
  Answers.Queue << TPromptButton::Yes;
  view->ResetAction()->trigger();
  // After the reset the header is back to its default, so the used-only filter hides it. Its block
  // still has other visible content, so the block stays.
  EXPECT_TRUE(TViewPins::HeaderOf(item)->IsDefault());
  EXPECT_TRUE(item->isHidden());
  EXPECT_FALSE(item->parent()->isHidden());
  EXPECT_FALSE(view->ResetAction()->isEnabled());

  // Module and block entries show no frame.
  view->Tree()->setCurrentItem(item->parent());
  EXPECT_EQ(view->CurrentFrame(), nullptr);
  // Leaving for a non-pin entry must also drop the view's observation of the last pin's
  // connection.
  EXPECT_FALSE(previous != nullptr && previous->HasObserver(view));
}

// Checks the grouping of every channel type, the two filter boxes and how they interlock, and
// which frame each entry opens.
TEST_F(ViewsTest, TheChannelsViewGroupsEveryChannel)
{
  MakeProject();
  // Made with the project.
  ASSERT_EQ(Form->Windows().Windows(TChildWindow::Channels).size(), 1);
  auto *view = qobject_cast<TViewTermChannels *>(Form->Windows().Windows(TChildWindow::Channels).first()->widget());
  ASSERT_NE(view, nullptr);
  TParameters &p = Params();
  // Key is the group's text, Count its number of children, and Channel maps child index i to the
  // connection expected there.
  struct TGroup {
    const char *Key;
    int Count;
    std::function<TConnection *(int)> Channel;
  };
  // The static_cast gives both branches of ?: the type TConnection*, so the lambda's return type
  // is defined.
  const TGroup groups[] = {
    {"Analog Inputs", TParameters::AnalogInputCount, [&](int i) { return p.GetAnalogInput(i); }},
    {"Digital Inputs", TParameters::DigitalInputCount, [&](int i) { return p.GetDigitalInput(i); }},
    {"Frequency Inputs", TParameters::FrequencyInputCount, [&](int i) { return p.GetFrequencyInput(i); }},
    {"Proportional Valves (current outputs)", TParameters::PropValveCount, [&](int i) { return p.GetPropValve(i); }},
    {"Ramps", TParameters::RampCount, [&](int i) { return p.GetRamp(i); }},
    {"more...", 2, [&](int i) { return i == 0 ? static_cast<TConnection *>(p.PowerSupply()) : p.SensorSupply(); }},
  };

  // At start only what the project's pins contain.
  ASSERT_TRUE(view->JustConfig()->isChecked());
  // Child i must be channel i in order. A child is hidden exactly when its channel has no pin
  // header in the project. A group is hidden only when none of its children is shown.
  for (const TGroup &g : groups) {
    QTreeWidgetItem *group = view->GroupItem(QString::fromLatin1(g.Key));
    ASSERT_NE(group, nullptr) << g.Key;
    ASSERT_EQ(group->childCount(), g.Count) << g.Key;
    int shown = 0;
    for (int i = 0; i < g.Count; ++i) {
      QTreeWidgetItem *child = group->child(i);
      EXPECT_EQ(TViewTermChannels::ConnectionOf(child), g.Channel(i)) << g.Key << " " << i;
      EXPECT_EQ(child->isHidden(), g.Channel(i)->ConnectionHeader() == nullptr) << g.Key << " " << i;
      shown += child->isHidden() ? 0 : 1;
    }
    EXPECT_EQ(group->isHidden(), shown == 0) << g.Key;
  }
  // The user parameter group is one entry for the whole page, bound to parameter 0, and is shown
  // under the configuration filter.
  QTreeWidgetItem *user = view->GroupItem(QStringLiteral("User Parameter"));
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(TViewTermChannels::ConnectionOf(user), p.GetUserParameter(0));
  EXPECT_FALSE(user->isHidden());
  // The view is made for a non-developer here, so the developer-only group is absent.
  EXPECT_EQ(view->GroupItem(QStringLiteral("Secret Parameter")), nullptr) << "for the developer only";

  // Both filters off: every channel.
  view->JustConfig()->setChecked(false);
  for (QTreeWidgetItemIterator it(view->Tree()); *it != nullptr; ++it)
    EXPECT_FALSE((*it)->isHidden()) << qPrintable((*it)->text(0));
  // The sixth ramp's label must end in " - Ramp" and have no doubled space where an empty part
  // could leave one.
  const QString ramp = view->GroupItem(QStringLiteral("Ramps"))->child(5)->text(0);
  EXPECT_TRUE(ramp.endsWith(QStringLiteral(" - Ramp"))) << qPrintable(ramp);
  EXPECT_FALSE(ramp.contains(QStringLiteral("  "))) << qPrintable(ramp);

  // "Used only" takes the configuration filter along; nothing is used yet.
  view->JustUsed()->setChecked(true);
  EXPECT_TRUE(view->JustConfig()->isChecked());
  EXPECT_TRUE(view->GroupItem(QStringLiteral("Analog Inputs"))->isHidden());
  // Clearing configuration-only clears used-only as well, keeping the pair consistent.
  view->JustConfig()->setChecked(false);
  EXPECT_FALSE(view->JustUsed()->isChecked());

  // A frequency input shows its own frame; a channel without a pin says so.
  view->Tree()->setCurrentItem(view->ItemOf(p.GetFrequencyInput(0)));
  ASSERT_NE(view->CurrentFrame(), nullptr);
  EXPECT_STREQ(view->CurrentFrame()->metaObject()->className(), "TFrequencyInputFrame");
  // Finds the first analog input with no pin header in this module. Selecting it shows the "not in
  // project" title instead of a pin header.
  TConnection *unconfigured = nullptr;
  for (int i = 0; i < TParameters::AnalogInputCount && unconfigured == nullptr; ++i)
    if (p.GetAnalogInput(i)->ConnectionHeader() == nullptr)
      unconfigured = p.GetAnalogInput(i);
  ASSERT_NE(unconfigured, nullptr);
  view->Tree()->setCurrentItem(view->ItemOf(unconfigured));
  EXPECT_EQ(view->RightBox()->title(), TConnectionFrame::NotInProjectText());
  // Ramps have an editor of their own, next to the inputs and valves.
  const struct {
    TConnection *Connection;
    const char *Frame;
  } editors[] = {{p.GetAnalogInput(0), "TAnalogInputFrame"}, {p.GetPropValve(0), "TPropValveFrame"},
                 {p.GetRamp(TPropValve::RampChannel(0)), "TRampFrame"}};
  for (const auto &e : editors) {
    view->Tree()->setCurrentItem(view->ItemOf(e.Connection));
    ASSERT_NE(view->CurrentFrame(), nullptr) << e.Frame;
    EXPECT_STREQ(view->CurrentFrame()->metaObject()->className(), e.Frame);
    EXPECT_EQ(view->CurrentFrame()->Subject(), e.Connection);
  }
  // The frequency input was selected earlier and replaced since, so the view no longer observes
  // it.
  EXPECT_FALSE(p.GetFrequencyInput(0)->HasObserver(view));
  view->Tree()->setCurrentItem(user);
  EXPECT_STREQ(view->CurrentFrame()->metaObject()->className(), "TUserParameterFrame");
  EXPECT_EQ(view->RightBox()->title(), QStringLiteral("User Parameter"));
  // No row is focused and nothing was changed yet, so there is nothing to reset.
  EXPECT_FALSE(view->ResetAction()->isEnabled());
}

// A value typed into a user parameter row goes to the controller, shows as
// pending until the controller reads it back, and the status bar reminds
// that it is not in the EEPROM until Save to EE.
TEST_F(ViewsTest, EditingAUserParameterShowsPendingThenConfirmedAndTheEEPROMReminder)
{
  MakeProject();
  auto *view = qobject_cast<TViewTermChannels *>(Form->Windows().Windows(TChildWindow::Channels).first()->widget());
  // Focus checks further down need the window to be truly active.
  ASSERT_TRUE(ShowActive(*Form));
  view->Tree()->setCurrentItem(view->GroupItem(QStringLiteral("User Parameter")));
  auto *page = qobject_cast<TUserParameterFrame *>(view->CurrentFrame());
  ASSERT_NE(page, nullptr);
  // Showing the page reads every value; edits made before the last answer
  // would only be kept.
  ASSERT_TRUE(WaitFor([this] { return WaitIdle() && !Params().GetUserParameter(0)->BlockRead(); }));
  // Starting from a saved EEPROM state means the reminder begins hidden and any showing comes from
  // this edit.
  Params().MarkSavedToEEPROM();
  QLabel *reminder = Form->StatusPresenter().EEPROMReminder();
  EXPECT_FALSE(reminder->isVisibleTo(Form.get()));

  TUserParam *row = page->RowOf(5);
  ASSERT_NE(row, nullptr);
  // The simulator word for user parameter 5. The qint16 cast reads it as signed, so a stored
  // 0xFFFF is -1 and the value typed is 9.
  const int address = ParamAddress(ptUserParam, 5);
  const int value = qint16(Sim().word(address)) + 10;
  TQuorSpinEdit *field = row->ValueEdit();
  field->setFocus();
  // Selecting everything first makes the typed digits replace the old number instead of joining
  // it.
  field->selectAll();
  QTest::keyClicks(field, QString::number(value));
  QTest::keyClick(field, Qt::Key_Return);
  // The state right after Return is the first entry, expected to be pending.
  QList<TVerifyState> states{field->VerifyState()};
  EXPECT_TRUE(row->Waiting()) << CommunicationStateName(Engine().State()).toStdString();
  // Each poll appends the state whenever it differs from the last one recorded, and stops once it
  // is no longer pending.
  ASSERT_TRUE(WaitFor([&] {
    if (states.last() != field->VerifyState())
      states << field->VerifyState();
    return field->VerifyState() != TVerifyState::vsPending;
  }));
  // Exactly pending then confirmed: no failure or other state in between.
  EXPECT_EQ(states, (QList<TVerifyState>{TVerifyState::vsPending, TVerifyState::vsConfirmed}));
  // The controller really holds the value, and the field shows the same number.
  EXPECT_EQ(qint16(Sim().word(address)), value);
  EXPECT_EQ(field->IntValue(), value);
  EXPECT_FALSE(row->Waiting());
  EXPECT_TRUE(field->isEnabled());
  // After confirmation the field is enabled and focused again for the next entry.
  EXPECT_TRUE(field->hasFocus()) << "the focus comes back for the next value";
  // A value written to the controller but not yet saved to EEPROM brings up the reminder.
  EXPECT_TRUE(reminder->isVisibleTo(Form.get()));
  EXPECT_EQ(reminder->text(), QStringLiteral("Not saved to EEPROM"));

  // A name is the tool's own and stays with the parameter.
  row->NameEdit()->setFocus();
  // Return commits the name into the parameter object; nothing goes to the controller.
  row->NameEdit()->setText(QStringLiteral("Pump delay"));
  QTest::keyClick(row->NameEdit(), Qt::Key_Return);
  EXPECT_EQ(Params().GetUserParameter(5)->Name(), QStringLiteral("Pump delay"));
  // The view's reset command works on the row that has the focus.
  EXPECT_TRUE(view->ResetAction()->isEnabled());
  // The reset's question is answered Yes from the queue.
  Answers.Queue << TPromptButton::Yes;
  view->ResetAction()->trigger();
  // Resetting restores the default name, here "User Parameter 5", in both the model and the edit.
  EXPECT_EQ(Params().GetUserParameter(5)->Name(), QStringLiteral("User Parameter 5"));
  EXPECT_EQ(row->NameEdit()->text(), QStringLiteral("User Parameter 5"));
  // With the row back to default, the reset command turns off.
  EXPECT_FALSE(view->ResetAction()->isEnabled());

  ASSERT_TRUE(Form->Action(TMainAction::TerminalSaveToEE)->isEnabled());
  // Saving to EEPROM must hide the reminder within 20 s. Warnings are printed if it does not.
  Form->Action(TMainAction::TerminalSaveToEE)->trigger();
  EXPECT_TRUE(WaitFor([&] { return !reminder->isVisibleTo(Form.get()); }, 20000))
    << qPrintable(Answers.Warnings.join(QLatin1Char('\n')));
  // The simulator counts exactly one EEPROM save.
  EXPECT_EQ(Sim().eepromSaves(), 1u);
}

TEST_F(ViewsTest, TheDemoStartMakesAProjectAndShowsItsChannels)
{
  // With the demo start flag set, Build makes the project without the wizard, and the channels
  // view appears on its own.
  DemoProject = true;
  Build();
  ASSERT_TRUE(WaitFor([this] { return !Form->Windows().Windows(TChildWindow::Channels).isEmpty(); }, 10000));
  const TProject &project = Objects->Project();
  // The project's model and boards are those the controller reports.
  EXPECT_EQ(project.ZEMO().Series(), Engine().ZEMOInfo()->Series());
  EXPECT_EQ(project.ZEMO().Extensions(), Engine().ZEMOInfo()->Extensions());
  EXPECT_GT(project.Modules().Count(), 0);
  // The demo project is new and never saved, so it has no file name.
  EXPECT_TRUE(project.Filename().isEmpty());
  auto *view = qobject_cast<TViewTermChannels *>(Form->Windows().Windows(TChildWindow::Channels).first()->widget());
  // The power supply entry is selected at start so that a live value is on show.
  EXPECT_EQ(view->CurrentConnection(), Params().PowerSupply()) << "a live value on show";
  EXPECT_TRUE(Form->Action(TMainAction::ViewPins)->isEnabled());
  EXPECT_FALSE(Form->DesktopAlert() != nullptr && Form->DesktopAlert()->isVisible())
    << "the demo's project is the attached controller's";
  EXPECT_TRUE(Answers.Warnings.isEmpty()) << qPrintable(Answers.Warnings.join(QLatin1Char('\n')));
}

// Checks that a view reopens at its stored geometry, that a second one cascades from it, and the
// child-window limit.
TEST_F(ViewsTest, ViewsOpenWhereTheLastWasLeftAndApartFromEachOther)
{
  MakeProject();
  Form->resize(1200, 900);
  QMdiSubWindow *first = Form->OpenView(TChildWindow::PinView);
  ASSERT_NE(first, nullptr);
  // Closing stores the window's geometry under the view's class name.
  first->setGeometry(QRect(40, 30, 500, 400));
  first->close();
  QMdiSubWindow *second = Form->OpenView(TChildWindow::PinView);
  ASSERT_NE(second, nullptr);
  // A reopened view takes the stored rectangle exactly.
  EXPECT_EQ(second->geometry(), QRect(40, 30, 500, 400));
  EXPECT_EQ(TViewPlacement::Stored(App->Params().FileName(), QStringLiteral("TViewPins")), QRect(40, 30, 500, 400));
  // With one pin view still open, the next one is offset by CascadeStep in both axes. From (40,30)
  // with a step s it lands at (40+s,30+s).
  QMdiSubWindow *third = Form->OpenView(TChildWindow::PinView);
  ASSERT_NE(third, nullptr);
  EXPECT_EQ(third->pos(), second->pos() + QPoint(TViewPlacement::CascadeStep, TViewPlacement::CascadeStep));

  // No more than ten child windows.
  while (Form->MdiArea()->subWindowList().size() < TMainForm::MaxChildWindows)
    ASSERT_NE(Form->OpenView(TChildWindow::Channels), nullptr);
  // With MaxChildWindows already open, no further view of any kind is made.
  EXPECT_EQ(Form->OpenView(TChildWindow::PinView), nullptr);
}

// The controller's own configuration values are for the developer account
// only, at the end of the tree, on their own page.
TEST_F(ViewsTest, TheDeveloperAlsoReachesTheSecretParameters)
{
  Build(false);
  // The view is made directly, outside the main window, once for each account kind.
  for (const bool developer : {false, true}) {
    TViewTermChannels view(Params(), Answers, developer);
    QTreeWidgetItem *last = view.Tree()->topLevelItem(view.Tree()->topLevelItemCount() - 1);
    // Only the developer's tree ends with the secret parameter group.
    EXPECT_EQ(last->text(0) == QStringLiteral("Secret Parameter"), developer);
    if (!developer)
      continue;
    EXPECT_EQ(TViewTermChannels::ConnectionOf(last), Params().GetSecretParameter(0));
    view.Tree()->setCurrentItem(last);
    auto *page = qobject_cast<TSecretParameterFrame *>(view.CurrentFrame());
    ASSERT_NE(page, nullptr);
    // Show-all puts rows 0 to 99 on one page. That compact page hides the name edits.
    page->ShowAll()->setChecked(true);
    EXPECT_EQ(page->RowOf(99)->Subject(), Params().GetSecretParameter(99)) << "all hundred on one page";
    EXPECT_TRUE(page->RowOf(42)->NameEdit()->isHidden()) << "compact: values only";
  }
}

// QStringList comparison is ordered, so each series must offer the seven boards in this exact
// order.
TEST_F(ViewsTest, EveryModelIsOfferedEveryBoardOfTheShippedCatalogue)
{
  Build(false);
  const QStringList boards{"IPWM1", "IPWM2", "POW1", "POW2", "PP_CODE1", "PWM1", "PWM2"};
  for (const char *series : {"ZEMO4", "ZEMO2", "ZEMO16", "ZEMO4/3", "ZEMO4/4"})
    EXPECT_EQ(TNewProjectWizard::ExtensionNames(Objects->Configuration(), QLatin1String(series)), boards) << series;
}

TEST_F(ViewsTest, AZemo44WithTwoBoardsOpensInThePinViewWithAllModules)
{
  // The simulated controller reports this model and these boards, so detection and the manual
  // route can be compared.
  DemoConfig.Series = QStringLiteral("ZEMO4/4");
  DemoConfig.Extensions = QStringLiteral("IPWM2 POW1");
  Build();
  ASSERT_TRUE(WaitConnected());
  // Module names write the model's slash as an underscore.
  const QStringList modules{"ZEMO4_4", "IPWM2", "POW1"};

  // The manual route: the boards as the combination rules allow them.
  TNewProjectWizard wizard(Engine(), Objects->Configuration());
  wizard.show();
  // The manual route leads to the page where model and boards are chosen by hand.
  wizard.ManualItem()->setChecked(true);
  wizard.GoNext();
  ASSERT_EQ(wizard.ActivePage(), TNewProjectWizard::PageManuel);
  wizard.SeriesCombo()->setCurrentText(QStringLiteral("ZEMO4/4"));
  QListWidget *list = wizard.ExtensionsList();
  // value(0) gives nullptr when no item has the name.
  auto item = [list](const char *name) { return list->findItems(QLatin1String(name), Qt::MatchExactly).value(0); };
  // All seven boards are listed, some of them disabled by the combination rules.
  ASSERT_EQ(list->count(), 7);
  ASSERT_TRUE(item("IPWM2")->flags().testFlag(Qt::ItemIsEnabled));
  // Checking IPWM2 must disable PWM1, and checking POW1 must disable IPWM1.
  item("IPWM2")->setCheckState(Qt::Checked);
  EXPECT_FALSE(item("PWM1")->flags().testFlag(Qt::ItemIsEnabled));
  ASSERT_TRUE(item("POW1")->flags().testFlag(Qt::ItemIsEnabled));
  item("POW1")->setCheckState(Qt::Checked);
  EXPECT_FALSE(item("IPWM1")->flags().testFlag(Qt::ItemIsEnabled));
  // The second step takes the choice into the wizard's ZEMO info.
  wizard.GoNext();
  wizard.hide();
  EXPECT_EQ(wizard.ZEMOInfo().Series(), QStringLiteral("ZEMO4/4"));
  // The boards are joined by a space in the order chosen.
  EXPECT_EQ(wizard.ZEMOInfo().Extensions(), QStringLiteral("IPWM2 POW1"));
  // The simulated controller is the same: its detection gives the same project.
  EXPECT_EQ(Engine().ZEMOInfo()->Series(), wizard.ZEMOInfo().Series());
  EXPECT_EQ(Engine().ZEMOInfo()->Extensions(), wizard.ZEMOInfo().Extensions());

  Form->Projects().CreateProject(QStringLiteral("Press"), QString(), wizard.ZEMOInfo());
  ASSERT_TRUE(WaitIdle());
  EXPECT_TRUE(Answers.Warnings.isEmpty()) << qPrintable(Answers.Warnings.join(QLatin1Char('\n')));
  const TProject &project = Objects->Project();
  QStringList names;
  int headers = 0;
  // Sums the headers of all modules, so the tree's pin count can be checked against it.
  for (qsizetype m = 0; m < project.Modules().Count(); ++m) {
    names << project.Modules().Items(m)->Name();
    headers += int(project.Modules().Items(m)->Count());
  }
  EXPECT_EQ(names, modules);

  auto *view = Open<TViewPins>(TChildWindow::PinView);
  ASSERT_NE(view, nullptr);
  QStringList shownModules;
  int shownPins = 0;
  // Module entries carry the module's name at Qt::UserRole + 2. Every entry with a header counts
  // as one pin.
  for (QTreeWidgetItemIterator it(view->Tree()); *it != nullptr; ++it) {
    if (TViewPins::KindOf(*it) == TViewPins::nkModule)
      shownModules << (*it)->data(0, Qt::UserRole + 2).toString();
    if (TViewPins::HeaderOf(*it) != nullptr)
      ++shownPins;
  }
  EXPECT_EQ(shownModules, modules);
  EXPECT_EQ(shownPins, headers);

  // Channels of the boards and the emergency stop find their pins.
  TParameters &p = Params();
  struct TCase {
    TConnection *Connection;
    const char *Module;
  };
  // Channels spread over the main module and both boards, plus the emergency stop, each with the
  // module its pin must lie on.
  const TCase cases[] = {
    {p.GetPropValve(0), "ZEMO4_4"}, {p.GetFrequencyInput(3), "ZEMO4_4"}, {p.GetAnalogInput(43), "ZEMO4_4"},
    {p.EmergencyInput(), "ZEMO4_4"}, {p.GetPropValve(11), "IPWM2"},     {p.GetAnalogInput(3), "IPWM2"},
    {p.GetDigitalInput(23), "POW1"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Module);
    // ConnectionHeader returns a base type; the cast fails to nullptr if it is not a pin header.
    auto *header = dynamic_cast<TConnectionHeader *>(c.Connection->ConnectionHeader());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->PinInfo().Device(), QLatin1String(c.Module));
    // ItemOf also takes a header and finds that pin's entry in the pin tree.
    QTreeWidgetItem *pin = view->ItemOf(header);
    ASSERT_NE(pin, nullptr);
    view->Tree()->setCurrentItem(pin);
    ASSERT_NE(view->CurrentFrame(), nullptr);
    EXPECT_EQ(view->RightBox()->title(), header->Header());
  }
}

TEST_F(ViewsTest, TheLanguageBarSwitchesEveryWindowAtOnceAndIsRemembered)
{
  DemoProject = true;
  Build();
  ASSERT_TRUE(WaitFor([this] { return !Form->Windows().Windows(TChildWindow::Channels).isEmpty(); }, 10000));
  auto *channels = qobject_cast<TViewTermChannels *>(Form->Windows().Windows(TChildWindow::Channels).first()->widget());
  ASSERT_NE(channels, nullptr);
  // The demo start selects the power supply, and each language step below checks that selection
  // against it.
  ASSERT_EQ(channels->CurrentConnection(), Params().PowerSupply());
  TLanguageBar *bar = Form->LanguageBar();
  ASSERT_NE(bar, nullptr);
  QComboBox *box = bar->Selector()->cmbLanguage();
  EXPECT_TRUE(box->isEnabled());
  // The German entry carries an icon beside its name.
  EXPECT_FALSE(box->itemIcon(box->findData(QStringLiteral("de"))).isNull()) << "the flag beside the name";
  // The first menu on the menu bar is taken as the File menu.
  QMenu *fileMenu = Form->menuBar()->actions().value(0)->menu();
  ASSERT_NE(fileMenu, nullptr);

  struct TStep {
    const char *Code;
    const char *FileMenu;
    const char *ChannelsTitle;
    const char *ErrorText;
    const char *PinTitle;
    const char *PinHint;
  };
  // German first, then English, so the second step also checks that switching back takes effect.
  const TStep steps[] = {
    {"de", "&Datei", "Ansicht: Kanäle nach Typ", "In der Anwendung ist ein Fehler aufgetreten.",
     "ZEMO4 - X30.2 Spannungsversorgung", "Anschlussdaten:"},
    {"en", "&File", "View: Channels per Type", "An error occurred in the application.",
     "ZEMO4 - X30.2 Power Supply", "Connection data:"},
  };
  for (const TStep &step : steps) {
    SCOPED_TRACE(step.Code);
    const int index = box->findData(QLatin1String(step.Code));
    ASSERT_GE(index, 0);
    // activated is a user-interaction signal that setCurrentIndex would not emit, so it is emitted
    // here directly.
    emit box->activated(index);
    // The chosen code is stored in the application's parameters.
    EXPECT_EQ(App->Params().Language(QString()), QLatin1String(step.Code));
    EXPECT_EQ(fileMenu->title(), QString::fromUtf8(step.FileMenu));
    EXPECT_EQ(channels->windowTitle(), QString::fromUtf8(step.ChannelsTitle));
    // The crash report text also follows the current language.
    EXPECT_TRUE(TCrashHandler::ComposeReport(QStringLiteral("E"), QStringLiteral("m"))
                  .contains(QString::fromUtf8(step.ErrorText)));
    // The selected pin is shown again in the language: its title, its
    // default name and its hint.
    EXPECT_EQ(channels->CurrentConnection(), Params().PowerSupply());
    EXPECT_EQ(channels->RightBox()->title(), QString::fromUtf8(step.PinTitle));
    ASSERT_NE(channels->CurrentFrame(), nullptr);
    // The frame's default name is the end of the title, such as " Power Supply" after "X30.2".
    EXPECT_TRUE(QString::fromUtf8(step.PinTitle).endsWith(QStringLiteral(" ") + channels->CurrentFrame()->NameEdit()->text()));
    // The frame's hint label is found by its object name.
    auto *hint = channels->CurrentFrame()->findChild<QLabel *>(QStringLiteral("InfoLbl"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->text().contains(QString::fromUtf8(step.PinHint))) << qPrintable(hint->text());
    // The list is named in the language chosen, that language selected.
    EXPECT_EQ(box->currentData().toString(), QLatin1String(step.Code));
  }
}

TEST_F(ViewsTest, EveryModelWithItsBoardsMakesAProjectFromTheSimulatedController)
{
  // Every model and every board, each board in its slot.
  struct TCase {
    const char *Series;
    const char *Extensions;
    QStringList Modules;
  };
  const TCase cases[] = {
    {"ZEMO2", "PWM1 POW2 IPWM1", {"ZEMO2", "PWM1", "POW2", "IPWM1"}},
    {"ZEMO16", "PP_CODE1 PWM2 POW1", {"ZEMO16", "PP_CODE1", "PWM2", "POW1"}},
    {"ZEMO4/3", "IPWM2", {"ZEMO4_3", "IPWM2"}},
    {"ZEMO4", "", {"ZEMO4"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Series) + " " + c.Extensions);
    // Both are rebuilt so that Build in MakeProject starts afresh with the next model and boards.
    Form.reset();
    Objects.reset();
    DemoConfig.Series = QLatin1String(c.Series);
    DemoConfig.Extensions = QLatin1String(c.Extensions);
    MakeProject();
    EXPECT_TRUE(Answers.Warnings.isEmpty()) << qPrintable(Answers.Warnings.join(QLatin1Char('\n')));
    // Cleared so that each case's check sees only its own warnings.
    Answers.Warnings.clear();
    const TProject &project = Objects->Project();
    QStringList modules;
    for (qsizetype m = 0; m < project.Modules().Count(); ++m)
      modules << project.Modules().Items(m)->Name();
    // The modules follow the board slots in the order given to the simulator.
    EXPECT_EQ(modules, c.Modules);
    EXPECT_EQ(project.ZEMO().Series(), QLatin1String(c.Series));
    // The emergency stop of every model finds its pin.
    EXPECT_NE(Params().EmergencyInput()->ConnectionHeader(), nullptr);
  }
}

// "Reset to unused" on a user parameter row, answered in the program's own
// modal question: the box takes the focus from the row, and the reset must
// still reach the row that offered it.
TEST_F(ViewsTest, ResetToUnusedOfAUserParameterWorksThroughARealQuestionBox)
{
  MakeProject();
  auto *view = qobject_cast<TViewTermChannels *>(Form->Windows().Windows(TChildWindow::Channels).first()->widget());
  ASSERT_TRUE(ShowActive(*Form));
  view->Tree()->setCurrentItem(view->GroupItem(QStringLiteral("User Parameter")));
  auto *page = qobject_cast<TUserParameterFrame *>(view->CurrentFrame());
  ASSERT_NE(page, nullptr);
  // A named row 7 is used, which turns the reset command on.
  TUserParam *row = page->RowOf(7);
  row->NameEdit()->setFocus();
  row->NameEdit()->setText(QStringLiteral("Lift delay"));
  QTest::keyClick(row->NameEdit(), Qt::Key_Return);
  ASSERT_EQ(Params().GetUserParameter(7)->Name(), QStringLiteral("Lift delay"));
  ASSERT_TRUE(view->ResetAction()->isEnabled());

  // Prompts now go to real message boxes owned by the main form, instead of the queued answers.
  TGuiPrompts boxes(nullptr, Form.get());
  Answers.Real = &boxes;
  bool answered = false;
  // The question box runs its own event loop, so trigger() does not return until it is answered.
  // The timer fires inside that loop every 20 ms and clicks Yes once a visible modal box is up.
  QTimer yes;
  yes.setInterval(20);
  QObject::connect(&yes, &QTimer::timeout, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (box == nullptr || !box->isVisible())
      return;
    answered = true;
    box->button(QMessageBox::Yes)->click();
  });
  yes.start();
  view->ResetAction()->trigger();
  // The timer and the real prompts are removed before checking, so later prompts go back to the
  // queue.
  yes.stop();
  Answers.Real = nullptr;
  // Proves a real box was shown and answered, not skipped.
  EXPECT_TRUE(answered);
  EXPECT_EQ(Params().GetUserParameter(7)->Name(), QStringLiteral("User Parameter 7"));
  // The row is reset although the box had taken focus from it.
  EXPECT_EQ(row->NameEdit()->text(), QStringLiteral("User Parameter 7"));
}
