/*
 * Shared wire helpers: an 8-bit byte sum, uppercase hex in both directions, and closing a response
 * with ETX and its checksum.
 */
#include "SimWire.h"

quint8 SimSum(const QByteArray &bytes, int from, int to)
{
  unsigned sum = 0;
  for (int i = from; i < to; ++i)
    sum += static_cast<quint8>(bytes.at(i));
  return static_cast<quint8>(sum & 0xFF);
}

static const char HexDigits[] = "0123456789ABCDEF";

QByteArray SimHex2(quint8 value)
{
  QByteArray out(2, '0');
  out[0] = HexDigits[value >> 4];
  out[1] = HexDigits[value & 0x0F];
  return out;
}

QByteArray SimHex4(quint16 value)
{
  return SimHex2(static_cast<quint8>(value >> 8)) + SimHex2(static_cast<quint8>(value & 0xFF));
}

int SimHexDigit(char c)
{
  if (c >= '0' && c <= '9')
    return c - '0';
  if (c >= 'A' && c <= 'F')
    return c - 'A' + 10;
  return -1;
}

int SimHexValue(const QByteArray &bytes, int pos, int length)
{
  // A span running past the end gives -1, the same as a bad digit.
  if (pos < 0 || pos + length > bytes.size())
    return -1;
  int value = 0;
  for (int i = 0; i < length; ++i) {
    const int d = SimHexDigit(bytes.at(pos + i));
    if (d < 0)
      return -1;
    value = value * 16 + d;
  }
  return value;
}

QByteArray SimCloseResponse(QByteArray body)
{
  body.append(SimETX);
  // The sum includes the ETX: body STX "AB" gives 0x41+0x42+0x03 = 0x86, sent as "86".
  body.append(SimHex2(SimSum(body, 1, body.size())));
  return body;
}
