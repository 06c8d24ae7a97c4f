/*
 * Turns requests into the controller's text frames and checks its answers. Numbers travel as
 * upper-case hex digits, and each frame is a control byte, four header bytes, a command and a
 * two-digit checksum, or a fixed one for older firmware. BuildFrame, ExpectedAck and
 * ExpectedHeader share one header layout, so an answer is recognised by comparing bytes.
 */
#include "Frame.h"

QDate RealChecksumSince() { return QDate(2007, 8, 30); }
QByteArray FixedChecksum() { return QByteArrayLiteral("41"); }

bool UsesFixedChecksum(double generatedDate)
{
  // Zero means no firmware date is known, and such a controller is treated as old.
  if (generatedDate == 0)
    return true;
  const QDate epoch(1899, 12, 30);
  // The date is a day count from the fixed epoch; the cast drops any fraction of a day.
  const QDate firmware = epoch.addDays(qint64(generatedDate));
  return firmware < RealChecksumSince();
}

static const char HexDigits[] = "0123456789ABCDEF";

QByteArray Hex4(int value)
{
  // Only the low 16 bits are kept, so -1 becomes "FFFF" and 300 becomes "012C".
  const unsigned v = unsigned(value) & 0xFFFFu;
  QByteArray out(4, '0');
  for (int i = 3, s = 0; i >= 0; --i, s += 4)
    out[i] = HexDigits[(v >> s) & 0xF];
  return out;
}

QByteArray Hex2(int value)
{
  const unsigned v = unsigned(value) & 0xFFu;
  QByteArray out(2, '0');
  out[0] = HexDigits[v >> 4];
  out[1] = HexDigits[v & 0xF];
  return out;
}

bool DecodeValue(const QByteArray &digits, int &value)
{
  if (digits.size() != 4)
    return false;
  bool ok = false;
  const unsigned v = digits.toUInt(&ok, 16);
  if (!ok)
    return false;
  // The four digits are read as a signed 16-bit word: "FFFF" gives -1 and "012C" gives 300.
  value = int(std::int16_t(std::uint16_t(v)));
  return true;
}

unsigned char PeriodicRateByte(int continuousRateMs)
{
  const int rate = continuousRateMs / 10;
  // Below 10 ms the quotient is 0, and 2 is sent instead; 250 ms gives 25.
  return rate == 0 ? 2 : static_cast<unsigned char>(rate);
}

QByteArray FrameChecksum(const QByteArray &text)
{
  unsigned sum = 0;
  // The sum starts after the leading control byte and keeps its low 8 bits. For a control byte
  // followed by "AB", the sum is 65+66 = 131 = 0x83, which gives "83".
  for (int i = 1; i < text.size(); ++i)
    sum += static_cast<unsigned char>(text[i]);
  return Hex2(int(sum & 0xFF));
}

bool CheckSumOK(const QByteArray &received)
{
  if (received.size() < 3)
    return false;
  // The last two characters are the checksum of everything before them. At least three bytes are
  // needed, one control byte and two digits.
  return FrameChecksum(received.left(received.size() - 2)) == received.right(2);
}

QByteArray BuildFrame(const TCommRecord &r, const TFrameOptions &options)
{
  // Text for the menu goes out exactly as given, with no control byte and no checksum.
  if (r.Kind == ckString)
    return r.Text;

  QByteArray f;
  f.append(Ctl::ENQ);
  switch (r.Kind) {
  case ckWrite:
  case ckRead:
    f.append('0').append(char(r.Station)).append(char(r.SeqChar)).append(char(Ctl::NoRate));
    f.append(r.Kind == ckWrite ? "WW0X" : "WR0X");
    f.append(Hex4(r.Address)).append(Hex2(r.Count));
    if (r.Kind == ckWrite)
      for (int i = 0; i < r.Count; ++i)
        f.append(Hex4(r.Value(i)));
    break;
  case ckPeriodic:
    f.append('M').append(char(r.Station)).append(char(r.SeqChar));
    // A periodic frame carries its rate byte where other frames carry the no-rate byte.
    f.append(char(PeriodicRateByte(options.ContinuousRateMs)));
    f.append("WW0X").append(Hex4(r.Address)).append(Hex2(r.Count));
    for (int i = 0; i < r.Count; ++i)
      f.append(Hex4(r.Value(i)));
    break;
  case ckReadData:
    f.append('D').append(char(r.Segment)).append(char(r.SeqChar)).append(char(Ctl::NoRate));
    f.append("WR0X").append(Hex4(r.Address)).append(Hex2(r.Count));
    break;
  case ckReadEnhanced:
    f.append('E').append(char(r.Segment)).append(char(r.Offset)).append(char(Ctl::NoRate));
    // An enhanced read always asks with a count of "00".
    f.append("WR0X").append(Hex4(r.Address)).append("00");
    break;
  case ckString:
    break;
  }
  f.append(options.FixedChecksum ? FixedChecksum() : FrameChecksum(f));
  return f;
}

QByteArray ExpectedAck(const TCommRecord &r, const TFrameOptions &options)
{
  QByteArray a;
  a.append(Ctl::ACK);
  if (r.Kind == ckPeriodic)
    a.append('M').append(char(r.Station)).append(char(r.SeqChar)).append(char(PeriodicRateByte(options.ContinuousRateMs)));
  else
    a.append('0').append(char(r.Station)).append(char(r.SeqChar)).append(char(Ctl::NoRate));
  return a;
}

QByteArray ExpectedHeader(const TCommRecord &r)
{
  // A data answer carries the segment where others carry the station.
  const bool data = r.Kind == ckReadData;
  QByteArray h;
  h.append(Ctl::STX).append(data ? 'D' : '0').append(char(data ? r.Segment : r.Station)).append(char(r.SeqChar))
      .append(char(Ctl::NoRate));
  return h;
}

QByteArray DecodeDataBytes(const QByteArray &response)
{
  QByteArray out;
  const int end = response.lastIndexOf(Ctl::ETX);
  // Without an ETX at index 5 or later the result is empty.
  if (end < 5)
    return out;
  // Data starts after the five-byte header that ExpectedHeader builds. Each four-digit group
  // before the last ETX is one word, and a group that is not hex ends the decoding.
  for (int i = 5; i + 4 <= end; i += 4) {
    bool ok = false;
    const unsigned word = response.mid(i, 4).toUInt(&ok, 16);
    if (!ok)
      break;
    // Low byte first: "1234" yields 0x34 then 0x12.
    out.append(char(word & 0xFF)).append(char((word >> 8) & 0xFF));
  }
  return out;
}

QString PrintableFrame(const QByteArray &bytes)
{
  QString out;
  out.reserve(bytes.size() * 2);
  for (char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    // Printable ASCII is kept as it is, and any other byte shows as two upper-case hex digits in
    // brackets, for example "[05]".
    if (u >= 32 && u < 127)
      out.append(QChar(u));
    else
      out.append(QStringLiteral("[%1]").arg(u, 2, 16, QChar('0')).toUpper());
  }
  return out;
}
