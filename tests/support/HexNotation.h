#pragma once
// Byte fixtures written as annotated hex: pairs of hex digits, "text" as
// 8-bit characters, u"text" as 16-bit little-endian characters, and # comments
// to the end of the line.
#include <QByteArray>

inline QByteArray ParseHexNotation(const QByteArray &source)
{
  QByteArray bytes;
  qsizetype i = 0;
  auto quoted = [&](bool wide) {
    ++i;
    while (i < source.size() && source[i] != '"') {
      bytes.append(source[i]);
      if (wide)
        bytes.append('\0');
      ++i;
    }
    ++i;
  };
  while (i < source.size()) {
    const char c = source[i];
    if (c == '#') {
      while (i < source.size() && source[i] != '\n')
        ++i;
    } else if (c == ' ' || c == '\n' || c == '\r' || c == '\t') {
      ++i;
    } else if (c == 'u' && i + 1 < source.size() && source[i + 1] == '"') {
      ++i;
      quoted(true);
    } else if (c == '"') {
      quoted(false);
    } else {
      bytes.append(QByteArray::fromHex(source.mid(i, 2)));
      i += 2;
    }
  }
  return bytes;
}
