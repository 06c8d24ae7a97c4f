/*
 * Holds the simulated controller's word-addressed parameter memory and its byte segments, and
 * fills both with a default parameter set and the configured identity. Word writes outside
 * 0..WordCount-1 are ignored, and reads there give 0. A segment is created as SegmentSize zero
 * bytes on its first write; reading a missing segment, or past its end, gives zeros.
 * loadStandardParameters writes the default parameter blocks. applyIdentity writes the device,
 * firmware-date, serial and PLC words, the baud code, and segment 3's stamp and name texts.
 */
#include "SimMemory.h"

// Addresses of the identity block and of segment 3's texts.
static constexpr int AddrBaseDevice = 3100;  // then three extension bytes
static constexpr int AddrSwDay = 3104;       // day, month, two-digit year
static constexpr int AddrSerial = 3111;
static constexpr int AddrPlcCycles = 3114;   // cycles, occupied, available
static constexpr int AddrPlcVersion = 3117;  // version, creation, download: low word first
static constexpr int AddrBaudCode = 997;
// Byte offsets inside segment 3 where applyIdentity writes the two stamps and the two PLC names.
static constexpr int OffsetDownloadStamp = 32720;
static constexpr int OffsetGeneratedStamp = 32738;
static constexpr int OffsetPlcProject = 49156;
static constexpr int OffsetPlcResource = 49188;
static constexpr int StampBytes = 18;        // 9 words; the 17-character text and a NUL
static constexpr int PlcNameBytes = 32;

// Every word starts at 0; no segment exists until setBytes creates one.
TSimMemory::TSimMemory() : m_words(WordCount, 0) {}

quint16 TSimMemory::word(int address) const
{
  return address >= 0 && address < WordCount ? m_words.at(address) : 0;
}

void TSimMemory::setWord(int address, quint16 value)
{
  if (address >= 0 && address < WordCount)
    m_words[address] = value;
}

QByteArray TSimMemory::bytes(int segment, int offset, int length) const
{
  // The result always has the requested length, or is empty for a negative length. It stays zero
  // wherever the segment is missing or the offset falls outside it.
  QByteArray out(qMax(0, length), '\0');
  const auto it = m_segments.constFind(segment);
  if (it == m_segments.constEnd())
    return out;
  for (int i = 0; i < out.size(); ++i) {
    const int at = offset + i;
    if (at >= 0 && at < SegmentSize)
      out[i] = it->at(at);
  }
  return out;
}

void TSimMemory::setBytes(int segment, int offset, const QByteArray &data)
{
  // operator[] inserts an empty entry for an unknown segment, which is then widened to SegmentSize
  // zeros. Bytes that fall outside the segment are skipped.
  QByteArray &seg = m_segments[segment];
  if (seg.isEmpty())
    seg = QByteArray(SegmentSize, '\0');
  for (int i = 0; i < data.size(); ++i) {
    const int at = offset + i;
    if (at >= 0 && at < SegmentSize)
      seg[at] = data.at(i);
  }
}

// A parameter kind laid out in one or two address blocks.
struct TSimParamBlock {
  int First;   // channels 0..n-1
  int Second;  // channels from `split` on, -1 when the kind has one block
  // The channel index where the Second block takes over; unused when Second is -1.
  int Split;
  int Channels;
};

static void Fill(TSimMemory &m, const TSimParamBlock &b, int (*value)(int channel))
{
  for (int c = 0; c < b.Channels; ++c) {
    // With ana(1120, 2192), channel 31 goes to 1151, channel 32 to 2192 and channel 47 to 2207.
    const int address = (b.Second >= 0 && c >= b.Split) ? b.Second + (c - b.Split) : b.First + c;
    // Negative values are stored in 16-bit two's complement: -1 becomes 0xFFFF and -1000 becomes
    // 0xFC18.
    m.setWord(address, static_cast<quint16>(value(c)));
  }
}

void TSimMemory::loadStandardParameters()
{
  // Analog inputs: 32 in the first blocks, 16 more in the second.
  auto ana = [](int first, int second) { return TSimParamBlock{first, second, 32, 48}; };
  Fill(*this, ana(1120, 2192), [](int) { return 3; });     // input type
  Fill(*this, ana(1152, 2208), [](int) { return 1000; });  // error top
  Fill(*this, ana(1184, 2224), [](int c) { return c >= 24 && c <= 31 ? 1000 : 850; }); // max pos
  Fill(*this, ana(1216, 2240), [](int) { return 450; });   // min neg
  Fill(*this, ana(1248, 2256), [](int c) { return c >= 24 && c <= 31 ? 0 : 150; });    // max neg
  Fill(*this, ana(1280, 2272), [](int) { return 0; });     // error bottom
  Fill(*this, ana(1312, 2288), [](int) { return 1000; });  // scale max pos
  Fill(*this, ana(1344, 2304), [](int) { return 0; });     // scale min pos
  Fill(*this, ana(1376, 2320), [](int) { return -1000; }); // scale max neg
  Fill(*this, ana(1408, 2336), [](int) { return 0; });     // scale min neg
  Fill(*this, ana(1440, 2352), [](int c) { return c >= 24 && c <= 31 ? 8 : 4; });      // filter
  Fill(*this, ana(1472, 2368), [](int) { return 550; });   // min pos

  // Valves: currents in mA, dither 0xC814 (amplitude 400, 20 ms), 6 ohm coils.
  Fill(*this, {1033, -1, 0, 16}, [](int) { return 580; });
  Fill(*this, {1049, -1, 0, 16}, [](int) { return 280; });
  Fill(*this, {1065, -1, 0, 16}, [](int) { return 0xC814; });
  Fill(*this, {1101, -1, 0, 16}, [](int) { return 0; });
  Fill(*this, {1081, -1, 0, 8}, [](int) { return 0x0606; });
  // Here the lambda's argument counts word pairs: the first two of the eight words get 0, the rest
  // 257.
  Fill(*this, {1091, -1, 0, 8}, [](int pair) { return pair < 2 ? 0 : 257; });

  // Ramps: 48 in the first blocks, 16 more in the second.
  auto ramp = [](int first, int second) { return TSimParamBlock{first, second, 48, 64}; };
  Fill(*this, ramp(1504, 2032), [](int) { return 1; });    // pos up
  Fill(*this, ramp(1552, 2048), [](int) { return 2; });    // pos down
  Fill(*this, ramp(1600, 2064), [](int) { return 4; });    // neg down
  Fill(*this, ramp(1648, 2080), [](int) { return 3; });    // neg up
  Fill(*this, ramp(1696, 2096), [](int) { return 1000; }); // distance
  Fill(*this, ramp(1744, 2112), [](int) { return 2; });
  Fill(*this, ramp(1792, 2128), [](int) { return 3; });
  Fill(*this, ramp(1840, 2144), [](int) { return 5; });
  Fill(*this, ramp(1888, 2160), [](int) { return 4; });
  Fill(*this, ramp(1936, 2176), [](int) { return 1001; });

  Fill(*this, {200, -1, 0, 127}, [](int) { return -1; });  // user parameters unset
  Fill(*this, {100, -1, 0, 50}, [](int) { return 0; });    // Vadida values
  // Only the listed channels get fixed values; every other word from 3000 to 3099 is set to -1,
  // stored as 0xFFFF.
  Fill(*this, {3000, -1, 0, 100}, [](int c) {
    switch (c) {
    case 0: return 20210;
    case 10: return 5429;
    case 11: return -1279;
    case 12: return -1812;
    case 19: return -3595;
    case 20: return -8232;
    case 29: return -59;
    case 31: // operating minutes
    case 35:
    case 37: // operating hours
      return 0;
    default: return -1;
    }
  });
}

static void SetLong(TSimMemory &m, int address, quint32 value)
{
  // Low word first: 0x00012345 puts 0x2345 at address and 0x0001 at address+1.
  m.setWord(address, static_cast<quint16>(value & 0xFFFF));
  m.setWord(address + 1, static_cast<quint16>(value >> 16));
}

static QByteArray Padded(const QString &text, int length)
{
  // Cut to `length` and padded with spaces to exactly that length, so "AB" with 4 gives "AB  ".
  QByteArray out = text.toLatin1().left(length);
  out.append(QByteArray(length - out.size(), ' '));
  return out;
}

void TSimMemory::applyIdentity(const TSimConfig &config)
{
  // A negative series code is written as 0.
  setWord(AddrBaseDevice, static_cast<quint16>(qMax(0, SimSeriesCode(config.Series))));
  std::array<quint8, 3> ext{0, 0, 0};
  QString ignored;
  // ext starts as zeros, so any slot the call leaves unset is written as 0; the error text is
  // discarded.
  SimExtensionCodes(config.Extensions, ext, ignored);
  for (int i = 0; i < 3; ++i)
    setWord(AddrBaseDevice + 1 + i, ext[i]);

  const QDate fw = config.FirmwareDate.date();
  setWord(AddrSwDay, static_cast<quint16>(fw.day()));
  setWord(AddrSwDay + 1, static_cast<quint16>(fw.month()));
  // The year is kept as two digits: 2007 is stored as 7.
  setWord(AddrSwDay + 2, static_cast<quint16>(fw.year() % 100));

  setWord(AddrSerial, static_cast<quint16>(config.SerialNumber));
  setWord(AddrPlcCycles, static_cast<quint16>(config.PlcCycles));
  setWord(AddrPlcCycles + 1, static_cast<quint16>(config.PlcOccupied));
  setWord(AddrPlcCycles + 2, static_cast<quint16>(config.PlcAvailable));
  SetLong(*this, AddrPlcVersion, config.PlcVersion);
  // Creation and download go in as 32-bit seconds since the epoch, split by SetLong.
  SetLong(*this, AddrPlcVersion + 2, static_cast<quint32>(config.PlcCreation.toSecsSinceEpoch()));
  SetLong(*this, AddrPlcVersion + 4, static_cast<quint32>(config.PlcDownload.toSecsSinceEpoch()));
  // A negative baud code is written as 0.
  setWord(AddrBaudCode, static_cast<quint16>(qMax(0, SimBaudCode(config.Baud))));

  constexpr int Segment = 3;
  // Without a valid download date, the firmware date is used for the download stamp as well.
  const QDateTime download = config.DownloadDate.isValid() ? config.DownloadDate : config.FirmwareDate;
  // leftJustified with truncation makes each stamp exactly 18 bytes, padded with NULs or cut.
  setBytes(Segment, OffsetDownloadStamp, SimStampText(download).leftJustified(StampBytes, '\0', true));
  setBytes(Segment, OffsetGeneratedStamp, SimStampText(config.FirmwareDate).leftJustified(StampBytes, '\0', true));
  setBytes(Segment, OffsetPlcProject, Padded(config.PlcProject, PlcNameBytes));
  setBytes(Segment, OffsetPlcResource, Padded(config.PlcResource, PlcNameBytes));
}

bool TSimMemory::isFirmwareOwned(int address)
{
  // Covers the device word with its three extension words, the day, month and year words, the
  // serial, the three PLC cycle words, and the three 32-bit PLC values stored from 3117 to 3122.
  return (address >= 3100 && address <= 3106) || address == 3111 || (address >= 3114 && address <= 3122);
}
