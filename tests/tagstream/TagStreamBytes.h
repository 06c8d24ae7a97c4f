#pragma once
// Expected file bytes are written out by hand in the tests; these helpers
// only spare typing, they know nothing of the format beyond "length byte,
// then the characters" and little-endian numbers.

#include <QByteArray>
#include <cstdint>

// "11 03 50 69 6E" -> the bytes; blanks and line breaks are ignored.
inline QByteArray Hex(const char *text) { return QByteArray::fromHex(QByteArray(text).replace(' ', "")); }

// One length byte, then the characters.
inline QByteArray Short(const QByteArray &text) { return char(text.size()) + text; }

inline QByteArray LittleEndian(std::uint64_t value, int size) {
  QByteArray bytes;
  for (int i = 0; i < size; ++i)
    bytes.append(char((value >> (8 * i)) & 0xFF));
  return bytes;
}

// The fixed start of every file: signature, version word, header text and
// writer version text.
inline QByteArray FileHead(const QByteArray &header, const QByteArray &writerVersion, std::uint16_t version = 1) {
  return Short("TBelBinaryStreamData") + LittleEndian(version, 2) + Short(header) + Short(writerVersion);
}

// A tag without attributes and children.
inline QByteArray BareTag(const QByteArray &name) { return Short(name) + Hex("00000000 00000000"); }
