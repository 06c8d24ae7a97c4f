/*
 * Tests the in-memory device lists: finding a device by name, filtering by series, sorting, range
 * checks on indexes, deleting, deep copies of devices and blocks, moving blocks and pins, how a
 * device's and a block's names and layout reach their blocks and pins, and finding a pin in a
 * configuration. Two helpers build named devices and collect internal names. The tests use
 * internal names as markers to tell apart devices that share a name.
 */
#include "CatalogueTestSupport.h"
#include "catalogue/BuiltInDevice.h"
#include "catalogue/Configuration.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Every device gets all three texts, so an empty series or internal name is explicit rather than
// left at its default.
TConfigDevice *AddNamed(TConfigDevices &devices, const char *name, const char *series = "", const char *internal = "")
{
  TConfigDevice *device = devices.AddDevice();
  device->SetName(QString::fromUtf8(name));
  device->SetSeries(QString::fromUtf8(series));
  device->SetInternalName(QString::fromUtf8(internal));
  return device;
}

// Internal names serve as markers, so devices with the same name or series can be told apart.
QStringList Names(const QList<TConfigDevice *> &devices)
{
  QStringList names;
  for (const TConfigDevice *device : devices)
    names << device->InternalName();
  return names;
}

} // namespace

TEST(CatalogueDevices, FindDeviceReadsSlashAsUnderscoreAndKeepsCase)
{
  TConfigDevices devices;
  AddNamed(devices, "ZEMO4_4", "", "first");
  AddNamed(devices, "ZEMO4", "", "base");
  AddNamed(devices, "ZEMO4_4", "", "second");
  struct TCase {
    const char *Query;
    const char *Found; // internal name; null for none
  };
  // With two devices named ZEMO4_4, the first one in the list is found. A slash in the query
  // matches the stored underscore, but another case, a trailing space, a prefix or an empty query
  // finds nothing.
  const TCase cases[] = {
    {"ZEMO4/4", "first"}, {"ZEMO4_4", "first"}, {"ZEMO4", "base"}, {"zemo4/4", nullptr},
    {"Zemo4", nullptr},   {"ZEMO", nullptr},    {"ZEMO4/4 ", nullptr}, {"", nullptr},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Query);
    const TConfigDevice *found = devices.FindDevice(QString::fromUtf8(c.Query));
    if (c.Found == nullptr) {
      EXPECT_EQ(found, nullptr);
    } else {
      ASSERT_NE(found, nullptr);
      EXPECT_EQ(found->InternalName(), QString::fromUtf8(c.Found));
    }
  }
}

TEST(CatalogueDevices, FilterBySeriesTakesSeriesThatStartTheModelText)
{
  TConfigDevices devices;
  AddNamed(devices, "a", "ZEMO4", "ZEMO4");
  AddNamed(devices, "b", "ZEMO4/4", "ZEMO4/4");
  AddNamed(devices, "c", "", "any");
  AddNamed(devices, "d", "ZEMO16", "ZEMO16");
  AddNamed(devices, "e", "ZEMO4/4X", "ZEMO4/4X");
  AddNamed(devices, "f", "zemo4", "zemo4");
  struct TCase {
    const char *Model;
    QStringList Expected;
  };
  // A device with an empty series fits every model, including an empty one. Others fit only when
  // the model text starts with their series, case-sensitively. For ZEMO4/4, both ZEMO4 and ZEMO4/4
  // fit, ZEMO4/4X is longer than the model and zemo4 differs in case. The results keep the list
  // order, which is why "any" comes before ZEMO16.
  const TCase cases[] = {
    {"ZEMO4/4", {"ZEMO4", "ZEMO4/4", "any"}},
    {"ZEMO16", {"any", "ZEMO16"}},
    {"ZEMO4", {"ZEMO4", "any"}},
    {"ZEMO2", {"any"}},
    {"", {"any"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Model);
    EXPECT_EQ(Names(devices.FilterBySeries(QString::fromUtf8(c.Model))), c.Expected);
  }
  // A null model behaves like an empty one.
  EXPECT_EQ(Names(devices.FilterBySeries(QString())), QStringList{"any"});
  // Filtering returns a selection and removes nothing from the list.
  EXPECT_EQ(devices.Count(), 6);
}

TEST(CatalogueDevices, SortIsOrdinalCaseSensitiveAndStable)
{
  // Names in their expected order; enough devices that a sort which is not
  // stable would show it.
  const QStringList ordered = {"A", "B", "ZEMO16", "ZEMO4", "ZEMO4_4", "a", "b"};
  // Six devices for each of the seven names gives 42 devices in all.
  const int perName = 6;
  TConfigDevices devices;
  for (int i = 0; i < perName * int(ordered.size()); ++i) {
    TConfigDevice *device = devices.AddDevice();
    // Added in a scrambled order of names: 3 and 7 share no factor.
    device->SetName(ordered.at((i * 3) % ordered.size()));
    // The internal name records the order of insertion, so the stability check below can read it.
    device->SetInternalName(QString::number(i));
  }
  devices.Sort();
  ASSERT_EQ(devices.Count(), perName * ordered.size());
  for (qsizetype i = 0; i < devices.Count(); ++i) {
    SCOPED_TRACE(i);
    // The ordinal order puts upper case before lower case, ZEMO16 before ZEMO4 ('1' is less than
    // '4'), and ZEMO4 before ZEMO4_4, its longer form.
    EXPECT_EQ(devices.Items(i)->Name(), ordered.at(i / perName));
    if (i % perName != 0) {
      // Within one name, rising insertion numbers show that equal names kept their order.
      EXPECT_LT(devices.Items(i - 1)->InternalName().toInt(), devices.Items(i)->InternalName().toInt());
    }
  }
}

TEST(CatalogueDevices, IndexesOutOfRangeGiveNone)
{
  TConfigDevices devices;
  TBuiltInDevice::AddTo(devices);
  const TConfigDevice *device = devices.Items(0);
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(devices.Items(-1), nullptr);
  EXPECT_EQ(devices.Items(1), nullptr);
  EXPECT_EQ(device->Items(-1), nullptr);
  EXPECT_EQ(device->Items(device->Count()), nullptr);
  EXPECT_EQ(device->Items(0)->Items(-1), nullptr);
  EXPECT_EQ(device->Items(0)->Items(device->Items(0)->Count()), nullptr);
  // A failed Delete returns false and leaves the single device in place.
  EXPECT_FALSE(devices.Delete(1));
  EXPECT_FALSE(devices.Delete(-1));
  EXPECT_EQ(devices.Count(), 1);
}

TEST(CatalogueDevices, DeleteFreesOneEntryAndKeepsTheOthersInPlace)
{
  TConfigDevices devices;
  TBuiltInDevice::AddTo(devices);
  TConfigDevice *device = devices.Items(0);
  TConfigTerminalBlock *x1 = device->FindTerminalBlock(QStringLiteral("X1"));
  ASSERT_NE(x1, nullptr);
  // The fifth pin of X1, kept to check that it is the same object after the deletion.
  TPinInfo *pin5 = x1->Items(4);

  ASSERT_TRUE(x1->Delete(3));
  // X1 of the built-in device has 30 pins. After the deletion, the former fifth pin is now at
  // index 3 and is the same object, so the other entries were not rebuilt.
  EXPECT_EQ(x1->Count(), 29);
  EXPECT_EQ(x1->Items(3), pin5);
  ASSERT_TRUE(device->Delete(device->IndexOf(x1)));
  EXPECT_EQ(device->FindTerminalBlock(QStringLiteral("X1")), nullptr);
  // The built-in device has three blocks. Two remain after X1 is deleted.
  EXPECT_EQ(device->Count(), 2);
  ASSERT_TRUE(devices.Delete(0));
  EXPECT_EQ(devices.Count(), 0);
}

TEST(CatalogueDevices, NewEntriesCarryTheirOwnersNamesAndRenamingFollows)
{
  TConfigDevices devices;
  TConfigDevice *device = devices.AddDevice();
  device->SetName(QStringLiteral("ZEMO?"));
  TConfigTerminalBlock *block = device->AddTerminalBlock();
  EXPECT_EQ(block->DeviceName(), QStringLiteral("ZEMO?"));
  block->SetName(QStringLiteral("X?"));
  block->SetPosition(tbTopCenter);
  block->SetDirection(tdLeftRight);
  TPinInfo *pin = block->AddPin();
  // A new pin starts at pin 0 and channel -1 and takes its block's current names and layout, which
  // appear here as position 8 and direction 3.
  EXPECT_EQ(DescribePin(*pin), QStringLiteral("pin 0|ZEMO?|X?|8|3|type 0|ch -1|plc |data 0 ''|name 0 ''|note 0 ''"));

  // Changes made after the pin was added must still reach the block and the pin.
  device->SetName(QStringLiteral("ZEMO2"));
  block->SetName(QStringLiteral("X7"));
  block->SetPosition(tbBottomLeft);
  block->SetDirection(tdBottomUp);
  EXPECT_EQ(block->DeviceName(), QStringLiteral("ZEMO2"));
  EXPECT_EQ(pin->Device(), QStringLiteral("ZEMO2"));
  EXPECT_EQ(pin->TerminalBlock(), QStringLiteral("X7"));
  EXPECT_EQ(pin->Position(), tbBottomLeft);
  EXPECT_EQ(pin->Direction(), tdBottomUp);
  EXPECT_EQ(device->FindTerminalBlock(QStringLiteral("X7")), block);
  // FindTerminalBlock is case-sensitive.
  EXPECT_EQ(device->FindTerminalBlock(QStringLiteral("x7")), nullptr);
}

TEST(CatalogueDevices, CopyOfADeviceIsDeepAndNamedAsACopy)
{
  TConfigDevices devices;
  TConfigDevice *source = TBuiltInDevice::AddTo(devices);
  source->SetInternalName(QStringLiteral("Z4"));
  source->SetSeries(QStringLiteral("ZEMO4"));
  TConfigDevice *copy = devices.AddDevice();
  copy->SetName(QStringLiteral("old"));
  copy->AddTerminalBlock()->AddPin();
  copy->AddTerminalBlock();

  // CopyFrom replaces the two old blocks with deep copies of the source's blocks. The name becomes
  // "Copy of " followed by the source name, and every other text is taken as it is.
  copy->CopyFrom(*source);
  EXPECT_EQ(copy->Name(), QStringLiteral("Copy of ZEMO4"));
  EXPECT_EQ(copy->InternalName(), QStringLiteral("Z4"));
  EXPECT_EQ(copy->Series(), QStringLiteral("ZEMO4"));
  ASSERT_EQ(copy->Count(), source->Count());
  // Different pointers at both the block and the pin level show the copy owns its own entries. The
  // NameParam change below shows they do not share data.
  EXPECT_NE(copy->Items(0), source->Items(0));
  EXPECT_NE(copy->Items(0)->Items(0), source->Items(0)->Items(0));
  copy->Items(1)->Items(0)->SetNameParam(QStringLiteral("changed"));
  EXPECT_EQ(source->Items(1)->Items(0)->NameParam(), QString());

  // Apart from the name (and the one change above) the copy is the source.
  copy->Items(1)->Items(0)->SetNameParam(QString());
  TConfigDevices expected;
  TConfigDevice *named = TBuiltInDevice::AddTo(expected);
  named->SetName(QStringLiteral("Copy of ZEMO4"));
  named->SetInternalName(QStringLiteral("Z4"));
  named->SetSeries(QStringLiteral("ZEMO4"));
  EXPECT_EQ(DescribeDevice(*copy), DescribeDevice(*named));

  const QStringList before = DescribeDevices(devices);
  // Copying a device onto itself changes nothing, not even the name.
  source->CopyFrom(*source);
  EXPECT_EQ(DescribeDevices(devices), before);
}

TEST(CatalogueDevices, CopyOfABlockTakesItsLayoutAndPinsButKeepsItsDevice)
{
  TConfigDevices devices;
  TConfigDevice *zemo = TBuiltInDevice::AddTo(devices);
  const TConfigTerminalBlock *x1 = zemo->FindTerminalBlock(QStringLiteral("X1"));
  TConfigDevice *other = devices.AddDevice();
  other->SetName(QStringLiteral("Other"));
  TConfigTerminalBlock *block = other->AddTerminalBlock();
  block->AddPin()->SetPin(99);

  // The block takes X1's name, layout and pins, and its own pin 99 is dropped. Its device name
  // stays "Other".
  block->CopyFrom(*x1);
  EXPECT_EQ(block->Name(), QStringLiteral("X1"));
  EXPECT_EQ(block->DeviceName(), QStringLiteral("Other"));
  EXPECT_EQ(block->Position(), x1->Position());
  EXPECT_EQ(block->Direction(), x1->Direction());
  ASSERT_EQ(block->Count(), x1->Count());
  for (qsizetype i = 0; i < x1->Count(); ++i) {
    // Each copied pin equals the source pin except for the device name, which follows the block's
    // owner.
    TPinInfo expected = *x1->Items(i);
    expected.SetDevice(QStringLiteral("Other"));
    EXPECT_EQ(*block->Items(i), expected) << "pin " << i;
  }
  // Copying a block onto itself must not empty it.
  block->CopyFrom(*block);
  EXPECT_EQ(block->Count(), x1->Count());
}

TEST(CatalogueDevices, MovingBlocksAndPinsStopsAtTheEnds)
{
  struct TCase {
    int Which; // index, -1 another owner's item, -2 none
    bool Up;
    const char *Expected;
  };
  // Moving the first entry up or the last one down leaves the order unchanged. An entry owned by
  // another block or device, or null, also changes nothing.
  const TCase cases[] = {
    {0, true, "ABC"}, {0, false, "BAC"}, {1, true, "BAC"}, {1, false, "ACB"},
    {2, true, "ACB"}, {2, false, "ABC"}, {-1, true, "ABC"}, {-2, false, "ABC"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.Which) + (c.Up ? " up" : " down"));
    const TMoveDirection direction = c.Up ? TMoveDirection::Up : TMoveDirection::Down;

    TConfigTerminalBlock block(QStringLiteral("D"));
    TConfigTerminalBlock otherBlock(QStringLiteral("D"));
    const TPinInfo *foreignPin = otherBlock.AddPin();
    for (const char *name : {"A", "B", "C"})
      block.AddPin()->SetPLCAddress(QString::fromLatin1(name));
    block.MovePin(c.Which == -1 ? foreignPin : c.Which == -2 ? nullptr : block.Items(c.Which), direction);
    QString pins;
    for (qsizetype i = 0; i < block.Count(); ++i)
      pins += block.Items(i)->PLCAddress();
    EXPECT_EQ(pins, QString::fromLatin1(c.Expected));

    TConfigDevice device;
    TConfigDevice stranger;
    const TConfigTerminalBlock *foreignBlock = stranger.AddTerminalBlock();
    for (const char *name : {"A", "B", "C"})
      device.AddTerminalBlock()->SetName(QString::fromLatin1(name));
    device.MoveBlock(c.Which == -1 ? foreignBlock : c.Which == -2 ? nullptr : device.Items(c.Which), direction);
    QString blocks;
    for (qsizetype i = 0; i < device.Count(); ++i)
      blocks += device.Items(i)->Name();
    EXPECT_EQ(blocks, QString::fromLatin1(c.Expected));
  }
}

TEST(CatalogueDevices, FindPinByTypeAndChannelAndByPlace)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // A missing file gives a configuration holding the built-in device only.
  TConfiguration configuration(dir.filePath(QStringLiteral("none.qxc")));
  ASSERT_EQ(configuration.LoadResult(), clMissing);
  // A second device named like the first, with a block the first lacks.
  TConfigDevice *twin = configuration.Devices().AddDevice();
  twin->SetName(QStringLiteral("ZEMO4"));
  TConfigTerminalBlock *x9 = twin->AddTerminalBlock();
  x9->SetName(QStringLiteral("X9"));
  x9->AddPin()->SetPin(1);

  struct TCase {
    TConnectionType Type;
    int Channel;
    const char *Expected; // PinName; empty for none
  };
  // Pins are found by type and channel across every device. ctUndefined with -1 only matches the
  // new X9 pin of the second device. Results are named "device - block.pin".
  const TCase byChannel[] = {
    {ctAnalogInput, 41, "ZEMO4 - X1.24"},
    {ctGND, -1, "ZEMO4 - X30.1"},
    {ctFrequencyInput, 2, "ZEMO4 - X1.21"},
    {ctDigitalInput, 25, ""},
    {ctAnalogInput, 44, ""},
    {ctUndefined, -1, "ZEMO4 - X9.1"},
  };
  for (const TCase &c : byChannel) {
    SCOPED_TRACE(std::to_string(c.Type) + "/" + std::to_string(c.Channel));
    const TPinInfo *pin = configuration.FindPin(c.Type, c.Channel);
    EXPECT_EQ(pin ? pin->PinName() : QString(), QString::fromUtf8(c.Expected));
  }

  struct TPlace {
    const char *Device;
    const char *Block;
    int Pin;
    const char *Expected;
  };
  // Matching is case-sensitive, and pin 31 is beyond the 30 pins of X1.
  const TPlace byPlace[] = {
    {"ZEMO4", "X3", 2, "ZEMO4 - X3.2"},
    {"ZEMO4", "X1", 30, "ZEMO4 - X1.30"},
    {"ZEMO4", "X1", 31, ""},
    {"ZEMO4", "x1", 1, ""},
    {"zemo4", "X1", 1, ""},
    {"ZEMO4", "X9", 1, ""}, // only the first device of the name counts
  };
  for (const TPlace &c : byPlace) {
    SCOPED_TRACE(std::string(c.Device) + "/" + c.Block + "/" + std::to_string(c.Pin));
    const TPinInfo *pin = configuration.FindPin(QString::fromUtf8(c.Device), QString::fromUtf8(c.Block), c.Pin);
    EXPECT_EQ(pin ? pin->PinName() : QString(), QString::fromUtf8(c.Expected));
  }
}
