/*
 * Renders link bytes as text for a person: the terminal's token form, the raw line of a sent
 * frame, and a decoded read or write request. HexAt reads fixed-width hex fields and returns -1
 * when a field is short or not hex, so DecodedRequestLine gives an empty string rather than a
 * wrong line.
 */
#include "LinkText.h"

#include "model/ParamTypes.h"

namespace {
// Indexed by byte value 0..31. A nullptr entry (NUL, TAB, LF, CR, ESC) leaves that byte unchanged
// for the emulator.
const char *const LowNames[32] = {nullptr, "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL", "BS",  nullptr, nullptr,
                                  "VT",    "FF",  nullptr, "SO", "SI", "DLE", "DC1", "DC2", "DC3", "DC4", "NAK",
                                  "SYN",   "ETB", "CAN", "EM",  "SUB", nullptr, "FS", "GS",  "RS",  "US"};

int HexAt(const QByteArray &frame, int from, int digits)
{
  // Fields have at most four hex digits, so a valid value is never negative and -1 cannot be
  // mistaken for one.
  if (frame.size() < from + digits)
    return -1;
  bool ok = false;
  const int v = frame.mid(from, digits).toInt(&ok, 16);
  return ok ? v : -1;
}
} // namespace

QByteArray TerminalTokens(const QByteArray &bytes)
{
  QByteArray out;
  out.reserve(bytes.size());
  for (char ch : bytes) {
    const auto c = static_cast<unsigned char>(ch);
    if (c < 32 && LowNames[c]) {
      out.append('[').append(LowNames[c]).append(']');
    } else if (c >= 128 && c <= 253) {
      out.append('[').append(QByteArray::number(c, 16).toUpper()).append(']');
    } else if (c >= 254) {
      out.append(c == 254 ? "[$FE]" : "[$FF]");
    } else {
      out.append(ch);
    }
  }
  return out;
}

QString SentFrameLine(const QByteArray &frame)
{
  QString line = QStringLiteral("<-- ");
  for (char ch : frame) {
    const auto c = static_cast<unsigned char>(ch);
    // Example: ENQ becomes "[05]" and a blank becomes "[20]". Upper-casing touches only the hex
    // digits.
    line += (c >= 33 && c <= 126) ? QString(QChar(c)) : QStringLiteral("[%1]").arg(c, 2, 16, QLatin1Char('0')).toUpper();
  }
  return line;
}

QString DecodedRequestLine(const QByteArray &frame)
{
  // ENQ, kind, station, sequence, rate, "WR0X"/"WW0X", four address digits, two count digits.
  if (frame.size() < 15 || frame.at(0) != 0x05)
    return QString();
  // Offsets follow the layout above: op at 5..8, address at 9..12, count at 13..14.
  const QByteArray op = frame.mid(5, 4);
  const int address = HexAt(frame, 9, 4);
  const int count = HexAt(frame, 13, 2);
  if (address < 0 || count < 0)
    return QString();
  const char kind = frame.at(1);
  // Kind 'D' shows byte 2 as a number followed by the raw address digits. Kind 'E' shows bytes 2
  // and 3 and the decoded address. Any other kind is named through ParamAddressText. Example:
  // address "0010" and count "04" give the text for address 16 and "-> 4 value(s)".
  if (op == "WR0X") {
    if (kind == 'D')
      return QStringLiteral("      readtext : ADDR %1%2 -> %3 value(s)")
          .arg(static_cast<unsigned char>(frame.at(2))).arg(QString::fromLatin1(frame.mid(9, 4))).arg(count);
    if (kind == 'E')
      return QStringLiteral("      readvar : ADDR %1, %2, %3")
          .arg(static_cast<unsigned char>(frame.at(2))).arg(static_cast<unsigned char>(frame.at(3))).arg(address);
    return QStringLiteral("      read : %1 -> %2 value(s)").arg(ParamAddressText(address)).arg(count);
  }
  if (op == "WW0X")
    return QStringLiteral("      write : %1 -> %2 value(s)").arg(ParamAddressText(address)).arg(count);
  return QString();
}
