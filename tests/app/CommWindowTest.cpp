// The communication window in demo mode: the service panel's requests reach
// the simulated controller, its debug log keeps its limit, and hiding it
// while the menu is up leaves the menu.

#include "MainWindowSupport.h"
#include "app/comm/CommWindow.h"
#include "app/main/DemoLine.h"
#include "sim/SimController.h"

namespace {

class CommWindowTest : public MainWindowFixture {};

TEST_F(CommWindowTest, ServicePanelReadsAndWritesThroughTheLink)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  Form->Action(TMainAction::TerminalOpenControl)->trigger();
  TCommWindow *window = Form->CommWindow();
  ASSERT_TRUE(window->isVisible());

  window->ChooseKind("AnaTyp");
  EXPECT_EQ(window->Idx(), 1120);
  window->SetValuesText("3");
  window->Write();
  EXPECT_TRUE(window->ResultText().startsWith("<-- write ")) << window->ResultText().toStdString();
  ASSERT_TRUE(WaitFor([this] { return Objects->Demo()->Controller().word(1120) == 3; }));

  // An empty count reads one word.
  window->SetValuesText("");
  window->Read();
  EXPECT_TRUE(window->ResultText().endsWith(":  1 values")) << window->ResultText().toStdString();
  ASSERT_TRUE(WaitFor([window] { return window->CountersText().contains("last answer after"); }));
}

TEST_F(CommWindowTest, TheDebugLogStartsOverAtItsLimit)
{
  Build(false);
  TCommWindow *window = Form->CommWindow();
  window->SetDebugLogging(true);
  for (int i = 0; i < TCommWindow::DebugLineLimit; ++i)
    window->AddDebugLine(QStringLiteral("line %1").arg(i));
  EXPECT_EQ(window->DebugText().count('\n') + 1, TCommWindow::DebugLineLimit);
  window->AddDebugLine("one more");
  EXPECT_EQ(window->DebugText(), "CLEAR 6000\none more");
}

TEST_F(CommWindowTest, HidingLeavesTheControllersMenu)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  TCommWindow *window = Form->CommWindow();
  window->show();
  Engine().Login();
  ASSERT_TRUE(WaitFor([this] { return Engine().State() == csTerminal; }));
  Objects->Demo()->Port()->ClearWritten();
  window->hide();
  // The logout keys leave at once, not when the menu's time-out would end it.
  EXPECT_TRUE(Objects->Demo()->Port()->Written().contains(QByteArray(4, 0x7F)));
}

} // namespace
