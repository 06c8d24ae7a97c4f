#include "catalogue/Configuration.h"
#include "catalogue/BuiltInDevice.h"
#include "catalogue/CatalogueTexts.h"

#include <QDir>
#include <QFileInfo>

TConfiguration::TConfiguration(const TAppPaths &paths)
  : FPaths(paths)
{
  Load();
}

TConfiguration::TConfiguration(const QString &fileName)
  : FFileName(fileName)
{
  Load();
}

TConfiguration::~TConfiguration() = default;

QString TConfiguration::LoadFileName() const
{
  if (FPaths)
    return FPaths->findDataFile(QString::fromLatin1(TCatalogueFile::FileName));
  return FFileName;
}

QString TConfiguration::SaveFileName() const
{
  if (FPaths)
    return FPaths->userDataDir() + QLatin1Char('/') + QString::fromLatin1(TCatalogueFile::FileName);
  return FFileName;
}

void TConfiguration::Load()
{
  FLoadedFileName = LoadFileName();
  FLoadResult = TCatalogueFile::Load(FLoadedFileName, FDevices);
  if (FLoadResult != clRead && FLoadResult != clNoDeviceList) {
    // Whatever was in memory goes too: after a failed reload the catalogue
    // is what a fresh start would give, not the discarded edits with a
    // second built-in device behind them.
    FDevices.Clear();
    TBuiltInDevice::AddTo(FDevices);
  }
  FDevices.Sort();
}

void TConfiguration::SaveToFile() const
{
  // The user's data folder is made on first use; a file named by the
  // caller must be in a folder that is there.
  const QString fileName = SaveFileName();
  if (FPaths)
    QDir().mkpath(QFileInfo(fileName).absolutePath());
  TCatalogueFile::Save(FDevices, fileName);
}

bool TConfiguration::DiffersFromFile() const
{
  // Both sides written with the same writer version, so that only devices,
  // blocks and pins decide.
  const QString version = QString::fromLatin1(TCatalogueFile::ShippedWriterVersion);
  TConfigDevices onDisk;
  const TCatalogueLoadResult result = TCatalogueFile::Load(LoadFileName(), onDisk);
  if (result != clRead && result != clNoDeviceList) {
    onDisk.Clear();
    TBuiltInDevice::AddTo(onDisk);
  }
  onDisk.Sort();
  TConfigDevices inMemory;
  TCatalogueFile::LoadFromBytes(TCatalogueFile::ToBytes(FDevices, version), inMemory);
  inMemory.Sort();
  return TCatalogueFile::ToBytes(inMemory, version) != TCatalogueFile::ToBytes(onDisk, version);
}

TConfigDevices &TConfiguration::GetDevices()
{
  FDevices.Sort();
  return FDevices;
}

TPinInfo *TConfiguration::FindPin(TConnectionType type, int channel) const
{
  for (qsizetype d = 0; d < FDevices.Count(); ++d) {
    const TConfigDevice *device = FDevices.Items(d);
    for (qsizetype b = 0; b < device->Count(); ++b) {
      const TConfigTerminalBlock *block = device->Items(b);
      for (qsizetype p = 0; p < block->Count(); ++p) {
        TPinInfo *pin = block->Items(p);
        if (pin->ConnectionType() == type && pin->Channel() == channel)
          return pin;
      }
    }
  }
  return nullptr;
}

TPinInfo *TConfiguration::FindPin(const QString &device, const QString &block, int pin) const
{
  for (qsizetype d = 0; d < FDevices.Count(); ++d) {
    const TConfigDevice *candidate = FDevices.Items(d);
    if (candidate->Name() != device)
      continue;
    const TConfigTerminalBlock *found = candidate->FindTerminalBlock(block);
    return found ? found->FindPin(pin) : nullptr;
  }
  return nullptr;
}

QString TConfiguration::ConnectionTypeText(TConnectionType type)
{
  return TCatalogueTexts::Source(txConnectionTypes, type);
}

int TConfiguration::ConnectionTypeImage(TConnectionType type)
{
  return TCatalogueTexts::ConnectionTypeImage(type);
}
