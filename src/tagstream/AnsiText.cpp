/*
 * Maps between 8-bit text and Unicode through one 32-entry table for bytes 0x80..0x9F; every other
 * byte is the code point of its own value. ToUnicode looks each byte up directly. FromUnicode asks
 * ByteOf, which searches the table backwards and returns -1 for a character that has no byte.
 */
#include "AnsiText.h"

#include <array>

// Bytes 0x80..0x9F; every other byte is the Latin-1 character of its value.
static constexpr std::array<char16_t, 32> HighControlBlock = {
  0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// Characters below 0x80 and from 0xA0 to 0xFF are their own byte; anything else needs a linear
// search of the 32 table entries.
static int ByteOf(char16_t c) {
  if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
    return c;
  for (std::size_t i = 0; i < HighControlBlock.size(); ++i)
    if (HighControlBlock[i] == c)
      return int(0x80 + i);
  return -1;
}

QString TAnsiText::ToUnicode(const QByteArray &bytes) {
  QString text;
  text.reserve(bytes.size());
  for (char b : bytes) {
    const auto u = static_cast<unsigned char>(b);
    text.append(QChar(u >= 0x80 && u < 0xA0 ? HighControlBlock[u - 0x80] : char16_t(u)));
  }
  return text;
}

QByteArray TAnsiText::FromUnicode(const QString &text) {
  QByteArray bytes;
  bytes.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
      ++i; // one '?' for the whole character, not one per half
    // A high surrogate is above 0xFF and matches no table entry, so a surrogate pair ends here as
    // one '?'.
    const int b = ByteOf(c.unicode());
    bytes.append(b < 0 ? '?' : char(b));
  }
  return bytes;
}
