/*
 * Checks the catalogue file in the source tree against the code that makes it, and checks what
 * that catalogue contains. The expected bytes are what TCatalogueFile::ToBytes writes for
 * TExampleCatalogue::AddShipped, and both the make-config tool and TConfiguration's loader are run
 * against the same file. Helpers derive the model and board names from the device-information
 * functions and map each pin to its parameter-model channel keys, so every model/board combination
 * can be checked for clashes. The built-in ZEMO4 device is also checked for block layout, pin
 * texts and frequency-input addresses.
 */
#include "CatalogueTestSupport.h"
#include "catalogue/BuiltInDevice.h"
#include "catalogue/Configuration.h"
#include "catalogue/tools/ExampleCatalogue.h"
#include "model/ZEMOInfo.h"

#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Path of the catalogue in the source tree, joined at compile time from the data-directory string
// literal.
const QString ShippedFile = QStringLiteral(ZEMO_SOURCE_DATA_DIR "/config.qxc");

// Gives an empty array when the file can't be opened, which the comparisons then report as a
// mismatch or as an empty file.
QByteArray ReadFile(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The model and board names the device information gives, as a project
// looks them up in the catalogue.
QStringList SeriesNames()
{
  QStringList names;
  // Ordinals run from bdZEMO4 to bdZEMO4_3 inclusive; the combination test expects five names.
  // Each name loses its first two characters, and '_' becomes '/'.
  for (int ordinal = bdZEMO4; ordinal <= bdZEMO4_3; ++ordinal)
    names << BaseDeviceName(ordinal).mid(2).replace(QLatin1Char('_'), QLatin1Char('/'));
  return names;
}

// For slots 1 to 3, ordinals count up from 1 until ExtensionName gives a name ending in "Unknown",
// which ends that slot's list; each name loses its first two characters like the series names.
QList<QStringList> BoardsPerSlot()
{
  QList<QStringList> perSlot;
  for (int slot = 1; slot <= 3; ++slot) {
    QStringList names;
    for (int ordinal = 1;; ++ordinal) {
      const QString name = ExtensionName(slot, ordinal);
      if (name.endsWith(QLatin1String("Unknown")))
        break;
      names << name.mid(2);
    }
    perSlot << names;
  }
  return perSlot;
}

// Which channel of the parameter model a pin serves, as one key per channel:
// a frequency input is also digital input 24 + f, and the emergency stop is
// a digital input; all outputs share the controller's output channels.
QStringList ChannelKeys(const TPinInfo &pin)
{
  const int c = pin.Channel();
  // A pin with a negative channel serves no channel and so can't clash with anything.
  if (c < 0)
    return {};
  switch (pin.ConnectionType()) {
  case ctDigitalInput:
  case ctEmergencyStop: return {QStringLiteral("DI %1").arg(c)};
  // Frequency input c takes two keys; for example c = 2 gives "FI 2" and "DI 26".
  case ctFrequencyInput: return {QStringLiteral("FI %1").arg(c), QStringLiteral("DI %1").arg(24 + c)};
  case ctAnalogInput: return {QStringLiteral("AI %1").arg(c)};
  case ctPropValve: return {QStringLiteral("PV %1").arg(c)};
  case ctDigitalOutput:
  case ctTransistorOutput:
  case ctDigitalPWMOutput:
  case ctRelayOutput: return {QStringLiteral("DO %1").arg(c)};
  // Any other type gets a key made from its type number, so it clashes only with a pin of the same
  // type and channel.
  default: return {QStringLiteral("type %1 ch %2").arg(int(pin.ConnectionType())).arg(c)};
  }
}

// Visits every pin of every terminal block in block order, passing each as a const reference.
template <class TVisit>
void ForEachPin(const TConfigDevice &device, TVisit visit)
{
  for (qsizetype b = 0; b < device.Count(); ++b)
    for (qsizetype p = 0; p < device.Items(b)->Count(); ++p)
      visit(*device.Items(b)->Items(p));
}

} // namespace

TEST(CatalogueShippedFile, IsTheBuiltInDeviceAndTheExamplesByteForByte)
{
  const QByteArray shipped = ReadFile(ShippedFile);
  ASSERT_FALSE(shipped.isEmpty()) << "remake it with: zemo-make-config data/config.qxc";
  TConfigDevices devices;
  TExampleCatalogue::AddShipped(devices);
  // Compares the whole file, so any change to the example catalogue, the built-in device or the
  // writer makes this fail until the file is remade.
  EXPECT_EQ(TCatalogueFile::ToBytes(devices, QString::fromLatin1(TCatalogueFile::ShippedWriterVersion)), shipped)
      << "data/config.qxc no longer matches what zemo-make-config writes; remake it";
}

// Runs the built tool into a temporary directory and compares its output with the file in the
// tree, then checks its failures: no argument must give a nonzero exit code, and an output path in
// a missing directory must give exactly 1.
TEST(CatalogueShippedFile, TheToolRemakesItByteForByte)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath(QStringLiteral("config.qxc"));
  QProcess tool;
  tool.start(QStringLiteral(ZEMO_MAKE_CONFIG), {out});
  // Waits at most 30 seconds before the tool counts as hung.
  ASSERT_TRUE(tool.waitForFinished(30000));
  ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
  // On a failing exit code, the tool's stderr is shown.
  ASSERT_EQ(tool.exitCode(), 0) << tool.readAllStandardError().toStdString();
  EXPECT_EQ(ReadFile(out), ReadFile(ShippedFile));

  QProcess misuse;
  misuse.start(QStringLiteral(ZEMO_MAKE_CONFIG), {});
  ASSERT_TRUE(misuse.waitForFinished(30000));
  EXPECT_NE(misuse.exitCode(), 0);
  QProcess unwritable;
  unwritable.start(QStringLiteral(ZEMO_MAKE_CONFIG), {dir.filePath(QStringLiteral("missing/config.qxc"))});
  ASSERT_TRUE(unwritable.waitForFinished(30000));
  EXPECT_EQ(unwritable.exitCode(), 1);
}

TEST(CatalogueShippedFile, IsWhatTheProgramLoadsFromTheSourceTree)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // Config, user and installed directories point at paths that don't exist inside an empty
  // temporary directory, so the file in the source data directory is the only catalogue the loader
  // can find.
  TAppPathRoots roots;
  roots.ConfigRoot = dir.filePath(QStringLiteral("config"));
  roots.UserDataDir = dir.filePath(QStringLiteral("user"));
  roots.InstalledDataDir = dir.filePath(QStringLiteral("installed"));
  roots.SourceDataDir = QStringLiteral(ZEMO_SOURCE_DATA_DIR);
  const TConfiguration configuration{TAppPaths(roots)};
  EXPECT_EQ(configuration.LoadResult(), clRead);
  EXPECT_EQ(configuration.LoadedFileName(), ShippedFile);
  TConfigDevices shipped;
  TExampleCatalogue::AddShipped(shipped);
  // Sorted before comparing, because the loaded devices come out sorted.
  shipped.Sort();
  EXPECT_EQ(DescribeDevices(configuration.Devices()), DescribeDevices(shipped));
  // The built-in ZEMO4 is in the file as it is.
  TConfigDevices builtIn;
  TBuiltInDevice::AddTo(builtIn);
  const TConfigDevice *zemo4 = configuration.FindDevice(QStringLiteral("ZEMO4"));
  ASSERT_NE(zemo4, nullptr);
  // AddTo into an empty list makes the built-in device its first item.
  EXPECT_EQ(DescribeDevice(*zemo4), DescribeDevice(*builtIn.Items(0)));
}

TEST(CatalogueShippedFile, DescribesEveryModelAndBoardTheDeviceInformationNames)
{
  TConfigDevices devices;
  TExampleCatalogue::AddShipped(devices);
  QStringList wanted = SeriesNames();
  for (const QStringList &slot : BoardsPerSlot())
    wanted << slot;
  // Twelve names: five models plus the boards of the three slots.
  ASSERT_EQ(wanted.size(), 12);
  for (const QString &name : wanted) {
    QString deviceName = name;
    // Catalogue device names use '_' where the information names use '/'.
    deviceName.replace(QLatin1Char('/'), QLatin1Char('_'));
    const TConfigDevice *device = nullptr;
    for (qsizetype d = 0; d < devices.Count(); ++d)
      if (devices.Items(d)->Name() == deviceName)
        device = devices.Items(d);
    ASSERT_NE(device, nullptr) << qPrintable(name);
    EXPECT_GT(device->Count(), 0) << qPrintable(name);
    // Every device but the built-in one says that it only stands in.
    if (name == QLatin1String(TBuiltInDevice::Name)) {
      EXPECT_EQ(device->InternalName(), QString());
    } else {
      EXPECT_TRUE(device->InternalName().contains(QLatin1String("Example"))) << qPrintable(name);
      EXPECT_TRUE(device->InternalName().contains(QLatin1String("config.qxc"))) << qPrintable(name);
    }
    // A model is its own series; the boards name a prefix of every model.
    if (name.startsWith(QLatin1String("ZEMO")) && name != QLatin1String(TBuiltInDevice::Name)) {
      // A board's series must be a prefix of every model's series, so a board fits all models.
      EXPECT_EQ(device->Series(), name);
    }
    if (!name.startsWith(QLatin1String("ZEMO"))) {
      for (const QString &series : SeriesNames())
        EXPECT_TRUE(series.startsWith(device->Series())) << qPrintable(name) << " " << qPrintable(series);
    }
  }
  // Each wanted name is found and the counts match, so the catalogue holds no device beyond these
  // names.
  EXPECT_EQ(devices.Count(), wanted.size());
}

TEST(CatalogueShippedFile, PinsServeChannelsOfTheParameterModelAtTheirPlcAddresses)
{
  struct TRange {
    TConnectionType Type;
    int First;
    int Last;
  };
  // Inclusive channel ranges per type; emergency stop may only be channel 31, which ChannelKeys
  // counts as digital input 31.
  const TRange ranges[] = {
    {ctDigitalInput, 0, 31}, {ctEmergencyStop, 31, 31},  {ctFrequencyInput, 0, 3},     {ctAnalogInput, 0, 47},
    {ctPropValve, 0, 15},    {ctDigitalOutput, 0, 23},   {ctTransistorOutput, 0, 23}, {ctDigitalPWMOutput, 0, 23},
    {ctRelayOutput, 0, 23},
  };
  TConfigDevices devices;
  TExampleCatalogue::AddShipped(devices);
  for (qsizetype d = 0; d < devices.Count(); ++d) {
    const TConfigDevice &device = *devices.Items(d);
    const bool builtIn = device.Name() == QLatin1String(TBuiltInDevice::Name);
    int emergency = 0;
    ForEachPin(device, [&](const TPinInfo &pin) {
      SCOPED_TRACE(pin.PinName().toStdString());
      // No unfilled place may remain in a shown text, and name parameters stay within 10
      // characters.
      EXPECT_FALSE(pin.NameInfo().contains(QStringLiteral("%s")));
      EXPECT_FALSE(pin.ConnectionInfo().contains(QStringLiteral("%s")));
      EXPECT_LE(pin.NameParam().size(), 10);
      if (pin.ConnectionType() == ctEmergencyStop)
        ++emergency;
      // Pins without a channel must not be of the input or valve types, which always need one, and
      // they skip the address checks.
      if (pin.Channel() < 0) {
        for (TConnectionType type : {ctDigitalInput, ctFrequencyInput, ctAnalogInput, ctPropValve}) {
          EXPECT_NE(pin.ConnectionType(), type);
        }
        return;
      }
      const TRange *range = nullptr;
      for (const TRange &r : ranges)
        if (r.Type == pin.ConnectionType())
          range = &r;
      // A channel on a type outside the table fails here; an ASSERT inside the lambda returns only
      // from the lambda, so the next pin is still visited.
      ASSERT_NE(range, nullptr) << "a channel on a pin of type " << int(pin.ConnectionType());
      EXPECT_GE(pin.Channel(), range->First);
      EXPECT_LE(pin.Channel(), range->Last);
      // The addresses the pin editor gives a channel (the built-in device
      // keeps the controller's own order of its digital inputs).
      const int c = pin.Channel();
      QString address;
      switch (pin.ConnectionType()) {
      // Digital input c sits at byte c / 8, bit c % 8, so c = 10 gives "%IB1.2".
      case ctDigitalInput: address = QStringLiteral("%IB%1.%2").arg(c / 8).arg(c % 8); break;
      case ctFrequencyInput: address = QStringLiteral("%IB3.%1").arg(c); break;
      // Analog input c sits at word 2c + 24, so c = 3 gives "%IW30.0".
      case ctAnalogInput: address = QStringLiteral("%IW%1.0").arg(2 * c + 24); break;
      case ctPropValve: address = QString::number(c); break;
      // The emergency stop has no address on the built-in device and "%IB3.7" on every other
      // device.
      case ctEmergencyStop: address = builtIn ? QString() : QStringLiteral("%IB3.7"); break;
      // Every output type uses the same byte.bit form under %QB.
      default: address = QStringLiteral("%QB%1.%2").arg(c / 8).arg(c % 8); break;
      }
      if (!(builtIn && pin.ConnectionType() == ctDigitalInput)) {
        EXPECT_EQ(pin.PLCAddress(), address);
      }
      if (pin.ConnectionType() == ctPropValve) {
        // Even valve channels are coil A and odd ones coil B, followed by the channel; c = 5 gives
        // "B;5".
        EXPECT_EQ(pin.NameParam(), QStringLiteral("%1;%2").arg(QLatin1Char(c % 2 == 0 ? 'A' : 'B')).arg(c));
      }
    });
    const bool isModel = device.Name().startsWith(QLatin1String("ZEMO"));
    // Each model has exactly one emergency-stop pin, and the boards have none.
    EXPECT_EQ(emergency, isModel ? 1 : 0) << qPrintable(device.Name());
  }
}

TEST(CatalogueShippedFile, NoCombinationOfModelAndBoardsGivesTwoPinsOneChannel)
{
  TConfigDevices devices;
  TExampleCatalogue::AddShipped(devices);
  // Takes the name by value so that '/' can be turned into '_' locally.
  const auto find = [&devices](QString name) -> const TConfigDevice * {
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    for (qsizetype d = 0; d < devices.Count(); ++d)
      if (devices.Items(d)->Name() == name)
        return devices.Items(d);
    return nullptr;
  };
  // One board of each slot, or none.
  QList<QStringList> choices;
  for (QStringList slot : BoardsPerSlot()) {
    // An empty entry means the slot stays empty; the loop below skips it.
    slot.prepend(QString());
    choices << slot;
  }
  int combinations = 0;
  for (const QString &series : SeriesNames())
    for (const QString &slot1 : choices[0])
      for (const QString &slot2 : choices[1])
        for (const QString &slot3 : choices[2]) {
          // Keys are collected afresh for each combination, across the model and its boards, so
          // this also catches two pins of one device that share a channel.
          QSet<QString> taken;
          for (const QString &name : {series, slot1, slot2, slot3}) {
            if (name.isEmpty())
              continue;
            const TConfigDevice *device = find(name);
            // An ASSERT here returns from the whole test at the first missing device.
            ASSERT_NE(device, nullptr) << qPrintable(name);
            ForEachPin(*device, [&](const TPinInfo &pin) {
              for (const QString &key : ChannelKeys(pin)) {
                EXPECT_FALSE(taken.contains(key)) << qPrintable(series + QLatin1Char(' ') + slot1 + QLatin1Char(' ')
                                                                + slot2 + QLatin1Char(' ') + slot3 + QStringLiteral(": ") + key);
                taken.insert(key);
              }
            });
          }
          ++combinations;
        }
  // Five models times (3 + 1) × (2 + 1) × (2 + 1) choices for the slots, each count including the
  // empty slot.
  EXPECT_EQ(combinations, 5 * 4 * 3 * 3);
}

TEST(CatalogueBuiltInDevice, BlocksArePinnedInOrderAndPinsKnowTheirBlock)
{
  TConfigDevices devices;
  // AddTo returns the device it added.
  const TConfigDevice *device = TBuiltInDevice::AddTo(devices);
  EXPECT_EQ(device->Name(), QStringLiteral("ZEMO4"));
  EXPECT_EQ(device->InternalName(), QString());
  EXPECT_EQ(device->Series(), QString());
  struct TBlock {
    const char *Name;
    TTerminalBlockPos Position;
    TTerminalBlockDirection Direction;
    int Pins;
  };
  // The blocks must come in this order, X30, X1, X3, with this layout and these pin counts.
  const TBlock blocks[] = {
    {"X30", tbBottomRight, tdRightLeft, 2},
    {"X1", tbLeftTop, tdTopDown, 30},
    {"X3", tbRightTop, tdTopDown, 6},
  };
  ASSERT_EQ(device->Count(), 3);
  for (int b = 0; b < 3; ++b) {
    const TConfigTerminalBlock *block = device->Items(b);
    SCOPED_TRACE(blocks[b].Name);
    EXPECT_EQ(block->Name(), QString::fromLatin1(blocks[b].Name));
    EXPECT_EQ(block->Position(), blocks[b].Position);
    EXPECT_EQ(block->Direction(), blocks[b].Direction);
    ASSERT_EQ(block->Count(), blocks[b].Pins);
    for (int p = 0; p < block->Count(); ++p) {
      const TPinInfo *pin = block->Items(p);
      // Pins are numbered from 1 in list order, and each copies its block's name, position and
      // direction.
      EXPECT_EQ(pin->Pin(), p + 1);
      EXPECT_EQ(pin->Device(), QStringLiteral("ZEMO4"));
      EXPECT_EQ(pin->TerminalBlock(), block->Name());
      EXPECT_EQ(pin->Position(), block->Position());
      EXPECT_EQ(pin->Direction(), block->Direction());
      // Parameters stay within 10 characters, and the texts must be non-empty with every place
      // filled.
      EXPECT_LE(pin->ConnectionDataParam().size(), 10);
      EXPECT_LE(pin->NameParam().size(), 10);
      EXPECT_FALSE(pin->ConnectionInfo().isEmpty());
      EXPECT_FALSE(pin->NameInfo().isEmpty());
      EXPECT_FALSE(pin->NameInfo().contains(QStringLiteral("%s"))) << pin->PinName().toStdString();
      EXPECT_FALSE(pin->ConnectionInfo().contains(QStringLiteral("%s"))) << pin->PinName().toStdString();
    }
  }
}

TEST(CatalogueBuiltInDevice, TextsOfItsPins)
{
  TConfigDevices devices;
  const TConfigDevice *device = TBuiltInDevice::AddTo(devices);
  struct TCase {
    const char *Block;
    int Pin;
    const char *DefaultName;
    const char *NameInfo;
    const char *ConnectionInfo;
    const char *NoteInfo;
  };
  // These cases include pins whose name entry is "---", and a relay output without a channel,
  // whose default name shows -1.
  const TCase cases[] = {
    {"X30", 2, "Power Supply", "Power supply", "10 ... 30VDC+ max. 16A", "--- "},
    {"X1", 1, "RS232", "RS232 - Data Cable", "---", "--- "},
    {"X1", 5, "Proportional Valve 1", "Coil B proportional valve 1", "Coil 12 / 24VDC, max. 2ADC", "Also on/off valve"},
    {"X1", 6, "Measurement Input", "(if twin coil for valve 0 and 1)", "Measurement input from Coil at X1.4", "--- "},
    {"X1", 11, "Measurement Input", "---", "Measurement input from Coil at X1.9", "--- "},
    {"X1", 14, "Digital Input 2", "Digital input 2", "10VDC ... 30VDC", "--- "},
    {"X1", 21, "Frequency Input 2", "Frequency input 2 max. 5kHZ", "10VDC ... 30VDC", "Also digital input"},
    {"X1", 23, "Analog Input 40", "Analog input 40", "0.5A, 10VDC ... 30VDC", "--- "},
    {"X1", 30, "CAN", "CAN-Interface", "Termination CAN", "--- "},
    {"X3", 2, "Relay Output -1", "---", "Com", "--- "},
  };
  for (const TCase &c : cases) {
    const TPinInfo *pin = device->FindTerminalBlock(QString::fromLatin1(c.Block))->FindPin(c.Pin);
    ASSERT_NE(pin, nullptr);
    SCOPED_TRACE(pin->PinName().toStdString());
    EXPECT_EQ(pin->DefaultName(), QString::fromUtf8(c.DefaultName));
    EXPECT_EQ(pin->NameInfo(), QString::fromUtf8(c.NameInfo));
    EXPECT_EQ(pin->ConnectionInfo(), QString::fromUtf8(c.ConnectionInfo));
    EXPECT_EQ(pin->NoteInfo(), QString::fromUtf8(c.NoteInfo));
  }
}

TEST(CatalogueBuiltInDevice, FrequencyInputsSitAtTheAddressesOfDigitalInputs24To26)
{
  // A project finds the frequency-input pins for digital inputs by these
  // addresses: "%IB" + (c div 8) + "." + (c mod 8).
  TConfigDevices devices;
  const TConfigTerminalBlock *x1 = TBuiltInDevice::AddTo(devices)->FindTerminalBlock(QStringLiteral("X1"));
  int found = 0;
  for (qsizetype i = 0; i < x1->Count(); ++i) {
    const TPinInfo *pin = x1->Items(i);
    if (pin->ConnectionType() != ctFrequencyInput)
      continue;
    // Frequency input c is digital input 24 + c, so c = 1 gives 25 and the address "%IB3.1".
    const int digital = 24 + pin->Channel();
    EXPECT_EQ(pin->PLCAddress(), QStringLiteral("%IB%1.%2").arg(digital / 8).arg(digital % 8));
    ++found;
  }
  // Block X1 of the built-in device must hold exactly three frequency inputs.
  EXPECT_EQ(found, 3);
}
