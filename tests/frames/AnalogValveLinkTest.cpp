// The analog input and valve editors against the simulated controller over
// the in-memory line: presets and valve types reach the controller in their
// order and every field ends confirmed; copied settings arrive on the other
// channels.
#include "FrameTestSupport.h"
#include "QtPrinters.h"
#include "ScriptedPrompts.h"
#include "comm/Communication.h"
#include "comm/LinkSession.h"
#include "frames/AnalogInputFrame.h"
#include "frames/CopySettingsDialog.h"
#include "frames/PropValveFrame.h"
#include "platform/AppParams.h"
#include "project/ChangeMarker.h"
#include "sim/SimController.h"
#include "sim/SimLine.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <memory>

namespace {

// Records the order in which settings went out and whether the project
// was marked changed.
class TWriteOrder : public IObserver {
public:
  void SetSubject(TConnection *, bool) override {}
  void SubjectChanged(const TSubjectChange &change) override
  {
    if (change.Verify != nullptr && change.Verify->Value.State == TVerifyState::vsPending)
      Pending << change.Verify->Kind;
  }
  QList<TParamTypes> Pending;
};

class TCountingMarker : public IChangeMarker {
public:
  void MarkChanged() override { ++Marks; }
  int Marks = 0;
};

// Project headers that report to one change marker.
class TMarkedHeaders : public IConnectionHeaderSource {
public:
  explicit TMarkedHeaders(IChangeMarker &marker)
    : FMarker(marker)
  {
  }
  IConnectionHeader *FindConnectionHeader(TConnectionType type, int channel) override
  {
    auto &slot = FHeaders[{type, channel}];
    if (!slot)
      slot = std::make_unique<TConnectionHeader>(nullptr, type, channel, &FMarker);
    return slot.get();
  }

private:
  IChangeMarker &FMarker;
  std::map<std::pair<TConnectionType, int>, std::unique_ptr<TConnectionHeader>> FHeaders;
};

class AnalogValveLinkTest : public ::testing::Test {
protected:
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
    ASSERT_TRUE(WaitUntil([this] { return Idle(); }));
  }

  void TearDown() override
  {
    Input.reset();
    Valve.reset();
    Params->SetConnectionHeaders(nullptr);
    Session.reset();
  }

  bool Idle()
  {
    TCommunication &e = Session->Engine();
    return e.State() == csCommunication && e.QueueCount() == 0 && !e.ResponseTimerRunning();
  }

  // Until the line is quiet and no setting of the connection waits.
  bool Settled(const TSettingConnection &c, const QList<TParamTypes> &kinds)
  {
    return WaitUntil([&] {
      return Idle()
             && std::none_of(kinds.cbegin(), kinds.cend(),
                             [&](TParamTypes k) { return c.VerifyState(k) == TVerifyState::vsPending; });
    });
  }

  int Word(TParamTypes kind, int channel) { return std::int16_t(Sim->word(ParamAddress(kind, channel))); }

  QTemporaryDir Dir;
  std::unique_ptr<TAppParams> Settings;
  TScriptedPrompts Prompts;
  std::unique_ptr<TSimLine> Line;
  TSimController *Sim = nullptr;
  std::unique_ptr<TLinkSession> Session;
  TParameters *Params = nullptr;
  TCountingMarker Marker;
  TMarkedHeaders Headers{Marker};
  std::unique_ptr<TAnalogInputFrame> Input;
  std::unique_ptr<TPropValveFrame> Valve;
};

const QList<TParamTypes> ValveKinds = {ptDitherAmp, ptDitherFreq, ptAMaxMa, ptAMinMa, ptAIprMa, ptR20};

} // namespace

TEST_F(AnalogValveLinkTest, APresetWritesTheTypeAndElevenValuesInOrderAndEveryFieldEndsConfirmed)
{
  constexpr int channel = 6;
  // The controller holds other values than the preset's, so that every
  // one of them is written.
  Sim->setWord(ParamAddress(ptAnaTyp, channel), 3);
  for (TParamTypes kind : TAnalogInput::PresetOrder())
    Sim->setWord(ParamAddress(kind, channel), 7);
  TAnalogInput *input = Params->GetAnalogInput(channel);
  Input = std::make_unique<TAnalogInputFrame>();
  Input->SetLink(&Session->Engine());
  Input->SetSubject(input, false);
  ASSERT_TRUE(WaitUntil([&] { return Idle() && !input->BlockRead(); }));
  TWriteOrder order;
  input->RegisterObserver(&order);

  Input->PreSelect()->setCurrentIndex(1);
  emit Input->PreSelect()->activated(1); // "Presuresensor"
  QList<TParamTypes> kinds(TAnalogInput::PresetOrder().cbegin(), TAnalogInput::PresetOrder().cend());
  ASSERT_TRUE(Settled(*input, kinds << ptAnaTyp));
  input->UnRegisterObserver(&order);

  EXPECT_EQ(order.Pending, QList<TParamTypes>{ptAnaTyp} + QList<TParamTypes>(TAnalogInput::PresetOrder().cbegin(),
                                                                                TAnalogInput::PresetOrder().cend()));
  EXPECT_EQ(Word(ptAnaTyp, channel), 2);
  EXPECT_EQ(Input->TypeBox()->currentText(), QString("4..20mA"));
  const int expected[] = {950, 880, 176, 0, 0, 90, 400, 0, 0, 0, 4};
  for (std::size_t i = 0; i < TAnalogInput::PresetOrder().size(); ++i) {
    const TParamTypes kind = TAnalogInput::PresetOrder()[i];
    EXPECT_EQ(Word(kind, channel), expected[i]) << ParamTypeName(kind).toStdString();
    EXPECT_EQ(Input->Field(kind)->IntValue(), expected[i]) << ParamTypeName(kind).toStdString();
    EXPECT_EQ(Input->Field(kind)->VerifyState(), TVerifyState::vsConfirmed) << ParamTypeName(kind).toStdString();
  }
  EXPECT_EQ(Headers.FindConnectionHeader(ctAnalogInput, channel)->CType(), 2);
}

// A type's value beyond a field's limit (the 12 V types' current and
// amplitude) goes out at the limit: the field shows what the controller holds.
TEST_F(AnalogValveLinkTest, AValveTypeIsAppliedInOrderAndAValueBeyondTheFieldsLimitGoesOutAtTheLimit)
{
  constexpr int channel = 2;
  TPropValve *valve = Params->GetPropValve(channel);
  Valve = std::make_unique<TPropValveFrame>();
  Valve->SetLink(&Session->Engine());
  Valve->SetSubject(valve, false);
  ASSERT_TRUE(WaitUntil([&] { return Idle() && !valve->BlockRead(); }));

  Valve->TypeBox()->setCurrentIndex(2);
  emit Valve->TypeBox()->activated(2); // "KDR 12 Volt"
  ASSERT_TRUE(Settled(*valve, ValveKinds));
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));

  EXPECT_EQ(Word(ptAMaxMa, channel), 1130);
  EXPECT_EQ(valve->IMax(), 1130);
  EXPECT_EQ(Valve->IMax()->IntValue(), 1130) << "the field's upper limit";
  EXPECT_EQ(Word(ptAMinMa, channel), 500);
  EXPECT_EQ(Word(ptDither, channel) & 0xFFFF, TPropValve::DitherWord(480, 50));
  EXPECT_EQ(Valve->DitherAmpl()->IntValue(), 480);
  EXPECT_EQ(valve->Resistance(), 8);
  EXPECT_TRUE(valve->TwinCoil());
  EXPECT_TRUE(valve->PWM());
  for (TParamTypes kind : {ptAMaxMa, ptAMinMa, ptDitherAmp})
    EXPECT_EQ(valve->VerifyState(kind), TVerifyState::vsConfirmed) << ParamTypeName(kind).toStdString();
  EXPECT_TRUE(Valve->TwinCoil()->isChecked());
}

TEST_F(AnalogValveLinkTest, AValvesSettingsCopiedToTwoOtherValvesArriveOnTheController)
{
  TPropValve *source = Params->GetPropValve(0);
  Valve = std::make_unique<TPropValveFrame>();
  Valve->SetLink(&Session->Engine());
  Valve->SetSubject(source, false);
  for (int c : {6, 10})
    Params->GetPropValve(c)->ReadAll();
  TRamp *ramp = Params->GetRamp(TPropValve::RampChannel(0));
  ASSERT_TRUE(WaitUntil([&] { return Idle() && !source->BlockRead() && !ramp->BlockRead(); }));
  source->SetIMax(640);
  source->SetIMin(210);
  source->SetDitherAmpl(300);
  source->SetResistance(22);
  ramp->SetPosUp1(150);
  ASSERT_TRUE(Settled(*source, ValveKinds));
  ASSERT_TRUE(Settled(*ramp, {ptAnaRampPu}));
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));
  const int marksBefore = Marker.Marks;

  Valve->CopyButton()->click();
  TCopySettingsDialog *dialog = Valve->CopyDialog();
  ASSERT_NE(dialog, nullptr);
  EXPECT_EQ(dialog->Channels()->count(), TParameters::PropValveCount - 1);
  EXPECT_TRUE(dialog->Choose(6));
  EXPECT_TRUE(dialog->Choose(10));
  dialog->accept();
  for (int c : {6, 10})
    ASSERT_TRUE(Settled(*Params->GetPropValve(c), ValveKinds)) << c;
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));

  for (int c : {6, 10}) {
    EXPECT_EQ(Word(ptAMaxMa, c), 640) << c;
    EXPECT_EQ(Word(ptAMinMa, c), 210) << c;
    EXPECT_EQ(Word(ptDither, c) & 0xFFFF, source->DitherWord()) << c;
    EXPECT_EQ(Params->GetPropValve(c)->Resistance(), 22) << c;
    EXPECT_EQ(Word(ptAnaRampPu, TPropValve::RampChannel(c)), 150) << c;
    EXPECT_EQ(Params->GetPropValve(c)->VerifyState(ptAMaxMa), TVerifyState::vsConfirmed) << c;
  }
  EXPECT_NE(Word(ptAMaxMa, 7), 640) << "a valve not chosen keeps its value";
  EXPECT_GT(Marker.Marks, marksBefore);
}

// Copying to three valves, two of them a pair and one the source's own
// partner, writes the shared words (dither, pair word, the current control
// and normal dither bits) once per target: no target's change may undo
// another's, and no record may call a value the controller holds "differs".
TEST_F(AnalogValveLinkTest, AValveCopiedToThreeValvesLeavesEveryBitOfEveryTargetAsTheSources)
{
  const QList<int> targets = {1, 6, 7};
  const int pwm = ParamAddress(ptSecretParam, TPropValve::PWMSecretChannel);
  const int normal = ParamAddress(ptSecretParam, TPropValve::NormalDitherSecretChannel);
  // The source has both bits, the targets neither, so that every target's
  // bit must change.
  Sim->setWord(pwm, 0x0001);
  Sim->setWord(normal, 0x0001);
  for (int c : targets) {
    Sim->setWord(ParamAddress(ptAMaxMa, c), 300);
    Sim->setWord(ParamAddress(ptDither, c), TPropValve::DitherWord(100, 100));
  }
  TPropValve *source = Params->GetPropValve(0);
  Valve = std::make_unique<TPropValveFrame>();
  Valve->SetLink(&Session->Engine());
  Valve->SetSubject(source, false);
  for (int c : targets)
    Params->GetPropValve(c)->ReadAll();
  ASSERT_TRUE(WaitUntil([&] { return Idle() && !source->BlockRead(); }));
  source->SetIMax(640);
  source->SetDitherAmpl(300);
  source->SetDitherFreq(40);
  source->SetResistance(22);
  ASSERT_TRUE(Settled(*source, ValveKinds));
  ASSERT_TRUE(source->PWM());
  ASSERT_TRUE(source->NormalDither());

  Valve->CopyButton()->click();
  TCopySettingsDialog *dialog = Valve->CopyDialog();
  ASSERT_NE(dialog, nullptr);
  for (int c : targets)
    EXPECT_TRUE(dialog->Choose(c)) << c;
  dialog->accept();
  const QList<TParamTypes> kinds = ValveKinds + QList<TParamTypes>{ptPWM, ptNormalDither};
  for (int c : targets)
    ASSERT_TRUE(Settled(*Params->GetPropValve(c), kinds)) << c;
  ASSERT_TRUE(WaitUntil([&] { return Idle(); }));

  const auto pairByte = [&](int c) {
    const int word = Word(ptR20, c) & 0xFFFF;
    return c % 2 != 0 ? (word & 0xFF) : (word >> 8);
  };
  for (int c : QList<int>{0} + targets) {
    TPropValve *valve = Params->GetPropValve(c);
    EXPECT_EQ(Word(ptAMaxMa, c), 640) << c;
    EXPECT_EQ(Word(ptDither, c) & 0xFFFF, source->DitherWord()) << c;
    EXPECT_EQ(pairByte(c), 22) << c;
    EXPECT_EQ((Sim->word(pwm) >> c) & 1, 1) << c;
    EXPECT_EQ((Sim->word(normal) >> c) & 1, 1) << c;
    EXPECT_EQ(valve->Resistance(), 22) << c;
    EXPECT_TRUE(valve->PWM()) << c;
    EXPECT_TRUE(valve->NormalDither()) << c;
    for (TParamTypes kind : kinds)
      EXPECT_NE(valve->VerifyState(kind), TVerifyState::vsDiffers) << c << " " << ParamTypeName(kind).toStdString();
  }
}

// A second change of a setting while the first still waits for its
// read-back is written behind it; the read-back of the first does not undo
// it.
TEST_F(AnalogValveLinkTest, AFastSecondChangeIsWrittenAfterTheFirstAndWins)
{
  TPropValve *valve = Params->GetPropValve(3);
  valve->ReadAll();
  ASSERT_TRUE(WaitUntil([&] { return Idle() && !valve->BlockRead(); }));
  valve->SetIMax(600);
  valve->SetIMax(700);
  EXPECT_EQ(valve->VerifyState(ptAMaxMa), TVerifyState::vsPending);
  ASSERT_TRUE(Settled(*valve, {ptAMaxMa}));
  EXPECT_EQ(Word(ptAMaxMa, 3), 700);
  EXPECT_EQ(valve->IMax(), 700);
  EXPECT_EQ(valve->VerifyState(ptAMaxMa), TVerifyState::vsConfirmed);
}

// At a fresh start nothing has been edited: no setting of any valve may say
// it was kept without being written.
TEST_F(AnalogValveLinkTest, AFreshStartKeepsNoValveSettingOffline)
{
  const QList<TParamTypes> kinds = ValveKinds + QList<TParamTypes>{ptDoub, ptPWM, ptNormalDither};
  for (int c = 0; c < TParameters::PropValveCount; ++c) {
    TPropValve *valve = Params->GetPropValve(c);
    for (TParamTypes kind : kinds)
      EXPECT_EQ(valve->VerifyState(kind), TVerifyState::vsNone) << c << " " << ParamTypeName(kind).toStdString();
  }
  // A new project's defaults are no edits either, also while connected.
  Params->LoadDefaults();
  for (int c = 0; c < TParameters::UserParameterCount; ++c)
    EXPECT_EQ(Params->GetUserParameter(c)->VerifyState(ptUserParam), TVerifyState::vsNone) << c;
}
