/*
 * Checks the connection frames against a parameter set that talks to a fake link and takes its
 * headers from a test source that makes them on demand. Each test binds a frame to a subject from
 * Params and then checks what the frame shows: header fields, lamp, analog field and meters. It
 * also checks that the frame follows only its own subject's changes, what a refresh asks of the
 * link, how header edits are stored, and that a destroyed frame leaves no observers or polling
 * behind. The fixture connects Headers to Params in SetUp and disconnects them in TearDown.
 */
#include "FakeLink.h"
#include "FrameTestSupport.h"
#include "QtPrinters.h"
#include "frames/DefaultConnectionFrame.h"
#include "frames/DigitalInputFrame.h"
#include "frames/DigitalOutputFrame.h"
#include "frames/FrequencyInputFrame.h"
#include "frames/Led.h"
#include "frames/NeedleMeter.h"
#include "frames/SupplyFrames.h"
#include "model/Parameters.h"

#include <QLCDNumber>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

class FramesTest : public ::testing::Test {
protected:
  // Params keeps a pointer to Headers, so TearDown clears it again before the fixture's members
  // are destroyed.
  void SetUp() override { Params.SetConnectionHeaders(&Headers); }
  void TearDown() override { Params.SetConnectionHeaders(nullptr); }

  TFakeLink Link;
  TTestHeaders Headers;
  // This is declared after Link and Headers, so both exist when Params is built with the link's
  // address.
  TParameters Params{{}, &Link};
};

} // namespace

TEST_F(FramesTest, APinOutsideTheProjectShowsEmptyDisabledFields)
{
  // With Missing set, FindConnectionHeader returns null, so the frame gets no header for channel
  // 3.
  Headers.Missing = true;
  TDigitalInputFrame frame;
  frame.SetSubject(Params.GetDigitalInput(3), false);
  EXPECT_EQ(frame.InfoLabel()->text(), QString("Data not included in current project!"));
  EXPECT_FALSE(frame.NameEdit()->isEnabled());
  EXPECT_TRUE(frame.NameEdit()->text().isEmpty());
  EXPECT_FALSE(frame.RemarkEdit()->isEnabled());

  Headers.Missing = false;
  TConnectionHeader *header = Headers.Get(ctDigitalInput, 3);
  header->SetDevice("Pump");
  // The detour to channel 4 and back makes the frame look up channel 3's header again, now that
  // one exists and has a device.
  frame.SetSubject(Params.GetDigitalInput(4), false);
  frame.SetSubject(Params.GetDigitalInput(3), false);
  EXPECT_TRUE(frame.NameEdit()->isEnabled());
  EXPECT_EQ(frame.NameEdit()->text(), header->Name());
  EXPECT_EQ(frame.DeviceEdit()->text(), QString("Pump"));
  EXPECT_EQ(frame.InfoLabel()->text(), header->GetHint());
}

TEST_F(FramesTest, TheLampFollowsTheInputAndTheEmergencyInputLightsWhenOpen)
{
  struct {
    int Channel, Value;
    bool Lit;
  } const cases[] = {{0, 0, false}, {0, 1, true}, {17, 1, true}, {31, 0, true}, {31, 1, false}};
  TDigitalInputFrame frame;
  for (const auto &c : cases) {
    TDigitalInput *input = Params.GetDigitalInput(c.Channel);
    input->SetValue(c.Value != 0);
    frame.SetSubject(input, false);
    EXPECT_EQ(frame.Led()->IsLit(), c.Lit) << c.Channel << " " << c.Value;
    // The same through a received value.
    input->SetValue(c.Value == 0);
    // Flipping the value away and back means the frame sees a real change after SetSubject, not
    // just the first display.
    input->SetValue(c.Value != 0);
    EXPECT_EQ(frame.Led()->IsLit(), c.Lit) << c.Channel << " " << c.Value << " received";
    EXPECT_EQ(frame.RawData()->Value(), c.Value);
  }
}

TEST_F(FramesTest, InputsFrom24OnHaveNoAnalogField)
{
  TDigitalInputFrame frame;
  // The frame must be shown, because isVisible is false for any widget whose window is hidden,
  // whatever the field's own state.
  frame.show();
  Params.PlainDigitalInput(5)->SetAnalogValue(321);
  frame.SetSubject(Params.PlainDigitalInput(5), false);
  EXPECT_TRUE(frame.ComputedData()->isVisible());
  EXPECT_EQ(frame.ComputedData()->Value(), 321);
  frame.SetSubject(Params.PlainDigitalInput(29), false);
  EXPECT_FALSE(frame.ComputedData()->isVisible());
  // For a channel without an analog field, the hidden field is also reset to -1.
  EXPECT_EQ(frame.ComputedData()->Value(), -1);
}

TEST_F(FramesTest, OnlyTheShownChannelsValuesReachTheFrame)
{
  TDigitalInputFrame frame;
  frame.SetSubject(Params.GetDigitalInput(2), false);
  Params.GetDigitalInput(3)->SetAnalogValue(55);
  Params.PowerSupply()->SetUBat100(2400);
  // A frame on channel 2 must ignore channel 3's analog value and the supply voltage, so its field
  // keeps 0.
  EXPECT_EQ(frame.ComputedData()->Value(), 0);
  Params.GetDigitalInput(2)->SetAnalogValue(56);
  EXPECT_EQ(frame.ComputedData()->Value(), 56);
}

TEST_F(FramesTest, TheSpeedMeterGrowsInThousandsAndNeverShrinks)
{
  TFrequencyInputFrame frame;
  TFrequencyInput *input = Params.GetFrequencyInput(1);
  frame.SetSubject(input, false);
  EXPECT_EQ(frame.AnalogMeter()->Maximum(), 1000);
  input->SetRpmValue(2500);
  // With 2500 rpm the maximum rises from 1000 to the next thousand, 3000. The drop to 500 leaves
  // it at 3000.
  EXPECT_EQ(frame.AnalogMeter()->Maximum(), 3000);
  EXPECT_EQ(frame.Rpm()->Value(), 2500);
  input->SetRpmValue(500);
  EXPECT_EQ(frame.AnalogMeter()->Maximum(), 3000);
  EXPECT_EQ(frame.AnalogMeter()->Value(), 500);
  input->SetHertzValue(42);
  EXPECT_EQ(frame.ComputedData()->Value(), 42);
  EXPECT_EQ(frame.Frequency()->intValue(), 42);
  EXPECT_EQ(TFrequencyInputFrame::MeterSize({200, 300}), QSize(190, 181));
  EXPECT_EQ(TFrequencyInputFrame::MeterSize({300, 200}), QSize(200, 190));
}

TEST_F(FramesTest, SuppliesShowVoltsOnFieldAndMeter)
{
  TPowerSupplyFrame power;
  power.SetSubject(Params.PowerSupply(), false);
  Params.PowerSupply()->SetUBat100(2415);
  // UBat100 counts hundredths of a volt, so 2415 shows as 24.15 on both the field and the meter.
  EXPECT_DOUBLE_EQ(power.ComputedData()->Value(), 24.15);
  EXPECT_DOUBLE_EQ(power.Meter()->Value(), 24.15);
  EXPECT_EQ(power.Meter()->Maximum(), 32);

  TSensorSupplyFrame sensor;
  sensor.SetSubject(Params.SensorSupply(), false);
  Params.Dispatch(ParamAddress(ptUPoti, -1), 2006); // quarters of a hundredth
  // 2006 quarters of a hundredth are 501.5 hundredths, which is 5.015 V, and the field shows this
  // as 5.02.
  EXPECT_DOUBLE_EQ(sensor.ComputedData()->Value(), 5.02);
  EXPECT_DOUBLE_EQ(sensor.Meter()->Minimum(), 4.6);
  // A subject of another class releases the frame.
  sensor.SetSubject(Params.PowerSupply(), false);
  EXPECT_EQ(sensor.Subject(), nullptr);
  EXPECT_FALSE(Params.PowerSupply()->HasObserver(&sensor));
}

TEST_F(FramesTest, ARefreshAsksForTheLiveValues)
{
  TFrequencyInputFrame frame;
  frame.SetSubject(Params.GetFrequencyInput(2), false);
  // The list is cleared first, so only the refresh's own requests are compared: hertz and then rpm
  // of channel 2.
  Link.Requests.clear();
  frame.SubjectChanged({});
  EXPECT_EQ(Link.Requests, (QList<TFakeLink::TRequest>{{'R', ParamAddress(ptFreqHertz, 2), {1}},
                                                         {'R', ParamAddress(ptFreqRpm, 2), {1}}}));
}

// Name, device and remark reach the header on Enter and when the field is
// left; the default frame shows a header of its own.
TEST_F(FramesTest, NameDeviceAndRemarkAreStoredOnEnterAndOnLeaving)
{
  QWidget window;
  auto *layout = new QVBoxLayout(&window);
  auto *frame = new TDefaultConnectionFrame;
  auto *output = new TDigitalOutputFrame;
  layout->addWidget(frame);
  layout->addWidget(output);
  TConnectionHeader header(nullptr, ctCAN, 0);
  frame->SetHeader(&header);
  output->SetSubject(Params.GetDigitalOutput(4), false);
  // Focus-out storing only happens in an active window, so the test stops here if the window never
  // becomes active.
  ASSERT_TRUE(ShowActive(window));

  frame->NameEdit()->setFocus();
  frame->NameEdit()->selectAll();
  QTest::keyClicks(frame->NameEdit(), "Bus A");
  EXPECT_NE(header.Name(), QString("Bus A")) << "nothing is stored while typing";
  QTest::keyClick(frame->NameEdit(), Qt::Key_Return);
  EXPECT_EQ(header.Name(), QString("Bus A"));
  EXPECT_FALSE(header.IsDefault());

  frame->DeviceEdit()->setFocus();
  QTest::keyClicks(frame->DeviceEdit(), "Gateway");
  // Moving the focus to the remark field is what stores the device; no Enter was pressed.
  frame->RemarkEdit()->setFocus();
  EXPECT_EQ(header.Device(), QString("Gateway"));
  QTest::keyClicks(frame->RemarkEdit(), "line one");
  // In the remark field Shift+Return adds a line break, and plain Return stores the whole text.
  QTest::keyClick(frame->RemarkEdit(), Qt::Key_Return, Qt::ShiftModifier);
  QTest::keyClicks(frame->RemarkEdit(), "line two");
  QTest::keyClick(frame->RemarkEdit(), Qt::Key_Return);
  EXPECT_EQ(header.Remark(), QString("line one\nline two"));

  // The digital output's frame stores like the others.
  output->DeviceEdit()->setFocus();
  QTest::keyClicks(output->DeviceEdit(), "Lamp");
  QTest::keyClick(output->DeviceEdit(), Qt::Key_Return);
  // The output frame writes into the project header that Headers keeps for ctDigitalOutput 4.
  EXPECT_EQ(Headers.Get(ctDigitalOutput, 4)->Device(), QString("Lamp"));
  EXPECT_EQ(output->ShownChannel(), 4);
  EXPECT_EQ(output->RawData()->Value(), -1);

  // A change of the header made elsewhere shows at once.
  header.SetDevice("Router");
  EXPECT_EQ(frame->DeviceEdit()->text(), QString("Router"));
  // Clearing the subject detaches the frame from the header it showed, so the frame stops
  // observing it.
  frame->SetSubject(nullptr, false);
  EXPECT_EQ(frame->InfoLabel()->text(), QString("Data not included in current project!"));
  EXPECT_FALSE(header.HasObserver(frame));
}

TEST_F(FramesTest, AFrameKeepsItsInputPolledWhileItShowsIt)
{
  const int analog = ParamAddress(ptDigInAna, 5);
  {
    TDigitalInputFrame frame;
    frame.SetSubject(Params.GetDigitalInput(5), false);
    EXPECT_TRUE(Link.Multi.contains(analog));
  }
  // Destroying the frame must remove the analog address from the link's polling and drop its
  // observers on the input and the header.
  EXPECT_FALSE(Link.Multi.contains(analog));
  EXPECT_EQ(Params.GetDigitalInput(5)->ObserverCount(), 0);
  EXPECT_EQ(Headers.Get(ctDigitalInput, 5)->ObserverCount(), 0);
}
