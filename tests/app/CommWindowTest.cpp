// The communication window in demo mode: the service panel's requests reach
// the simulated controller, its debug log keeps its limit, and hiding it
// while the menu is up leaves the menu.

#include "MainWindowSupport.h"
#include "app/comm/CommWindow.h"
#include "app/comm/DialDialog.h"
#include "ScriptedPrompts.h"
#include "platform/AppParams.h"

#include <QTemporaryDir>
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

namespace {

// The dial dialog offers the numbers dialled before and shows why a call
// could not be made in its status line.
TEST(DialDialogTest, OffersRememberedNumbersAndShowsWhyACallFailed)
{
  QTemporaryDir dir;
  TAppParams params(dir.filePath("dial.ini"));
  params.AppendLastDialed("0815");
  params.SetDialNumber("0049");
  TCommunication engine(TLinkSettings::From(params));

  TDialDialog dialog(engine, params);
  dialog.Prepare();
  EXPECT_EQ(dialog.ListedNumbers(), (QStringList{"0049", "0815"}));
  EXPECT_EQ(dialog.Number(), "0049");

  dialog.SetNumber("555 1234");
  dialog.Dial();
  EXPECT_EQ(dialog.StatusText(), "Dialing 555 1234");
  EXPECT_EQ(params.LastDialedCount(), 2);
  EXPECT_EQ(params.DialNumber(), "555 1234");
  // The port is closed: no modem to dial with.
  ASSERT_TRUE(WaitUntil([&] { return !dialog.Dialling(); }, 5000));
  EXPECT_EQ(dialog.StatusText(), "Device not selected");
}

} // namespace
