/*
 * Checks the connection objects that a TParameters owns: observer registration fills and empties
 * the link's list of polled addresses, and connections find their headers and captions. It also
 * checks how Dispatch delivers controller words to inputs, supplies and frequency inputs, and that
 * the emergency badge follows input 31. Further tests cover the assignment setters, which copy
 * values with one notification, and TPceVar, which reads its tab-separated line and maps itself
 * onto scope addresses inside the controller's memory. The last tests check that ShowOnScope adds
 * and removes scope lines. The fixture's TCountingLink counts Adds and Removes and logs Debug
 * lines besides recording requests and the polled list.
 */
#include "ModelTestSupport.h"
#include "model/Parameters.h"
#include "model/PceVarSlots.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace {

// Records the badge state and counts Show and Hide calls, so tests can tell a repeated word that
// changes nothing from a real switch.
class TFakeBadge : public IEmergencyBadge {
public:
  bool Shown = false;
  int Shows = 0;
  int Hides = 0;
  bool IsShown() const override { return Shown; }
  void Show() override
  {
    Shown = true;
    ++Shows;
  }
  void Hide() override
  {
    Shown = false;
    ++Hides;
  }
};

class ConnectionTest : public ::testing::Test {
protected:
  TCountingLink Link;
  TParameters Params{{}, &Link};
};

// Expected polling for one connection: Addresses lists the multi-read addresses in the order they
// must appear; an empty list means the connection polls nothing and the link's counters must stay
// at 0.
struct TPolledCase {
  const char *Name;
  std::function<TConnection *(TParameters &)> Get;
  QList<int> Addresses;
};

// Digital input 29 polls nothing while input 5 polls one address; the ramp, the user and secret
// parameters and the Vadida poll nothing.
const std::vector<TPolledCase> PolledCases = {
  {"analog input 5", [](TParameters &p) { return p.GetAnalogInput(5); }, {405, 755, 3159}},
  {"analog input 40", [](TParameters &p) { return p.GetAnalogInput(40); }, {440, 790, 3161}},
  {"valve 3", [](TParameters &p) { return p.GetPropValve(3); }, {803, 903, 828, 933, 963, 3150, 3151, 3152}},
  {"digital input 5", [](TParameters &p) { return p.GetDigitalInput(5); }, {2506}},
  {"digital input 29", [](TParameters &p) { return p.GetDigitalInput(29); }, {}},
  {"frequency input 1", [](TParameters &p) { return p.GetFrequencyInput(1); }, {2502, 713, 709}},
  {"digital output 2", [](TParameters &p) { return p.GetDigitalOutput(2); }, {2527}},
  {"sensor supply", [](TParameters &p) { return p.SensorSupply(); }, {2500}},
  {"power supply", [](TParameters &p) { return p.PowerSupply(); }, {2600}},
  {"ramp", [](TParameters &p) { return p.GetRamp(7); }, {}},
  {"user parameter", [](TParameters &p) { return p.GetUserParameter(7); }, {}},
  {"secret parameter", [](TParameters &p) { return p.GetSecretParameter(7); }, {}},
  {"Vadida", [](TParameters &p) { return p.GetVadida(7); }, {}},
};

} // namespace

TEST_F(ConnectionTest, FirstObserverAddsThePolledAddressesAndTheLastRemovesThem)
{
  for (const TPolledCase &c : PolledCases) {
    // The counters and the polled list are reset for each case, so each case's counts stand alone.
    Link.Multi.clear();
    Link.Adds = Link.Removes = 0;
    TConnection *connection = c.Get(Params);
    TRecordingObserver first, second;
    connection->RegisterObserver(&first);
    // Registering the same observer twice counts once, so only the first of these three
    // registrations adds the addresses, in a single batch.
    connection->RegisterObserver(&first);
    connection->RegisterObserver(&second);
    EXPECT_EQ(Link.Multi, c.Addresses) << c.Name;
    EXPECT_EQ(Link.Adds, c.Addresses.isEmpty() ? 0 : 1) << c.Name;

    connection->UnRegisterObserver(&first);
    // One observer remains, so the addresses stay polled.
    EXPECT_EQ(Link.Multi, c.Addresses) << c.Name;
    connection->UnRegisterObserver(&second);
    // Unregistering an observer a second time does nothing; the last real removal drops all
    // addresses in one batch and leaves no observers.
    connection->UnRegisterObserver(&second);
    EXPECT_TRUE(Link.Multi.isEmpty()) << c.Name;
    EXPECT_EQ(Link.Removes, c.Addresses.isEmpty() ? 0 : 1) << c.Name;
    EXPECT_EQ(connection->ObserverCount(), 0) << c.Name;
  }
}

TEST_F(ConnectionTest, RegistrationIsLoggedOncePerObserver)
{
  TRecordingObserver o;
  TPropValve *valve = Params.GetPropValve(3);
  // Only the first registration and the first unregistration of an observer are logged, each with
  // the class name and the channel.
  valve->RegisterObserver(&o);
  valve->RegisterObserver(&o);
  valve->UnRegisterObserver(&o);
  valve->UnRegisterObserver(&o);
  EXPECT_EQ(Link.Debug, (QStringList{"TPropValve RegisterObserver 3", "TPropValve UnRegisterObserver 3"}));
}

TEST_F(ConnectionTest, AnObserverDestroyedWithoutLeavingTakesItsPollingAlong)
{
  {
    TRecordingObserver o;
    Params.SensorSupply()->RegisterObserver(&o);
    EXPECT_TRUE(Link.MultiReadContains(2500));
  }
  // o left its scope without unregistering; its destruction alone must take 2500 off the polled
  // list and clear the supply's observer count.
  EXPECT_FALSE(Link.MultiReadContains(2500));
  EXPECT_EQ(Params.SensorSupply()->ObserverCount(), 0);
}

// Without headers a connection reports the no-header caption, an undefined type and a disabled
// show-on-scope action.
TEST_F(ConnectionTest, WithoutHeadersConnectionsReportTheNoHeaderTexts)
{
  EXPECT_EQ(Params.GetAnalogInput(0)->Caption(), QStringLiteral("no ConnectionHeader available"));
  EXPECT_EQ(Params.GetAnalogInput(0)->ConnectionType(), ctUndefined);
  EXPECT_FALSE(Params.GetAnalogInput(0)->ShowOnScope().Enabled());
  // Connections with a header of their own have one from the start.
  EXPECT_EQ(Params.GetUserParameter(4)->Caption(), QStringLiteral("User Parameter 4"));
  EXPECT_EQ(Params.GetSecretParameter(4)->ConnectionType(), ctSecretParameter);
  EXPECT_EQ(Params.GetVadida(2)->ConnectionType(), ctVadida);
  EXPECT_TRUE(Params.GetUserParameter(4)->ShowOnScope().Enabled());
}

TEST_F(ConnectionTest, ConnectionsFindTheirProjectHeaders)
{
  TFakeHeaders headers;
  Params.SetConnectionHeaders(&headers);
  struct TCase {
    TConnection *Connection;
    TConnectionType Type;
    int Channel;
  };
  // The emergency input is found under channel 31 and the supplies under channel -1; ramps 5, 40
  // and 50 belong to analog input 5, valve 8 and analog input 34.
  const TCase cases[] = {
    {Params.GetAnalogInput(7), ctAnalogInput, 7},
    {Params.GetPropValve(2), ctPropValve, 2},
    {Params.PlainDigitalInput(3), ctDigitalInput, 3},
    {Params.EmergencyInput(), ctEmergencyStop, 31},
    {Params.GetFrequencyInput(2), ctFrequencyInput, 2},
    {Params.GetDigitalOutput(4), ctDigitalOutput, 4},
    {Params.SensorSupply(), ctSensorSupply, -1},
    {Params.PowerSupply(), ctPowerSupply, -1},
    {Params.GetRamp(5), ctAnalogInput, 5},
    {Params.GetRamp(40), ctPropValve, 8},
    {Params.GetRamp(50), ctAnalogInput, 34},
  };
  for (const TCase &c : cases) {
    IConnectionHeader *expected = headers.FindConnectionHeader(c.Type, c.Channel);
    // The connection must hold the very header object that the header store returns for its type
    // and channel.
    EXPECT_EQ(c.Connection->ConnectionHeader(), expected) << c.Connection->ClassName().toStdString();
    EXPECT_EQ(c.Connection->Caption(), expected->Name());
    EXPECT_EQ(c.Connection->ConnectionType(), c.Type);
  }
}

TEST_F(ConnectionTest, ObserversHearOfHeaderChangesToo)
{
  TFakeHeaders headers;
  Params.SetConnectionHeaders(&headers);
  TRecordingObserver o;
  TAnalogInput *input = Params.GetAnalogInput(1);
  input->RegisterObserver(&o);
  // The header is cast so the test can change it: a change while the observer is registered
  // reaches it, with the header as subject, and a change after unregistering does not.
  auto *header = static_cast<TOwnConnectionHeader *>(input->ConnectionHeader());
  header->SetIsDefault(false);
  ASSERT_EQ(o.Seen.size(), 1);
  EXPECT_EQ(o.Seen[0].Subject, header);
  input->UnRegisterObserver(&o);
  header->SetIsDefault(true);
  EXPECT_EQ(o.Seen.size(), 1);
}

TEST_F(ConnectionTest, InputBitsReachSixteenInputsAndTheFrequencyInputs)
{
  TRecordingObserver frequency;
  Params.GetFrequencyInput(0)->RegisterObserver(&frequency);
  // Inputs 0 to 31 start true except 16, and every frequency input starts true, so any input the
  // word sets false shows up.
  for (int c = 0; c < 32; ++c)
    Params.PlainDigitalInput(c)->SetValue(c != 16);
  for (int i = 0; i < 4; ++i)
    Params.GetFrequencyInput(i)->SetValue(true);
  frequency.Seen.clear();

  // In the word for inputs 16 to 31, bit 0 is input 16 and bit 8 is input 24; the other inputs of
  // that half turn false, input 16 turns true from false, and inputs 0 to 15 keep their values.
  Params.Dispatch(3171, 0x0101); // inputs 16..31
  for (int c = 16; c < 32; ++c)
    EXPECT_EQ(Params.GetDigitalInput(c)->Value(), c == 16 || c == 24) << c;
  for (int c = 0; c < 16; ++c)
    EXPECT_TRUE(Params.GetDigitalInput(c)->Value()) << c;
  // Frequency input 0 stays true while input 3 turns false, and the frequency observer hears a
  // ptDigIn element with value 1.
  EXPECT_TRUE(Params.GetFrequencyInput(0)->Value());
  EXPECT_FALSE(Params.GetFrequencyInput(3)->Value());
  ASSERT_FALSE(frequency.Elements(ptDigIn).isEmpty());
  EXPECT_EQ(frequency.Elements(ptDigIn).last().Value, 1);
}

TEST_F(ConnectionTest, EmergencyBadgeFollowsInputThirtyOne)
{
  TFakeBadge badge;
  Params.SetEmergencyBadge(&badge);
  // Bit 15 of the upper word is input 31, which shows the badge.
  Params.Dispatch(3171, 0x8000);
  EXPECT_TRUE(badge.Shown);
  EXPECT_EQ(badge.Shows, 1);
  // The same word again must not show the badge a second time; 0 then hides it once.
  Params.Dispatch(3171, 0x8000);
  EXPECT_EQ(badge.Shows, 1);
  Params.Dispatch(3171, 0);
  EXPECT_FALSE(badge.Shown);
  EXPECT_EQ(badge.Hides, 1);
  // Words for inputs 0..15 check it too.
  Params.EmergencyInput()->SetValue(true);
  // A word for the lower half also checks the badge against input 31, which was just set true.
  Params.Dispatch(3170, 0);
  EXPECT_TRUE(badge.Shown);
}

TEST_F(ConnectionTest, AnalogValueOfADigitalInput)
{
  // The word at 2505 carries the analog value of digital input 4.
  Params.Dispatch(2505, 321);
  EXPECT_EQ(Params.GetDigitalInput(4)->AnalogValue(), 321);
  // After receiving an element that carries 55 for channel 24, input 24 reports -1.
  const TUpdateElement beyond(ptDigInAna, 55, 24);
  Params.PlainDigitalInput(24)->ReceiveValue(beyond);
  EXPECT_EQ(Params.PlainDigitalInput(24)->AnalogValue(), -1);
}

TEST_F(ConnectionTest, SupplyVoltages)
{
  struct TCase {
    int Raw;
    int Hundredths;
  };
  // Quarter steps round to the nearest hundredth, halves to even.
  const TCase cases[] = {{2002, 500}, {2006, 502}, {2001, 500}, {2003, 501}, {2000, 500}, {-2, 0}, {-6, -2}};
  TRecordingObserver o;
  Params.SensorSupply()->RegisterObserver(&o);
  for (const TCase &c : cases) {
    Params.Dispatch(2500, c.Raw);
    EXPECT_EQ(Params.SensorSupply()->UPoti100(), c.Hundredths) << c.Raw;
    // Every dispatch notifies with ptUPoti and channel -1, since a supply has no channel.
    EXPECT_EQ(o.Seen.last().Kind, ptUPoti);
    EXPECT_EQ(o.Seen.last().Channel, -1);
  }
  // The battery word is taken as hundredths unchanged, 2413 giving 2413.
  Params.Dispatch(2600, 2413);
  EXPECT_EQ(Params.PowerSupply()->UBat100(), 2413);
  // Setters announce even an unchanged value and keep the previous one.
  const int before = int(o.Seen.size());
  Params.SensorSupply()->SetUPoti100(Params.SensorSupply()->UPoti100());
  // One more notification even though the value is the same.
  EXPECT_EQ(int(o.Seen.size()), before + 1);
}

TEST_F(ConnectionTest, FrequencyInputRates)
{
  TRecordingObserver o;
  TFrequencyInput *input = Params.GetFrequencyInput(1);
  input->RegisterObserver(&o);
  // Clearing after registering leaves only what the dispatches below cause.
  o.Seen.clear();
  Params.Dispatch(713, 50);
  Params.Dispatch(709, 3000);
  Params.Dispatch(705, 77); // reaches the input, which takes nothing from it
  EXPECT_EQ(input->HertzValue(), 50);
  EXPECT_EQ(input->RpmValue(), 3000);
  // Only the two rates notify, hertz first and then rpm, both for channel 1.
  ASSERT_EQ(o.Seen.size(), 2);
  EXPECT_EQ(o.Seen[0].Kind, ptFreqHertz);
  EXPECT_EQ(o.Seen[1].Kind, ptFreqRpm);
  EXPECT_EQ(o.Seen[1].Channel, 1);

  Link.Requests.clear();
  input->ReadValues();
  Params.PlainDigitalInput(3)->ReadValues();
  Params.PlainDigitalInput(30)->ReadValues();
  // Each ReadValues asks for one word per address, and the requests appear in call order, the
  // frequency input's two rate addresses first.
  const QList<TFakeLink::TRequest> expected = {
    {'R', 713, {1}}, {'R', 709, {1}}, {'R', 3170, {1}}, {'R', 2504, {1}}, {'R', 3171, {1}},
  };
  EXPECT_EQ(Link.Requests, expected);
}

TEST_F(ConnectionTest, DigitalOutputsHaveNoLiveValue)
{
  TRecordingObserver o;
  TDigitalOutput *output = Params.GetDigitalOutput(6);
  output->RegisterObserver(&o);
  output->SetValue(true);
  output->SetAnalogValue(5);
  Params.Dispatch(1990, 1); // ptQTv 6
  Params.Dispatch(2531, 1); // ptDigOutRet 6
  // Neither the setters nor the dispatched words for output 6 change its value or notify, so it
  // stays false and 0.
  EXPECT_FALSE(output->Value());
  EXPECT_EQ(output->AnalogValue(), 0);
  EXPECT_TRUE(o.Seen.isEmpty());
}

TEST_F(ConnectionTest, AssignFromTakesTheValuesWithOneNotification)
{
  TConnectionContext context;
  // Built in a context of its own, with channel 31 to match the emergency input.
  TDigitalInput other(context, 31);
  other.SetValue(true);
  other.SetAnalogValue(-1);
  TRecordingObserver o;
  Params.EmergencyInput()->RegisterObserver(&o);
  // Copying the values notifies the registered observer once, with the emergency input itself as
  // the subject.
  Params.SetEmergencyInput(other);
  EXPECT_TRUE(Params.EmergencyInput()->Value());
  EXPECT_EQ(Params.EmergencyInput()->AnalogValue(), -1);
  ASSERT_EQ(o.Seen.size(), 1);
  EXPECT_EQ(o.Seen[0].Subject, Params.EmergencyInput());

  TSensorSupply sensor(context);
  sensor.SetUPoti100(498);
  TPowerSupply power(context);
  power.SetUBat100(2400);
  // The supply setters copy their voltages the same way.
  Params.SetSensorSupply(sensor);
  Params.SetPowerSupply(power);
  EXPECT_EQ(Params.SensorSupply()->UPoti100(), 498);
  EXPECT_EQ(Params.PowerSupply()->UBat100(), 2400);

  o.Seen.clear();
  Params.SetEmergencyInput(*Params.EmergencyInput()); // itself: nothing
  EXPECT_TRUE(o.Seen.isEmpty());
}

TEST(PceVar, ReadsItsLineOfTheVariableList)
{
  TConnectionContext context;
  // Fields in order are name, program, type code, size, sof, segment, offset, two extras and
  // address; the caption is the name, and the channel is the one given to the constructor.
  const TPceVar plain(context, 3, "Speed\tMain\t4\t4\t1\t2\t100\t7\t8\t%MD3.100");
  EXPECT_EQ(plain.Name(), QStringLiteral("Speed"));
  EXPECT_EQ(plain.Prog(), QStringLiteral("Main"));
  EXPECT_EQ(plain.TypeCode(), 4);
  EXPECT_EQ(plain.SizeOf(), 4);
  EXPECT_EQ(plain.Sof(), 1);
  EXPECT_EQ(plain.Seg(), 2);
  EXPECT_EQ(plain.Offs(), 100);
  EXPECT_EQ(plain.Extra1(), 7);
  EXPECT_EQ(plain.Extra2(), 8);
  EXPECT_EQ(plain.Address(), QStringLiteral("%MD3.100"));
  EXPECT_EQ(plain.Caption(), QStringLiteral("Speed"));
  EXPECT_EQ(plain.ConnectionType(), ctPceWatch);
  EXPECT_EQ(plain.Channel(), 3);

  const TPceVar texts(context, 0, "T\tP\t22\tx\t1\t2\t3\t4\t5\tA\tone\ttwo\tthree");
  // "x" in the size field yields 0; the three fields after the address become ExtraTexts.
  EXPECT_EQ(texts.SizeOf(), 0); // not a number
  EXPECT_EQ(texts.ExtraTexts(), (QStringList{"one", "two", "three"}));
  // With four fields after the address the line gets no extra texts at all.
  const TPceVar fourteen(context, 0, "T\tP\t22\t1\t1\t2\t3\t4\t5\tA\tone\ttwo\tthree\tfour");
  EXPECT_TRUE(fourteen.ExtraTexts().isEmpty());

  // Every field is trimmed before it is read.
  const TPceVar padded(context, 0, " Level \t Main \t 22 \t2\t1\t2\t3\t4\t5\t %MW3.2 \t a \tb\t c ");
  EXPECT_EQ(padded.Name(), QStringLiteral("Level"));
  EXPECT_EQ(padded.Prog(), QStringLiteral("Main"));
  EXPECT_EQ(padded.TypeCode(), 22);
  EXPECT_EQ(padded.Address(), QStringLiteral("%MW3.2"));
  EXPECT_EQ(padded.ExtraTexts(), (QStringList{"a", "b", "c"}));

  // Nine fields are too few: the line is refused, leaving an empty name and type code 0.
  const TPceVar short9(context, 0, "N\tP\t4\t4\t1\t2\t3\t4\t5");
  EXPECT_TRUE(short9.Name().isEmpty());
  EXPECT_EQ(short9.TypeCode(), 0);
}

TEST(PceVar, MapsItselfOntoScopeAddresses)
{
  TFakeLink link;
  TConnectionContext context;
  context.Link = &link;
  struct TCase {
    int Type;
    QList<TFakeLink::TRequest> Writes;
    int Next;
  };
  // Type 1 takes one slot; types 4 and 10 take two, the second at offset 102 and 101 respectively.
  // Each write carries segment 2 and the offset, and address ends on the last slot used, not past
  // it.
  const TCase cases[] = {
    {1, {{'W', 4000, {2, 100, 1}}}, 4000},
    {4, {{'W', 4000, {2, 100, 1}}, {'W', 4001, {2, 102, 1}}}, 4001},
    {10, {{'W', 4000, {2, 100, 1}}, {'W', 4001, {2, 101, 1}}}, 4001},
  };
  for (const TCase &c : cases) {
    link.Requests.clear();
    TPceVar var(context, 0, QStringLiteral("V\tP\t%1\t2\t1\t2\t100\t0\t0\tA").arg(c.Type));
    int address = 4000;
    var.MapOnto(address);
    EXPECT_EQ(link.Requests, c.Writes) << c.Type;
    EXPECT_EQ(address, c.Next) << c.Type;
  }
  TPceVar var(context, 0, QStringLiteral("V\tP\t1\t2\t1\t2\t100\t0\t0\tA"));
  // The element's -5 comes back as a signed 32-bit QVariant for type 1.
  var.ReceiveValue(TUpdateElement(ptPceWatch, -5, 0));
  EXPECT_EQ(var.Value(), QVariant(qint32(-5)));
}

TEST(PceVar, RefusesVariablesOutsideTheControllersMemory)
{
  TFakeLink link;
  TConnectionContext context;
  context.Link = &link;
  const struct {
    const char *Line;
    bool Taken;
  } cases[] = {
    {"V\tP\t4\t4\t1\t2\t2147483647\t0\t0\tA", false}, // the second slot's offset overflowed
    {"V\tP\t10\t4\t1\t2\t2147483647\t0\t0\tA", false},
    {"V\tP\t4\t4\t1\t2\t65534\t0\t0\tA", false},      // its second word lies past the segment
    {"V\tP\t4\t4\t1\t2\t65533\t0\t0\tA", true},
    {"V\tP\t10\t4\t1\t2\t65534\t0\t0\tA", true},
    {"V\tP\t1\t4\t1\t2\t65535\t0\t0\tA", true},
    {"V\tP\t1\t4\t1\t2\t65536\t0\t0\tA", false},
    {"V\tP\t1\t4\t1\t2\t-1\t0\t0\tA", false},
    {"V\tP\t1\t4\t1\t255\t0\t0\t0\tA", true},
    {"V\tP\t1\t4\t1\t256\t0\t0\t0\tA", false},
    {"V\tP\t1\t4\t1\t-1\t0\t0\t0\tA", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Line);
    link.Requests.clear();
    // Type 4's second word lies at offset + 2 and type 10's at offset + 1, so 65533 and 65534 are
    // their last accepted offsets, while type 1 accepts 65535; the segment must lie in 0 to 255.
    TPceVar var(context, 0, QString::fromLatin1(c.Line));
    // Refused as a line with too few fields is.
    EXPECT_EQ(var.Name(), c.Taken ? QStringLiteral("V") : QString());
    EXPECT_EQ(var.TypeCode() != 0, c.Taken);
    int address = 4000;
    var.MapOnto(address);
    // Even a refused variable writes to the scope, and every offset it writes lies in 0 to
    // PceVarMaxOffset.
    ASSERT_FALSE(link.Requests.isEmpty());
    for (const TFakeLink::TRequest &r : link.Requests) {
      EXPECT_GE(r.Values.value(1), 0);
      EXPECT_LE(r.Values.value(1), PceVarMaxOffset);
    }
  }
}

TEST_F(ConnectionTest, ShowOnScopeAddsAndRemovesTheConnectionsLine)
{
  TFakeHeaders headers;
  TFakeScopeLines scope;
  Params.SetConnectionHeaders(&headers);
  Params.SetScopeLines(&scope);
  struct TCase {
    TConnection *Connection;
    TParamTypes Kind;
  };
  const TCase cases[] = {
    {Params.GetAnalogInput(3), ptAnaRamp},       {Params.GetPropValve(2), ptCurrMeas},
    {Params.PlainDigitalInput(6), ptDigIn},      {Params.EmergencyInput(), ptDigIn},
    {Params.GetFrequencyInput(1), ptFreqHertz},  {Params.SensorSupply(), ptUPoti},
    {Params.PowerSupply(), ptUBat},              {Params.GetUserParameter(9), ptUserParam},
  };
  for (const TCase &c : cases) {
    // Each case starts from one unrelated line, so the added line sits at index 1 with the case's
    // kind and the connection's channel; the second call removes it again.
    scope.Lines = {{ptUBat, 99}};
    c.Connection->ExecuteShowOnScope();
    ASSERT_EQ(scope.Lines.size(), 2) << c.Connection->ClassName().toStdString();
    EXPECT_EQ(scope.Lines[1].Kind, c.Kind);
    EXPECT_EQ(scope.Lines[1].Channel, c.Connection->Channel());
    EXPECT_TRUE(c.Connection->ShowOnScope().Checked());
    c.Connection->ExecuteShowOnScope();
    EXPECT_EQ(scope.Lines.size(), 1);
    EXPECT_FALSE(c.Connection->ShowOnScope().Checked());
  }
}

TEST_F(ConnectionTest, ShowOnScopeKeepsOtherLinesAndRespectsTheLimit)
{
  TFakeHeaders headers;
  TFakeScopeLines scope;
  Params.SetConnectionHeaders(&headers);
  Params.SetScopeLines(&scope);
  TPropValve *valve = Params.GetPropValve(4);

  // A matching line in the middle: any live kind of the valve counts.
  scope.Lines = {{ptAnaRamp, 1}, {ptPvSetpointPercent, 4}, {ptUBat, -1}, {ptCurrMeas, 4}};
  valve->ExecuteShowOnScope(); // unchecked: adds a line although one matches
  EXPECT_EQ(scope.Lines.size(), 5);
  valve->ExecuteShowOnScope(); // checked: removes the first matching line
  // The ptPvSetpointPercent line at index 1 was the first match and is removed; the ptCurrMeas
  // line still matches, so the action stays checked.
  ASSERT_EQ(scope.Lines.size(), 4);
  EXPECT_EQ(scope.Lines[0].Kind, ptAnaRamp);
  EXPECT_EQ(scope.Lines[1].Kind, ptUBat);
  EXPECT_EQ(scope.Lines[2].Kind, ptCurrMeas);
  EXPECT_TRUE(valve->ShowOnScope().Checked()); // another line still shows it

  // A full scope takes nothing more.
  scope.Lines.clear();
  // Filled to ScopeLineCapacity, the scope refuses the analog input's line, and its action stays
  // unchecked.
  for (int i = 0; i < ScopeLineCapacity; ++i)
    scope.Lines.append({ptAnaRamp, 10 + i});
  TAnalogInput *input = Params.GetAnalogInput(5);
  input->ExecuteShowOnScope();
  EXPECT_EQ(scope.Count(), ScopeLineCapacity);
  EXPECT_FALSE(input->ShowOnScope().Checked());

  // Without a header only the checked state is brought up to date; without
  // a type nothing matches.
  scope.Lines = {{ptAnaRaw, 5}};
  // ptAnaRaw 5 already matches analog input 5, but the unchecked action still adds its own line;
  // once the headers are gone the connection has no type, nothing matches, nothing is removed and
  // only the checked state drops.
  input->ExecuteShowOnScope();
  EXPECT_EQ(scope.Lines.size(), 2);
  EXPECT_TRUE(input->ShowOnScope().Checked());
  Params.SetConnectionHeaders(nullptr);
  input->ExecuteShowOnScope();
  EXPECT_EQ(scope.Lines.size(), 2);
  EXPECT_FALSE(input->ShowOnScope().Checked());
}

TEST(ShowOnScope, KindsPerConnectionType)
{
  struct TCase {
    TConnectionType Type;
    TParamTypes Added;
    QList<TParamTypes> Matching;
  };
  const TCase cases[] = {
    {ctDigitalInput, ptDigIn, {ptDigIn, ptDigInAna}},
    {ctEmergencyStop, ptDigIn, {ptDigIn}},
    {ctAnalogInput, ptAnaRamp, {ptAnaRamp, ptAnaRaw}},
    {ctFrequencyInput, ptFreqHertz, {ptDigIn, ptFreqHertz, ptFreqRpm, ptFreqHertzSrc}},
    {ctPropValve, ptCurrMeas, {ptCurrSetP, ptCurrMeas, ptPvSetpointPercent, ptPvOverridePercent, ptPvSetPointOverRideRamp}},
    {ctPowerSupply, ptUBat, {ptUBat}},
    {ctSensorSupply, ptUPoti, {ptUPoti}},
    {ctUserParameter, ptUserParam, {ptUserParam}},
    {ctPceWatch, ptPceWatch, {ptPceWatch}},
    {ctDigitalOutput, ptUnknown, {}},
    {ctVadida, ptUnknown, {}},
  };
  for (const TCase &c : cases) {
    // ScopeKindOf gives the kind a new line uses; ScopeKindMatches is checked against every
    // parameter type, so each Matching list names exactly the kinds that count as showing that
    // connection.
    EXPECT_EQ(ScopeKindOf(c.Type), c.Added) << int(c.Type);
    for (int k = 0; k < ParamTypeCount; ++k)
      EXPECT_EQ(ScopeKindMatches(c.Type, TParamTypes(k)), c.Matching.contains(TParamTypes(k)))
        << int(c.Type) << " " << ParamTypeName(TParamTypes(k)).toStdString();
  }
  // The action's caption and hint are fixed texts of the class, not of a connection.
  EXPECT_EQ(TShowOnScope::Caption(), QStringLiteral("Show On Scope"));
  EXPECT_EQ(TShowOnScope::Hint(), QStringLiteral("Show value on scope"));
}
