/*
 * Unit tests for the catalogue's text tables and the pin texts built from them. Table-driven cases
 * check TCatalogueTexts lookups and its one-pass Format, then the TPinInfo texts that index those
 * tables and fill their places from semicolon-separated parameters, along with default name, pin
 * name, hint, copying and comparison. A fixture installs a table-backed QTranslator into the
 * running QCoreApplication so the translated paths can be checked. It needs an application object
 * to exist before the tests run, and removes the translator again so later tests see untranslated
 * texts.
 */
#include "CatalogueTestSupport.h"
#include "catalogue/CatalogueTexts.h"
#include "catalogue/Configuration.h"

#include <QCoreApplication>
#include <QHash>
#include <QTranslator>
#include <gtest/gtest.h>

namespace {

// Builds a pin with only the three table indexes and their parameter strings set; every other
// property keeps TPinInfo's defaults, so the cases differ only in the texts under test.
TPinInfo MakePin(int data, const char *dataParam, int name, const char *nameParam, int note, const char *noteParam)
{
  TPinInfo pin;
  pin.SetConnectionData(data);
  pin.SetConnectionDataParam(QString::fromUtf8(dataParam));
  pin.SetNameId(name);
  pin.SetNameParam(QString::fromUtf8(nameParam));
  pin.SetNoteId(note);
  pin.SetNoteParam(QString::fromUtf8(noteParam));
  return pin;
}

} // namespace

TEST(CatalogueTexts, TablesHaveAnEntryForEveryNumber)
{
  struct TCase {
    TCatalogueTable Table;
    int Count;
    int LastIndex;
    const char *Last;
  };
  // Each case gives a table, its entry count, its last valid index and that entry's text; the loop
  // also probes index Count and -1 to prove that out-of-range lookups give an empty string and not
  // a neighbouring entry.
  const TCase cases[] = {
    {txConnectionTypes, ConnectionTypeCount, ctRelayOutput, "Relay Output"},
    {txTerminalBlockPos, TerminalBlockPosCount, tbBottomRight, "Bottom right"},
    {txTerminalBlockDir, TerminalBlockDirectionCount, tdRightLeft, "Right -> Left"},
    {txConnectionData, 22, 21, "DC-"},
    {txConnectionName, 21, 20, "if solenoid %s and %s are twin coils, measurement can be used for %s coil at %s"},
    {txConnectionNote, 5, 4, "Connection to %s, if termination needed"},
  };
  for (const TCase &c : cases) {
    // Traces with the table's context so a failure shows which table broke.
    SCOPED_TRACE(TCatalogueTexts::Context(c.Table));
    EXPECT_EQ(TCatalogueTexts::Count(c.Table), c.Count);
    EXPECT_EQ(TCatalogueTexts::Source(c.Table, c.LastIndex), QString::fromUtf8(c.Last));
    EXPECT_EQ(TCatalogueTexts::Source(c.Table, c.Count), QString());
    EXPECT_EQ(TCatalogueTexts::Source(c.Table, -1), QString());
    EXPECT_EQ(TCatalogueTexts::Texts(c.Table).size(), c.Count);
    EXPECT_EQ(TCatalogueTexts::Texts(c.Table).last(), QString::fromUtf8(c.Last));
  }
  // Blanks that belong to the texts.
  EXPECT_EQ(TCatalogueTexts::Source(txConnectionNote, 0), QStringLiteral("--- "));
  // The three trailing blanks inside this entry are kept as well, not only the one after "---".
  EXPECT_EQ(TCatalogueTexts::Source(txConnectionData, 20), QStringLiteral("10VDC ... 30VDC   max. 10A"));
}

TEST(CatalogueTexts, ConnectionTypeTextsAndImages)
{
  struct TCase {
    TConnectionType Type;
    const char *Text;
    int Image;
  };
  // Besides ordinary types, the cases cover the undefined type ("---", no image), types with a
  // text but no image (-1), and two values past the enum, ConnectionTypeCount and 255, which must
  // give an empty text and -1.
  const TCase cases[] = {
    {ctUndefined, "---", -1},
    {ctAnalogInput, "Analog Input", 1},
    {ctDigitalPWMOutput, "PWM / Digital Output", 34},
    {ctRamp, "Ramp", 7},
    {ctPceWatch, "PceWatch", -1},
    {ctVadida, "Vadida", -1},
    {ctRelayOutput, "Relay Output", 8},
    {TConnectionType(ConnectionTypeCount), "", -1},
    {TConnectionType(255), "", -1},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(int(c.Type));
    EXPECT_EQ(TConfiguration::ConnectionTypeText(c.Type), QString::fromUtf8(c.Text));
    EXPECT_EQ(TConfiguration::ConnectionTypeImage(c.Type), c.Image);
  }
}

TEST(CatalogueTexts, FormatFillsPlacesInOnePass)
{
  struct TCase {
    const char *Format;
    QStringList Args;
    bool Ok;
    const char *Result;
  };
  // The rules these cases pin down: plain %s take the arguments in order, and surplus arguments
  // are ignored; %n:s picks argument n counted from zero, and a following %s continues after it
  // ("%1:s then %s" uses B, then C); %% gives one %; an inserted argument is not scanned again. A
  // missing argument, an index past the list, another conversion such as %d, or a lone trailing %
  // all fail.
  const TCase cases[] = {
    {"Coil %s proportional valve %s", {"A", "0"}, true, "Coil A proportional valve 0"},
    {"Coil %s valve %s", {"A", "0", "extra"}, true, "Coil A valve 0"},
    {"no places", {"A"}, true, "no places"},
    {"%1:s before %0:s", {"A", "B"}, true, "B before A"},
    {"%1:s then %s", {"A", "B", "C"}, true, "B then C"},
    {"100%% %s", {"x"}, true, "100% x"},
    {"%s", {"%s"}, true, "%s"},
    {"%s and %s", {"A"}, false, ""},
    {"%2:s", {"A", "B"}, false, ""},
    {"%d", {"1"}, false, ""},
    {"ends in %", {"A"}, false, ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Format);
    // Seeded with a marker so the test can prove that Format leaves the result unchanged whenever
    // it returns false.
    QString result = QStringLiteral("untouched");
    EXPECT_EQ(TCatalogueTexts::Format(QString::fromUtf8(c.Format), c.Args, result), c.Ok);
    EXPECT_EQ(result, c.Ok ? QString::fromUtf8(c.Result) : QStringLiteral("untouched"));
  }
}

TEST(CataloguePinTexts, TableTextsWithParameters)
{
  struct TCase {
    const char *What;
    TPinInfo Pin;
    const char *ConnectionInfo;
    const char *NameInfo;
    const char *NoteInfo;
  };
  // The name parameter is split on ';' and passed to Format; when formatting fails, the raw table
  // text with its places is shown. "A;0" fills both places of entry 4, while a single "A" leaves
  // both unfilled. Seven parameters work and the surplus is ignored, but eight make the text fall
  // back. ";" gives two empty parameters, which still count. Parameters are inserted, never read
  // as formats, and any index outside its table gives an empty text.
  const TCase cases[] = {
    {"valve coil", MakePin(1, "", 4, "A;0", 1, ""),
     "Coil 12 / 24VDC, max. 2ADC", "Coil A proportional valve 0", "Also on/off valve"},
    {"places stay without parameters", MakePin(2, "", 4, "", 4, ""),
     "Measurement input from Coil at %s", "Coil %s proportional valve %s", "Connection to %s, if termination needed"},
    {"too few parameters", MakePin(0, "", 4, "A", 0, ""), "---", "Coil %s proportional valve %s", "--- "},
    {"seven parameters, the rest ignored", MakePin(0, "", 4, "1;2;3;4;5;6;7", 0, ""),
     "---", "Coil 1 proportional valve 2", "--- "},
    {"eight parameters are too many", MakePin(0, "", 4, "1;2;3;4;5;6;7;8", 0, ""),
     "---", "Coil %s proportional valve %s", "--- "},
    {"empty parameters count", MakePin(0, "", 5, ";", 0, ""), "---", "(if twin coil for valve  and )", "--- "},
    {"parameters are not formats", MakePin(0, "", 4, "%s;%1:s", 0, ""), "---", "Coil %s proportional valve %1:s", "--- "},
    {"text without places", MakePin(5, "x", 1, "y", 0, "z"), "PGND", "PGND", "--- "},
    {"last entries", MakePin(21, "", 20, "1;2;3;4", 4, "X12"),
     "DC-", "if solenoid 1 and 2 are twin coils, measurement can be used for 3 coil at 4",
     "Connection to X12, if termination needed"},
    {"indexes past the tables", MakePin(22, "a", 21, "b", 5, "c"), "", "", ""},
    {"negative indexes", MakePin(-1, "a", -1, "b", -1, "c"), "", "", ""},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    EXPECT_EQ(c.Pin.ConnectionInfo(), QString::fromUtf8(c.ConnectionInfo));
    EXPECT_EQ(c.Pin.NameInfo(), QString::fromUtf8(c.NameInfo));
    EXPECT_EQ(c.Pin.NoteInfo(), QString::fromUtf8(c.NoteInfo));
  }
}

TEST(CataloguePinTexts, DefaultNameShowsTheChannelOfChannelTypes)
{
  struct TCase {
    TConnectionType Type;
    int Channel;
    const char *Expected;
  };
  // DefaultName appends the channel only for types that carry one (inputs, valves, outputs and a
  // few others); RS232, GND, Sensor Supply and Ramp drop it even when it is set. A relay output
  // prints even channel -1, and a type past the enum gives an error text.
  const TCase cases[] = {
    {ctUndefined, 3, "---"},
    {ctDigitalInput, 0, "Digital Input 0"},
    {ctAnalogInput, 40, "Analog Input 40"},
    {ctPropValve, 3, "Proportional Valve 3"},
    {ctRS232, 1, "RS232"},
    {ctGND, -1, "GND"},
    {ctSensorSupply, 2, "Sensor Supply"},
    {ctTransistorOutput, 1, "Transistor Output 1"},
    {ctSecretParameter, 9, "Secret Parameter 9"},
    {ctRamp, 4, "Ramp"},
    {ctPceWatch, 2, "PceWatch 2"},
    {ctRelayOutput, -1, "Relay Output -1"},
    {TConnectionType(ConnectionTypeCount), 1, "PinType -1 ERROR"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(int(c.Type));
    EXPECT_EQ(TPinInfo(c.Type, c.Channel).DefaultName(), QString::fromUtf8(c.Expected));
  }
}

TEST(CataloguePinTexts, PinNameNeedsDeviceBlockOrNumber)
{
  struct TCase {
    const char *Device;
    const char *Block;
    int Pin;
    const char *Expected;
  };
  // PinName is empty only when device, block and pin are all unset ("", "", 0). Otherwise the
  // pattern is always "device - block.pin" with blank parts, so ("", "X3", 0) gives " - X3.0" and
  // a pin of -1 alone gives " - .-1".
  const TCase cases[] = {
    {"", "", 0, ""},
    {"ZEMO4", "X1", 4, "ZEMO4 - X1.4"},
    {"", "", 3, " - .3"},
    {"", "", -1, " - .-1"},
    {"ZEMO4", "", 0, "ZEMO4 - .0"},
    {"", "X3", 0, " - X3.0"},
  };
  for (const TCase &c : cases) {
    TPinInfo pin;
    pin.SetDevice(QString::fromUtf8(c.Device));
    pin.SetTerminalBlock(QString::fromUtf8(c.Block));
    pin.SetPin(c.Pin);
    // Without a SCOPED_TRACE in this loop, the streamed fields identify the failing case.
    EXPECT_EQ(pin.PinName(), QString::fromUtf8(c.Expected)) << c.Device << '/' << c.Block << '/' << c.Pin;
  }
}

TEST(CataloguePinTexts, HintPutsTheTextsInTheirPlaces)
{
  TPinInfo pin = MakePin(1, "", 4, "A;0", 1, "");
  pin.SetDevice(QStringLiteral("ZEMO4"));
  pin.SetTerminalBlock(QStringLiteral("X1"));
  pin.SetPin(4);
  pin.SetConnectionType(ctPropValve);
  pin.SetChannel(0);
  pin.SetPLCAddress(QStringLiteral("0"));
  // The hint joins the default name, the name info, the pin name, then the PLC address plus the
  // extra text, then the connection and note info, using CRLF line breaks with blank lines between
  // the groups.
  EXPECT_EQ(pin.GetHint(QStringLiteral("Lift_up")),
            QStringLiteral("Proportional Valve 0\r\nCoil A proportional valve 0\r\n\r\nPin: ZEMO4 - X1.4\r\n"
                           "PLC: 0 Lift_up\r\n\r\nConnection data:\r\nCoil 12 / 24VDC, max. 2ADC\r\nAlso on/off valve"));
  // Without extra text the blank after the PLC address stays.
  EXPECT_TRUE(pin.GetHint().contains(QStringLiteral("PLC: 0 \r\n")));
  // Texts that look like places are shown as they are.
  pin.SetPLCAddress(QStringLiteral("%s"));
  // The PLC address and the extra text are arguments of the hint's format, not part of it, so
  // place-like content in them is copied unchanged.
  EXPECT_TRUE(pin.GetHint(QStringLiteral("%1:s")).contains(QStringLiteral("PLC: %s %1:s\r\n")));
}

TEST(CataloguePinTexts, StoredPropertiesCopyAndCompare)
{
  // Every stored property gets a non-default value, so any field that Assign forgets or operator==
  // skips shows up.
  TPinInfo pin = MakePin(2, "X1.4", 5, "0;1", 4, "X2");
  pin.SetDevice(QStringLiteral("D"));
  pin.SetTerminalBlock(QStringLiteral("X1"));
  pin.SetPosition(tbTopRight);
  pin.SetDirection(tdBottomUp);
  pin.SetPin(6);
  pin.SetConnectionType(ctMeasurementInput);
  pin.SetChannel(7);
  pin.SetPLCAddress(QStringLiteral("%IB0.7"));
  // Starts from a different type and channel to prove that Assign overwrites them.
  TPinInfo copy(ctGND, 3);
  copy.Assign(pin);
  EXPECT_EQ(DescribePin(copy), DescribePin(pin));
  EXPECT_EQ(copy, pin);
  // Changing a single parameter string must already make the pins unequal.
  copy.SetNoteParam(QStringLiteral("X3"));
  EXPECT_NE(copy, pin);

  const TPinInfo fresh;
  EXPECT_EQ(fresh.ConnectionType(), ctUndefined);
  EXPECT_EQ(fresh.Channel(), -1);
  EXPECT_EQ(DescribePin(fresh), DescribePin(TPinInfo(ctUndefined, -1)));
  // A default pin equals TPinInfo(ctUndefined, -1): undefined type, channel -1, pin 0, empty
  // strings, and index 0 with an empty parameter for each table.
  EXPECT_EQ(DescribePin(fresh), QStringLiteral("pin 0|||0|0|type 0|ch -1|plc |data 0 ''|name 0 ''|note 0 ''"));
}

namespace {

// Answers from a fixed table of (context, source) -> translation.
class TTableTranslator : public QTranslator {
public:
  // Keyed by context and source as raw bytes; a missing key gives an empty QString, which
  // QCoreApplication::translate treats as no translation, so the source text is used.
  QHash<QPair<QByteArray, QByteArray>, QString> Table;

  // The disambiguation and plural count are ignored, so every form of a source shares one
  // translation.
  QString translate(const char *context, const char *source, const char *, int) const override
  {
    return Table.value({QByteArray(context), QByteArray(source)});
  }
  // An empty translator is refused by installTranslator.
  bool isEmpty() const override { return false; }
};

class CatalogueTranslation : public ::testing::Test {
protected:
  // installTranslator needs an application object, and asserting on it first gives a clear failure
  // instead of an unexplained refusal.
  void SetUp() override
  {
    ASSERT_NE(QCoreApplication::instance(), nullptr);
    ASSERT_TRUE(QCoreApplication::installTranslator(&FTranslator));
  }
  // Removing the translator restores the untranslated texts for the tests that follow.
  void TearDown() override { QCoreApplication::removeTranslator(&FTranslator); }

  // QHash::insert replaces any earlier translation for the same context and source, which the hint
  // test relies on when it adds a second form.
  void Add(const char *context, const char *source, const char *translation)
  {
    FTranslator.Table.insert({QByteArray(context), QByteArray(source)}, QString::fromUtf8(translation));
  }

  TTableTranslator FTranslator;
};

} // namespace

TEST_F(CatalogueTranslation, ShownTextsAreTranslatedWithTheirTableAsContext)
{
  Add("ConnectionTypes", "Analog Input", "Analogeingang");
  Add("ConnectionName", "Coil %s proportional valve %s", "Spule %s Proportionalventil %s");
  Add("ConnectionName", "Digital input %s", "Digitaleingang %d");
  Add("ConnectionData", "PGND", "Masse (Daten)");
  Add("ConnectionName", "PGND", "Masse (Name)");
  Add("TerminalBlockPos", "Left up", "Links oben");
  Add("TConfigDevice", "Copy of ", "Kopie von ");

  EXPECT_EQ(TPinInfo(ctAnalogInput, 40).DefaultName(), QStringLiteral("Analogeingang 40"));
  // Here DefaultName and Texts translate the type text, but ConnectionTypeText still returns the
  // source.
  EXPECT_EQ(TConfiguration::ConnectionTypeText(ctAnalogInput), QStringLiteral("Analog Input"));
  EXPECT_EQ(TCatalogueTexts::Text(txTerminalBlockPos, tbLeftTop), QStringLiteral("Links oben"));
  EXPECT_EQ(TCatalogueTexts::Texts(txConnectionTypes).at(ctAnalogInput), QStringLiteral("Analogeingang"));

  // The table text is translated before it is formatted, so the parameters fill the places of the
  // translation.
  EXPECT_EQ(MakePin(0, "", 4, "A;0", 0, "").NameInfo(), QStringLiteral("Spule A Proportionalventil 0"));
  // The same text in two tables has a translation of its own in each.
  EXPECT_EQ(MakePin(5, "", 1, "", 0, "").ConnectionInfo(), QStringLiteral("Masse (Daten)"));
  EXPECT_EQ(MakePin(5, "", 1, "", 0, "").NameInfo(), QStringLiteral("Masse (Name)"));
  // A translation whose places do not fit is shown as it is.
  EXPECT_EQ(MakePin(0, "", 6, "3", 0, "").NameInfo(), QStringLiteral("Digitaleingang %d"));

  TConfigDevice source;
  source.SetName(QStringLiteral("ZEMO4"));
  TConfigDevice copy;
  copy.CopyFrom(source);
  // CopyFrom prefixes the copied name with "Copy of ", which is looked up under the TConfigDevice
  // context.
  EXPECT_EQ(copy.Name(), QStringLiteral("Kopie von ZEMO4"));
}

TEST_F(CatalogueTranslation, HintFallsBackToItsOwnFormWhenTheTranslationDoesNotFit)
{
  TPinInfo pin(ctGND, -1);
  pin.SetPLCAddress(QStringLiteral("P"));
  // Captured before any translation is added, as the baseline for the fallback.
  const QString own = pin.GetHint(QStringLiteral("E"));

  // This translation keeps the seven places. For this pin the empty pin name leaves nothing
  // between two bars, and the other fields are the untranslated "---" and "--- " texts.
  Add("TPinInfo", "%s\r\n%s\r\n\r\nPin: %s\r\nPLC: %s %s\r\n\r\nConnection data:\r\n%s\r\n%s",
      "%s|%s|%s|SPS: %s %s|%s|%s");
  EXPECT_EQ(pin.GetHint(QStringLiteral("E")), QStringLiteral("GND|---||SPS: P E|---|--- "));

  // Replacing the translation with eight places for seven arguments makes Format fail, and the
  // hint then uses its own untranslated format rather than showing the raw translation.
  Add("TPinInfo", "%s\r\n%s\r\n\r\nPin: %s\r\nPLC: %s %s\r\n\r\nConnection data:\r\n%s\r\n%s", "%s %s %s %s %s %s %s %s");
  EXPECT_EQ(pin.GetHint(QStringLiteral("E")), own);
}
