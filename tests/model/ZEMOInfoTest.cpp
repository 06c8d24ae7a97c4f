// Device information: the text rules of model and boards, the document name,
// received values, stamps and dates, and the requests that fill it.

#include "FakeLink.h"
#include "QtPrinters.h"
#include "model/DateValue.h"
#include "model/DeviceValues.h"
#include "model/ZEMOInfo.h"

#include <gtest/gtest.h>
#include <array>

namespace {

// Counts the OnChange notifications of the attached info, so tests can compare Events with the
// number of notifications a call should raise.
struct TCounter {
  int Events = 0;
  void Attach(TZEMOInfo &info) { QObject::connect(&info, &TZEMOInfo::OnChange, [this](TZEMOInfo *) { ++Events; }); }
};

// Sets the model code and the three extension slots, numbered 1 to 3, and narrows each int to the
// byte that the setters take.
void SetCodes(TZEMOInfo &info, int series, int e1, int e2, int e3)
{
  info.SetSeriesCode(std::uint8_t(series));
  info.SetExtensionCode(1, std::uint8_t(e1));
  info.SetExtensionCode(2, std::uint8_t(e2));
  info.SetExtensionCode(3, std::uint8_t(e3));
}

// Reads the slot codes back in slot order 1, 2, 3, so a whole board set can be compared in one
// EXPECT_EQ.
std::array<int, 3> Codes(const TZEMOInfo &info)
{
  return {info.ExtensionCode(1), info.ExtensionCode(2), info.ExtensionCode(3)};
}

// Builds the instant in UTC, so the date-value checks below do not depend on the time zone of the
// machine running the tests.
QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

TEST(ZEMOInfo, SeriesReadsTheModelNameWithSlashes)
{
  // The part name is the enumeration name without its prefix, underscore and all.
  struct Case { int Code; QString Text; QString Part; };
  // Codes 0 to 5 have names, and code 9 lies past them, so it reads back as "Unknown". Series
  // shows the model with a slash (ZEMO4/4), while the part name keeps the underscore of the
  // enumeration; part 0 is the base device.
  const Case cases[] = {{0, "Unknown", "Unknown"}, {1, "ZEMO4", "ZEMO4"},     {2, "ZEMO2", "ZEMO2"},
                        {3, "ZEMO16", "ZEMO16"},   {4, "ZEMO4/4", "ZEMO4_4"}, {5, "ZEMO4/3", "ZEMO4_3"},
                        {9, "Unknown", "Unknown"}};
  for (const Case &c : cases) {
    TZEMOInfo info;
    info.SetSeriesCode(std::uint8_t(c.Code));
    EXPECT_EQ(info.Series(), c.Text) << c.Code;
    EXPECT_EQ(info.GetPartName(0), c.Part) << c.Code;
    EXPECT_EQ(info.GetPartCode(0), c.Code);
  }
}

TEST(ZEMOInfo, WritingSeriesLooksTheModelUp)
{
  struct Case { int Before; QString Text; int After; int Events; };
  // SetSeries accepts either spelling and ignores case, and an unrecognised or empty text drops
  // the code to bdUnknown. An event is raised whenever the stored text changes, even if the code
  // stays the same, as the ZEMO4_4 case shows.
  const Case cases[] = {
    {0, "ZEMO4/3", bdZEMO4_3, 1},
    {0, "zemo16", bdZEMO16, 1},
    {4, "ZEMO4_4", bdZEMO4_4, 1},  // another text for the same model still tells
    {4, "ZEMO4/4", bdZEMO4_4, 0},  // the current text changes nothing
    {4, "ZEMO99", bdUnknown, 1},
    {2, "", bdUnknown, 1},
  };
  for (const Case &c : cases) {
    TZEMOInfo info;
    TCounter counter;
    counter.Attach(info);
    info.SetSeriesCode(std::uint8_t(c.Before));
    info.SetSeries(c.Text);
    EXPECT_EQ(info.SeriesCode(), c.After) << c.Text.toStdString();
    EXPECT_EQ(counter.Events, c.Events) << c.Text.toStdString();
  }
}

TEST(ZEMOInfo, WritingExtensionsFillsSlotsInOrder)
{
  struct Case { QString Text; std::array<int, 3> Slots; };
  // Each recognised word, in any case, goes into the lowest free slot that knows that board, and
  // unknown words and numbers are skipped. Traced: "PP_CODE1 POW2 POW1 IPWM1" puts PP_CODE1 in
  // slot 1, POW2 in slot 2 and POW1 in slot 3, and IPWM1 is dropped because slot 3 is already
  // taken.
  const Case cases[] = {
    {"IPWM2 POW2 rst! 17", {e1IPWM2, e2POW2, 0}},
    {"", {0, 0, 0}},
    {"ipwm2  pow2", {e1IPWM2, e2POW2, 0}},
    {"PWM1 PWM2 POW1", {e1PWM1, e2PWM2, e3POW1}},
    {"IPWM1", {0, 0, e3IPWM1}},                 // no slot 1 or 2 board of that name
    {"POW1 POW2", {0, e2POW2, e3POW1}},
    {"IPWM2 IPWM2", {e1IPWM2, 0, 0}},           // slot 1 is taken, no other slot knows it
    {"Unknown IPWM2", {e1IPWM2, 0, 0}},         // Unknown takes the word, leaves the slot free
    {"RST! 5 -3 PWM2", {0, e2PWM2, 0}},
    {"PP_CODE1 POW2 POW1 IPWM1", {e1PP_CODE1, e2POW2, e3POW1}},
    {"nonsense", {0, 0, 0}},
  };
  for (const Case &c : cases) {
    TZEMOInfo info;
    SetCodes(info, 1, 3, 1, 1); // something else, so every case must store
    info.SetExtensions(c.Text);
    EXPECT_EQ(Codes(info), c.Slots) << c.Text.toStdString();
  }
}

TEST(ZEMOInfo, WritingTheSameExtensionsAgainRaisesNoEvent)
{
  TZEMOInfo info;
  TCounter counter;
  counter.Attach(info);
  info.SetExtensions("IPWM2 POW2 rst! 17");
  EXPECT_EQ(counter.Events, 1);
  // Writing the same board set again, from other text or in another case, stores the same codes
  // and raises no further event; Extensions then gives the upper-case names only.
  info.SetExtensions("IPWM2 POW2 rst! 17");
  info.SetExtensions("ipwm2 pow2");
  EXPECT_EQ(counter.Events, 1);
  EXPECT_EQ(info.Extensions(), QString("IPWM2 POW2"));
}

TEST(ZEMOInfo, ExtensionsAndPartsReadTheUsedSlots)
{
  struct Case { std::array<int, 3> Slots; QString Text; QStringList Parts; };
  // A slot code names a different board in each slot: code 1 is IPWM2 in slot 1, PWM2 in slot 2
  // and IPWM1 in slot 3, and code 3 in slot 1 is PP_CODE1. Extensions joins only the non-empty
  // slots, with one blank between them.
  const Case cases[] = {
    {{0, 0, 0}, "", {"Unknown", "Unknown", "Unknown"}},
    {{1, 2, 0}, "IPWM2 POW2", {"IPWM2", "POW2", "Unknown"}},
    {{0, 1, 2}, "PWM2 POW1", {"Unknown", "PWM2", "POW1"}},
    {{3, 0, 1}, "PP_CODE1 IPWM1", {"PP_CODE1", "Unknown", "IPWM1"}},
  };
  for (const Case &c : cases) {
    TZEMOInfo info;
    SetCodes(info, bdZEMO4, c.Slots[0], c.Slots[1], c.Slots[2]);
    EXPECT_EQ(info.Extensions(), c.Text);
    for (int slot = 1; slot <= 3; ++slot) {
      EXPECT_EQ(info.GetPartName(slot), c.Parts[slot - 1]) << slot;
      EXPECT_EQ(info.GetPartCode(slot), c.Slots[size_t(slot - 1)]) << slot;
    }
    // A slot outside 1 to 3 gives "Unknown" as its name and -1 as its code instead of failing.
    for (int outside : {-1, 4}) {
      EXPECT_EQ(info.GetPartName(outside), QString("Unknown"));
      EXPECT_EQ(info.GetPartCode(outside), -1);
    }
  }
}

TEST(ZEMOInfo, DokuManName)
{
  struct Case { int Series, E1, E2, E3; QString Name; };
  // The name is the model followed by "-G" when every slot is empty; otherwise it is "-X" and the
  // board names without their trailing digit, grouped IPWM, then PWM, then POW, whatever slot
  // holds them. A PP_CODE1 board ends the list after its own name, and a lone PWM2 in slot 2 adds
  // no name but still gives "-X".
  const Case cases[] = {
    {bdZEMO4, 0, 0, 0, "ZEMO4-G"},
    {bdZEMO4, e1IPWM2, 0, e3IPWM1, "ZEMO4-X-IPWM-IPWM"},
    {bdZEMO4_4, e1IPWM2, e2POW2, 0, "ZEMO4/4-X-IPWM-POW"},
    {bdZEMO2, e1IPWM2, e2PWM2, e3IPWM1, "ZEMO2-X-IPWM-IPWM-PWM"},
    {bdZEMO16, e1PWM1, e2PWM2, e3POW1, "ZEMO16-X-PWM-PWM-POW"},
    {bdZEMO4, e1PWM1, e2POW2, 0, "ZEMO4-X-PWM-POW"},
    {bdZEMO4_3, e1PP_CODE1, e2POW2, e3POW1, "ZEMO4/3-X-PP_CODE"},
    {bdZEMO4, 0, e2PWM2, 0, "ZEMO4-X"},
    {bdUnknown, 0, 0, 0, "Unknown-G"},
  };
  for (const Case &c : cases) {
    TZEMOInfo info;
    SetCodes(info, c.Series, c.E1, c.E2, c.E3);
    EXPECT_EQ(info.DokuManName(), c.Name);
  }
}

TEST(ZEMOInfo, FirmwareDatePartsApplyOnlyAtMidnight)
{
  struct Case { QDateTime Before; TParamTypes Kind; int Value; QDateTime After; };
  const QDateTime june17 = At(2007, 6, 17);
  // Two-digit years below 90 land in the 2000s and 90 to 99 in the 1900s, so 5 gives 2005, 89
  // gives 2089 and 90 gives 1990; 100 or more leaves the date alone. A part that would make an
  // impossible date, such as 31 June or 30 February, is also ignored. A date at 00:30 is still
  // updated and loses its time, while one at 14:35:12 is left alone by every part.
  const Case cases[] = {
    {june17, ptSwYear, 95, At(1995, 6, 17)},
    {june17, ptSwYear, 5, At(2005, 6, 17)},
    {june17, ptSwYear, 89, At(2089, 6, 17)},
    {june17, ptSwYear, 90, At(1990, 6, 17)},
    {june17, ptSwYear, 120, june17},
    {june17, ptSwYear, 100, june17},
    {june17, ptSwDay, 18, At(2007, 6, 18)},
    {june17, ptSwMonth, 4, At(2007, 4, 17)},
    {june17, ptSwDay, 31, june17},            // 31 June does not exist
    {At(2008, 1, 30), ptSwMonth, 2, At(2008, 1, 30)},
    {At(2007, 6, 17, 0, 30), ptSwDay, 18, At(2007, 6, 18)}, // the time of day is dropped
    {At(2007, 6, 17, 14, 35, 12), ptSwDay, 18, At(2007, 6, 17, 14, 35, 12)},
    {At(2007, 6, 17, 14, 35, 12), ptSwMonth, 4, At(2007, 6, 17, 14, 35, 12)},
    {At(2007, 6, 17, 14, 35, 12), ptSwYear, 8, At(2007, 6, 17, 14, 35, 12)},
    {At(1899, 12, 30), ptSwDay, 11, At(1899, 12, 11)},     // from "unknown"
  };
  for (const Case &c : cases) {
    TZEMOInfo info;
    // SetGeneratedDate takes the day-count value, so the start instant goes through
    // DateTimeToDateValue first.
    info.SetGeneratedDate(DateTimeToDateValue(c.Before));
    // Each case applies exactly one part to a fresh info, so no earlier case can change the
    // starting date.
    info.ApplyUpdate(TUpdateElement(c.Kind, c.Value, 0));
    EXPECT_EQ(DateValueToDateTime(info.GeneratedDate()), c.After)
        << c.Before.toString(Qt::ISODate).toStdString() << " " << int(c.Kind) << "=" << c.Value;
  }
}

TEST(ZEMOInfo, StampsParseOrFallBackToTheThirdOfJanuary1970)
{
  const QDateTime fallback = At(1970, 1, 3);
  // The text is read as "hh:mm:ss dd/mm/yy" with the same year rule as the firmware parts, so 95
  // gives 1995 and 89 gives 2089. An hour of 25, 31 February, a missing year, an empty text and an
  // all-blank text all fall back to the date value 25571, which is 3 January 1970 at 00:00.
  const QList<QPair<QString, QDateTime>> cases = {
    {"14:35:12 20/11/08", At(2008, 11, 20, 14, 35, 12)},
    {"14:35:12-20/11/08 ", At(2008, 11, 20, 14, 35, 12)},  // any separator, the NUL as a blank
    {"00:00:00 01/01/95", At(1995, 1, 1)},
    {"23:59:59 31/12/89", At(2089, 12, 31, 23, 59, 59)},
    {"25:00:00 20/11/08", fallback},
    {"14:35:12 31/02/08", fallback},
    {"14:35:12 20/11", fallback},
    {"", fallback},
    {"                  ", fallback},
  };
  for (const auto &[text, expected] : cases) {
    // Both stamp kinds are parsed the same way, so each text is checked once for the generated
    // date and once for the download date.
    for (TParamTypes kind : {ptZEMOGenerated, ptZEMODownload}) {
      TZEMOInfo info;
      info.ApplyUpdate(TUpdateElement(kind, text));
      const double got = kind == ptZEMOGenerated ? info.GeneratedDate() : info.DownloadDate();
      EXPECT_EQ(DateValueToDateTime(got), expected) << text.toStdString();
    }
  }
}

TEST(ZEMOInfo, PlcDatesCountUnixSecondsWithoutTimeZone)
{
  // The int counts seconds from 1970-01-01 in UTC, and negative values go back before 1970.
  // 0x80000000 arrives as -2147483648, which lands in December 1901.
  const QList<QPair<int, QDateTime>> cases = {
    {0, At(1970, 1, 1)},
    {1234567890, At(2009, 2, 13, 23, 31, 30)},
    {-86400, At(1969, 12, 31)},
    {int(0x80000000u), At(1901, 12, 13, 20, 45, 52)}, // a value read as signed
  };
  for (const auto &[seconds, expected] : cases) {
    TZEMOInfo info;
    info.ApplyUpdate(TUpdateElement(ptPLCCreation, seconds, 0));
    info.ApplyUpdate(TUpdateElement(ptPLCDownload, seconds, 0));
    EXPECT_EQ(DateValueToDateTime(info.PLCInfo()->CreationDate()), expected) << seconds;
    EXPECT_EQ(DateValueToDateTime(info.PLCInfo()->DownloadDate()), expected) << seconds;
  }
}

TEST(ZEMOInfo, PlainValuesAndTheirEvents)
{
  struct Case { TUpdateElement Element; std::function<QVariant(const TZEMOInfo &)> Read; QVariant Expected; int Events; };
  // Of these updates, only ptExtension3 raises OnChange; the model, the first two slots, the
  // serial and the PLC values are stored without an event. ptBaseDevice 0x104 and ptExtension1
  // 0x201 keep only the low byte, giving 4 and 1. A PLC version of -2 reads back unsigned as
  // 0xFFFFFFFE, text values lose their outer blanks, and ptEEMash and ptAnaTyp leave the serial at
  // its initial -2.
  const QList<Case> cases = {
    {{ptSerialNo, 4711, 0}, [](const TZEMOInfo &i) { return QVariant(i.SerialNo()); }, 4711, 0},
    {{ptPLCCylesSec, 250, 0}, [](const TZEMOInfo &i) { return QVariant(i.PLCInfo()->Cycles()); }, 250, 0},
    {{ptPLCOccupied, 8192, 0}, [](const TZEMOInfo &i) { return QVariant(i.PLCInfo()->OccupiedMemory()); }, 8192, 0},
    {{ptPLCAvailable, 24576, 0}, [](const TZEMOInfo &i) { return QVariant(i.PLCInfo()->AvailableMemory()); }, 24576, 0},
    {{ptPLCVersion, -2, 0}, [](const TZEMOInfo &i) { return QVariant(i.PLCInfo()->Version()); }, 0xFFFFFFFEu, 0},
    {{ptBaseDevice, 0x104, 0}, [](const TZEMOInfo &i) { return QVariant(i.SeriesCode()); }, 4, 0},
    {{ptExtension1, 0x201, 0}, [](const TZEMOInfo &i) { return QVariant(i.ExtensionCode(1)); }, 1, 0},
    {{ptExtension2, 2, 0}, [](const TZEMOInfo &i) { return QVariant(i.ExtensionCode(2)); }, 2, 0},
    {{ptExtension3, 1, 0}, [](const TZEMOInfo &i) { return QVariant(i.ExtensionCode(3)); }, 1, 1},
    {{ptPLCProject, QString("  PUMP 7   ")}, [](const TZEMOInfo &i) { return QVariant(i.PLCInfo()->Project()); }, "PUMP 7", 0},
    {{ptPLCResource, QString("RES1 ")}, [](const TZEMOInfo &i) { return QVariant(i.PLCInfo()->Resource()); }, "RES1", 0},
    {{ptEEMash, 5, 1}, [](const TZEMOInfo &i) { return QVariant(i.SerialNo()); }, -2, 0},
    {{ptAnaTyp, 5, 1}, [](const TZEMOInfo &i) { return QVariant(i.SerialNo()); }, -2, 0},
  };
  for (const Case &c : cases) {
    TZEMOInfo info;
    TCounter counter;
    counter.Attach(info);
    info.ApplyUpdate(c.Element);
    // Comparing as text lets ints, unsigned values and strings share one Expected column.
    EXPECT_EQ(c.Read(info).toString(), c.Expected.toString()) << int(c.Element.ParamType());
    EXPECT_EQ(counter.Events, c.Events) << int(c.Element.ParamType());
  }
}

TEST(ZEMOInfo, StartsUnknownAndClearsWithoutEvent)
{
  // A fresh info marks values not yet read with -2 for the serial, "--" for the PLC texts, 0 for
  // the version and -1 for the PLC figures.
  TZEMOInfo info;
  EXPECT_EQ(info.SerialNo(), -2);
  EXPECT_EQ(info.Series(), QString("Unknown"));
  EXPECT_EQ(info.PLCInfo()->Project(), QString("--"));
  EXPECT_EQ(info.PLCInfo()->Resource(), QString("--"));
  EXPECT_EQ(info.PLCInfo()->Version(), 0u);
  EXPECT_EQ(info.PLCInfo()->Cycles(), -1);
  EXPECT_EQ(info.PLCInfo()->OccupiedMemory(), -1);
  EXPECT_EQ(info.PLCInfo()->AvailableMemory(), -1);

  TCounter counter;
  counter.Attach(info);
  SetCodes(info, bdZEMO16, 1, 1, 1);
  info.SetSerialNo(12);
  info.SetGeneratedDate(40000);
  info.SetDownloadDate(40001);
  info.SetManufactDate(40002);
  info.PLCInfo()->SetCycles(100);
  // Clear resets the model, the slots, the serial and all three dates to their initial values
  // without raising OnChange; the PLC block keeps its figures.
  info.Clear();
  EXPECT_EQ(counter.Events, 0);
  EXPECT_EQ(info.SeriesCode(), 0);
  EXPECT_EQ(Codes(info), (std::array<int, 3>{0, 0, 0}));
  EXPECT_EQ(info.SerialNo(), -2);
  EXPECT_EQ(info.GeneratedDate(), 0.0);
  EXPECT_EQ(info.DownloadDate(), 0.0);
  EXPECT_EQ(info.ManufactDate(), 0.0);
  EXPECT_EQ(info.PLCInfo()->Cycles(), 100); // the PLC figures stay
}

TEST(ZEMOInfo, AssignCopiesTheIdentityAndAlwaysTells)
{
  TZEMOInfo source, target;
  SetCodes(source, bdZEMO4_4, e1IPWM2, e2POW2, 0);
  source.SetSerialNo(4711);
  source.SetGeneratedDate(39772.25);
  source.SetDownloadDate(39773.5);
  source.SetManufactDate(39000);
  source.PLCInfo()->SetProject("SOURCE");
  target.PLCInfo()->SetProject("TARGET");
  TCounter counter;
  counter.Attach(target);

  // Assign takes the model, the slots, the serial and the three dates, but not the PLC block, so
  // the target keeps its own project name.
  target.Assign(source);
  EXPECT_EQ(counter.Events, 1);
  EXPECT_EQ(target.Series(), QString("ZEMO4/4"));
  EXPECT_EQ(target.Extensions(), QString("IPWM2 POW2"));
  EXPECT_EQ(target.SerialNo(), 4711);
  EXPECT_EQ(target.GeneratedDate(), 39772.25);
  EXPECT_EQ(target.DownloadDate(), 39773.5);
  EXPECT_EQ(target.ManufactDate(), 39000.0);
  EXPECT_EQ(target.PLCInfo()->Project(), QString("TARGET"));

  target.Assign(source); // nothing differs, it still tells
  EXPECT_EQ(counter.Events, 2);
}

TEST(ZEMOInfo, RequestInfoQueuesTheReadsInOrder)
{
  TZEMOInfo info;
  SetCodes(info, bdZEMO4, 1, 0, 0);
  info.SetGeneratedDate(40000);
  info.SetSerialNo(99);
  TCounter counter;
  counter.Attach(info);
  TFakeLink link;
  // RequestInfo queues seven link requests in a fixed order, ending with the same write that
  // TBaseDeviceInfo::RequestValues sends. Before it queues them, it clears the model code and the
  // generated date, keeps the slots and the serial, and raises no event.
  info.RequestInfo(link);

  using R = TFakeLink::TRequest;
  const QList<R> expected = {
    {'R', 3100, {7}},
    {'D', 49156, {16}},
    {'D', 49188, {16}},
    {'D', 32738, {9}},
    {'D', 32720, {9}},
    {'R', 3111, {12}},
    {'W', 3300, {2500, 2600, 3171, 3037, 3031}},
  };
  EXPECT_EQ(link.Requests, expected);
  EXPECT_EQ(info.GeneratedDate(), 0.0);
  EXPECT_EQ(info.SeriesCode(), 0);
  EXPECT_EQ(info.ExtensionCode(1), 1); // only model and firmware date are forgotten
  EXPECT_EQ(info.SerialNo(), 99);
  EXPECT_EQ(counter.Events, 0);

  TFakeLink dateLink;
  // The firmware date is fetched by a request of its own, a single read.
  RequestFirmwareDate(dateLink);
  EXPECT_EQ(dateLink.Requests, (QList<R>{{'R', 3104, {3}}}));
}

// Supplies the values the info reads: DigitalInput is true only for channel 31 while Emergency is
// set, and SecretParameter gives 0 for any channel not in the map.
struct TFakeValues : IDeviceValues {
  int Poti = 0, Bat = 0;
  bool Emergency = false;
  QHash<int, int> Secret;
  int UPoti100() const override { return Poti; }
  int UBat100() const override { return Bat; }
  bool DigitalInput(int channel) const override { return channel == 31 && Emergency; }
  int SecretParameter(int channel) const override { return Secret.value(channel, 0); }
};

TEST(ZEMOInfo, BaseDeviceAndCanValuesComeFromTheParameterSet)
{
  TZEMOInfo info;
  TBaseDeviceInfo *base = info.BaseDeviceInfo();
  // With no value source set, both voltages read -1, the stop is off and OperatingHours is empty.
  EXPECT_EQ(base->UPoti(), -1.0);
  EXPECT_EQ(base->UBat(), -1.0);
  EXPECT_FALSE(base->EmergencyStop());
  EXPECT_EQ(base->LastReset(), QString("00:00:00"));
  EXPECT_EQ(base->OperatingHours(), QString());
  EXPECT_EQ(info.CANInfo()->Baud(), can125kBaud);

  TFakeValues values;
  values.Poti = 1000;
  values.Bat = 2412;
  values.Emergency = true;
  values.Secret = {{37, 1234}, {31, 5}};
  // The info reads through the given pointer on each call, so later changes to values show at
  // once, as the second OperatingHours check proves.
  info.SetDeviceValues(&values);
  // Voltages come in hundredths: 1000 gives 10.0 and 2412 gives 24.12.
  EXPECT_DOUBLE_EQ(base->UPoti(), 10.0);
  EXPECT_DOUBLE_EQ(base->UBat(), 24.12);
  EXPECT_TRUE(base->EmergencyStop());
  EXPECT_EQ(base->LastReset(), QString("00:00:00"));
  // OperatingHours joins channel 37 and channel 31 with a colon, the second padded to two places:
  // 1234 and 5 give "1234: 5", and 7 and 45 give "7:45".
  EXPECT_EQ(base->OperatingHours(), QString("1234: 5"));
  values.Secret = {{37, 7}, {31, 45}};
  EXPECT_EQ(base->OperatingHours(), QString("7:45"));

  // The baud rate comes from channel 32: 0, 4 and 6 select 20k, 500k and 1M, while 7, 255 and
  // 0x1FF all give 125k, the same as with no values set.
  const QList<QPair<int, TCANBaudRates>> rates = {
    {255, can125kBaud}, {0x1FF, can125kBaud}, {0, can20kBaud}, {4, can500kBaud}, {6, can1MBaud}, {7, can125kBaud},
  };
  for (const auto &[setting, rate] : rates) {
    values.Secret[32] = setting;
    EXPECT_EQ(info.CANInfo()->Baud(), rate) << setting;
  }

  TFakeLink link;
  base->RequestValues(link);
  EXPECT_EQ(link.Requests, (QList<TFakeLink::TRequest>{{'W', 3300, {2500, 2600, 3171, 3037, 3031}}}));
}

TEST(ZEMOInfo, DeviceInfoKindsAreTheOnesItApplies)
{
  // Walks every parameter kind, so no kind goes unchecked against the list below.
  for (int k = 0; k < ParamTypeCount; ++k) {
    const auto kind = TParamTypes(k);
    // Accepted are the listed kinds plus the whole run from ptBaseDevice to ptSwYear, both ends
    // included.
    const bool expected = kind == ptEEMash || kind == ptSerialNo || kind == ptPLCCylesSec || kind == ptPLCOccupied
                       || kind == ptPLCAvailable || (kind >= ptBaseDevice && kind <= ptSwYear)
                       || kind == ptPLCVersion || kind == ptPLCCreation || kind == ptPLCDownload;
    EXPECT_EQ(IsDeviceInfoKind(kind), expected) << ParamTypeName(kind).toStdString();
  }
}

TEST(DateValue, DaysSince1899WithTheTimeAsFraction)
{
  // A date value counts days from 1899-12-30, with the time of day as the fraction: 1970-01-03 is
  // 25571 days, and 2007-06-18 at 12:00 is 39251 days plus half a day, 39251.5.
  const QList<QPair<QDateTime, double>> cases = {
    {At(1899, 12, 30), 0.0},
    {At(1970, 1, 1), UnixEpochDateValue},
    {At(1970, 1, 3), 25571.0},
    {At(2007, 6, 18, 12), 39251.5},
    {At(1899, 12, 29, 6), -1.25}, // before the start the time still counts forwards
  };
  for (const auto &[when, value] : cases) {
    EXPECT_DOUBLE_EQ(DateTimeToDateValue(when), value) << when.toString(Qt::ISODate).toStdString();
    EXPECT_EQ(DateValueToDateTime(value), when) << value;
  }
  // Seconds survive the round trip through the double.
  const QDateTime stamp = At(2008, 11, 20, 14, 35, 12);
  EXPECT_EQ(DateValueToDateTime(DateTimeToDateValue(stamp)), stamp);
}

} // namespace
