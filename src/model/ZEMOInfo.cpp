/*
 * Holds what is known about the attached controller and turns it into names and back again.
 * RequestInfo queues the link reads. Their answers return one by one through ApplyUpdate, which
 * stores the model, board bytes, serial number, PLC figures and stamps, but raises OnChange only
 * when the third extension arrives. The name tables turn the stored bytes into the names behind
 * Series, Extensions, GetPartName and DokuManName, and SetSeries and SetExtensions look typed text
 * up in them. TBaseDeviceInfo and TCANInfo compute their live values on each call from the
 * IDeviceValues that SetDeviceValues hands them.
 */
#include "ZEMOInfo.h"

#include "DateValue.h"
#include "DeviceValues.h"
#include "Link.h"

#include <QRegularExpression>
#include <QStringList>
#include <array>

namespace {

// Each table lists its names in the order of its enumeration, so an ordinal indexes its own name;
// a name added to an enumeration must go here at the same place.
const std::array<const char *, 6> BaseDeviceNames = {"bdUnknown", "bdZEMO4", "bdZEMO2", "bdZEMO16", "bdZEMO4_4", "bdZEMO4_3"};
const std::array<const char *, 4> Extension1Names = {"e1Unknown", "e1IPWM2", "e1PWM1", "e1PP_CODE1"};
const std::array<const char *, 3> Extension2Names = {"e2Unknown", "e2PWM2", "e2POW2"};
const std::array<const char *, 3> Extension3Names = {"e3Unknown", "e3IPWM1", "e3POW1"};
const std::array<const char *, 7> CANBaudNames = {"can20kBaud", "can50kBaud", "can125kBaud", "can250kBaud",
                                                  "can500kBaud", "can800kBaud", "can1MBaud"};

QList<const char *> SlotNames(int slot)
{
  switch (slot) {
  case 1: return {Extension1Names.begin(), Extension1Names.end()};
  case 2: return {Extension2Names.begin(), Extension2Names.end()};
  case 3: return {Extension3Names.begin(), Extension3Names.end()};
  default: return {};
  }
}

// Case-insensitive lookup of an enumeration name; -1 when none has it.
int FindName(const QList<const char *> &names, const QString &name)
{
  for (int i = 0; i < names.size(); ++i)
    if (name.compare(QLatin1String(names[i]), Qt::CaseInsensitive) == 0)
      return i;
  return -1;
}

} // namespace

QString BaseDeviceName(int ordinal)
{
  // An out-of-range ordinal falls back to index 0: BaseDeviceName(9) gives "bdUnknown".
  const int i = ordinal >= 0 && ordinal < int(BaseDeviceNames.size()) ? ordinal : 0;
  return QLatin1String(BaseDeviceNames[size_t(i)]);
}

QString ExtensionName(int slot, int ordinal)
{
  const QList<const char *> names = SlotNames(slot);
  if (names.isEmpty())
    return {};
  return QLatin1String(names[ordinal >= 0 && ordinal < names.size() ? ordinal : 0]);
}

QString CANBaudRateName(TCANBaudRates rate)
{
  // The rate is an unsigned byte, so only the upper bound needs a check: a stored 7 or 255 gives
  // an empty name.
  return rate < CANBaudNames.size() ? QLatin1String(CANBaudNames[rate]) : QString();
}

bool IsDeviceInfoKind(TParamTypes kind)
{
  // The test rests on the order of TParamTypes: every kind declared between the ends of a range
  // counts, so reordering that enumeration changes what is routed here.
  return kind == ptEEMash || (kind >= ptSerialNo && kind <= ptPLCAvailable)
      || (kind >= ptBaseDevice && kind <= ptSwYear) || (kind >= ptPLCVersion && kind <= ptPLCDownload);
}

void RequestFirmwareDate(ILink &link) { link.ReadIdx(ParamAddress(ptSwDay, 0), 3); }

// --- TBaseDeviceInfo ---------------------------------------------------------

double TBaseDeviceInfo::UPoti() const { return FValues ? FValues->UPoti100() / 100.0 : -1.0; }

// The supplies arrive in hundredths: a stored 1234 reads as 12.34, and -1.0 marks a missing
// parameter set.
double TBaseDeviceInfo::UBat() const { return FValues ? FValues->UBat100() / 100.0 : -1.0; }

bool TBaseDeviceInfo::EmergencyStop() const { return FValues && FValues->DigitalInput(31); }

QString TBaseDeviceInfo::LastReset() const { return QStringLiteral("00:00:00"); }

QString TBaseDeviceInfo::OperatingHours() const
{
  if (!FValues)
    return {};
  // The counters are shown as the unsigned words they are on the controller.
  const quint32 hours = quint32(FValues->SecretParameter(37));
  const quint32 minutes = quint32(FValues->SecretParameter(31));
  // The minutes are padded with spaces to two places, so 1234 hours and 5 minutes read "1234: 5".
  // A negative stored word shows as its unsigned value, so -1 reads as 4294967295.
  return QStringLiteral("%1:%2").arg(hours).arg(minutes, 2);
}

void TBaseDeviceInfo::RequestValues(ILink &link) const
{
  // One write of five addresses: the two supplies, digital input 31 and the two operating-hours
  // counters (37 for hours, 31 for minutes).
  link.WriteIdx(3300, {ParamAddress(ptUPoti, -1), ParamAddress(ptUBat, -1), ParamAddress(ptDigIn, 31),
                       ParamAddress(ptSecretParam, 37), ParamAddress(ptSecretParam, 31)});
}

// --- TCANInfo ----------------------------------------------------------------

TCANBaudRates TCANInfo::Baud() const
{
  if (!FValues)
    return can125kBaud;
  // Only the low byte holds the rate: 0x0103 gives 3, which is can250kBaud. The masked code is
  // never negative, so the upper bound alone decides.
  const int code = FValues->SecretParameter(32) & 0xFF;
  // 255 is an unset setting; anything else outside the list cannot be a rate either.
  return code <= can1MBaud ? TCANBaudRates(code) : can125kBaud;
}

// --- TZEMOInfo ---------------------------------------------------------------

TZEMOInfo::TZEMOInfo()
    : FPLCInfo(std::make_unique<TPLCInfo>()), FBaseDeviceInfo(std::make_unique<TBaseDeviceInfo>()),
      FCANInfo(std::make_unique<TCANInfo>())
{
  Clear();
}

TZEMOInfo::~TZEMOInfo() = default;

void TZEMOInfo::Changed()
{
  emit OnChange(this);
}

void TZEMOInfo::SetDeviceValues(const IDeviceValues *values)
{
  // Both sub-objects only store the pointer and read through it on every call, so it must stay
  // valid until it is replaced or set to null.
  FBaseDeviceInfo->SetValues(values);
  FCANInfo->SetValues(values);
}

QString TZEMOInfo::Series() const
{
  QString name = BaseDeviceName(FSeries);
  name.replace(QLatin1Char('_'), QLatin1Char('/'));
  // FSeries 4 gives "bdZEMO4_4", then "bdZEMO4/4", and dropping the two-letter prefix leaves
  // "ZEMO4/4".
  return name.mid(2);
}

void TZEMOInfo::SetSeries(const QString &text)
{
  // The comparison is case-sensitive while the lookup is not, so "zemo4" against "ZEMO4" finds the
  // same code and still raises OnChange.
  if (text == Series())
    return;
  QString name = text;
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  const int found = FindName({BaseDeviceNames.begin(), BaseDeviceNames.end()}, QStringLiteral("bd") + name);
  FSeries = std::uint8_t(found < 0 ? bdUnknown : found);
  Changed();
}

std::uint8_t TZEMOInfo::ExtensionCode(int slot) const
{
  return slot >= 1 && slot <= 3 ? FExtensions[slot - 1] : 0;
}

void TZEMOInfo::SetExtensionCode(int slot, std::uint8_t code)
{
  if (slot >= 1 && slot <= 3)
    FExtensions[slot - 1] = code;
}

QString TZEMOInfo::Extensions() const
{
  QStringList used;
  for (int slot = 1; slot <= 3; ++slot)
    if (FExtensions[slot - 1] != 0)
      used << GetPartName(slot);
  // Slots that hold 0 are left out: codes {1, 0, 2} give "IPWM2 POW1", and a code beyond its table
  // shows as "Unknown".
  return used.join(QLatin1Char(' ')).trimmed();
}

void TZEMOInfo::SetExtensions(const QString &text)
{
  QStringList words;
  for (const QString &raw : text.split(QLatin1Char(' '))) {
    const QString word = raw.trimmed();
    bool isNumber = false;
    word.toInt(&isNumber);
    if (word.isEmpty() || isNumber || word.compare(QLatin1String("rst!"), Qt::CaseInsensitive) == 0)
      continue;
    words << word;
  }

  std::uint8_t chosen[3] = {0, 0, 0};
  bool found[3] = {false, false, false};
  // Every slot starts at 0, so a slot that no word names is cleared. For "PWM2 IPWM1", PWM2
  // matches only e2PWM2 and fills slot 2. IPWM1 misses slot 1's table, skips the filled slot 2 and
  // fills slot 3. A repeated word, or one that no slot knows, is ignored.
  for (const QString &word : std::as_const(words)) {
    for (int slot = 1; slot <= 3; ++slot) {
      if (found[slot - 1])
        continue;
      const int hit = FindName(SlotNames(slot), QStringLiteral("e%1").arg(slot) + word);
      if (hit < 0)
        continue;
      // The Unknown name takes the word but leaves its slot free.
      if (hit > 0) {
        chosen[slot - 1] = std::uint8_t(hit);
        found[slot - 1] = true;
      }
      break;
    }
  }

  if (chosen[0] == FExtensions[0] && chosen[1] == FExtensions[1] && chosen[2] == FExtensions[2])
    return;
  for (int i = 0; i < 3; ++i)
    FExtensions[i] = chosen[i];
  Changed();
}

void TZEMOInfo::SetSerialNo(int v)
{
  if (v != FSerialNo)
    FSerialNo = v;
}

QString TZEMOInfo::GetPartName(int index) const
{
  if (index == 0)
    return BaseDeviceName(FSeries).mid(2);
  if (index >= 1 && index <= 3)
    return ExtensionName(index, FExtensions[index - 1]).mid(2);
  return QStringLiteral("Unknown");
}

int TZEMOInfo::GetPartCode(int index) const
{
  if (index == 0)
    return FSeries;
  if (index >= 1 && index <= 3)
    return FExtensions[index - 1];
  return -1;
}

QString TZEMOInfo::DokuManName() const
{
  QString name = Series();
  if (FExtensions[0] == 0 && FExtensions[1] == 0 && FExtensions[2] == 0)
    return name + QStringLiteral("-G");
  name += QStringLiteral("-X");
  switch (FExtensions[0]) {
  // With IPWM2 in slot 1, slot 3 is named before slot 2: {e1IPWM2, e2POW2, e3IPWM1} gives
  // "ZEMO4/4-X-IPWM-IPWM-POW".
  case e1IPWM2:
    name += QStringLiteral("-IPWM");
    if (FExtensions[2] == e3IPWM1)
      name += QStringLiteral("-IPWM");
    if (FExtensions[1] == e2PWM2)
      name += QStringLiteral("-PWM");
    else if (FExtensions[1] == e2POW2)
      name += QStringLiteral("-POW");
    break;
  case e1PWM1:
    name += QStringLiteral("-PWM");
    if (FExtensions[1] == e2PWM2)
      name += QStringLiteral("-PWM");
    else if (FExtensions[1] == e2POW2)
      name += QStringLiteral("-POW");
    if (FExtensions[2] == e3POW1)
      name += QStringLiteral("-POW");
    break;
  case e1PP_CODE1:
    name += QStringLiteral("-PP_CODE");
    break;
  // With PP_CODE1, or with slot 1 empty or unknown, slots 2 and 3 are not named: {0, e2PWM2, 0}
  // gives just "ZEMO4/4-X".
  default:
    break;
  }
  return name;
}

void TZEMOInfo::Clear()
{
  FSeries = 0;
  FExtensions[0] = FExtensions[1] = FExtensions[2] = 0;
  FSerialNo = -2;
  FGeneratedDate = 0;
  FDownloadDate = 0;
  FManufactDate = 0;
}

void TZEMOInfo::Assign(const TZEMOInfo &source)
{
  if (&source != this) {
    FSeries = source.FSeries;
    for (int i = 0; i < 3; ++i)
      FExtensions[i] = source.FExtensions[i];
    FSerialNo = source.FSerialNo;
    FGeneratedDate = source.FGeneratedDate;
    FDownloadDate = source.FDownloadDate;
    FManufactDate = source.FManufactDate;
  }
  // Changed sits outside the self-check, so assigning an object to itself still raises OnChange.
  Changed();
}

double TZEMOInfo::ParseStamp(const QString &text)
{
  // "hh:nn:ss" + one separator + "dd/mm/yy", read as "dd/mm/yy hh:nn:ss".
  const QString rebuilt = text.mid(9, 8) + QLatin1Char(' ') + text.left(8);
  // "12:34:56 07/08/23" is rebuilt as "07/08/23 12:34:56" and reads as 7 August 2023, 12:34:56;
  // the character at position 8 is never looked at.
  static const QRegularExpression form(
      QStringLiteral("^\\s*(\\d{1,2})/(\\d{1,2})/(\\d{2}) (\\d{1,2}):(\\d{1,2}):(\\d{1,2})\\s*$"));
  const auto m = form.match(rebuilt);
  if (m.hasMatch()) {
    const int yy = m.captured(3).toInt();
    // Two-digit years below 90 become 20xx and 90 to 99 become 19xx. An impossible date such as
    // 31/02 fails isValid and takes the fallback below.
    const QDate date(yy < 90 ? 2000 + yy : 1900 + yy, m.captured(2).toInt(), m.captured(1).toInt());
    const QTime time(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
    if (date.isValid() && time.isValid())
      return EncodeDateValue(date, time);
  }
  return EncodeDateValue(QDate(1970, 1, 3));
}

void TZEMOInfo::ApplyFirmwareDatePart(TParamTypes kind, int value)
{
  QDate date;
  QTime time;
  // Only a generated date that decodes and has hour 0 is patched, so a stamp that ParseStamp read
  // with any other hour is left as it is.
  if (!DecodeDateValue(FGeneratedDate, date, time) || time.hour() != 0)
    return;
  int year = date.year(), month = date.month(), day = date.day();
  switch (kind) {
  case ptSwDay: day = value; break;
  case ptSwMonth: month = value; break;
  case ptSwYear:
    if (value >= 100)
      return;
    year = value < 90 ? value + 2000 : value + 1900;
    break;
  default: return;
  }
  // Each part replaces one field of the current date, so the order of arrival matters: 2023-01-31
  // with month 2 builds 2023-02-31, which is invalid and dropped.
  const QDate built(year, month, day);
  if (built.isValid())
    FGeneratedDate = EncodeDateValue(built);
}

void TZEMOInfo::ApplyUpdate(const TUpdateElement &e)
{
  const int v = e.IntValue();
  switch (e.ParamType()) {
  case ptSerialNo: SetSerialNo(v); break;
  case ptPLCCylesSec: FPLCInfo->SetCycles(v); break;
  case ptPLCOccupied: FPLCInfo->SetOccupiedMemory(v); break;
  case ptPLCAvailable: FPLCInfo->SetAvailableMemory(v); break;
  case ptBaseDevice: FSeries = std::uint8_t(v & 0xFF); break;
  case ptExtension1: FExtensions[0] = std::uint8_t(v & 0xFF); break;
  case ptExtension2: FExtensions[1] = std::uint8_t(v & 0xFF); break;
  case ptExtension3:
    // The last of the identity words: model and boards are complete now.
    FExtensions[2] = std::uint8_t(v & 0xFF);
    Changed();
    break;
  case ptSwDay:
  case ptSwMonth:
  case ptSwYear: ApplyFirmwareDatePart(e.ParamType(), v); break;
  case ptPLCVersion: FPLCInfo->SetVersion(quint32(v)); break;
  // v counts seconds from UnixEpochDateValue, so 86400 gives one day after it.
  case ptPLCCreation: FPLCInfo->SetCreationDate(UnixEpochDateValue + double(v) / 86400.0); break;
  case ptPLCDownload: FPLCInfo->SetDownloadDate(UnixEpochDateValue + double(v) / 86400.0); break;
  case ptPLCProject: FPLCInfo->SetProject(e.StrValue().trimmed()); break;
  case ptPLCResource: FPLCInfo->SetResource(e.StrValue().trimmed()); break;
  case ptZEMOGenerated: FGeneratedDate = ParseStamp(e.StrValue()); break;
  case ptZEMODownload: FDownloadDate = ParseStamp(e.StrValue()); break;
  default: break; // ptEEMash and everything else carry nothing for us
  }
}

void TZEMOInfo::RequestInfo(ILink &link)
{
  // The model and the generated date are zeroed without an OnChange, so the model reads Unknown
  // until the answers arrive.
  FGeneratedDate = 0;
  FSeries = 0;
  link.ReadIdx(ParamAddress(ptBaseDevice, 0), 7);
  constexpr std::uint8_t Segment = 3;
  link.ReadDataIdx(Segment, ParamAddress(ptPLCProject, -1), 16);
  link.ReadDataIdx(Segment, ParamAddress(ptPLCResource, -1), 16);
  link.ReadDataIdx(Segment, ParamAddress(ptZEMOGenerated, -1), 9);
  link.ReadDataIdx(Segment, ParamAddress(ptZEMODownload, -1), 9);
  link.ReadIdx(ParamAddress(ptSerialNo, 0), 12);
  FBaseDeviceInfo->RequestValues(link);
}
