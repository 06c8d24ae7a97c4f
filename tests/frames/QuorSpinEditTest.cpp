/*
 * Drives TQuorSpinEdit on its own. The tests cover key steps within limits, the spin-button step,
 * clamping of set values, typed values beyond the limits on leaving, model values against pending
 * typing, the commit when another window takes the focus, and the verify state shown in colour and
 * tooltip. Each focus test puts the field in a window made active by ShowActive, beside a
 * QLineEdit that can take the focus away.
 */
#include "FrameTestSupport.h"
#include "QtPrinters.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

struct TKeyCase {
  const char *Name;
  double Min, Max, Increment;
  bool ReadOnly;
  double Start;
  Qt::Key Key;
  double Expected;
  // A step upward fires TopClick and one downward fires BottomClick. Changed fires once for each
  // of them.
  int Tops, Bottoms; // clicks fired
};

} // namespace

TEST(QuorSpinEdit, KeysStepAndGoToTheLimits)
{
  // Limits of 0 and 0 mean no limits at all, which is why Home then has no lower limit to jump to.
  // A step that is cut at the limit still counts as a click, while a key at the limit fires
  // nothing.
  const TKeyCase cases[] = {
    {"up adds 1", 0, 100, 10, false, 50, Qt::Key_Up, 51, 1, 0},
    {"down takes 1", 0, 100, 10, false, 50, Qt::Key_Down, 49, 0, 1},
    {"page up steps by the increment", 0, 100, 10, false, 50, Qt::Key_PageUp, 60, 1, 0},
    {"page down steps by the increment", 0, 100, 10, false, 50, Qt::Key_PageDown, 40, 0, 1},
    {"home goes to the lower limit", 0, 100, 10, false, 50, Qt::Key_Home, 0, 0, 1},
    {"end goes to the upper limit", 0, 100, 10, false, 50, Qt::Key_End, 100, 1, 0},
    {"a step is cut to the limit", 0, 100, 10, false, 95, Qt::Key_PageUp, 100, 1, 0},
    {"at the limit nothing changes", 0, 100, 10, false, 100, Qt::Key_Up, 100, 0, 0},
    {"without limits a step may go anywhere", 0, 0, 5, false, 50, Qt::Key_PageDown, 45, 0, 1},
    {"without limits home goes nowhere", 0, 0, 5, false, 50, Qt::Key_Home, 50, 0, 0},
    {"a read-only field does not step", 0, 100, 10, true, 50, Qt::Key_Up, 50, 0, 0},
  };
  for (const TKeyCase &c : cases) {
    TQuorSpinEdit field;
    field.SetLimits(c.Min, c.Max);
    field.SetIncrement(c.Increment);
    field.SetValue(c.Start);
    field.setReadOnly(c.ReadOnly);
    // The spies are made after the setup, so they count only what the key fires.
    QSignalSpy changed(&field, &TQuorSpinEdit::Changed);
    QSignalSpy tops(&field, &TQuorSpinEdit::TopClick);
    QSignalSpy bottoms(&field, &TQuorSpinEdit::BottomClick);
    QTest::keyClick(&field, c.Key);
    EXPECT_EQ(field.Value(), c.Expected) << c.Name;
    EXPECT_EQ(tops.count(), c.Tops) << c.Name;
    EXPECT_EQ(bottoms.count(), c.Bottoms) << c.Name;
    EXPECT_EQ(changed.count(), c.Tops + c.Bottoms) << c.Name;
    // Modified is set exactly when the key moved the value.
    EXPECT_EQ(field.Modified(), c.Tops + c.Bottoms > 0) << c.Name;
  }
}

TEST(QuorSpinEdit, SpinButtonsStepByTheIncrementAndEnterCommits)
{
  TQuorSpinEdit field;
  field.SetIncrement(25);
  field.SetValue(100);
  QSignalSpy tops(&field, &TQuorSpinEdit::TopClick);
  QSignalSpy enter(&field, &TQuorSpinEdit::EnterKey);
  // Unlike Key_Up, which adds 1, the spin button steps by the increment: 100 becomes 125.
  field.stepUp();
  EXPECT_EQ(field.Value(), 125);
  EXPECT_EQ(tops.count(), 1);
  QTest::keyClick(&field, Qt::Key_Return);
  EXPECT_EQ(enter.count(), 1);
}

TEST(QuorSpinEdit, ValuesPutInAreCutToTheLimits)
{
  TQuorSpinEdit field;
  field.SetLimits(-10, 10);
  // SetValue cuts to the limits instead of refusing: 25 becomes 10 and -25 becomes -10.
  field.SetValue(25);
  EXPECT_EQ(field.Value(), 10);
  field.SetValue(-25);
  EXPECT_EQ(field.Value(), -10);
  EXPECT_EQ(TQuorSpinEdit::LimitText(4.6, 5.4), QString("Value must be between 4.6 and 5.4"));
}

// Leaving a field with a typed value beyond its limits: refused (the focus
// stays, the reason is shown) or, for fields that cut, cut.
TEST(QuorSpinEdit, ATypedValueBeyondTheLimitsIsRefusedOrCutOnLeaving)
{
  // Each mode gets a fresh window and field, so the first pass leaves no focus or typed state
  // behind.
  for (const bool cuts : {false, true}) {
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *field = new TQuorSpinEdit;
    auto *other = new QLineEdit;
    layout->addWidget(field);
    layout->addWidget(other);
    field->SetLimits(0, 100);
    field->SetCutsToLimits(cuts);
    ASSERT_TRUE(ShowActive(window));
    QSignalSpy left(field, &TQuorSpinEdit::Left);
    field->setFocus();
    // setFocus on a shown window can take effect only after events are processed, hence the wait.
    ASSERT_TRUE(WaitUntil([&] { return field->hasFocus(); }));
    field->selectAll();
    QTest::keyClicks(field, "250");
    // Taking the focus away is what triggers the limit check on the typed 250.
    other->setFocus();
    if (cuts) {
      EXPECT_EQ(field->Value(), 100);
      EXPECT_EQ(left.count(), 1);
      EXPECT_TRUE(field->Refusal().isEmpty());
    } else {
      EXPECT_TRUE(WaitUntil([&] { return field->hasFocus(); })) << "the focus goes back";
      EXPECT_EQ(field->Refusal(), QString("Value must be between 0 and 100"));
      EXPECT_EQ(left.count(), 0);
      // A refused value stays in the field as typed, so the user can correct it.
      EXPECT_EQ(field->text(), QString("250"));
    }
  }
}

TEST(QuorSpinEdit, ValuesFromTheModelNeverOverwriteTyping)
{
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *field = new TQuorSpinEdit;
  auto *other = new QLineEdit;
  layout->addWidget(field);
  layout->addWidget(other);
  ASSERT_TRUE(ShowActive(window));

  field->TakeValue(7, false);
  EXPECT_EQ(field->Value(), 7);
  field->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return field->hasFocus(); }));
  field->selectAll();
  QTest::keyClicks(field, "12");
  // While typed text is pending, a model value leaves the text alone. Passing true also disables
  // the field.
  field->TakeValue(8, true);
  EXPECT_EQ(field->text(), QString("12"));
  EXPECT_FALSE(field->isEnabled()) << "online editing is blocked";
  // Passing false enables the field again.
  field->TakeValue(8, false);
  EXPECT_TRUE(field->isEnabled());
  // Committed typing no longer counts as typing.
  field->SetModified(false);
  field->TakeValue(9, false);
  // Once Modified is cleared, the next model value is shown.
  EXPECT_EQ(field->Value(), 9);
}

TEST(QuorSpinEdit, TheFocusTimerCommitsWhenTheUserGoesToAnotherWindow)
{
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *field = new TQuorSpinEdit;
  layout->addWidget(field);
  // A second top-level window, used only to take the activation away from the first.
  QWidget elsewhere;
  ASSERT_TRUE(ShowActive(window));
  field->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return field->hasFocus(); }));
  QSignalSpy enter(field, &TQuorSpinEdit::EnterKey);
  QTest::keyClicks(field, "3");
  ASSERT_TRUE(ShowActive(elsewhere));
  // The commit is timer driven, so the test waits for exactly one EnterKey.
  EXPECT_TRUE(WaitUntil([&] { return enter.count() == 1; }));
  // The field never lost its place as its window's focus.
  EXPECT_EQ(window.focusWidget(), field);
}

TEST(QuorSpinEdit, TheStateOfTheLastChangeShowsInColourAndTooltip)
{
  TQuorSpinEdit field;
  const QColor plain = field.palette().color(QPalette::Base);
  field.SetVerified({TVerifyState::vsDiffers, 20, 15});
  EXPECT_EQ(field.VerifyState(), TVerifyState::vsDiffers);
  // The tooltip must name both numbers given with vsDiffers, and the base colour must change.
  EXPECT_TRUE(field.toolTip().contains("20") && field.toolTip().contains("15")) << field.toolTip().toStdString();
  EXPECT_NE(field.palette().color(QPalette::Base), plain);
  // An empty verify state clears the tooltip and restores the field's original base colour.
  field.SetVerified({});
  EXPECT_TRUE(field.toolTip().isEmpty());
  EXPECT_EQ(field.palette().color(QPalette::Base), plain);
}
