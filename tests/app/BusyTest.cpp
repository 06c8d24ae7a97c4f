/*
 * Tests the busy window and the prompts built on it. Starting the busy window shows it centred
 * over the main window, disables that window and sets a wait cursor; hiding restores the window's
 * earlier enabled state and removes the cursor, even when the main window is already deleted. The
 * prompts tests answer a real modal question box from a zero-delay timer and check that pressed
 * buttons and Escape become the expected answers, and that the busy calls reach the busy window.
 */
#include "QtPrinters.h"

#include "app/Busy.h"
#include "app/GuiPrompts.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

bool WaitCursorShown()
{
  // overrideCursor is null when no override is set, so it is checked before its shape is read.
  return QApplication::overrideCursor() != nullptr && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
}

} // namespace

TEST(Busy, ShowingDisablesTheMainWindowAndHidingEnablesIt)
{
  QMainWindow main;
  main.resize(800, 600);
  main.show();
  TBusy busy(QPixmap(), &main);
  // The window and its progress bar are expected at fixed sizes.
  EXPECT_EQ(busy.size(), QSize(429, 78));
  EXPECT_EQ(busy.ActionPrB()->size(), QSize(425, 17));
  EXPECT_TRUE(busy.windowFlags().testFlag(Qt::FramelessWindowHint));

  busy.Start(QStringLiteral("Reading parameters"), 10, 50);
  EXPECT_TRUE(busy.isVisible());
  EXPECT_FALSE(main.isEnabled());
  EXPECT_TRUE(WaitCursorShown());
  EXPECT_EQ(busy.ActionLbl()->text(), QStringLiteral("Reading parameters"));
  EXPECT_EQ(busy.ActionPrB()->minimum(), 10);
  EXPECT_EQ(busy.ActionPrB()->maximum(), 50);
  EXPECT_EQ(busy.ActionPrB()->value(), 10);
  // Centred on the main window's frame, not on its client area.
  EXPECT_EQ(busy.geometry().center(), main.frameGeometry().center());

  busy.SetPosition(37);
  EXPECT_EQ(busy.ActionPrB()->value(), 37);
  // A second start while shown changes text and range only.
  busy.Start(QStringLiteral("Writing parameters"), 0, 5);
  EXPECT_FALSE(main.isEnabled());

  busy.hide();
  EXPECT_TRUE(main.isEnabled());
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(Busy, AMainWindowDisabledBeforeStaysDisabled)
{
  QMainWindow main;
  // The busy window restores what it found: a window disabled before the start stays disabled
  // after the hide.
  main.setEnabled(false);
  TBusy busy(QPixmap(), &main);
  busy.Start(QStringLiteral("x"), 0, 1);
  busy.hide();
  EXPECT_FALSE(main.isEnabled());
}

TEST(Busy, WithoutMainWindowOnlyTheCursorChanges)
{
  TBusy busy;
  busy.Start(QStringLiteral("Connecting"), 0, 3);
  EXPECT_TRUE(busy.isVisible());
  EXPECT_TRUE(WaitCursorShown());
  busy.hide();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // A main window that is gone by the time the window hides is no problem.
  auto *main = new QMainWindow;
  busy.SetMainWindow(main);
  busy.Start(QStringLiteral("Connecting"), 0, 3);
  // The main window is deleted while the busy window is shown; hiding afterwards must still remove
  // the cursor.
  delete main;
  busy.hide();
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST(GuiPrompts, QuestionsAnswerWithTheButtonPressed)
{
  QMainWindow main;
  TBusy busy(QPixmap(), &main);
  TGuiPrompts prompts(&busy, &main);
  const QList<TPromptButton> yesNoCancel{TPromptButton::Yes, TPromptButton::No, TPromptButton::Cancel};
  const struct {
    const char *Name;
    QList<TPromptButton> Buttons;
    // NoButton marks Escape, sent through reject below.
    QMessageBox::StandardButton Press;  // NoButton: Escape
    TPromptButton Expected;
  } cases[] = {
    {"No pressed", yesNoCancel, QMessageBox::No, TPromptButton::No},
    {"Yes pressed", yesNoCancel, QMessageBox::Yes, TPromptButton::Yes},
    {"Escape", yesNoCancel, QMessageBox::NoButton, TPromptButton::Cancel},
    {"Escape without Cancel", {TPromptButton::Yes, TPromptButton::No}, QMessageBox::NoButton, TPromptButton::No},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QString seenText;
    // Question blocks in the box's own event loop, so this zero-delay timer fires only once that
    // loop runs and the box is the active modal widget.
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seenText = box->text();
      // Yes is the default button in every case, whatever buttons are offered.
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::Yes));
      if (c.Press == QMessageBox::NoButton)
        box->reject();
      else
        box->button(c.Press)->click();
    });
    // Escape maps to Cancel when it is offered and to No when it is not.
    EXPECT_EQ(prompts.Question(QStringLiteral("Projectfile not saved. Save now?"), c.Buttons), c.Expected);
    EXPECT_EQ(seenText, QStringLiteral("Projectfile not saved. Save now?"));
  }

  // The busy calls of the prompts drive the same busy window and disable the main window like
  // TBusy::Start.
  prompts.BusyStart(QStringLiteral("Upload"), 0, 9);
  prompts.BusyStep(4);
  EXPECT_TRUE(busy.isVisible());
  EXPECT_EQ(busy.ActionPrB()->value(), 4);
  EXPECT_FALSE(main.isEnabled());
  prompts.BusyHide();
  EXPECT_FALSE(busy.isVisible());
  EXPECT_TRUE(main.isEnabled());
}
