#include "ModelTestSupport.h"
#include "model/Parameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// One editable setting, from a known value to a new one, and the words the
// controller may answer.
struct TProbe {
  const char *Name;
  std::function<TSettingConnection *(TParameters &)> Connection;
  // Runs offline: the setting (and whatever shares its word) holds a known
  // value that differs from After.
  std::function<void(TParameters &)> Prepare;
  std::function<void(TParameters &, int)> Set;
  TParamTypes Kind;    // the record's kind
  int Address;         // where the read-back comes from
  int After;           // the value set
  int AfterWord;       // the read-back that shows it
  int OtherWord;       // a read-back that shows something else ...
  int OtherValue;      // ... namely this
};

const std::vector<TProbe> Probes = {
  {"analog input filter", [](TParameters &p) { return p.GetAnalogInput(3); },
   [](TParameters &p) { p.GetAnalogInput(3)->SetFilter(10); },
   [](TParameters &p, int v) { p.GetAnalogInput(3)->SetFilter(v); }, ptAnaExp, ParamAddress(ptAnaExp, 3), 20, 20,
   15, 15},
  {"ramp", [](TParameters &p) { return p.GetRamp(50); }, [](TParameters &p) { p.GetRamp(50)->SetPosDown2(10); },
   [](TParameters &p, int v) { p.GetRamp(50)->SetPosDown2(v); }, ptAnaRampPd2, ParamAddress(ptAnaRampPd2, 50),
   300, 300, 250, 250},
  {"valve current", [](TParameters &p) { return p.GetPropValve(2); },
   [](TParameters &p) { p.GetPropValve(2)->SetIMax(800); },
   [](TParameters &p, int v) { p.GetPropValve(2)->SetIMax(v); }, ptAMaxMa, ParamAddress(ptAMaxMa, 2), 900, 900,
   850, 850},
  {"valve dither amplitude (one word with the frequency)", [](TParameters &p) { return p.GetPropValve(2); },
   [](TParameters &p) {
     p.GetPropValve(2)->SetDitherFreq(16);
     p.GetPropValve(2)->SetDitherAmpl(200);
   },
   [](TParameters &p, int v) { p.GetPropValve(2)->SetDitherAmpl(v); }, ptDitherAmp, ParamAddress(ptDither, 2), 400,
   0xC83E, 0x963E, 300},
  {"valve twin coil (the partner's too)", [](TParameters &p) { return p.GetPropValve(5); },
   [](TParameters &p) { p.GetPropValve(5)->SetTwinCoil(false); },
   [](TParameters &p, int v) { p.GetPropValve(5)->SetTwinCoil(v != 0); }, ptDoub, ParamAddress(ptDoub, 5), 1,
   TPropValve::TwinCoilWord, 0, 0},
  {"valve current control (a bit of a secret parameter)", [](TParameters &p) { return p.GetPropValve(3); },
   [](TParameters &p) { p.GetSecretParameter(40)->SetValue(0); },
   [](TParameters &p, int v) { p.GetPropValve(3)->SetPWM(v != 0); }, ptPWM, ParamAddress(ptSecretParam, 40), 1,
   8, 0, 0},
  {"user parameter", [](TParameters &p) { return p.GetUserParameter(5); },
   [](TParameters &p) { p.GetUserParameter(5)->SetValue(10); },
   [](TParameters &p, int v) { p.GetUserParameter(5)->SetValue(v); }, ptUserParam,
   ParamAddress(ptUserParam, 5), 20, 20, 30, 30},
  {"secret parameter", [](TParameters &p) { return p.GetSecretParameter(7); },
   [](TParameters &p) { p.GetSecretParameter(7)->SetValue(10); },
   [](TParameters &p, int v) { p.GetSecretParameter(7)->SetValue(v); }, ptUserParam,
   ParamAddress(ptSecretParam, 7), 20, 20, 30, 30},
};

class VerifiedValueTest : public ::testing::Test {
protected:
  TFakeLink Link;
  TParameters Params{{}, &Link};
  TRecordingObserver Observer;

  TSettingConnection *Prepare(const TProbe &probe)
  {
    Link.Offline = true;
    probe.Prepare(Params);
    Link.Offline = false;
    TSettingConnection *connection = probe.Connection(Params);
    // The preparation was an offline edit; a controller that then reports
    // the same value holds it already.
    connection->ClearVerified();
    connection->RegisterObserver(&Observer);
    Observer.Verified.clear();
    Link.Requests.clear();
    return connection;
  }
  QList<TVerifyState> SeenStates(TParamTypes kind) const
  {
    QList<TVerifyState> out;
    for (const TVerifyNotice &n : Observer.Verified)
      if (n.Kind == kind)
        out << n.Value.State;
    return out;
  }
};

using vs = TVerifyState;

} // namespace

TEST_F(VerifiedValueTest, AWriteIsPendingUntilTheReadBackConfirmsIt)
{
  for (const TProbe &probe : Probes) {
    TSettingConnection *connection = Prepare(probe);
    Params.MarkSavedToEEPROM();
    probe.Set(Params, probe.After);
    EXPECT_EQ(connection->Verified(probe.Kind), (TVerifiedValue{vs::vsPending, probe.After, 0})) << probe.Name;
    EXPECT_FALSE(Params.UnsavedToEEPROM()) << probe.Name;
    Params.Dispatch(probe.Address, probe.AfterWord);
    EXPECT_EQ(connection->Verified(probe.Kind), (TVerifiedValue{vs::vsConfirmed, probe.After, probe.After}))
      << probe.Name;
    EXPECT_EQ(SeenStates(probe.Kind), (QList<vs>{vs::vsPending, vs::vsConfirmed})) << probe.Name;
    EXPECT_TRUE(Params.UnsavedToEEPROM()) << probe.Name;
    connection->UnRegisterObserver(&Observer);
  }
}

TEST_F(VerifiedValueTest, AnotherAnswerKeepsBothValues)
{
  for (const TProbe &probe : Probes) {
    TSettingConnection *connection = Prepare(probe);
    probe.Set(Params, probe.After);
    Params.Dispatch(probe.Address, probe.OtherWord);
    EXPECT_EQ(connection->Verified(probe.Kind), (TVerifiedValue{vs::vsDiffers, probe.After, probe.OtherValue}))
      << probe.Name;
    // The controller's answer is never written back.
    EXPECT_EQ(Link.Requests.size(), 2) << probe.Name;
    connection->UnRegisterObserver(&Observer);
  }
}

TEST_F(VerifiedValueTest, AnEditOfflineIsKeptAndMarkedUntilTheControllerShowsIt)
{
  for (const TProbe &probe : Probes) {
    TSettingConnection *connection = Prepare(probe);
    Link.Offline = true;
    probe.Set(Params, probe.After);
    Link.Offline = false;
    EXPECT_TRUE(Link.Requests.isEmpty()) << probe.Name;
    EXPECT_EQ(connection->VerifyState(probe.Kind), vs::vsOffline) << probe.Name;
    // A controller that turns out to hold the value already.
    Params.Dispatch(probe.Address, probe.AfterWord);
    EXPECT_EQ(connection->VerifyState(probe.Kind), vs::vsNone) << probe.Name;
    connection->UnRegisterObserver(&Observer);
  }
}

TEST_F(VerifiedValueTest, ValuesThatOnlyComeFromTheControllerHaveNoRecord)
{
  TAnalogInput *input = Params.GetAnalogInput(4);
  input->RegisterObserver(&Observer);
  Params.Dispatch(ParamAddress(ptAnaMxp, 4), 77);
  input->ReadAll();
  Params.Dispatch(ParamAddress(ptAnaMnp, 4), 12);
  EXPECT_EQ(input->VerifyState(ptAnaMxp), vs::vsNone);
  EXPECT_EQ(input->VerifyState(ptAnaMnp), vs::vsNone);
  // ... and are never written back, asked for or not.
  for (const TFakeLink::TRequest &r : Link.Requests)
    EXPECT_NE(r.Address, ParamAddress(ptAnaMxp, 4));
  EXPECT_TRUE(Observer.Verified.isEmpty());
  EXPECT_FALSE(Params.UnsavedToEEPROM());
  input->UnRegisterObserver(&Observer);
}

TEST_F(VerifiedValueTest, SavingToEEPROMClearsTheMarkAndTellsItsObservers)
{
  TRecordingObserver markObserver;
  Params.UnsavedMark().Attach(&markObserver);
  TAnalogInput *input = Params.GetAnalogInput(0);
  input->SetFilter(5);
  Params.Dispatch(ParamAddress(ptAnaExp, 0), 5);
  ASSERT_TRUE(Params.UnsavedToEEPROM());
  input->SetFilter(6);
  Params.Dispatch(ParamAddress(ptAnaExp, 0), 6);
  Params.MarkSavedToEEPROM();
  EXPECT_FALSE(Params.UnsavedToEEPROM());
  // Raised once, cleared once.
  EXPECT_EQ(markObserver.Seen.size(), 2);
  Params.UnsavedMark().Detach(&markObserver);
}

TEST_F(VerifiedValueTest, ValuesThatBecomeUnknownForgetTheirRecordsButAnUnansweredWriteFailed)
{
  TAnalogInput *input = Params.GetAnalogInput(0);
  input->SetFilter(5);
  Params.Dispatch(ParamAddress(ptAnaExp, 0), 5);
  input->SetMinPos(30);
  ASSERT_EQ(input->VerifyState(ptAnaExp), vs::vsConfirmed);
  ASSERT_EQ(input->VerifyState(ptAnaMnp), vs::vsPending);
  Params.Reset(TParameters::UnknownValue);
  EXPECT_EQ(input->VerifyState(ptAnaExp), vs::vsNone);
  EXPECT_EQ(input->Verified(ptAnaMnp), (TVerifiedValue{vs::vsFailed, 30, 0}));
}

// A later read tells what became of a change after all: "differs" ends
// when the controller shows the value written ...
TEST_F(VerifiedValueTest, ALaterReadEndsDiffers)
{
  for (const TProbe &probe : Probes) {
    TSettingConnection *connection = Prepare(probe);
    probe.Set(Params, probe.After);
    Params.Dispatch(probe.Address, probe.OtherWord);
    ASSERT_EQ(connection->VerifyState(probe.Kind), vs::vsDiffers) << probe.Name;
    Params.Dispatch(probe.Address, probe.AfterWord);
    EXPECT_EQ(connection->Verified(probe.Kind), (TVerifiedValue{vs::vsConfirmed, probe.After, probe.After}))
      << probe.Name;
    connection->UnRegisterObserver(&Observer);
  }
}

// ... and so does "failed", the state of a write whose read-back never came
// because the link gave up.
TEST_F(VerifiedValueTest, ALaterReadEndsFailed)
{
  for (const TProbe &probe : Probes) {
    TSettingConnection *connection = Prepare(probe);
    probe.Set(Params, probe.After);
    Params.Reset(TParameters::UnknownValue);
    ASSERT_EQ(connection->Verified(probe.Kind), (TVerifiedValue{vs::vsFailed, probe.After, 0})) << probe.Name;
    Params.Dispatch(probe.Address, probe.AfterWord);
    EXPECT_EQ(connection->Verified(probe.Kind), (TVerifiedValue{vs::vsConfirmed, probe.After, probe.After}))
      << probe.Name;
    connection->UnRegisterObserver(&Observer);
  }
}

// The controller keeps the dither frequency as a period in milliseconds:
// 70 Hz comes back as 71. That is the value it holds, adjusted, not a fault.
TEST_F(VerifiedValueTest, TheControllersRoundingOfADitherFrequencyIsAdjusted)
{
  TPropValve *valve = Params.GetPropValve(2);
  Link.Offline = true;
  valve->SetDitherAmpl(200);
  valve->SetDitherFreq(50);
  Link.Offline = false;
  valve->ClearVerified();
  valve->SetDitherFreq(70);
  ASSERT_EQ(valve->VerifyState(ptDitherFreq), vs::vsPending);
  Params.Dispatch(ParamAddress(ptDither, 2), TPropValve::DitherWord(200, 70));
  EXPECT_EQ(valve->Verified(ptDitherFreq), (TVerifiedValue{vs::vsAdjusted, 70, 71}));
  EXPECT_EQ(valve->DitherFreq(), 71);
  EXPECT_EQ(VerifyStateWord(vs::vsAdjusted), QString("adjusted"));
}

TEST_F(VerifiedValueTest, AnEditWhileTheWholePageIsReadIsWrittenAtOnce)
{
  // The user parameter page reads all values in blocks every so often; a
  // value typed while those reads are on their way is the user's, not the
  // controller's, and goes out like any other edit.
  for (bool secret : {false, true}) {
    TUserParameter *p = secret ? static_cast<TUserParameter *>(Params.GetSecretParameter(7)) : Params.GetUserParameter(5);
    p->ClearVerified();
    Link.Requests.clear();
    p->ReadAll();
    ASSERT_FALSE(Link.Requests.isEmpty());
    Link.Requests.clear();
    p->SetValue(p->Value() == 13 ? 14 : 13);
    EXPECT_EQ(p->VerifyState(ptUserParam), vs::vsPending) << secret;
    ASSERT_FALSE(Link.Requests.isEmpty()) << secret;
    EXPECT_EQ(Link.Requests.first().Kind, 'W') << secret;
  }
}
