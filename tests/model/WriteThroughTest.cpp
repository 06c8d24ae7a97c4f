/*
 * Runs one editable setting of each connection class through the write-through rules. An online
 * change queues a write and a one-word read at the setting's address, and it stays pending and
 * unannounced until the read-back is dispatched. A read-back is kept and announced even when it
 * differs, and nothing is written again. Offline or busy changes are kept and announced without
 * any request. Other tests cover block reads, which mark settings until their last answer, and
 * settings with their own rules: operating hours, user parameter names and Vadida values.
 */
#include "ModelTestSupport.h"
#include "model/Parameters.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using TRequests = QList<TFakeLink::TRequest>;

// One editable setting of one connection class.
struct TProbe {
  // Used only to label failure messages.
  const char *Name;
  // The object whose pending flag, verify records and observers the test checks.
  std::function<TSettingConnection *(TParameters &)> Connection;
  std::function<void(TParameters &, int)> Set;
  std::function<int(TParameters &)> Get;
  // The address that is both written and read back for this setting.
  int Address;
  // The kind under which the change is announced and its verify record is kept.
  TParamTypes NoticeKind;
};

const std::vector<TProbe> Probes = {
  {"analog input filter", [](TParameters &p) { return p.GetAnalogInput(3); },
   [](TParameters &p, int v) { p.GetAnalogInput(3)->SetFilter(v); },
   [](TParameters &p) { return p.GetAnalogInput(3)->Filter(); }, 1443, ptAnaExp},
  {"analog input of the extension", [](TParameters &p) { return p.GetAnalogInput(40); },
   [](TParameters &p, int v) { p.GetAnalogInput(40)->SetMinPos(v); },
   [](TParameters &p) { return p.GetAnalogInput(40)->MinPos(); }, 2376, ptAnaMnp},
  {"ramp", [](TParameters &p) { return p.GetRamp(50); },
   [](TParameters &p, int v) { p.GetRamp(50)->SetPosDown2(v); },
   [](TParameters &p) { return p.GetRamp(50)->PosDown2(); }, 2130, ptAnaRampPd2},
  {"valve current", [](TParameters &p) { return p.GetPropValve(2); },
   [](TParameters &p, int v) { p.GetPropValve(2)->SetIMin(v); },
   [](TParameters &p) { return p.GetPropValve(2)->IMin(); }, 1051, ptAMinMa},
  {"user parameter", [](TParameters &p) { return p.GetUserParameter(5); },
   [](TParameters &p, int v) { p.GetUserParameter(5)->SetValue(v); },
   [](TParameters &p) { return p.GetUserParameter(5)->Value(); }, 205, ptUserParam},
  {"secret parameter", [](TParameters &p) { return p.GetSecretParameter(7); },
   [](TParameters &p, int v) { p.GetSecretParameter(7)->SetValue(v); },
   [](TParameters &p) { return p.GetSecretParameter(7)->Value(); }, 3007, ptUserParam},
};

class WriteThroughTest : public ::testing::Test {
protected:
  TCountingLink Link;
  TParameters Params{{}, &Link};
  TRecordingObserver Observer;

  // The probe's connection holds 10, observed, nothing queued.
  void Prepare(const TProbe &probe)
  {
    // Offline, the value 10 only enters the model, so each probe starts from a known value with no
    // pending write.
    Link.Offline = true;
    probe.Set(Params, 10);
    Link.Offline = false;
    probe.Connection(Params)->RegisterObserver(&Observer);
    // Drops every notice and request so far, so each test counts only its own.
    Observer.Seen.clear();
    Link.Requests.clear();
  }
  // The pair every online change produces: the value written, then one word read back from the
  // same address.
  TRequests WriteAndRead(const TProbe &probe, int value) const
  {
    return {{'W', probe.Address, {value}}, {'R', probe.Address, {1}}};
  }
};

} // namespace

// After an online change the model already holds 20, but observers hear nothing until the
// read-back.
TEST_F(WriteThroughTest, OnlineChangeIsWrittenAndReadBackButNotYetAnnounced)
{
  for (const TProbe &probe : Probes) {
    Prepare(probe);
    probe.Set(Params, 20);
    EXPECT_EQ(Link.Requests, WriteAndRead(probe, 20)) << probe.Name;
    EXPECT_EQ(probe.Get(Params), 20) << probe.Name;
    EXPECT_TRUE(Observer.Seen.isEmpty()) << probe.Name;
    EXPECT_TRUE(probe.Connection(Params)->WritePending()) << probe.Name;
    probe.Connection(Params)->UnRegisterObserver(&Observer);
  }
}

TEST_F(WriteThroughTest, TheReadBackEndsTheWriteAndIsAnnouncedWhereTheClassSaysSo)
{
  for (const TProbe &probe : Probes) {
    Prepare(probe);
    probe.Set(Params, 20);
    Link.Requests.clear();
    // A read-back equal to the written value ends the write, queues nothing and is announced once.
    Params.Dispatch(probe.Address, 20);
    EXPECT_TRUE(Link.Requests.isEmpty()) << probe.Name;
    EXPECT_FALSE(probe.Connection(Params)->WritePending()) << probe.Name;
    // Every read-back is announced, so that a view shows it even where
    // nothing changed.
    ASSERT_EQ(Observer.Elements(probe.NoticeKind).size(), 1) << probe.Name;
    EXPECT_EQ(Observer.Elements(probe.NoticeKind)[0].Value, 20) << probe.Name;
    probe.Connection(Params)->UnRegisterObserver(&Observer);
  }
}

TEST_F(WriteThroughTest, AReadBackThatDiffersIsKeptAndAnnouncedButNotWrittenAgain)
{
  for (const TProbe &probe : Probes) {
    Prepare(probe);
    probe.Set(Params, 20);
    Link.Requests.clear();
    Params.Dispatch(probe.Address, 15); // the controller took another value
    EXPECT_TRUE(Link.Requests.isEmpty()) << probe.Name;
    // The model takes the controller's 15 over the written 20, and the write ends without 20 being
    // pushed again.
    EXPECT_EQ(probe.Get(Params), 15) << probe.Name;
    ASSERT_EQ(Observer.Elements(probe.NoticeKind).size(), 1) << probe.Name;
    EXPECT_EQ(Observer.Elements(probe.NoticeKind)[0].Value, 15) << probe.Name;
    EXPECT_FALSE(probe.Connection(Params)->WritePending()) << probe.Name;
    probe.Connection(Params)->UnRegisterObserver(&Observer);
  }
}

TEST_F(WriteThroughTest, SettingTheSameValueQueuesNothing)
{
  for (const TProbe &probe : Probes) {
    Prepare(probe);
    // Setting the value already held, 10, queues nothing.
    probe.Set(Params, 10);
    EXPECT_TRUE(Link.Requests.isEmpty()) << probe.Name;
    // Announced all the same: an undo to the value held must redraw it.
    EXPECT_EQ(Observer.Elements(probe.NoticeKind).size(), 1) << probe.Name;
    probe.Connection(Params)->UnRegisterObserver(&Observer);
  }
}

// A second change while the first waits for its read-back goes out behind
// it and stays pending; the first read-back shows the older value and must
// not undo the change: only the last one counts.
TEST_F(WriteThroughTest, AChangeWhileAWriteIsPendingGoesOutBehindItAndTheLatestWins)
{
  for (const TProbe &probe : Probes) {
    Prepare(probe);
    TSettingConnection *connection = probe.Connection(Params);
    probe.Set(Params, 20);
    Link.Requests.clear();
    probe.Set(Params, 30);
    EXPECT_EQ(Link.Requests, WriteAndRead(probe, 30)) << probe.Name;
    // The record already follows the latest value, 30, with no read-back value yet.
    EXPECT_EQ(connection->Verified(probe.NoticeKind), (TVerifiedValue{TVerifyState::vsPending, 30, 0})) << probe.Name;
    // The older read-back, 20, neither replaces 30 in the model nor ends the wait; only the
    // read-back of 30 confirms it.
    Params.Dispatch(probe.Address, 20);
    EXPECT_EQ(probe.Get(Params), 30) << probe.Name;
    EXPECT_EQ(connection->VerifyState(probe.NoticeKind), TVerifyState::vsPending) << probe.Name;
    Params.Dispatch(probe.Address, 30);
    EXPECT_EQ(probe.Get(Params), 30) << probe.Name;
    EXPECT_EQ(connection->VerifyState(probe.NoticeKind), TVerifyState::vsConfirmed) << probe.Name;
    EXPECT_FALSE(connection->WritePending()) << probe.Name;
    connection->UnRegisterObserver(&Observer);
  }
}

// A block read on its way holds nothing back: its values arrive through the
// dispatch, and what the user types meanwhile is written (VerifiedValueTest).
TEST_F(WriteThroughTest, OfflineOrBusyChangesAreKeptAndAnnounced)
{
  // Each state is entered on the shared link just before the edit.
  struct TState {
    const char *Name;
    std::function<void(TCountingLink &, TSettingConnection &)> Enter;
  };
  const TState states[] = {
    {"offline", [](TCountingLink &l, TSettingConnection &) { l.Offline = true; }},
    {"busy", [](TCountingLink &l, TSettingConnection &) { l.Busy = true; }},
  };
  for (const TState &state : states) {
    for (const TProbe &probe : Probes) {
      Prepare(probe);
      state.Enter(Link, *probe.Connection(Params));
      // In either state, 25 enters the model and is announced once, with no request and no pending
      // write.
      probe.Set(Params, 25);
      EXPECT_TRUE(Link.Requests.isEmpty()) << state.Name << " " << probe.Name;
      EXPECT_EQ(probe.Get(Params), 25) << state.Name << " " << probe.Name;
      ASSERT_EQ(Observer.Elements(probe.NoticeKind).size(), 1) << state.Name << " " << probe.Name;
      EXPECT_EQ(Observer.Elements(probe.NoticeKind)[0].Value, 25);
      EXPECT_FALSE(probe.Connection(Params)->WritePending());
      // Leaves the link usable and the block-read flag cleared for the next probe.
      Link.Offline = Link.Busy = false;
      probe.Connection(Params)->SetBlockRead(false);
      probe.Connection(Params)->UnRegisterObserver(&Observer);
    }
  }
}

// Each setting moves the value held before it into the previous copy: 900 after 950, 3 after 4,
// and "Speed" after "Speed limit".
TEST_F(WriteThroughTest, PreviousValueCopiesFollowEverySetting)
{
  TAnalogInput *input = Params.GetAnalogInput(2);
  Link.Offline = true;
  input->SetErrorTop(900);
  input->SetErrorTop(950);
  // Previous is indexed by the kind's offset from ptAnaTyp.
  EXPECT_EQ(input->Previous()[ptAnaMxxp - ptAnaTyp], 900);
  TUserParameter *user = Params.GetUserParameter(1);
  user->SetValue(3);
  user->SetValue(4);
  EXPECT_EQ(user->Previous().Value, 3);
  user->SetName(QStringLiteral("Speed"));
  user->SetName(QStringLiteral("Speed limit"));
  EXPECT_EQ(user->Previous().Name, QStringLiteral("Speed"));
}

// A block read writes the list of wanted addresses to 3300 and reads back as many words as the
// list holds: 12 for an analog input, 10 for a ramp and 8 for a valve. Answers 100, 101 and so on
// are dispatched in list order. The block-read flag holds until the last address, and none of the
// values is written back.
TEST_F(WriteThroughTest, BlockReadsAskForAllSettingsAndTheirValuesAreNeverWrittenBack)
{
  struct TCase {
    const char *Name;
    std::function<void(TParameters &)> ReadAll;
    std::function<TSettingConnection *(TParameters &)> Connection;
    TRequests Expected;
    QList<int> Answers; // addresses answered, the last one ends the block read
  };
  const QList<int> analog = {1122, 1154, 1186, 1474, 1218, 1250, 1282, 1314, 1346, 1410, 1378, 1442};
  const QList<int> ramp = {1509, 1557, 1653, 1605, 1701, 1749, 1797, 1893, 1845, 1941};
  const QList<int> valve = {1067, 1035, 1051, 1103, 1082, 3040, 3043, 1092};
  // For an odd valve the first four addresses are one higher, while the pair word 1082 and the two
  // secret words are the same as its even partner's.
  const QList<int> oddValve = {1068, 1036, 1052, 1104, 1082, 3040, 3043, 1092};
  const std::vector<TCase> cases = {
    {"analog input", [](TParameters &p) { p.GetAnalogInput(2)->ReadAll(); },
     [](TParameters &p) { return p.GetAnalogInput(2); }, {{'W', 3300, analog}, {'R', 3300, {12}}}, analog},
    {"ramp", [](TParameters &p) { p.GetRamp(5)->ReadAll(); }, [](TParameters &p) { return p.GetRamp(5); },
     {{'W', 3300, ramp}, {'R', 3300, {10}}}, ramp},
    {"valve", [](TParameters &p) { p.GetPropValve(2)->ReadAll(); }, [](TParameters &p) { return p.GetPropValve(2); },
     {{'W', 3300, valve}, {'R', 3300, {8}}}, valve},
    // An odd valve's pair words arrive at its even partner.
    {"odd valve", [](TParameters &p) { p.GetPropValve(3)->ReadAll(); }, [](TParameters &p) { return p.GetPropValve(3); },
     {{'W', 3300, oddValve}, {'R', 3300, {8}}}, oddValve},
  };
  for (const TCase &c : cases) {
    Link.Requests.clear();
    c.ReadAll(Params);
    // The fake does not add the engine's read-back of the list; compare the write only.
    ASSERT_FALSE(Link.Requests.isEmpty()) << c.Name;
    EXPECT_EQ(Link.Requests.first(), c.Expected.first()) << c.Name;
    EXPECT_TRUE(c.Connection(Params)->BlockRead()) << c.Name;
    Link.Requests.clear();
    int value = 100;
    for (int address : c.Answers) {
      Params.Dispatch(address, value++);
      const bool last = address == c.Answers.last();
      EXPECT_EQ(c.Connection(Params)->BlockRead(), !last) << c.Name << " " << address;
    }
    EXPECT_TRUE(Link.Writes().isEmpty()) << c.Name;
  }
  // 1442 is the twelfth answer, 100 + 11 = 111, and a block-read value becomes the previous copy
  // as well.
  EXPECT_EQ(Params.GetAnalogInput(2)->Filter(), 111);
  EXPECT_EQ(Params.GetAnalogInput(2)->Previous()[ptAnaExp - ptAnaTyp], 111);
  // The third address in each list got 102: 1653 for the ramp and 1052 for valve 3.
  EXPECT_EQ(Params.GetRamp(5)->NegUp1(), 102);
  EXPECT_EQ(Params.GetPropValve(3)->IMin(), 102);
  // The pair word 1082 got 104, and valve 3, as the odd valve, takes its low byte.
  EXPECT_EQ(Params.GetPropValve(3)->Resistance(), 104 & 0xFF);
  // The valve block reads answered 3040 and 3043, yet secret parameter 40 carries no block-read
  // flag afterwards.
  EXPECT_FALSE(Params.GetSecretParameter(40)->BlockRead());
}

// With the link busy the block read cannot go out, so no flag is set.
TEST_F(WriteThroughTest, ABlockReadThatCannotGoOutLeavesNoFlagBehind)
{
  Link.Busy = true;
  Params.GetAnalogInput(2)->ReadAll();
  Params.GetUserParameter(0)->ReadAll();
  EXPECT_FALSE(Params.GetAnalogInput(2)->BlockRead());
  EXPECT_FALSE(Params.GetUserParameter(0)->BlockRead());
}

// ReadAll on any user parameter reads them all in blocks of 32, from 200 to 326, and marks each
// one. An answer sets the value and the previous copy but keeps the flag, and only the answer from
// 326, the last address, clears every flag. Secret parameters are read the same way from 3000, in
// two blocks.
TEST_F(WriteThroughTest, UserAndSecretParametersReadInBlocksAndTheLastOneCommitsAll)
{
  Params.GetUserParameter(10)->ReadAll();
  const TRequests users = {{'R', 200, {32}}, {'R', 232, {32}}, {'R', 264, {32}}, {'R', 296, {31}}};
  EXPECT_EQ(Link.Requests, users);
  for (int c = 0; c < TParameters::UserParameterCount; ++c)
    ASSERT_TRUE(Params.GetUserParameter(c)->BlockRead()) << c;
  Params.Dispatch(205, 77);
  EXPECT_EQ(Params.GetUserParameter(5)->Value(), 77);
  EXPECT_EQ(Params.GetUserParameter(5)->Previous().Value, 77);
  EXPECT_TRUE(Params.GetUserParameter(5)->BlockRead());
  Params.Dispatch(326, 1);
  for (int c = 0; c < TParameters::UserParameterCount; ++c)
    ASSERT_FALSE(Params.GetUserParameter(c)->BlockRead()) << c;
  EXPECT_TRUE(Link.Writes().isEmpty());

  Link.Requests.clear();
  Params.GetSecretParameter(3)->ReadAll();
  EXPECT_EQ(Link.Requests, (TRequests{{'R', 3000, {50}}, {'R', 3050, {51}}}));
  for (int c = 0; c < TParameters::SecretParameterCount; ++c)
    ASSERT_TRUE(Params.GetSecretParameter(c)->BlockRead()) << c;
  for (int c = 0; c < TParameters::SecretParameterCount; ++c)
    Params.Dispatch(3000 + c, 500 + c);
  EXPECT_TRUE(Link.Writes().isEmpty());
  for (int c = 0; c < TParameters::SecretParameterCount; ++c)
    ASSERT_FALSE(Params.GetSecretParameter(c)->BlockRead()) << c;
  // Channel 98 was answered with 500 + 98.
  EXPECT_EQ(Params.GetSecretParameter(98)->Value(), 598);
}

// For channels 31 and 37, WriteValue(true) queues nothing and SetValue only reads the word.
// WriteValue(false) sends 1234 as a write with no read-back. Channel 30 with WriteValue(true)
// still writes once.
TEST_F(WriteThroughTest, OperatingHoursAreNeverWrittenByASingleChange)
{
  for (int channel : {31, 37}) {
    Link.Requests.clear();
    TSecretParameter *p = Params.GetSecretParameter(channel);
    p->WriteValue(true);
    EXPECT_TRUE(Link.Requests.isEmpty()) << channel;
    p->SetValue(1234);
    EXPECT_EQ(Link.Requests, (TRequests{{'R', 3000 + channel, {1}}})) << channel;
    // A block write still carries them.
    Link.Requests.clear();
    p->WriteValue(false);
    EXPECT_EQ(Link.Requests, (TRequests{{'W', 3000 + channel, {1234}}})) << channel;
  }
  Link.Requests.clear();
  Params.GetSecretParameter(30)->WriteValue(true);
  EXPECT_EQ(Link.Writes().size(), 1);
}

// Setting the same name twice announces it once, and names never cause requests. The caption shows
// the name, and a received name replaces it.
TEST_F(WriteThroughTest, UserParameterNamesAreAnnouncedButNeverWritten)
{
  TUserParameter *p = Params.GetUserParameter(8);
  p->RegisterObserver(&Observer);
  p->SetName(QStringLiteral("Lift"));
  p->SetName(QStringLiteral("Lift"));
  ASSERT_EQ(Observer.Elements(ptUserParamName).size(), 1);
  EXPECT_EQ(Observer.Elements(ptUserParamName)[0].Text, QStringLiteral("Lift"));
  EXPECT_EQ(p->Name(), QStringLiteral("Lift"));
  EXPECT_EQ(p->Caption(), QStringLiteral("Lift"));
  EXPECT_TRUE(Link.Requests.isEmpty());
  p->ReceiveValue(TUpdateElement(ptUserParamName, QStringLiteral("Tilt")));
  EXPECT_EQ(p->Name(), QStringLiteral("Tilt"));
  p->UnRegisterObserver(&Observer);
}

// SetValue only changes the model and announces it. WriteIfChanged writes one word at 104 when the
// value differs from the committed one, so a second call writes nothing. ReadValue reads one word
// and marks a block read, and its answer sets both the value and the previous copy.
TEST_F(WriteThroughTest, VadidaValuesAreWrittenOnlyOnRequestAndOnlyWhenChanged)
{
  TVadida *v = Params.GetVadida(4);
  v->RegisterObserver(&Observer);
  v->Commit();
  const int start = v->Value();
  v->SetValue(start + 5);
  EXPECT_TRUE(Link.Requests.isEmpty());
  ASSERT_EQ(Observer.Elements(ptVadida).size(), 1);
  v->WriteIfChanged();
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 104, {start + 5}}}));
  Link.Requests.clear();
  v->WriteIfChanged(); // committed: nothing differs now
  EXPECT_TRUE(Link.Requests.isEmpty());
  v->ReadValue();
  EXPECT_EQ(Link.Requests, (TRequests{{'R', 104, {1}}}));
  EXPECT_TRUE(v->BlockRead());
  Params.Dispatch(104, 9);
  EXPECT_EQ(v->Value(), 9);
  EXPECT_EQ(v->Previous(), 9);
  EXPECT_EQ(v->Name(), QStringLiteral("Vadida 4"));
  v->UnRegisterObserver(&Observer);
}

// A preset or a copy from another channel sets several settings in a row:
// each goes out, and so does a second change of a setting still waiting for
// its read-back, behind the first.
TEST_F(WriteThroughTest, ChangesOfOtherSettingsWhileAWriteIsPendingAreWritten)
{
  // The offline setup gives the filter and min position the value 1, so every later edit differs
  // from what is held.
  TAnalogInput *input = Params.GetAnalogInput(3);
  Link.Offline = true;
  input->SetFilter(1);
  input->SetMinPos(1);
  Link.Offline = false;
  Link.Requests.clear();
  // Each edit goes out at once and in order, with the second filter change behind the first. The
  // filter's record then waits for the last value, 21.
  input->SetFilter(20);
  input->SetMinPos(30);
  input->SetFilter(21);
  const int filter = ParamAddress(ptAnaExp, 3);
  const int minPos = ParamAddress(ptAnaMnp, 3);
  EXPECT_EQ(Link.Requests, (TRequests{{'W', filter, {20}}, {'R', filter, {1}}, {'W', minPos, {30}}, {'R', minPos, {1}},
                                      {'W', filter, {21}}, {'R', filter, {1}}}));
  EXPECT_EQ(input->VerifyState(ptAnaMnp), TVerifyState::vsPending);
  EXPECT_EQ(input->Verified(ptAnaExp), (TVerifiedValue{TVerifyState::vsPending, 21, 0}));
}
