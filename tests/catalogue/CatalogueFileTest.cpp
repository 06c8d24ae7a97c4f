/*
 * Tests the reading and writing of the device catalogue file: turning a device list into bytes,
 * loading bytes or a file back into a list, and how a TConfiguration picks, loads, reloads and
 * saves its file. Most tests build a tag stream by hand or through the device list API, pass it
 * through TCatalogueFile or TConfiguration, and compare the result with DescribeDevices, so a
 * single assertion covers every stored property. A hex fixture fixes the exact bytes written. The
 * other cases check the load result code and, for each failed load tested, that the built-in
 * device takes the place of the file.
 */
#include "CatalogueTestSupport.h"
#include "catalogue/BuiltInDevice.h"
#include "catalogue/Configuration.h"
#include "tagstream/BelBinaryError.h"
#include "tagstream/BelBinaryStreamData.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

namespace {

// QSaveFile makes the file appear only once commit succeeds. An ASSERT here only leaves this
// helper, so gtest records the failure but the calling test goes on.
void WriteFile(const QString &fileName, const QByteArray &bytes)
{
  QSaveFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
  ASSERT_TRUE(file.commit());
}

QByteArray ReadFile(const QString &fileName)
{
  QFile file(fileName);
  // A missing or unreadable file gives an empty array, not an error.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The catalogue of the hand-written fixture, set up through the API; the
// last pin and the second block and device hold values that are not written.
void BuildSmallCatalogue(TConfigDevices &devices)
{
  TConfigDevice *device = devices.AddDevice();
  device->SetName(QStringLiteral("ZEMO4_4"));
  device->SetInternalName(QStringLiteral("Z44"));
  device->SetSeries(QStringLiteral("ZEMO4"));
  TConfigTerminalBlock *x1 = device->AddTerminalBlock();
  x1->SetName(QStringLiteral("X1"));
  x1->SetPosition(tbLeftCenter);

  // Every property of this pin is set away from its default, so the fixture must contain each
  // attribute.
  TPinInfo *full = x1->AddPin();
  full->SetPin(6);
  full->SetConnectionType(ctMeasurementInput);
  full->SetChannel(0);
  full->SetPLCAddress(QStringLiteral("%IB3.0"));
  full->SetConnectionData(2);
  full->SetConnectionDataParam(QStringLiteral("X1.4"));
  full->SetNameId(5);
  full->SetNameParam(QStringLiteral("0;1"));
  full->SetNoteId(4);
  full->SetNoteParam(QStringLiteral("X2"));

  TPinInfo *gnd = x1->AddPin();
  gnd->SetPin(2);
  gnd->SetConnectionType(ctGND);

  // A pin with only its channel set. New pins start with channel -1, so 0 differs from the default
  // and has to be written.
  x1->AddPin()->SetChannel(0);

  // These negative values are the ones the existing comment says are not written.
  // ReadsMissingAttributesAsDefaults expects all five to come back as defaults.
  TPinInfo *negative = x1->AddPin();
  negative->SetPin(-3);
  negative->SetChannel(-2);
  negative->SetConnectionData(-5);
  negative->SetNameId(-1);
  negative->SetNoteId(-1);

  // A second block that sets only its direction, and then a device with nothing set, so that
  // otherwise empty entries are written too.
  device->AddTerminalBlock()->SetDirection(tdRightLeft);
  devices.AddDevice();
}

// A catalogue file with one device and one block with one pin.
QByteArray OneDeviceFile(const char *deviceName, const char *header = "QUOR ZEMO VT CONFIG")
{
  // Uses the real writer and then replaces the header text, so a test can give a valid catalogue a
  // foreign header.
  TConfigDevices devices;
  TConfigDevice *device = devices.AddDevice();
  device->SetName(QString::fromUtf8(deviceName));
  TConfigTerminalBlock *block = device->AddTerminalBlock();
  block->SetName(QStringLiteral("X1"));
  block->AddPin()->SetPin(1);
  TBelBinaryStreamData stream;
  TCatalogueFile::Build(devices, stream, QStringLiteral("1.0.0.0"));
  // Called after Build, so it overrides whatever header Build wrote.
  stream.SetHeaderText(QString::fromUtf8(header));
  return stream.SaveToBytes();
}

QByteArray FileWithoutDeviceList()
{
  // The header is right, but the top tag is Modules instead of Devices. The loader finds no device
  // list and reports clNoDeviceList.
  TBelBinaryStreamData stream;
  stream.SetHeaderText(QString::fromLatin1(TCatalogueFile::HeaderText));
  stream.AddChild(QStringLiteral("Modules"))->AddChild(QStringLiteral("Device"));
  return stream.SaveToBytes();
}

// The list a TConfiguration is expected to hold after a missing or failed load.
QStringList BuiltInDescription()
{
  TConfigDevices devices;
  TBuiltInDevice::AddTo(devices);
  return DescribeDevices(devices);
}

} // namespace

TEST(CatalogueFile, WritesOnlyWhatDiffersFromTheDefaults)
{
  const QByteArray fixture = HexFixture("written-only-when.hex");
  ASSERT_FALSE(fixture.isEmpty());
  TConfigDevices devices;
  BuildSmallCatalogue(devices);
  // Comparing hex with byte separators makes a failure show which byte differs, not just that the
  // arrays differ.
  EXPECT_EQ(TCatalogueFile::ToBytes(devices, QStringLiteral("1.2.3.4")).toHex(' '), fixture.toHex(' '));
}

TEST(CatalogueFile, ReadsMissingAttributesAsDefaults)
{
  const QByteArray fixture = HexFixture("written-only-when.hex");
  ASSERT_FALSE(fixture.isEmpty());
  TConfigDevices loaded;
  ASSERT_EQ(TCatalogueFile::LoadFromBytes(fixture, loaded), clRead);

  // What was not written comes back as the default, and nothing else changes.
  TConfigDevices expected;
  BuildSmallCatalogue(expected);
  // The fourth pin of the first block of the first device: the one that was given negative values.
  TPinInfo *negative = expected.Items(0)->Items(0)->Items(3);
  // The defaults a reader gives for absent attributes: 0, except channel -1.
  negative->SetPin(0);
  negative->SetChannel(-1);
  negative->SetConnectionData(0);
  negative->SetNameId(0);
  negative->SetNoteId(0);
  EXPECT_EQ(DescribeDevices(loaded), DescribeDevices(expected));
  // Writing the loaded list again must give the same bytes. Values read as defaults must therefore
  // stay unwritten.
  EXPECT_EQ(TCatalogueFile::ToBytes(loaded, QStringLiteral("1.2.3.4")), fixture);
}

TEST(CatalogueFile, SavedAndLoadedGivesTheSameDevicesSortedByName)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fileName = dir.filePath(QStringLiteral("config.qxc"));

  TConfigDevices devices;
  BuildSmallCatalogue(devices);
  TPinInfo *negative = devices.Items(0)->Items(0)->Items(3); // only values a file gives back
  negative->SetPin(4);
  negative->SetChannel(63);
  negative->SetConnectionData(0);
  negative->SetNameId(0);
  negative->SetNoteId(0);
  // The built-in device, plus a device with non-Latin text and INT_MAX numbers, check that wide
  // text and the full int range survive the file.
  TBuiltInDevice::AddTo(devices);
  TConfigDevice *wide = devices.AddDevice();
  wide->SetName(QStringLiteral("Ventilblock \u00C4\u20AC"));
  wide->SetInternalName(QStringLiteral("\u03A9 intern"));
  wide->SetSeries(QStringLiteral("ZEMO16"));
  TConfigTerminalBlock *block = wide->AddTerminalBlock();
  block->SetName(QStringLiteral("X\u00B5"));
  block->SetPosition(tbBottomRight);
  block->SetDirection(tdRightLeft);
  TPinInfo *pin = block->AddPin();
  pin->SetPin(1);
  pin->SetConnectionType(ctRelayOutput);
  pin->SetChannel(2147483647);
  pin->SetPLCAddress(QStringLiteral("\u00B5C \u2713"));
  pin->SetConnectionData(21);
  pin->SetConnectionDataParam(QStringLiteral("%s;\u00E4"));
  pin->SetNameId(2147483647);
  pin->SetNameParam(QStringLiteral(";;"));
  pin->SetNoteId(4);
  pin->SetNoteParam(QStringLiteral("X \u4E2D"));
  ASSERT_NE(devices.Items(0)->Name(), devices.Items(1)->Name());

  // The configuration sorts the list when it loads, so the expected list is sorted before the
  // comparison.
  TCatalogueFile::Save(devices, fileName);
  TConfiguration configuration(fileName);
  EXPECT_EQ(configuration.LoadResult(), clRead);
  devices.Sort();
  EXPECT_EQ(DescribeDevices(configuration.Devices()), DescribeDevices(devices));
  // The unnamed last device from BuildSmallCatalogue sorts first, because an empty name comes
  // before any other.
  EXPECT_EQ(configuration.Devices().Items(0)->Name(), QString());
  EXPECT_EQ(configuration.Devices().Items(1)->Name(), QStringLiteral("Ventilblock \u00C4\u20AC"));

  // Saving through the catalogue writes the list in its current order.
  configuration.Devices().Items(0)->SetName(QStringLiteral("zz"));
  // After the rename, "zz" is still first in memory. Reading it back first shows the save did not
  // sort.
  configuration.SaveToFile();
  TConfigDevices written;
  ASSERT_EQ(TCatalogueFile::Load(fileName, written), clRead);
  EXPECT_EQ(written.Items(0)->Name(), QStringLiteral("zz"));
  EXPECT_EQ(DescribeDevices(written), DescribeDevices(configuration.Devices()));
}

TEST(CatalogueFile, SlashInADeviceNameIsStoredAsUnderscore)
{
  TConfigDevices devices;
  devices.AddDevice()->SetName(QStringLiteral("ZEMO4/4"));
  TConfigDevices loaded;
  // The slash is stored as an underscore, yet FindDevice still finds the device by the slashed
  // name.
  ASSERT_EQ(TCatalogueFile::LoadFromBytes(TCatalogueFile::ToBytes(devices), loaded), clRead);
  ASSERT_EQ(loaded.Count(), 1);
  EXPECT_EQ(loaded.Items(0)->Name(), QStringLiteral("ZEMO4_4"));
  EXPECT_EQ(loaded.FindDevice(QStringLiteral("ZEMO4/4")), loaded.Items(0));
}

// Each attribute uses a different integer width, signedness or string type. The loader must take
// the value whatever the tag type.
TEST(CatalogueFile, AcceptsEveryIntegerAndTextType)
{
  TBelBinaryStreamData stream;
  stream.SetHeaderText(QString::fromLatin1(TCatalogueFile::HeaderText));
  TBelBinaryTag *device = stream.AddChild(QStringLiteral("Devices"))->AddChild(QStringLiteral("Device"));
  // In the file, a device's name is the attribute ZEMO.
  device->Attributes().Add<TBelBinaryAnsiString>(QStringLiteral("ZEMO"))->SetText(QStringLiteral("ZEMO2"));
  device->Attributes().Add<TBelBinaryShortString>(QStringLiteral("Series"))->SetText(QStringLiteral("ZEMO2"));
  TBelBinaryTag *block = device->AddChild(QStringLiteral("TerminalBlock"));
  block->Attributes().Add<TBelBinaryShortString>(QStringLiteral("TerminalBlock"))->SetText(QStringLiteral("X2"));
  block->Attributes().Add<TBelBinaryByte>(QStringLiteral("Position"))->SetValue(3);
  block->Attributes().Add<TBelBinaryShortint>(QStringLiteral("Direction"))->SetValue(2);
  TBelBinaryTag *pin = block->AddChild(QStringLiteral("Pin"));
  pin->Attributes().Add<TBelBinaryWord>(QStringLiteral("Pin"))->SetValue(7);
  pin->Attributes().Add<TBelBinarySmallint>(QStringLiteral("ConnectionType"))->SetValue(ctAnalogInput);
  pin->Attributes().Add<TBelBinaryLongint>(QStringLiteral("Channel"))->SetValue(41);
  pin->Attributes().Add<TBelBinaryAnsiString>(QStringLiteral("PLCAddress"))->SetText(QStringLiteral("%IW106.0"));
  pin->Attributes().Add<TBelBinaryLongword>(QStringLiteral("DataID"))->SetValue(13);
  pin->Attributes().Add<TBelBinaryShortString>(QStringLiteral("DataParam"))->SetText(QStringLiteral("d"));
  pin->Attributes().Add<TBelBinaryByte>(QStringLiteral("NameID"))->SetValue(11);
  pin->Attributes().Add<TBelBinaryAnsiString>(QStringLiteral("NameParam"))->SetText(QStringLiteral("41"));
  pin->Attributes().Add<TBelBinaryShortint>(QStringLiteral("NoteID"))->SetValue(3);
  pin->Attributes().Add<TBelBinaryWideString>(QStringLiteral("NoteParam"))->SetValue(QStringLiteral("n"));

  TConfigDevices loaded;
  ASSERT_EQ(TCatalogueFile::LoadFromBytes(stream.SaveToBytes(), loaded), clRead);
  // Position and direction are written on the block but also appear on its pin.
  EXPECT_EQ(DescribeDevices(loaded),
            (QStringList{"device 'ZEMO2' internal '' series 'ZEMO2'", "  block 'X2' of 'ZEMO2' pos 3 dir 2",
                         "    pin 7|ZEMO2|X2|3|2|type 2|ch 41|plc %IW106.0|data 13 'd'|name 11 '41'|note 3 'n'"}));
}

TEST(CatalogueFile, NumbersAPropertyCannotHoldReadAsMissing)
{
  // One attribute value to store, and how to read the resulting property back from the single
  // loaded pin.
  struct TCase {
    const char *Attribute;
    std::int64_t Value;
    std::function<int(const TPinInfo &)> Read;
    int Expected;
  };
  // Position and direction are read from the pin, which carries its block's values.
  const auto type = [](const TPinInfo &p) { return int(p.ConnectionType()); };
  const auto position = [](const TPinInfo &p) { return int(p.Position()); };
  const auto direction = [](const TPinInfo &p) { return int(p.Direction()); };
  const auto number = [](const TPinInfo &p) { return p.Pin(); };
  const auto channel = [](const TPinInfo &p) { return p.Channel(); };
  const auto nameId = [](const TPinInfo &p) { return p.NameId(); };
  // A value outside a property's range reads as the default (the undefined enum value, 0 for Pin
  // and NameID, -1 for Channel) and is never cut down. 256 + ctGND would become ctGND if cut to a
  // byte, but must read as ctUndefined. (1 << 32) + 5 would wrap to 5 as a 32-bit int, but reads
  // as -1.
  const TCase cases[] = {
    {"ConnectionType", ctRelayOutput, type, ctRelayOutput},
    {"ConnectionType", ConnectionTypeCount, type, ctUndefined},
    {"ConnectionType", -1, type, ctUndefined},
    {"ConnectionType", 256 + ctGND, type, ctUndefined},
    {"Position", tbBottomRight, position, tbBottomRight},
    {"Position", TerminalBlockPosCount, position, tbUndefined},
    {"Direction", tdRightLeft, direction, tdRightLeft},
    {"Direction", TerminalBlockDirectionCount, direction, tdUndefined},
    {"Pin", 2147483647, number, 2147483647},
    {"Pin", 2147483648LL, number, 0},
    {"Channel", -2147483648LL, channel, -2147483647 - 1},
    {"Channel", (1LL << 32) + 5, channel, -1},
    {"NameID", (1LL << 32) + 4, nameId, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Attribute) + " " + std::to_string(c.Value));
    TBelBinaryStreamData stream;
    stream.SetHeaderText(QString::fromLatin1(TCatalogueFile::HeaderText));
    TBelBinaryTag *block =
        stream.AddChild(QStringLiteral("Devices"))->AddChild(QStringLiteral("Device"))->AddChild(QStringLiteral("TerminalBlock"));
    TBelBinaryTag *pin = block->AddChild(QStringLiteral("Pin"));
    // Position and Direction are block attributes. All other attributes go on the pin.
    const bool onBlock = QByteArray(c.Attribute) == "Position" || QByteArray(c.Attribute) == "Direction";
    (onBlock ? block : pin)->AddInt64(QString::fromLatin1(c.Attribute), c.Value);
    TConfigDevices loaded;
    ASSERT_EQ(TCatalogueFile::LoadFromBytes(stream.SaveToBytes(), loaded), clRead);
    // The one device, block and pin built above. Missing names leave the rest at their defaults.
    EXPECT_EQ(c.Read(*loaded.Items(0)->Items(0)->Items(0)), c.Expected);
  }
}

// Only tags named exactly Device directly inside the first Devices list count, with blocks
// directly inside a device and pins directly inside a block. So Devicex, the nested Device, the
// pin on the device itself, the pin inside Group and the whole second Devices list are all
// skipped.
TEST(CatalogueFile, OnlyDirectChildrenOfTheirNameCount)
{
  TBelBinaryStreamData stream;
  stream.SetHeaderText(QString::fromLatin1(TCatalogueFile::HeaderText));
  TBelBinaryTag *list = stream.AddChild(QStringLiteral("Devices"));
  list->AddChild(QStringLiteral("Devicex"))->AddWideString(QStringLiteral("ZEMO"), QStringLiteral("no"));
  TBelBinaryTag *device = list->AddChild(QStringLiteral("Device"));
  device->AddWideString(QStringLiteral("ZEMO"), QStringLiteral("A"));
  device->AddChild(QStringLiteral("Device"))->AddWideString(QStringLiteral("ZEMO"), QStringLiteral("nested"));
  device->AddChild(QStringLiteral("Pin"))->AddInt64(QStringLiteral("Pin"), 9);
  TBelBinaryTag *block = device->AddChild(QStringLiteral("TerminalBlock"));
  block->AddChild(QStringLiteral("Pin"))->AddInt64(QStringLiteral("Pin"), 1);
  block->AddChild(QStringLiteral("Group"))->AddChild(QStringLiteral("Pin"))->AddInt64(QStringLiteral("Pin"), 8);
  block->AddChild(QStringLiteral("Pin"))->AddInt64(QStringLiteral("Pin"), 2);
  list->AddChild(QStringLiteral("Device"))->AddWideString(QStringLiteral("ZEMO"), QStringLiteral("B"));
  stream.AddChild(QStringLiteral("Devices"))->AddChild(QStringLiteral("Device"))->AddWideString(QStringLiteral("ZEMO"), QStringLiteral("second list"));

  TConfigDevices loaded;
  ASSERT_EQ(TCatalogueFile::LoadFromBytes(stream.SaveToBytes(), loaded), clRead);
  EXPECT_EQ(DescribeDevices(loaded),
            (QStringList{"device 'A' internal '' series ''", "  block '' of 'A' pos 0 dir 0",
                         "    pin 1|A||0|0|type 0|ch -1|plc |data 0 ''|name 0 ''|note 0 ''",
                         "    pin 2|A||0|0|type 0|ch -1|plc |data 0 ''|name 0 ''|note 0 ''",
                         "device 'B' internal '' series ''"}));
}

TEST(CatalogueFile, EveryUnusableFileFallsBackToTheBuiltInDevice)
{
  const QByteArray good = OneDeviceFile("ZEMO2");
  QByteArray otherVersion = good;
  // Setting byte 21 to 2 is expected to be reported as another format version, not as damage.
  otherVersion[21] = 2;
  struct TCase {
    const char *What;
    std::function<void(const QString &)> Make; // null: no file at all
    TCatalogueLoadResult Expected;
  };
  // Turns a byte array into a maker that writes it to the given file. The content is captured by
  // value, so the maker outlives the temporary array.
  const auto bytes = [](const QByteArray &content) { return [content](const QString &f) { WriteFile(f, content); }; };
  // The header check is case-sensitive and needs CONFIG to start at index 8 or later. "ABCDEF
  // CONFIG" has it at index 7 and is refused. "ABCDEFG CONFIG" has it at 8 and is read. " CONFIG
  // CONFIG" is read through its second match at 8, so an early match does not hide a later one.
  const TCase cases[] = {
    {"catalogue", bytes(good), clRead},
    {"missing file", nullptr, clMissing},
    {"folder in place of the file", [](const QString &f) { QDir().mkpath(f); }, clUnreadable},
    {"empty file", bytes(QByteArray()), clNoTagStream},
    {"text file", bytes("QUOR ZEMO VT CONFIG\r\nZEMO2\r\n"), clNoTagStream},
    {"other format version", bytes(otherVersion), clWrongVersion},
    {"cut short", bytes(good.left(good.size() - 1)), clDamaged},
    {"cut after the file head", bytes(good.left(21 + 2 + 20 + 8)), clDamaged},
    {"project file", bytes(OneDeviceFile("ZEMO2", "QUOR ZEMO VT Project")), clForeign},
    {"header without CONFIG", bytes(OneDeviceFile("ZEMO2", "QUOR ZEMO VT")), clForeign},
    {"CONFIG in other case", bytes(OneDeviceFile("ZEMO2", "QUOR ZEMO VT config")), clForeign},
    {"CONFIG from the 7th character", bytes(OneDeviceFile("ZEMO2", "ABCDEF CONFIG")), clForeign},
    {"CONFIG from the 8th character", bytes(OneDeviceFile("ZEMO2", "ABCDEFG CONFIG")), clRead},
    {"CONFIG early and late", bytes(OneDeviceFile("ZEMO2", " CONFIG CONFIG")), clRead},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.What);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString fileName = dir.filePath(QStringLiteral("config.qxc"));
    // Without a maker, no file is created, which tests clMissing.
    if (c.Make)
      c.Make(fileName);
    const TConfiguration configuration(fileName);
    EXPECT_EQ(configuration.LoadResult(), c.Expected);
    // Only a read file replaces the built-in device. Every failure code here leaves exactly the
    // built-in device.
    if (c.Expected == clRead) {
      ASSERT_EQ(configuration.Devices().Count(), 1);
      EXPECT_EQ(configuration.Devices().Items(0)->Name(), QStringLiteral("ZEMO2"));
    } else {
      EXPECT_EQ(DescribeDevices(configuration.Devices()), BuiltInDescription());
    }
  }
}

TEST(CatalogueFile, ReloadReplacesKeepsOrFallsBack)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fileName = dir.filePath(QStringLiteral("config.qxc"));
  TConfigDevices two;
  two.AddDevice()->SetName(QStringLiteral("B"));
  two.AddDevice()->SetName(QStringLiteral("A"));
  // The file holds B before A. The configuration must list them sorted after loading.
  TCatalogueFile::Save(two, fileName);

  TConfiguration configuration(fileName);
  ASSERT_EQ(configuration.LoadResult(), clRead);
  two.Sort();
  const QStringList fromFile = DescribeDevices(two);
  EXPECT_EQ(DescribeDevices(configuration.Devices()), fromFile);

  // Edits in memory are dropped by a reload.
  configuration.Devices().Items(0)->SetName(QStringLiteral("edited"));
  configuration.Devices().AddDevice()->SetName(QStringLiteral("added"));
  // Load reads the same file again and replaces the in-memory list.
  configuration.Load();
  EXPECT_EQ(DescribeDevices(configuration.Devices()), fromFile);

  // A catalogue file without a device list leaves the devices alone.
  configuration.Devices().AddDevice()->SetName(QStringLiteral("kept"));
  const QStringList withKept = DescribeDevices(configuration.Devices());
  // A valid file without a device list gives clNoDeviceList and leaves the list untouched,
  // including the device added only in memory.
  WriteFile(fileName, FileWithoutDeviceList());
  configuration.Load();
  EXPECT_EQ(configuration.LoadResult(), clNoDeviceList);
  EXPECT_EQ(DescribeDevices(configuration.Devices()), withKept);

  // A failed reload gives what a fresh start would: the built-in device alone.
  WriteFile(fileName, ReadFile(fileName).left(30));
  configuration.Load();
  EXPECT_EQ(configuration.LoadResult(), clDamaged);
  EXPECT_EQ(DescribeDevices(configuration.Devices()), BuiltInDescription());
  // Loading the same damaged file twice still gives a single built-in device, not a second one
  // added to the first.
  configuration.Load();
  EXPECT_EQ(DescribeDevices(configuration.Devices()), BuiltInDescription());
}

// Unlike a reload, the first load of a file without a device list leaves the list empty, not
// holding the built-in device.
TEST(CatalogueFile, AFreshCatalogueFromAFileWithoutDeviceListIsEmpty)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString fileName = dir.filePath(QStringLiteral("config.qxc"));
  WriteFile(fileName, FileWithoutDeviceList());
  TConfiguration configuration(fileName);
  EXPECT_EQ(configuration.LoadResult(), clNoDeviceList);
  EXPECT_EQ(configuration.Devices().Count(), 0);
}

TEST(CatalogueFile, GetDevicesSortsWhatWasAppended)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // No such file exists, so the list starts with the built-in device ZEMO4 alone.
  TConfiguration configuration(dir.filePath(QStringLiteral("none.qxc")));
  configuration.Devices().AddDevice()->SetName(QStringLiteral("ZEMO16"));
  configuration.Devices().AddDevice()->SetName(QStringLiteral("EXT1"));
  // Appended devices stay at the end until GetDevices is called.
  ASSERT_EQ(configuration.Devices().Items(0)->Name(), QStringLiteral("ZEMO4"));
  const TConfigDevices &sorted = configuration.GetDevices();
  QStringList names;
  for (qsizetype i = 0; i < sorted.Count(); ++i)
    names << sorted.Items(i)->Name();
  // The order is ordinal: "EXT1" comes first, and "ZEMO16" comes before "ZEMO4" because '1' is
  // less than '4'.
  EXPECT_EQ(names, (QStringList{"EXT1", "ZEMO16", "ZEMO4"}));
}

TEST(CatalogueFile, DataFoldersAreReadInOrderAndTheUsersFolderIsWritten)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  TAppPathRoots roots;
  roots.ConfigRoot = dir.filePath(QStringLiteral("config"));
  roots.UserDataDir = dir.filePath(QStringLiteral("user"));
  roots.InstalledDataDir = dir.filePath(QStringLiteral("installed"));
  roots.SourceDataDir = dir.filePath(QStringLiteral("source"));
  const TAppPaths paths(roots);

  {
    // No folder has a file, so there is nothing to name as loaded and the built-in device stands
    // in.
    const TConfiguration nowhere(paths);
    EXPECT_EQ(nowhere.LoadResult(), clMissing);
    EXPECT_EQ(nowhere.LoadedFileName(), QString());
    EXPECT_EQ(DescribeDevices(nowhere.Devices()), BuiltInDescription());
  }

  ASSERT_TRUE(QDir().mkpath(roots.InstalledDataDir));
  ASSERT_TRUE(QDir().mkpath(roots.SourceDataDir));
  // The installed folder is chosen over the source folder when both have a file.
  WriteFile(roots.SourceDataDir + QStringLiteral("/config.qxc"), OneDeviceFile("FromSource"));
  WriteFile(roots.InstalledDataDir + QStringLiteral("/config.qxc"), OneDeviceFile("Installed"));
  TConfiguration configuration(paths);
  ASSERT_EQ(configuration.LoadResult(), clRead);
  EXPECT_EQ(configuration.LoadedFileName(), roots.InstalledDataDir + QStringLiteral("/config.qxc"));
  EXPECT_EQ(configuration.Devices().Items(0)->Name(), QStringLiteral("Installed"));

  configuration.Devices().Items(0)->SetName(QStringLiteral("Edited"));
  // Saving always targets the user's folder, wherever the file was read from.
  EXPECT_EQ(configuration.SaveFileName(), roots.UserDataDir + QStringLiteral("/config.qxc"));
  configuration.SaveToFile();
  // The user's file is now found before the installed one.
  configuration.Load();
  EXPECT_EQ(configuration.LoadedFileName(), roots.UserDataDir + QStringLiteral("/config.qxc"));
  EXPECT_EQ(configuration.Devices().Items(0)->Name(), QStringLiteral("Edited"));
  // The installed file is left as it was.
  TConfigDevices installed;
  ASSERT_EQ(TCatalogueFile::Load(roots.InstalledDataDir + QStringLiteral("/config.qxc"), installed), clRead);
  EXPECT_EQ(installed.Items(0)->Name(), QStringLiteral("Installed"));
}

// A failed save throws EBelBinaryError and changes nothing on disk: the missing folder is not
// created, and a folder in the file's place stays a folder.
TEST(CatalogueFile, SaveErrorsReachTheCaller)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const TConfiguration inMissingFolder(dir.filePath(QStringLiteral("missing/config.qxc")));
  EXPECT_THROW(inMissingFolder.SaveToFile(), EBelBinaryError);
  EXPECT_FALSE(QFileInfo::exists(dir.filePath(QStringLiteral("missing"))));

  const QString folder = dir.filePath(QStringLiteral("config.qxc"));
  ASSERT_TRUE(QDir().mkpath(folder));
  const TConfiguration onFolder(folder);
  EXPECT_THROW(onFolder.SaveToFile(), EBelBinaryError);
  EXPECT_TRUE(QFileInfo(folder).isDir());
}
