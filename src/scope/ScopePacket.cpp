/*
 * Cuts each periodic packet into plot values: Reset fixes the entries and the X axis, then Decode
 * runs once per packet and reads every entry through ValueAt, which checks the packet length
 * before ParseScopeDigits and ScopeValueOf convert the digits.
 */
#include "ScopePacket.h"

namespace {

constexpr int SensorSupplyAddress = 2500;
constexpr int DigitalWordLow = 3170;
constexpr int DigitalWordHigh = 3171;
// The first digit follows STX, "MMM" and the time byte.
constexpr int FirstDigit = 5;
// ETX and the checksum follow the last digits; a value needs its four.
constexpr int Trailer = 3;

int HexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  if (c >= 'a' && c <= 'f')
    return c - 'a' + 10;
  return -1;
}

} // namespace

bool ParseScopeDigits(const char *digits, qsizetype available, int &raw)
{
  if (available < 4)
    return false;
  int word = 0;
  for (int i = 0; i < 4; ++i) {
    const int d = HexDigit(digits[i]);
    if (d < 0)
      return false;
    word = word * 16 + d;
  }
  // Sign-extends the word: digits "FFFE" give 65534, which is read as -2.
  raw = qint16(quint16(word));
  return true;
}

double ScopeValueOf(int address, int channel, int raw)
{
  switch (address) {
  case SensorSupplyAddress:
    return raw / 4.0;
  case DigitalWordLow:
  case DigitalWordHigh:
    if (channel < 0)
      return raw;
    // Example: raw 5 with channel 2 has bit 2 set, giving 1.02; channel 17 tests bit 1, which is
    // clear, giving 0.17.
    return ((quint16(raw) >> (channel % 16)) & 1) + channel / 100.0;
  default:
    return raw;
  }
}

void TScopeDecoder::Reset(const std::vector<TScopeEntry> &entries, int xIndex)
{
  FEntries = entries;
  FXIndex = xIndex >= 0 && xIndex < int(entries.size()) ? xIndex : -1;
  FTime = 0;
  // With an X entry, X stays NaN until the first packet supplies it.
  FCurrentX = FXIndex < 0 ? 0 : NaN;
  FSamples = 1;
}

double TScopeDecoder::ValueAt(const QByteArray &packet, int j, int &raw, bool &ok) const
{
  ok = false;
  const TScopeEntry &e = FEntries[size_t(j)];
  // Entry 2 starts at byte 5 + 8 = 13 and takes bytes 13..16.
  const qsizetype p = FirstDigit + 4 * qsizetype(j);
  // The digits must end before ETX and the checksum; otherwise the entry is a gap.
  if (e.Address < 0 || p + 4 > packet.size() - Trailer)
    return NaN;
  if (!ParseScopeDigits(packet.constData() + p, packet.size() - p, raw))
    return NaN;
  ok = true;
  return ScopeValueOf(e.Address, e.Channel, raw);
}

bool TScopeDecoder::Decode(const QByteArray &packet, TScopeSample &sample)
{
  if (FEntries.empty())
    return false;
  ++FSamples;
  sample.Raw.clear();
  sample.Y.assign(FEntries.size(), NaN);
  int raw = 0;
  bool ok = false;
  if (FXIndex < 0) {
    const int dt = packet.size() > 4 ? quint8(packet[4]) : 0;
    // On the time axis, X is the running sum since Reset of each packet's time byte times ten.
    FTime += dt * 10.0;
    FCurrentX = FTime;
  } else {
    // A packet without a usable X value cannot be placed: all of it is a gap.
    FCurrentX = ValueAt(packet, FXIndex, raw, ok);
  }
  sample.X = FCurrentX;
  for (int j = 0; j < int(FEntries.size()); ++j) {
    const double y = ValueAt(packet, j, raw, ok);
    if (!ok)
      continue;
    sample.Raw.append({FEntries[size_t(j)].Address, raw});
    // This comparison is false only for NaN, so an unplaced X leaves every Y a gap while Raw still
    // gets the words.
    if (FCurrentX == FCurrentX)
      sample.Y[size_t(j)] = y;
  }
  return true;
}
