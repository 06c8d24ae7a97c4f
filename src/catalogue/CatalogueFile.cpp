/*
 * Writes the device catalogue as a tag stream (Devices, then Device, TerminalBlock, Pin) and reads
 * it back into the device list. Build is shared by ToBytes and Save. Load and LoadFromBytes both
 * pass the stream's read code to Apply, which turns it into a load result, checks the header,
 * reads into a separate list and swaps it in. Writing leaves out fields that hold their default,
 * and reading supplies the same defaults, so an omitted field comes back unchanged. Values that
 * are out of range on reading fall back to those defaults.
 */
#include "catalogue/CatalogueFile.h"

#include "tagstream/BelBinaryError.h"
#include "tagstream/BelBinaryStreamData.h"

#include <QFileInfo>
#include <limits>

// Written by Build; on loading, IsCatalogueHeader accepts any header containing " CONFIG" past its
// start.
const char *const TCatalogueFile::HeaderText = "QUOR ZEMO VT CONFIG";
const char *const TCatalogueFile::FileName = "config.qxc";
const char *const TCatalogueFile::ShippedWriterVersion = "0.0.0.0";

namespace {

// A stored number outside what the property can hold is treated as missing:
// narrowing it would turn a damaged value into a plausible wrong one.
int IntegerOf(const TBelBinaryTag &tag, const char *name, int defaultValue, std::int64_t low, std::int64_t high)
{
  const std::int64_t value = tag.GetInteger(QString::fromLatin1(name), defaultValue);
  // For example, a stored ConnectionType of 999, above ConnectionTypeCount - 1, reads as
  // ctUndefined.
  return value < low || value > high ? defaultValue : int(value);
}

int IntegerOf(const TBelBinaryTag &tag, const char *name, int defaultValue)
{
  // Without a range, only values beyond what an int can hold fall back to the default.
  return IntegerOf(tag, name, defaultValue, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

QString TextOf(const TBelBinaryTag &tag, const char *name)
{
  return tag.GetString(QString::fromLatin1(name), QString());
}

void ReadPin(const TBelBinaryTag &tag, TPinInfo &pin)
{
  pin.SetPin(IntegerOf(tag, "Pin", 0));
  // A type or position this program does not know counts as undefined.
  pin.SetConnectionType(TConnectionType(IntegerOf(tag, "ConnectionType", ctUndefined, 0, ConnectionTypeCount - 1)));
  // Default -1 pairs with WritePin, which omits negative channels.
  pin.SetChannel(IntegerOf(tag, "Channel", -1));
  pin.SetPLCAddress(TextOf(tag, "PLCAddress"));
  pin.SetConnectionData(IntegerOf(tag, "DataID", 0));
  pin.SetConnectionDataParam(TextOf(tag, "DataParam"));
  pin.SetNameId(IntegerOf(tag, "NameID", 0));
  pin.SetNameParam(TextOf(tag, "NameParam"));
  pin.SetNoteId(IntegerOf(tag, "NoteID", 0));
  pin.SetNoteParam(TextOf(tag, "NoteParam"));
}

void WritePin(const TPinInfo &pin, TBelBinaryTag &tag)
{
  // Each field is written only when it differs from the default ReadPin uses. A non-positive Pin,
  // such as -3, is therefore not stored and reads back as 0.
  if (pin.Pin() > 0)
    tag.AddInt64("Pin", pin.Pin());
  if (pin.ConnectionType() > ctUndefined)
    tag.AddInt64("ConnectionType", pin.ConnectionType());
  if (pin.Channel() >= 0)
    tag.AddInt64("Channel", pin.Channel());
  if (!pin.PLCAddress().isEmpty())
    tag.AddWideString("PLCAddress", pin.PLCAddress());
  if (pin.ConnectionData() > 0)
    tag.AddInt64("DataID", pin.ConnectionData());
  if (!pin.ConnectionDataParam().isEmpty())
    tag.AddWideString("DataParam", pin.ConnectionDataParam());
  if (pin.NameId() > 0)
    tag.AddInt64("NameID", pin.NameId());
  if (!pin.NameParam().isEmpty())
    tag.AddWideString("NameParam", pin.NameParam());
  if (pin.NoteId() > 0)
    tag.AddInt64("NoteID", pin.NoteId());
  if (!pin.NoteParam().isEmpty())
    tag.AddWideString("NoteParam", pin.NoteParam());
}

} // namespace

bool TCatalogueFile::IsCatalogueHeader(const QString &header)
{
  // The search starts at index 7, so " CONFIG" must begin at the eighth character or later; in
  // HeaderText it starts at index 12.
  return header.indexOf(QStringLiteral(" CONFIG"), 7) >= 0;
}

void TCatalogueFile::Build(const TConfigDevices &devices, TBelBinaryStreamData &stream, const QString &writerVersion)
{
  // Clearing first leaves the stream holding only this catalogue, even if it held data before.
  stream.Clear();
  stream.SetHeaderText(QString::fromLatin1(HeaderText));
  stream.SetWriterVersion(writerVersion);
  TBelBinaryTag *devicesTag = stream.AddChild("Devices");
  for (qsizetype d = 0; d < devices.Count(); ++d) {
    const TConfigDevice *device = devices.Items(d);
    TBelBinaryTag *deviceTag = devicesTag->AddChild("Device");
    // A name typed with "/" is stored the way projects look it up.
    deviceTag->AddWideString("ZEMO", TConfigDevices::DeviceName(device->Name()));
    deviceTag->AddWideString("InternalName", device->InternalName());
    deviceTag->AddWideString("Series", device->Series());
    for (qsizetype b = 0; b < device->Count(); ++b) {
      const TConfigTerminalBlock *block = device->Items(b);
      TBelBinaryTag *blockTag = deviceTag->AddChild("TerminalBlock");
      // An empty name and an undefined position or direction are left out; the read defaults
      // restore them.
      if (!block->Name().isEmpty())
        blockTag->AddWideString("TerminalBlock", block->Name());
      if (block->Position() != tbUndefined)
        blockTag->AddInt64("Position", block->Position());
      if (block->Direction() != tdUndefined)
        blockTag->AddInt64("Direction", block->Direction());
      for (qsizetype p = 0; p < block->Count(); ++p)
        WritePin(*block->Items(p), *blockTag->AddChild("Pin"));
    }
  }
}

QByteArray TCatalogueFile::ToBytes(const TConfigDevices &devices, const QString &writerVersion)
{
  TBelBinaryStreamData stream;
  Build(devices, stream, writerVersion);
  return stream.SaveToBytes();
}

void TCatalogueFile::Save(const TConfigDevices &devices, const QString &fileName, const QString &writerVersion)
{
  TBelBinaryStreamData stream;
  Build(devices, stream, writerVersion);
  stream.SaveToFile(fileName);
}

TCatalogueLoadResult TCatalogueFile::Load(const QString &fileName, TConfigDevices &devices)
{
  // An empty name or an absent file is reported as missing before any read is tried.
  if (fileName.isEmpty() || !QFileInfo::exists(fileName))
    return clMissing;
  TBelBinaryStreamData stream;
  // This starting value is always overwritten when LoadFromFile returns normally.
  int readResult = rrRead;
  try {
    readResult = stream.LoadFromFile(fileName);
  } catch (const EBelBinaryError &) {
    return clUnreadable;
  }
  return Apply(stream, readResult, devices);
}

TCatalogueLoadResult TCatalogueFile::LoadFromBytes(const QByteArray &bytes, TConfigDevices &devices)
{
  TBelBinaryStreamData stream;
  const int readResult = stream.LoadFromBytes(bytes);
  return Apply(stream, readResult, devices);
}

TCatalogueLoadResult TCatalogueFile::Apply(TBelBinaryStreamData &stream, int readResult, TConfigDevices &devices)
{
  // Any read code not named here counts as damaged.
  switch (readResult) {
  case rrRead: break;
  case rrWrongVersion: return clWrongVersion;
  case rrNoTagStream: return clNoTagStream;
  default: return clDamaged;
  }
  // The header is checked only after the stream itself was read successfully.
  if (!IsCatalogueHeader(stream.HeaderText()))
    return clForeign;
  const TBelBinaryTag *devicesTag = stream.FindChild("Devices");
  if (devicesTag == nullptr)
    return clNoDeviceList;
  // Filled aside and swapped in, so the list is never left half read.
  TConfigDevices loaded;
  // Any std::exception while reading leaves the caller's list as it was.
  try {
    ReadDevices(*devicesTag, loaded);
  } catch (const std::exception &) {
    return clUnreadable;
  }
  devices.Swap(loaded);
  return clRead;
}

void TCatalogueFile::ReadDevices(const TBelBinaryTag &devicesTag, TConfigDevices &devices)
{
  // Devices are appended in file order; a device tag without a name gets an empty one.
  for (const TBelBinaryTag *deviceTag : devicesTag.FindAll("Device", false)) {
    TConfigDevice *device = devices.AddDevice();
    device->SetName(TextOf(*deviceTag, "ZEMO"));
    device->SetInternalName(TextOf(*deviceTag, "InternalName"));
    device->SetSeries(TextOf(*deviceTag, "Series"));
    for (const TBelBinaryTag *blockTag : deviceTag->FindAll("TerminalBlock", false)) {
      TConfigTerminalBlock *block = device->AddTerminalBlock();
      block->SetName(TextOf(*blockTag, "TerminalBlock"));
      // A position or direction outside its enum's range reads as undefined.
      block->SetPosition(TTerminalBlockPos(IntegerOf(*blockTag, "Position", tbUndefined, 0, TerminalBlockPosCount - 1)));
      block->SetDirection(
          TTerminalBlockDirection(IntegerOf(*blockTag, "Direction", tdUndefined, 0, TerminalBlockDirectionCount - 1)));
      // Pins take device, block, position and direction from the block.
      for (const TBelBinaryTag *pinTag : blockTag->FindAll("Pin", false))
        ReadPin(*pinTag, *block->AddPin());
    }
  }
}
