// The communication window in demo mode: the service panel's requests reach
// the simulated controller, its debug log keeps its limit, and hiding it
// while the menu is up leaves the menu.

#include "MainWindowSupport.h"
#include "app/comm/CalcField.h"
#include "app/comm/CommWindow.h"
#include "TerminalWidget.h"
#include "app/comm/DialDialog.h"
#include "ScriptedPrompts.h"
#include "platform/AppParams.h"

#include <QCheckBox>
#include <QFile>
#include <QTemporaryDir>
#include "app/main/DemoLine.h"
#include "sim/SimController.h"
#include "TerminalSoak.h"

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

TEST_F(CommWindowTest, TheDebugPanelLeavesTheTerminalItsRows)
{
  Build(false);
  TCommWindow *window = Form->CommWindow();
  window->show();
  QCoreApplication::processEvents();
  const int rowsHeight = window->Terminal()->sizeHint().height();
  ASSERT_GE(window->Terminal()->height(), rowsHeight);
  window->SetDebugShown(true);
  QCoreApplication::processEvents();
  EXPECT_GE(window->Terminal()->height(), rowsHeight) << "all 25 rows stay visible";
  EXPECT_GT(window->height(), rowsHeight) << "the window grows instead";
  window->SetDebugShown(false);
  QCoreApplication::processEvents();
  EXPECT_GE(window->Terminal()->height(), rowsHeight);
}

TEST_F(CommWindowTest, WorkOfflineFollowsAndDrivesTheLink)
{
  Build();
  ASSERT_TRUE(WaitConnected());
  TCommWindow *window = Form->CommWindow();
  auto *box = window->findChild<QCheckBox *>("OnlineCkb");
  ASSERT_TRUE(box);
  EXPECT_EQ(box->text(), "Work off&line");
  EXPECT_FALSE(box->isChecked());
  box->click();
  EXPECT_TRUE(Engine().WorkOffline());
  EXPECT_TRUE(Form->Action(TMainAction::WorkOffline)->isChecked());
  // The main window's command is mirrored too.
  Form->Action(TMainAction::WorkOffline)->trigger();
  EXPECT_FALSE(Engine().WorkOffline());
  EXPECT_FALSE(box->isChecked());
}

TEST_F(CommWindowTest, ALanguageChangeIsNotedInThePortLog)
{
  Build(false);
  TCommWindow *window = Form->CommWindow();
  Engine().Log().SetFolder(Dir.path());
  Engine().Log().EnablePortTrace(true);
  QEvent change(QEvent::LanguageChange);
  QCoreApplication::sendEvent(window, &change);
  QFile trace(Engine().Log().PortTracePath());
  ASSERT_TRUE(trace.open(QIODevice::ReadOnly));
  EXPECT_TRUE(trace.readAll().contains("--- LanguageChange"));
}

} // namespace

namespace {

TEST(CalcField, WorksOutWhatIsTypedAndShowsTwoDecimalsAtMost)
{
  const struct {
    const char *typed;
    const char *shown;
  } cases[] = {
      {"10/3", "3.33"}, {"2*1.5", "3"}, {"(1+2)*-4", "-12"}, {"0,25 + 0.5", "0.75"},
      {"7", "7"}, {"1/0", "1/0"}, {"2+", "2+"}, {"abc", "abc"}, {"1.2.3", "1.2.3"},
  };
  for (const auto &c : cases) {
    TCalcField field;
    field.setText(c.typed);
    field.Evaluate();
    EXPECT_EQ(field.text(), QString::fromLatin1(c.shown)) << c.typed;
  }
}

// A noisy line for a while (ZEMO_SOAK_SECONDS, a minute by hand), keys typed
// and the terminal shrunk to one row and back, with the debug panel shown and
// hidden, meanwhile: the window lives on and still works.
TEST_F(CommWindowTest, SurvivesANoisyLineWhileTypedAtAndResized)
{
  DemoConfig.NoiseBytesPerSecond = 3000;
  DemoConfig.Seed = 32;
  Build();
  Form->Action(TMainAction::TerminalOpenControl)->trigger();
  TCommWindow *window = Form->CommWindow();
  ASSERT_TRUE(window->isVisible());
  TTerminalWidget &terminal = *window->Terminal();
  const int rows = terminal.rows();
  const QSize size = window->size();
  // The debug panel takes its place above the terminal while it is small.
  const qint64 received = SoakTerminal(terminal, 12, [&](bool full) {
    window->SetDebugShown(!full);
    window->resize(size.width(), full ? size.height() : 1);
  });

  EXPECT_GT(Objects->Demo()->Controller().noiseBytesSent(), 1000u);
  EXPECT_GT(received, 1000) << "the noise reached the terminal";
  EXPECT_TRUE(window->isVisible());
  EXPECT_GE(terminal.cursorRow(), 0);
  EXPECT_LT(terminal.cursorRow(), rows);
  terminal.feed("\x1b[2J\x1b[Hstill here");
  EXPECT_TRUE(terminal.rowText(0).startsWith(QStringLiteral("still here")));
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
  // The port is closed: no modem to dial with.
  ASSERT_TRUE(WaitUntil([&] { return !dialog.Dialling(); }, 5000));
  EXPECT_EQ(dialog.StatusText(), "Device not selected");
  // A refused call leaves the remembered numbers as they were.
  EXPECT_EQ(params.LastDialedCount(), 1);
  EXPECT_EQ(params.DialNumber(), "0049");
}

} // namespace
