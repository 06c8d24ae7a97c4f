// The analog input, valve and ramp editors on a parameter set whose link
// only records requests: what they show and hide, the characteristic curve,
// the dither fields, teach-in and the twin-coil rules.
#include "FakeLink.h"
#include "FrameTestSupport.h"
#include "QtPrinters.h"
#include "frames/AnalogInputFrame.h"
#include "frames/PropValveFrame.h"
#include "frames/RampFrame.h"
#include "frames/RampRegisterFrame.h"
#include "model/Parameters.h"
#include "model/SettingLimits.h"
#include "project/CopySettings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

namespace {

// Each test gets a new parameter set whose link is a TFakeLink that only records requests, so a
// test can check what would have been read or written by looking at Link.Requests.
class AnalogValveFramesTest : public ::testing::Test {
protected:
  // Analog input 5 is the channel under test; its bit in a per-channel error word is 1 << 5 = 32.
  static constexpr int Channel = 5;

  // Headers is attached before any frame binds, so unit, type, device and name lookups go to this
  // fixture's headers; TearDown detaches it again so the parameter set keeps no pointer to it once
  // the test ends.
  void SetUp() override { Params.SetConnectionHeaders(&Headers); }
  void TearDown() override { Params.SetConnectionHeaders(nullptr); }

  // Analog input 5 holds the settings, as a block read leaves them.
  TAnalogInput *Input(int type, const std::array<int, 11> &values)
  {
    // The type is dispatched before the values. values[i] lands on PresetOrder()[i], so an array
    // passed in must follow that order, as the comment on Joystick lists it.
    TAnalogInput *input = Params.GetAnalogInput(Channel);
    Params.Dispatch(ParamAddress(ptAnaTyp, Channel), type);
    for (std::size_t i = 0; i < values.size(); ++i)
      Params.Dispatch(ParamAddress(TAnalogInput::PresetOrder()[i], Channel), values[i]);
    return input;
  }

  // Feeds one live raw reading of channel 5 as if it came from the controller; the tests use -1
  // for a reading that is no signal.
  void Raw(int value) { Params.Dispatch(ParamAddress(ptAnaRaw, Channel), value); }

  TFakeLink Link;
  TTestHeaders Headers;
  // Declared after Link and Headers, so both exist when the parameter set is built with the link's
  // address.
  TParameters Params{{}, &Link};
};

// ErrorTop, MaxPos, MinPos, MinNeg, MaxNeg, ErrorBottom, ScaleMaxPos,
// ScaleMinPos, ScaleMinNeg, ScaleMaxNeg, Filter.
const std::array<int, 11> Joystick = {850, 750, 547, 453, 250, 100, 1000, 0, 0, -1000, 3};

} // namespace

// A frame that is already shown is switched between input types only through dispatched values,
// the way a controller read would change them.
TEST_F(AnalogValveFramesTest, UnipolarTypesHideTheNegativeBranchAndAnAngleKeepsTheRampsChoice)
{
  TAnalogInputFrame frame;
  frame.SetLink(&Link);
  frame.SetSubject(Input(TAnalogInputFrame::itCurrentLoop, Joystick), false);
  frame.show();
  // FrameNegative is whether the frame's negative-branch widgets show; RampNegative is whether the
  // ramp panel's negative part shows. Angle shows the frame's negative branch but keeps the ramp
  // panel's earlier choice: false after current loop, true after joystick.
  struct {
    int Type;
    bool FrameNegative;
    bool RampNegative;
  } const steps[] = {
    {TAnalogInputFrame::itCurrentLoop, false, false}, {TAnalogInputFrame::itAngle, true, false},
    {TAnalogInputFrame::itJoystick, true, true},      {TAnalogInputFrame::itAngle, true, true},
    {TAnalogInputFrame::itPotentiometer, false, false},
  };
  // The steps run in order on one frame, since the angle rows expect different ramp results
  // depending on the type before them.
  for (const auto &step : steps) {
    Params.Dispatch(ParamAddress(ptAnaTyp, Channel), step.Type);
    EXPECT_EQ(frame.TypeBox()->currentIndex(), step.Type);
    for (QWidget *w : frame.NegativeControls())
      EXPECT_EQ(w->isVisible(), step.FrameNegative) << step.Type << " " << w->objectName().toStdString();
    EXPECT_EQ(frame.Field(ptAnaMxn)->isVisible(), step.FrameNegative) << step.Type;
    EXPECT_EQ(frame.TeachButton(ptAnaMnn)->isVisible(), step.FrameNegative) << step.Type;
    EXPECT_EQ(frame.RampPanel()->NegativeVisible(), step.RampNegative) << step.Type;
    // isVisibleTo the panel checks the field relative to the panel, so the result does not depend
    // on whether the panel itself is shown.
    EXPECT_EQ(frame.RampPanel()->Field(ptAnaRampNd2)->isVisibleTo(frame.RampPanel()), step.RampNegative);
  }
  // Showing what the controller holds writes nothing back.
  EXPECT_TRUE(std::none_of(Link.Requests.cbegin(), Link.Requests.cend(),
                           [](const TFakeLink::TRequest &r) { return r.Kind == 'W' && r.Address != 3300; }));
}

TEST_F(AnalogValveFramesTest, TheCurveRunsThroughTheCalibrationPointsAndTheAxesFollowTheRules)
{
  // BottomAutomatic and LeftAutomatic are the expected axis modes, Crossing is where the bottom
  // axis crosses, and Last is the curve's final point. An error top of 1200 gives an automatic
  // bottom axis ending at (1200, 0), while 900 keeps a fixed axis ending at (1000, 0).
  struct {
    const char *Name;
    int Type;
    std::array<int, 11> Values;
    bool BottomAutomatic;
    bool LeftAutomatic;
    double Crossing;
    QPointF Last;
  } const cases[] = {
    {"error top 1200", TAnalogInputFrame::itJoystick, {1200, 750, 547, 453, 250, 100, 1000, 0, 0, -1000, 3}, true,
     true, 50, {1200, 0}},
    {"error top 900", TAnalogInputFrame::itJoystick, {900, 750, 547, 453, 250, 100, 1000, 0, 0, -1000, 3}, false,
     true, 50, {1000, 0}},
    {"4..20 mA up to 400", TAnalogInputFrame::itCurrentLoop, {950, 880, 176, 0, 0, 90, 400, 0, 0, 0, 4}, false,
     false, 0, {1000, 0}},
    {"potentiometer beyond 1000", TAnalogInputFrame::itPotentiometer, {900, 850, 160, 0, 0, 100, 1500, 0, 0, 0, 4},
     false, true, 0, {1000, 0}},
    {"angle", TAnalogInputFrame::itAngle, {900, 750, 547, 453, 250, 100, 1000, 0, 0, -1000, 3}, false, true, 0,
     {1000, 0}},
  };
  for (const auto &c : cases) {
    // Each case builds a fresh frame without a link, so only the dispatched settings decide the
    // curve.
    TAnalogInputFrame frame;
    frame.SetSubject(Input(c.Type, c.Values), false);
    EXPECT_EQ(frame.BottomAxisAutomatic(), c.BottomAutomatic) << c.Name;
    EXPECT_EQ(frame.LeftAxisAutomatic(), c.LeftAutomatic) << c.Name;
    EXPECT_DOUBLE_EQ(frame.BottomAxisCrossing(), c.Crossing) << c.Name;
    EXPECT_EQ(frame.CurvePoints().last(), c.Last) << c.Name;
    const QList<QPointF> points = frame.CurvePoints();
    // Besides the last point, every case's points must be ordered by raw value, whatever the type.
    EXPECT_TRUE(std::is_sorted(points.cbegin(), points.cend(),
                               [](const QPointF &a, const QPointF &b) { return a.x() < b.x(); }))
      << c.Name;
  }

  // The named points of a joystick, in raw order.
  TAnalogInputFrame frame;
  // The curve of a joystick input, using the Joystick settings, is checked by label: labels and
  // points are parallel lists.
  frame.SetSubject(Input(TAnalogInputFrame::itJoystick, Joystick), false);
  const QList<QPointF> points = frame.CurvePoints();
  const QStringList labels = frame.CurveLabels();
  // A label that is not found gives index -1, and QList::value(-1) returns a default QPointF(0,
  // 0), so a missing label fails the comparison instead of reading out of range.
  const auto at = [&](const char *label) { return points.value(labels.indexOf(QString::fromLatin1(label))); };
  EXPECT_EQ(at("Error bottom"), QPointF(100, -1000));
  EXPECT_EQ(at("MaxNeg"), QPointF(250, -1000));
  EXPECT_EQ(at("MinNeg"), QPointF(453, 0));
  EXPECT_EQ(at("MinPos"), QPointF(547, 0));
  EXPECT_EQ(at("MaxPos"), QPointF(750, 1000));
  EXPECT_EQ(at("Error top"), QPointF(850, 1000));
  EXPECT_EQ(points.size(), 10);
  // A typed value moves its point at once.
  frame.Field(ptAnaMxp)->SetValue(700);
  // After the field is set to 700, MaxPos moves from (750, 1000) to (700, 1000) without any other
  // step.
  EXPECT_EQ(frame.CurvePoints().value(frame.CurveLabels().indexOf(QStringLiteral("MaxPos"))), QPointF(700, 1000));
}

// The injected clock lets the test move time by hand, in the same units as the one-second window
// the spread covers.
TEST_F(AnalogValveFramesTest, TheLivePointAndTheSpreadOfTheLastSecondFollowTheRawValue)
{
  qint64 now = 10000;
  TAnalogInputFrame frame;
  frame.SetClock([&] { return now; });
  frame.SetLink(&Link);
  frame.SetSubject(Input(TAnalogInputFrame::itJoystick, Joystick), false);
  QPointF point;
  // Before any raw value has arrived there is no live point, teach-in is disabled, and the spread
  // is empty.
  EXPECT_FALSE(frame.LivePoint(point));
  EXPECT_FALSE(frame.TeachButton(ptAnaMnp)->isEnabled()) << "no live raw value yet";
  EXPECT_TRUE(frame.SpreadText().isEmpty());

  Raw(500);
  now += 400;
  Raw(530);
  now += 400;
  Params.Dispatch(ParamAddress(ptAnaRamp, Channel), 120);
  Raw(510);
  // The live point takes its x from the last raw value (510) and its y from the ramp value
  // dispatched before it (120). The spread covers 500 at 10000, 530 at 10400 and 510 at 10800,
  // giving 500 .. 530.
  EXPECT_TRUE(frame.LivePoint(point));
  EXPECT_EQ(point, QPointF(510, 120));
  EXPECT_EQ(frame.SpreadText(), QString("500 .. 530"));
  EXPECT_TRUE(frame.TeachButton(ptAnaMnp)->isEnabled());
  now += 300; // 500 is older than a second now
  Raw(512);
  // At 11100 the reading taken at 10000 is 1100 old and drops out, so 530, 510 and 512 remain and
  // the spread is 510 .. 530.
  EXPECT_EQ(frame.SpreadText(), QString("510 .. 530"));
  // The link goes: the raw value is no signal any more, and no spread of
  // what came before is offered for teaching.
  Link.Offline = true;
  // With the link offline, a raw value of -1 clears the spread.
  Raw(-1);
  EXPECT_TRUE(frame.SpreadText().isEmpty());
}

TEST_F(AnalogValveFramesTest, TeachInAsksAndStoresTheLiveValueCutToTheLimits)
{
  TAnalogInputFrame frame;
  frame.SetLink(&Link);
  TAnalogInput *input = Input(TAnalogInputFrame::itJoystick, Joystick);
  frame.SetSubject(input, false);
  Raw(612);
  // Requests from binding the subject are cleared, so only what teach-in sends is checked below.
  Link.Requests.clear();

  frame.TeachButton(ptAnaMxp)->click();
  QMessageBox *question = frame.TeachQuestion();
  ASSERT_NE(question, nullptr);
  EXPECT_EQ(question->windowTitle(), QString("Teach In"));
  EXPECT_EQ(question->text(), QString("Do you really want to store 612 into MaxPos"));
  // Answering No leaves MaxPos at its Joystick value 750 and sends nothing.
  question->button(QMessageBox::No)->click();
  EXPECT_EQ(input->MaxPos(), 750);
  EXPECT_TRUE(Link.Requests.isEmpty());

  frame.TeachButton(ptAnaMnn)->click();
  ASSERT_NE(frame.TeachQuestion(), nullptr);
  frame.TeachQuestion()->button(QMessageBox::Yes)->click();
  EXPECT_EQ(input->MinNeg(), 612);
  EXPECT_EQ(frame.Field(ptAnaMnn)->IntValue(), 612);
  // Answering Yes stores the live 612 in the model and the field, and writes it to MinNeg's
  // address as the first request after the clear.
  EXPECT_EQ(Link.Requests.value(0), (TFakeLink::TRequest{'W', ParamAddress(ptAnaMnn, Channel), {612}}));

  // Without a link there is no live value to take.
  Link.Offline = true;
  // Binding again while the link is offline shows -1 as the raw value, which keeps teach-in
  // disabled.
  frame.SetSubject(input, true);
  EXPECT_EQ(frame.RawData()->IntValue(), -1);
  EXPECT_FALSE(frame.TeachButton(ptAnaMnp)->isEnabled());
}

TEST_F(AnalogValveFramesTest, ErrorFlagsShowTheirWordsAndNoFlagsHideTheRow)
{
  TAnalogInputFrame frame;
  frame.SetSubject(Input(TAnalogInputFrame::itJoystick, Joystick), false);
  frame.show();
  // ErrorWords puts a space before each word for each set bit, here 2 and 16. The label below
  // shows the same word without that leading space.
  EXPECT_EQ(TConnectionFrame::ErrorWords(2 | 16), QString(" CableBreak RangeError"));
  // The cable-break word is shared by all inputs and dispatched at channel 0; bit 5 marks this
  // input.
  Params.Dispatch(ParamAddress(ptErrorAICableBreak, 0), 1 << Channel);
  EXPECT_EQ(frame.ErrorText()->text(), QString("CableBreak"));
  EXPECT_TRUE(frame.ErrorText()->isVisible());
  Params.Dispatch(ParamAddress(ptErrorAICableBreak, 0), 0);
  EXPECT_FALSE(frame.ErrorText()->isVisible());
}

TEST_F(AnalogValveFramesTest, TheUnitShowsInBracketsAndIsStoredInTheHeader)
{
  TAnalogInputFrame frame;
  frame.SetSubject(Input(TAnalogInputFrame::itJoystick, Joystick), false);
  // Choosing a unit shows it in brackets next to the fields and stores it in this channel's
  // connection header.
  frame.UnitBox()->setCurrentText("bar");
  EXPECT_EQ(frame.UnitPostfix()->text(), QString("[bar]"));
  EXPECT_EQ(Headers.Get(ctAnalogInput, Channel)->CUnit(), QString("bar"));
}

TEST_F(AnalogValveFramesTest, ADitherSpinStepsThroughTheFrequenciesTheWordCarries)
{
  QList<int> up = {25};
  // The up-walk starts at 25 and asks for the next frequency above the last one until it reaches
  // the setting's maximum. The cap of 100 entries ends a walk that would never get there.
  while (up.last() < SettingRange(ptDitherFreq)->Max && up.size() < 100)
    up << TPropValveFrame::SpunFrequency(up.last() + 1, true);
  const QList<int> start = {25, 26, 27, 28, 29, 30, 31, 32, 33, 34, 36, 37, 38, 40, 42, 43, 45, 48, 50};
  EXPECT_EQ(up.mid(0, start.size()), start);
  EXPECT_EQ(up.mid(up.size() - 4), (QList<int>{143, 167, 200, 250}));

  QList<int> down = {250};
  // Walking down from 250 and reversing must visit exactly the same frequencies as walking up, so
  // spinning either way stops only on values the word can hold.
  while (down.last() > SettingRange(ptDitherFreq)->Min && down.size() < 100)
    down << TPropValveFrame::SpunFrequency(down.last() - 1, false);
  std::reverse(down.begin(), down.end());
  EXPECT_EQ(down, up);

  // The field does the same under the spin buttons and commits each step.
  TPropValveFrame frame;
  frame.SetLink(&Link);
  TPropValve *valve = Params.GetPropValve(2);
  // DitherWord takes the amplitude first and the frequency second, here 400 and 40.
  Params.Dispatch(ParamAddress(ptDither, 2), TPropValve::DitherWord(400, 40));
  frame.SetSubject(valve, false);
  // From 40 one step up gives 42, the next entry in the start list, and one step down returns to
  // 40. At 250 a further step up stays at 250.
  frame.DitherFreq()->stepBy(1);
  EXPECT_EQ(frame.DitherFreq()->IntValue(), 42);
  EXPECT_EQ(valve->DitherFreq(), 42);
  frame.DitherFreq()->stepBy(-1);
  EXPECT_EQ(frame.DitherFreq()->IntValue(), 40);
  frame.DitherFreq()->SetValue(250);
  frame.DitherFreq()->stepBy(1);
  EXPECT_EQ(frame.DitherFreq()->IntValue(), 250);
}

TEST_F(AnalogValveFramesTest, AnAmplitudeIsCommittedAsTheWordCarriesIt)
{
  TPropValveFrame frame;
  frame.SetLink(&Link);
  TPropValve *valve = Params.GetPropValve(2);
  Params.Dispatch(ParamAddress(ptDither, 2), TPropValve::DitherWord(400, 50));
  frame.SetSubject(valve, false);
  ASSERT_TRUE(ShowActive(frame));
  frame.DitherAmpl()->setFocus();
  frame.DitherAmpl()->selectAll();
  QTest::keyClicks(frame.DitherAmpl(), "455");
  QTest::keyClick(frame.DitherAmpl(), Qt::Key_Return);
  // The typed 455 comes back as 454 in both the field and the valve. The last request is a read of
  // the dither word after the commit.
  EXPECT_EQ(frame.DitherAmpl()->IntValue(), 454);
  EXPECT_EQ(valve->DitherAmpl(), 454);
  EXPECT_EQ(Link.Requests.last(), (TFakeLink::TRequest{'R', ParamAddress(ptDither, 2), {1}}));
}

TEST_F(AnalogValveFramesTest, TheSecondValveOfATwinCoilPairHasNoRampAndNoSwitch)
{
  // Dispatching 257 to ptDoub at channel 4 is what makes valve 5 a twin coil, as the assertion
  // after it checks.
  Params.Dispatch(ParamAddress(ptDoub, 4), 257);
  TPropValve *second = Params.GetPropValve(5);
  ASSERT_TRUE(second->TwinCoil());
  TPropValveFrame frame;
  frame.SetLink(&Link);
  frame.SetSubject(second, false);
  EXPECT_FALSE(frame.RampTabVisible());
  EXPECT_FALSE(frame.TwinCoil()->isEnabled());
  EXPECT_TRUE(frame.TwinCoil()->isChecked());
  EXPECT_EQ(frame.RampPanel()->Ramp(), nullptr);

  // Live values of the second valve ask for nothing more.
  Link.Requests.clear();
  // A live current of the second valve is shown as it arrives, and no request is made for it.
  Params.Dispatch(ParamAddress(ptCurrMeas, 5), 300);
  EXPECT_EQ(frame.ComputedData()->IntValue(), 300);
  EXPECT_TRUE(Link.Requests.isEmpty());

  // The first valve of the pair keeps its ramp and its switch.
  frame.SetSubject(Params.GetPropValve(4), false);
  EXPECT_TRUE(frame.RampTabVisible());
  EXPECT_TRUE(frame.TwinCoil()->isEnabled());
  // Rebinding the same frame to the pair's first valve brings back its ramp tab and switch; its
  // ramp is ramp 36.
  EXPECT_EQ(frame.RampPanel()->Ramp(), Params.GetRamp(36));
}

TEST_F(AnalogValveFramesTest, BindingAValveSelectsItsTypeButAppliesNothing)
{
  // The header's device text selects the matching type in the combo box. The check below shows
  // that no write goes out for it, apart from writes to address 3300, which the filter lets
  // through.
  Headers.Get(ctPropValve, 3)->SetDevice("TWG 24 Volt");
  TPropValveFrame frame;
  frame.SetLink(&Link);
  Link.Requests.clear();
  frame.SetSubject(Params.GetPropValve(3), false);
  EXPECT_EQ(frame.TypeBox()->currentText(), QString("TWG 24 Volt"));
  EXPECT_TRUE(std::none_of(Link.Requests.cbegin(), Link.Requests.cend(),
                           [](const TFakeLink::TRequest &r) { return r.Kind == 'W' && r.Address != 3300; }));
}

TEST_F(AnalogValveFramesTest, ARampOutsideTheProjectIsNamedByItsNumber)
{
  // With Missing set, the ramp has no header in the project, so it is named by its number, the
  // name cannot be edited, and the info label says so.
  Headers.Missing = true;
  TRampFrame frame;
  frame.SetSubject(Params.GetRamp(40), false);
  EXPECT_EQ(frame.NameEdit()->text(), QString("Ramp 40"));
  EXPECT_FALSE(frame.NameEdit()->isEnabled());
  EXPECT_EQ(frame.InfoLabel()->text(), QString("Data not included in current project!"));
  EXPECT_EQ(frame.RampPanel()->Ramp(), Params.GetRamp(40));

  Headers.Missing = false;
  // Ramp 33 takes valve 1's header name, and its info text begins with a CRLF-separated heading.
  frame.SetSubject(Params.GetRamp(33), false);
  EXPECT_EQ(frame.NameEdit()->text(), Headers.Get(ctPropValve, 1)->Name());
  EXPECT_TRUE(frame.InfoLabel()->text().startsWith("Ramp of \r\n\r\n"));
}

TEST_F(AnalogValveFramesTest, CopiedInputSettingsGoOutThroughTheSettersOfTheChosenChannelsOnly)
{
  TAnalogInput *source = Input(TAnalogInputFrame::itJoystick, Joystick);
  Headers.Get(ctAnalogInput, Channel)->SetCUnit("bar");
  Headers.Get(ctAnalogInput, Channel)->SetCType(TAnalogInputFrame::itJoystick);
  const int untouched = Params.GetAnalogInput(8)->ErrorTop();
  Link.Requests.clear();
  // Of the targets 7, the source's own channel 5 and 99, only one is counted; the checks below
  // show it is 7.
  EXPECT_EQ(CopySettingsToChannels(Params, *source, {7, Channel, 99}), 1);
  const TAnalogInput *target = Params.GetAnalogInput(7);
  EXPECT_EQ(target->InputType(), TAnalogInputFrame::itJoystick);
  for (TParamTypes kind : TAnalogInput::PresetOrder()) {
    EXPECT_EQ(target->Setting(kind), source->Setting(kind)) << ParamTypeName(kind).toStdString();
    // A write request is required only for non-zero settings; every setting must still match the
    // source.
    if (source->Setting(kind) != 0) {
      EXPECT_TRUE(Link.Requests.contains(TFakeLink::TRequest{'W', ParamAddress(kind, 7), {source->Setting(kind)}}))
        << ParamTypeName(kind).toStdString();
    }
  }
  EXPECT_EQ(Headers.Get(ctAnalogInput, 7)->CUnit(), QString("bar"));
  EXPECT_EQ(Headers.Get(ctAnalogInput, 7)->CType(), TAnalogInputFrame::itJoystick);
  // Input 8 was not among the targets, so its ErrorTop must keep the value read before the copy.
  EXPECT_EQ(Params.GetAnalogInput(8)->ErrorTop(), untouched) << "not chosen";
}

// An amplitude beyond the field's limit is cut before it is made to fit the
// word: 600 becomes 480, never the 88 the word's wrapped high byte would say.
TEST_F(AnalogValveFramesTest, AnAmplitudeBeyondTheLimitIsCutNotWrapped)
{
  TPropValveFrame frame;
  frame.SetLink(&Link);
  TPropValve *valve = Params.GetPropValve(2);
  Params.Dispatch(ParamAddress(ptDither, 2), TPropValve::DitherWord(400, 50));
  frame.SetSubject(valve, false);
  ASSERT_TRUE(ShowActive(frame));
  frame.DitherAmpl()->setFocus();
  frame.DitherAmpl()->selectAll();
  QTest::keyClicks(frame.DitherAmpl(), "600");
  QTest::keyClick(frame.DitherAmpl(), Qt::Key_Return);
  // The write of DitherWord(480, 50) is the second-to-last request, not the last one.
  EXPECT_EQ(frame.DitherAmpl()->IntValue(), 480);
  EXPECT_EQ(valve->DitherAmpl(), 480);
  EXPECT_EQ(Link.Requests.at(Link.Requests.size() - 2),
            (TFakeLink::TRequest{'W', ParamAddress(ptDither, 2), {TPropValve::DitherWord(480, 50)}}));
}

// A refused value stays the user's text: the limits the field takes when
// the focus comes back must not turn it into the limit, which the next Tab
// would then commit although nobody typed it.
TEST_F(AnalogValveFramesTest, ARefusedErrorBottomIsNeverCommittedAsItsLimit)
{
  TAnalogInputFrame frame;
  frame.SetLink(&Link);
  // The comment's values come from Joystick, so 300 is above MaxNeg 250, the upper limit of
  // ErrorBottom.
  TAnalogInput *input = Input(1, Joystick); // MaxNeg 250, ErrorBottom 100
  frame.SetSubject(input, false);
  ASSERT_TRUE(ShowActive(frame));
  TQuorSpinEdit *bottom = frame.Field(ptAnaMxxn);
  bottom->setFocus();
  ASSERT_TRUE(WaitUntil([&] { return bottom->hasFocus(); }));
  bottom->selectAll();
  QTest::keyClicks(bottom, "300");
  Link.Requests.clear();
  // Each Tab is refused and focus comes back to the field. Twice over the text must stay 300 with
  // the same refusal, and must never be replaced by 250.
  for (int tab = 0; tab < 2; ++tab) {
    QTest::keyClick(bottom, Qt::Key_Tab);
    ASSERT_TRUE(WaitUntil([&] { return bottom->hasFocus(); })) << tab;
    EXPECT_EQ(bottom->text(), QString("300")) << tab;
    EXPECT_EQ(bottom->Refusal(), QString("Value must be between 0 and 250")) << tab;
  }
  // Return after the refusals must not commit anything: ErrorBottom stays 100 and no request goes
  // out.
  QTest::keyClick(bottom, Qt::Key_Return);
  EXPECT_EQ(input->ErrorBottom(), 100);
  EXPECT_TRUE(Link.Requests.isEmpty());
}
