#include "CatalogueTestSupport.h"
#include "catalogue/BuiltInDevice.h"
#include "catalogue/Configuration.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString ShippedFile = QStringLiteral(ZEMO_SOURCE_DATA_DIR "/config.qxc");

QByteArray ReadFile(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CatalogueShippedFile, IsTheBuiltInDeviceByteForByte)
{
  const QByteArray shipped = ReadFile(ShippedFile);
  ASSERT_FALSE(shipped.isEmpty()) << "remake it with: zemo-make-config data/config.qxc";
  TConfigDevices devices;
  TBuiltInDevice::AddTo(devices);
  EXPECT_EQ(TCatalogueFile::ToBytes(devices, QString::fromLatin1(TCatalogueFile::ShippedWriterVersion)), shipped)
      << "data/config.qxc no longer matches the built-in device; remake it with zemo-make-config";
}

TEST(CatalogueShippedFile, TheToolRemakesItByteForByte)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString out = dir.filePath(QStringLiteral("config.qxc"));
  QProcess tool;
  tool.start(QStringLiteral(ZEMO_MAKE_CONFIG), {out});
  ASSERT_TRUE(tool.waitForFinished(30000));
  ASSERT_EQ(tool.exitStatus(), QProcess::NormalExit);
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
  TAppPathRoots roots;
  roots.ConfigRoot = dir.filePath(QStringLiteral("config"));
  roots.UserDataDir = dir.filePath(QStringLiteral("user"));
  roots.InstalledDataDir = dir.filePath(QStringLiteral("installed"));
  roots.SourceDataDir = QStringLiteral(ZEMO_SOURCE_DATA_DIR);
  const TConfiguration configuration{TAppPaths(roots)};
  EXPECT_EQ(configuration.LoadResult(), clRead);
  EXPECT_EQ(configuration.LoadedFileName(), ShippedFile);
  TConfigDevices builtIn;
  TBuiltInDevice::AddTo(builtIn);
  EXPECT_EQ(DescribeDevices(configuration.Devices()), DescribeDevices(builtIn));
  EXPECT_NE(configuration.FindDevice(QStringLiteral("ZEMO4")), nullptr);
}

TEST(CatalogueBuiltInDevice, BlocksArePinnedInOrderAndPinsKnowTheirBlock)
{
  TConfigDevices devices;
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
      EXPECT_EQ(pin->Pin(), p + 1);
      EXPECT_EQ(pin->Device(), QStringLiteral("ZEMO4"));
      EXPECT_EQ(pin->TerminalBlock(), block->Name());
      EXPECT_EQ(pin->Position(), block->Position());
      EXPECT_EQ(pin->Direction(), block->Direction());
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
    const int digital = 24 + pin->Channel();
    EXPECT_EQ(pin->PLCAddress(), QStringLiteral("%IB%1.%2").arg(digital / 8).arg(digital % 8));
    ++found;
  }
  EXPECT_EQ(found, 3);
}
