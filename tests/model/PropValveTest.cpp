/*
 * Tests the proportional valve model against a counting link. Dither amplitude and frequency pack
 * into one word, and two valves share one word for resistance and for twin coil. Current control
 * and normal dither are each one bit per valve in secret parameters 40 and 43. An online edit
 * queues a write of the whole word and then a one-word read, and the read-back dispatched through
 * TParameters ends the pending write. Most online fixture tests call Connect first so that every
 * shared word holds a known value; the free test on shared words shows what happens when nothing
 * is known yet.
 */
#include "ModelTestSupport.h"
#include "model/Parameters.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace {

using TRequests = QList<TFakeLink::TRequest>;

// gtest builds a new fixture for every test, so each test gets fresh Params bound to its own Link,
// and no requests or values carry over between tests.
class PropValveTest : public ::testing::Test {
protected:
  TCountingLink Link;
  TParameters Params{{}, &Link};
  TRecordingObserver Observer;

  TPropValve *Valve(int c) { return Params.GetPropValve(c); }
  // Values the controller would have sent: all valves with the standard
  // settings, the secret words clear.
  void Connect()
  {
    // While offline, the setup edits only change the model: no requests go out and no write is
    // left pending.
    Link.Offline = true;
    for (int c = 0; c < TParameters::PropValveCount; ++c) {
      Valve(c)->SetDitherAmpl(400);
      Valve(c)->SetDitherFreq(50);
      Valve(c)->SetResistance(6);
      Valve(c)->SetTwinCoil(false);
      Valve(c)->SetPWM(false);
      Valve(c)->SetNormalDither(false);
    }
    // These two words hold the valves' current control and normal dither bits, so zero clears
    // every flag.
    Params.GetSecretParameter(40)->SetValue(0);
    Params.GetSecretParameter(43)->SetValue(0);
    // Back online, the test's own edits go out as a write plus a read, counted from an empty list.
    Link.Offline = false;
    Link.Requests.clear();
  }
};

} // namespace

// The high byte keeps half the amplitude and the low byte keeps the period in milliseconds. For
// example, 400 at 50 Hz gives 200 = 0xC8 and 1000 / 50 = 20 = 0x14, so the word is 0xC814. For 480
// at 25 Hz it is 240 = 0xF0 and 40 = 0x28. A frequency of 0 gives the word 0 whatever the
// amplitude.
TEST(PropValveDither, WordFromAmplitudeAndFrequency)
{
  struct TCase {
    int Ampl;
    int Freq;
    int Word;
  };
  const TCase cases[] = {
    {400, 16, 0xC83E}, // period 62.5 ms rounds to the even 62
    {400, 50, 0xC814},  {480, 25, 0xF028}, {400, 0, 0},
    {10, 400, 0x0502},  // 2.5 -> 2
    {11, 400, 0x0502},  // the amplitude is kept in steps of two
    {0, 2000, 0x0001},  // 0.5 ms: held at the shortest period, not wrapped to "no dither"
    {600, 50, 0xFF14},  // beyond the high byte: held at its largest, not wrapped to 88
    {20, 1000 / 3, 0x0A03},
    {360, 140, 0xB407}, // 7.14 -> 7
  };
  for (const TCase &c : cases)
    EXPECT_EQ(TPropValve::DitherWord(c.Ampl, c.Freq), c.Word) << c.Ampl << "/" << c.Freq;
}

// Decoding reverses the packing. The amplitude is twice the high byte, and the frequency is 1000
// divided by the low byte, rounded: 0xB407 gives 360 and 1000 / 7 = 142.9, read as 143. A low byte
// of 0 gives frequency 0. -14316 is 0xC814 as a signed word and decodes to the same 400 and 50.
TEST(PropValveDither, DecodingTheWord)
{
  struct TCase {
    int Word;
    int Ampl;
    int Freq;
  };
  const TCase cases[] = {
    {0xC83E, 400, 16}, {0xC814, 400, 50}, {-14316, 400, 50}, {0xB407, 360, 143}, {0x0500, 10, 0},
    {0xF028, 480, 25}, {0x0008, 0, 125},
  };
  for (const TCase &c : cases) {
    int ampl = -1;
    int freq = -1;
    TPropValve::DecodeDither(c.Word, ampl, freq);
    EXPECT_EQ(ampl, c.Ampl) << c.Word;
    EXPECT_EQ(freq, c.Freq) << c.Word;
  }
}

// Setting the amplitude already held queues nothing. A frequency of 40 Hz writes the whole word
// 0xC819, which keeps 0xC8 for the amplitude and puts 1000 / 40 = 25 = 0x19 in the low byte, then
// reads it back.
TEST_F(PropValveTest, DitherChangesWriteTheWholeWord)
{
  Connect();
  Valve(2)->SetDitherAmpl(400); // unchanged: nothing
  EXPECT_TRUE(Link.Requests.isEmpty());
  Valve(2)->SetDitherFreq(40);
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 1067, {0xC819}}, {'R', 1067, {1}}}));
  // The read-back as the controller sends it: a signed word.
  Params.Dispatch(1067, int(std::int16_t(0xC819)));
  // The signed read-back matches the written word, so the write ends and nothing further is
  // queued.
  EXPECT_FALSE(Valve(2)->WritePending());
  EXPECT_EQ(Valve(2)->DitherAmpl(), 400);
  EXPECT_EQ(Valve(2)->DitherFreq(), 40);
  EXPECT_EQ(Link.Requests.size(), 2);

  // A change the word cannot show is still kept.
  Link.Offline = true;
  // 401 packs to the same high byte as 400, yet the model keeps 401 and not the value the word
  // would show.
  Valve(2)->SetDitherAmpl(401);
  EXPECT_EQ(Valve(2)->DitherAmpl(), 401);
}

// The resistances of valves 4 and 5 share one word, with the even valve in the high byte and the
// odd one in the low byte. Setting valve 5 to 12 rewrites only the low byte, so 0x0606 becomes
// 0x060C for both valves. Setting valve 4 to 20 then gives 0x140C.
TEST_F(PropValveTest, ResistanceChangesOnlyItsOwnByteOfThePairWord)
{
  Connect();
  ASSERT_EQ(Valve(4)->PairWord(), 0x0606);
  Valve(5)->SetResistance(12);
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 1083, {0x060C}}, {'R', 1083, {1}}}));
  EXPECT_EQ(Valve(4)->PairWord(), 0x060C);
  EXPECT_EQ(Valve(4)->Resistance(), 6);
  EXPECT_EQ(Valve(5)->PairWord(), 0x060C);
  Link.Requests.clear();
  Valve(4)->SetResistance(20);
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 1083, {0x140C}}, {'R', 1083, {1}}}));
}

// A single read-back of the pair word must also end the write of the odd valve that started it,
// not only the even valve it decodes to.
TEST_F(PropValveTest, TheSharedReadBackEndsThePartnersWriteToo)
{
  Connect();
  Valve(5)->SetResistance(12);
  // The answer decodes to the even valve of the pair.
  Params.Dispatch(1083, 0x060C);
  EXPECT_FALSE(Valve(5)->WritePending());
  Link.Requests.clear();
  // With nothing pending, an unrelated setting of valve 5 goes out at once as a write plus a read.
  Valve(5)->SetIMax(700);
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 1038, {700}}, {'R', 1038, {1}}}));
}

// Offline, receiving changes only the model. 0x0604 splits into 4 for valve 3 (the low byte) and 6
// for its even partner, valve 2.
TEST_F(PropValveTest, ReceivedPairWordSetsBothResistances)
{
  Link.Offline = true;
  Valve(3)->ReceiveValue(TUpdateElement(ptR20, 0x0604, 3));
  EXPECT_EQ(Valve(3)->Resistance(), 4);
  EXPECT_EQ(Valve(2)->Resistance(), 6);
  EXPECT_EQ(Valve(3)->PairWord(), 0x0604);
  EXPECT_EQ(Valve(2)->PairWord(), 0x0604);
  // A word beyond 16 bits leaves the pair word as it was.
  Valve(3)->ReceiveValue(TUpdateElement(ptR20, 65536, 3));
  EXPECT_EQ(Valve(3)->PairWord(), 0x0604);
  // Other channels' words are not for this valve.
  Valve(3)->ReceiveValue(TUpdateElement(ptR20, 0x0101, 2));
  EXPECT_EQ(Valve(3)->Resistance(), 4);
}

// Twin coil is a pair word with one byte per valve. Setting it on valve 5 also sets valve 4, whose
// previous copy stays false. The change is announced to valve 5's observer under channel 4, and
// the write carries 257 = 0x0101, with both bytes set.
TEST_F(PropValveTest, TwinCoilIsCarriedToThePartner)
{
  Connect();
  Valve(5)->RegisterObserver(&Observer);
  Valve(5)->SetTwinCoil(true);
  EXPECT_TRUE(Valve(4)->TwinCoil());
  EXPECT_FALSE(Valve(4)->Previous().TwinCoil);
  ASSERT_EQ(Observer.Elements(ptDoub).size(), 1);
  EXPECT_EQ(Observer.Elements(ptDoub)[0].Channel, 4);
  EXPECT_EQ(Observer.Elements(ptDoub)[0].Value, 1);
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 1093, {257}}, {'R', 1093, {1}}}));
  Params.Dispatch(1093, 257);
  EXPECT_FALSE(Valve(5)->WritePending());
  Valve(5)->UnRegisterObserver(&Observer);

  // A received 0 clears twin coil on both valves of the pair.
  Params.Dispatch(1093, 0);
  EXPECT_FALSE(Valve(4)->TwinCoil());
  EXPECT_FALSE(Valve(5)->TwinCoil());
}

// Valve 3's current control is bit 3 of secret parameter 40, so the write carries 8. The valve and
// the secret parameter both stay pending until the read-back of 8 arrives.
TEST_F(PropValveTest, CurrentControlAndNormalDitherAreBitsOfSecretParameters)
{
  Connect();
  Valve(3)->SetPWM(true);
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 3040, {8}}, {'R', 3040, {1}}}));
  EXPECT_EQ(Params.GetSecretParameter(40)->Value(), 8);
  EXPECT_TRUE(Valve(3)->WritePending());
  Params.Dispatch(3040, 8);
  EXPECT_FALSE(Valve(3)->WritePending());
  EXPECT_FALSE(Params.GetSecretParameter(40)->WritePending());

  Link.Requests.clear();
  // Valve 15 owns the top bit, 0x8000.
  Valve(15)->SetNormalDither(true);
  // Bit 15 makes the word negative, as the controller sends it back.
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 3043, {-32768}}, {'R', 3043, {1}}}));
  Params.Dispatch(3043, -32768);
  EXPECT_TRUE(Valve(15)->NormalDither());
  EXPECT_FALSE(Valve(0)->NormalDither());

  Link.Requests.clear();
  // Clearing the bit writes the word with every other bit as it was, here giving 0.
  Valve(3)->SetPWM(false);
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 3040, {0}}, {'R', 3040, {1}}}));
}

// Offline edits queue nothing but still set valve 6's bit, 64 = 1 << 6, in both secret parameters.
// StoreAll then puts that value into the parameter file.
TEST_F(PropValveTest, OfflineCurrentControlIsKeptInTheSecretParameter)
{
  Connect();
  Link.Offline = true;
  Valve(6)->SetPWM(true);
  Valve(6)->SetNormalDither(true);
  EXPECT_TRUE(Link.Requests.isEmpty());
  EXPECT_EQ(Params.GetSecretParameter(40)->Value(), 64);
  EXPECT_EQ(Params.GetSecretParameter(43)->Value(), 64);
  Params.StoreAll();
  EXPECT_EQ(Params.ParamFile().GetValue(ptSecretParam, 40), 64);
}

// A received secret word sets every valve's flag from its own bit: 0x0105 has bits 0, 2 and 8 set.
// A later 0x0002 gives normal dither to valve 1 only.
TEST_F(PropValveTest, ReceivedSecretWordsSetTheFlagsOfEveryValve)
{
  Connect();
  Params.Dispatch(3040, 0x0105);
  for (int c = 0; c < TParameters::PropValveCount; ++c)
    EXPECT_EQ(Valve(c)->PWM(), c == 0 || c == 2 || c == 8) << c;
  EXPECT_EQ(Params.GetSecretParameter(40)->Value(), 0x0105);
  Params.Dispatch(3043, 0x0002);
  for (int c = 0; c < TParameters::PropValveCount; ++c)
    EXPECT_EQ(Valve(c)->NormalDither(), c == 1) << c;
  // Other secret words are nothing to the valves.
  Params.Dispatch(3041, 0xFFFF);
  // 3041 is not one of the two flag words, so valve 1's current control stays off.
  EXPECT_FALSE(Valve(1)->PWM());
}

// Three error words each carry one bit per valve. For valve 7, bit 7 adds flag 4 from 3152, flag
// 16 from 3150 and flag 2 from 3151. Each dispatch announces the whole flag set under
// ptErrorPVCableBreak, for example 4 + 16 = 20 after the second step.
TEST_F(PropValveTest, ErrorWordsSetAndClearTheFlags)
{
  Valve(7)->RegisterObserver(&Observer);
  struct TStep {
    int Address;
    int Word;
    int Flags;
  };
  const TStep steps[] = {
    {3152, 0x0080, 4},  {3150, 0x00FF, 20}, {3151, 0x0080, 22},
    {3152, 0xFF7F, 18}, // bit 7 clear clears the short circuit
    {3150, 0, 2},       {3151, 0, 0},
  };
  for (const TStep &s : steps) {
    Params.Dispatch(s.Address, s.Word);
    EXPECT_EQ(Valve(7)->ErrorFlags(), s.Flags) << s.Address;
    ASSERT_FALSE(Observer.Seen.isEmpty());
    EXPECT_EQ(Observer.Seen.last().Kind, ptErrorPVCableBreak);
    EXPECT_EQ(Observer.Seen.last().Value, s.Flags);
  }
  // Valve 6 keeps 4 because 0xFF7F still has bit 6 set, while its 16 from 0x00FF was cleared by
  // the later 0.
  EXPECT_EQ(Valve(6)->ErrorFlags(), 4); // every valve tests its own bit
  Valve(7)->UnRegisterObserver(&Observer);
}

// Each live value is announced with its own kind, using the values 10 to 14 in order. So the set
// point current is the first, 10, and the actual set point is the last, 14, and none of them
// queues a write.
TEST_F(PropValveTest, LiveValuesAndTheControlFlagsAreAnnounced)
{
  Valve(1)->RegisterObserver(&Observer);
  const std::pair<int, TParamTypes> live[] = {
    {801, ptCurrSetP}, {901, ptCurrMeas}, {826, ptPvSetpointPercent}, {931, ptPvOverridePercent},
    {961, ptPvSetPointOverRideRamp},
  };
  int value = 10;
  for (const auto &l : live) {
    Params.Dispatch(l.first, value);
    ASSERT_FALSE(Observer.Seen.isEmpty());
    EXPECT_EQ(Observer.Seen.last().Kind, l.second);
    EXPECT_EQ(Observer.Seen.last().Value, value);
    ++value;
  }
  EXPECT_EQ(Valve(1)->SetPointCurrent(), 10);
  EXPECT_EQ(Valve(1)->SetPointActual(), 14);
  EXPECT_TRUE(Link.Writes().isEmpty());

  Observer.Seen.clear();
  // Setting the same PLC flag twice announces it only once.
  Valve(1)->SetActivePLC(true);
  Valve(1)->SetActivePLC(true);
  ASSERT_EQ(Observer.Seen.size(), 1);
  EXPECT_EQ(Observer.Seen[0].Subject, Valve(1));
  // Without connection headers the type is dropped and reads 0; once headers are set, it is kept.
  Valve(1)->SetPropType(3); // without a header there is nowhere to keep it
  EXPECT_EQ(Valve(1)->PropType(), 0);
  TFakeHeaders headers;
  Params.SetConnectionHeaders(&headers);
  Valve(1)->SetPropType(3);
  EXPECT_EQ(Valve(1)->PropType(), 3);
  Valve(1)->UnRegisterObserver(&Observer);
  // The headers are detached before the local object goes out of scope.
  Params.SetConnectionHeaders(nullptr);
}

// Fresh parameters know no shared word, so an edit first only reads the word and the setting stays
// pending. The controller's answer is merged with the edit and written whole, then read again. A
// read-back equal to the written word ends the wait without a further request. For the amplitude,
// 300 halves to 0x96 and joins the controller's low byte 0x14, giving 0x9614.
TEST(PropValveSharedWords, AnEditWithUnknownPartsReadsTheWordFirstAndWritesItWhole)
{
  // Right after start every setting is unknown.
  struct TCase {
    const char *Name;
    std::function<void(TParameters &)> Edit;
    std::function<TSettingConnection *(TParameters &)> Waiting;
    int Address;
    int Controller; // the word the controller holds, as it sends it
    int Written;    // the word that goes out: the edit within the controller's word
    std::function<int(TParameters &)> Check;
    int Expected;
  };
  // Builds the Waiting accessor for valve c.
  auto valve = [](int c) { return [c](TParameters &p) -> TSettingConnection * { return p.GetPropValve(c); }; };
  const std::vector<TCase> cases = {
    {"dither amplitude", [](TParameters &p) { p.GetPropValve(2)->SetDitherAmpl(300); }, valve(2), 1067,
     std::int16_t(0xC814), 0x9614, [](TParameters &p) { return p.GetPropValve(2)->DitherFreq(); }, 50},
    {"dither frequency", [](TParameters &p) { p.GetPropValve(2)->SetDitherFreq(40); }, valve(2), 1067,
     std::int16_t(0xC814), 0xC819, [](TParameters &p) { return p.GetPropValve(2)->DitherAmpl(); }, 400},
    {"resistance", [](TParameters &p) { p.GetPropValve(5)->SetResistance(12); }, valve(5), 1083, 0x0606, 0x060C,
     [](TParameters &p) { return p.GetPropValve(4)->Resistance(); }, 6},
    {"resistances of both valves of a pair",
     [](TParameters &p) {
       // Two edits within one pair before the word is known still produce a single read. The
       // answer 0x0606 then takes both new bytes, 20 and 12, giving 0x140C.
       p.GetPropValve(5)->SetResistance(12);
       p.GetPropValve(4)->SetResistance(20);
     },
     valve(4), 1083, 0x0606, 0x140C, [](TParameters &p) { return p.GetPropValve(5)->Resistance(); }, 12},
    {"current control", [](TParameters &p) { p.GetPropValve(3)->SetPWM(true); }, valve(3), 3040, 0x0100, 0x0108,
     [](TParameters &p) { return int(p.GetPropValve(8)->PWM()); }, 1},
    {"current control of two valves",
     [](TParameters &p) {
       // Two bits of the same secret word join the controller's bit 8: 0x0100 | 0x08 | 0x20 =
       // 0x0128.
       p.GetPropValve(3)->SetPWM(true);
       p.GetPropValve(5)->SetPWM(true);
     },
     valve(5), 3040, 0x0100, 0x0128, [](TParameters &p) { return int(p.GetPropValve(3)->PWM()); }, 1},
    {"normal dither", [](TParameters &p) { p.GetPropValve(15)->SetNormalDither(true); }, valve(15), 3043, 0x0001,
     std::int16_t(0x8001), [](TParameters &p) { return int(p.GetPropValve(0)->NormalDither()); }, 1},
  };
  for (const TCase &c : cases) {
    TCountingLink link;
    TParameters params{{}, &link};
    c.Edit(params);
    EXPECT_EQ(link.Requests, (TRequests{{'R', c.Address, {1}}})) << c.Name;
    EXPECT_TRUE(c.Waiting(params)->WritePending()) << c.Name;

    link.Requests.clear();
    params.Dispatch(c.Address, c.Controller);
    EXPECT_EQ(link.Requests, (TRequests{{'W', c.Address, {c.Written}}, {'R', c.Address, {1}}})) << c.Name;
    EXPECT_TRUE(c.Waiting(params)->WritePending()) << c.Name;
    EXPECT_EQ(c.Check(params), c.Expected) << c.Name;

    link.Requests.clear();
    // The read-back arrives signed, as the controller sends it, so 0x8001 comes back negative and
    // must still match the written word.
    params.Dispatch(c.Address, std::int16_t(c.Written));
    EXPECT_TRUE(link.Requests.isEmpty()) << c.Name;
    EXPECT_FALSE(c.Waiting(params)->WritePending()) << c.Name;
  }

  // Offline the edit only changes the model.
  for (const TCase &c : cases) {
    TCountingLink link;
    link.Offline = true;
    TParameters params{{}, &link};
    // Offline, the edit changes only the model: no read and no pending write.
    c.Edit(params);
    EXPECT_TRUE(link.Requests.isEmpty()) << c.Name;
    EXPECT_FALSE(c.Waiting(params)->WritePending()) << c.Name;
  }

  // A change of the link marks everything unknown and ends the wait; the
  // next edit asks for the word again instead of waiting for a lost answer.
  for (const TCase &c : cases) {
    TCountingLink link;
    TParameters params{{}, &link};
    c.Edit(params);
    // Reset to unknown also ends the first edit's wait, so the second edit asks again: two reads
    // and no write.
    params.Reset(TParameters::UnknownValue);
    c.Edit(params);
    EXPECT_EQ(link.Requests, (TRequests{{'R', c.Address, {1}}, {'R', c.Address, {1}}})) << c.Name;
  }
}

// 70 Hz gives a period of 1000 / 70 = 14.3, stored as 14 = 0x0E, and 14 ms decodes to 71 Hz. The
// read-back matches the written word, so nothing is written again. The model takes 71, its verify
// state becomes adjusted, and observers see 71.
TEST_F(PropValveTest, AFrequencyTheWordCannotHoldIsWrittenOnceAndReadsAsTheControllerHoldsIt)
{
  Connect();
  Valve(2)->RegisterObserver(&Observer);
  Valve(2)->SetDitherFreq(70); // a period of 14 ms: 71 Hz
  EXPECT_EQ(Link.Requests, (TRequests{{'W', 1067, {0xC80E}}, {'R', 1067, {1}}}));
  Link.Requests.clear();
  Params.Dispatch(1067, std::int16_t(0xC80E));
  EXPECT_TRUE(Link.Requests.isEmpty());
  EXPECT_FALSE(Valve(2)->WritePending());
  EXPECT_EQ(Valve(2)->DitherFreq(), 71);
  EXPECT_EQ(Valve(2)->VerifyState(ptDitherFreq), TVerifyState::vsAdjusted);
  ASSERT_FALSE(Observer.Elements(ptDitherFreq).isEmpty());
  EXPECT_EQ(Observer.Elements(ptDitherFreq).last().Value, 71);
  Valve(2)->UnRegisterObserver(&Observer);
}
