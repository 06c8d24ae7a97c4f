// A frame on a parameter set that talks to the simulated controller over the
// in-memory line: what the user types reaches the controller, and the field
// shows what became of it.
#include "FrameTestSupport.h"
#include "QtPrinters.h"
#include "ScriptedPrompts.h"
#include "comm/Communication.h"
#include "comm/LinkSession.h"
#include "comm/MemoryPort.h"
#include "platform/AppParams.h"
#include "sim/SimController.h"
#include "sim/SimLine.h"

#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

class FrameLinkTest : public ::testing::Test {
protected:
  static constexpr int Channel = 3;

  void SetUp() override
  {
    Settings = std::make_unique<TAppParams>(Dir.filePath("test.ini"));
    Settings->SetCOMPortName("memory");
    TSimConfig config;
    config.LivePeriodMs = 0;
    Line = std::make_unique<TSimLine>(config);
    Sim = &Line->Controller();
    Session = std::make_unique<TLinkSession>(*Settings, Prompts, TLinkTimings().Scaled(0.05));
    Line->Attach(Session->Engine(), Settings->COMPortName());
    Params = &Session->UseParameters({});
    Params->SetConnectionHeaders(&Headers);
    ASSERT_TRUE(Session->Engine().OpenPort(true));
    // Queued after the controller's own reception of the same bytes.
    ASSERT_NE(Line->Port(), nullptr);
    QObject::connect(Line->Port(), &TMemoryPort::WrittenToPeer, Line.get(), [this] {
      if (AfterReceive)
        AfterReceive();
    }, Qt::QueuedConnection);
    ASSERT_TRUE(WaitUntil([this] { return Idle(); }));
  }

  void TearDown() override
  {
    Frame.reset();
    Params->SetConnectionHeaders(nullptr);
    Session.reset();
  }

  bool Idle()
  {
    TCommunication &e = Session->Engine();
    return e.State() == csCommunication && e.QueueCount() == 0 && !e.ResponseTimerRunning();
  }

  // The frame shows analog input 3, whose settings came from the controller.
  void ShowFrame()
  {
    Input = Params->GetAnalogInput(Channel);
    Input->ReadAll();
    ASSERT_TRUE(WaitUntil([this] { return Idle() && !Input->BlockRead(); }));
    Frame = std::make_unique<TFilterFrame>();
    Frame->SetLink(&Session->Engine());
    Frame->SetSubject(Input, false);
    ASSERT_TRUE(ShowActive(*Frame));
    ASSERT_EQ(Frame->Filter->IntValue(), Sim->word(FilterAddress));
  }

  // Types the value into the filter field and presses Enter; gives every
  // state the field showed until the line is quiet again.
  QList<TVerifyState> TypeFilter(int value)
  {
    QList<TVerifyState> states;
    auto *field = Frame->Filter;
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, QString::number(value));
    QTest::keyClick(field, Qt::Key_Return);
    states << field->VerifyState();
    WaitUntil([&] {
      if (states.last() != field->VerifyState())
        states << field->VerifyState();
      return Idle() && field->VerifyState() != TVerifyState::vsPending;
    });
    return states;
  }

  const int FilterAddress = ParamAddress(ptAnaExp, Channel);
  QTemporaryDir Dir;
  std::unique_ptr<TAppParams> Settings;
  TScriptedPrompts Prompts;
  std::unique_ptr<TSimLine> Line;
  TSimController *Sim = nullptr;
  std::unique_ptr<TLinkSession> Session;
  TParameters *Params = nullptr;
  TTestHeaders Headers;
  TAnalogInput *Input = nullptr;
  std::unique_ptr<TFilterFrame> Frame;
  std::function<void()> AfterReceive;
};

} // namespace

TEST_F(FrameLinkTest, ATypedValueReachesTheControllerAndIsConfirmed)
{
  ShowFrame();
  const int value = Sim->word(FilterAddress) + 3;
  Params->MarkSavedToEEPROM();
  EXPECT_EQ(TypeFilter(value), (QList<TVerifyState>{TVerifyState::vsPending, TVerifyState::vsConfirmed}));
  EXPECT_EQ(Sim->word(FilterAddress), value);
  EXPECT_EQ(Input->Filter(), value);
  EXPECT_EQ(Frame->Filter->IntValue(), value);
  EXPECT_TRUE(Params->UnsavedToEEPROM());
  EXPECT_TRUE(Frame->Filter->toolTip().contains(QString::number(value)));
}

// A controller that keeps another value than the one written (here: one that
// never takes more than 5).
TEST_F(FrameLinkTest, AControllerThatHoldsAnotherValueShowsAsDiffering)
{
  ShowFrame();
  AfterReceive = [this] {
    if (Sim->word(FilterAddress) > 5)
      Sim->setWord(FilterAddress, 5);
  };
  EXPECT_EQ(TypeFilter(9), (QList<TVerifyState>{TVerifyState::vsPending, TVerifyState::vsDiffers}));
  EXPECT_EQ(Input->Verified(ptAnaExp), (TVerifiedValue{TVerifyState::vsDiffers, 9, 5}));
  EXPECT_EQ(Input->Filter(), 5);
  // The answer is not written back; the field keeps showing both.
  EXPECT_EQ(Sim->word(FilterAddress), 5);
  EXPECT_TRUE(Frame->Filter->toolTip().contains("9") && Frame->Filter->toolTip().contains("5"));
  EXPECT_EQ(Frame->Filter->IntValue(), 5) << "the committed field shows what the controller holds";
}

TEST_F(FrameLinkTest, AValueTypedOfflineIsKeptAndMarked)
{
  ShowFrame();
  const int before = Sim->word(FilterAddress);
  Session->Engine().OpenPort(false);
  ASSERT_TRUE(WaitUntil([this] { return Session->Engine().IsOffline(); }));
  Frame->Filter->selectAll();
  QTest::keyClicks(Frame->Filter, QString::number(before + 1));
  QTest::keyClick(Frame->Filter, Qt::Key_Return);
  EXPECT_EQ(Frame->Filter->VerifyState(), TVerifyState::vsOffline);
  EXPECT_EQ(Sim->word(FilterAddress), before);
}
