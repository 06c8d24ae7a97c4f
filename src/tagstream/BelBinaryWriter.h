#pragma once
// Appends the little-endian pieces of a tag stream to a byte array. The whole
// file is built in memory before anything touches the disk, so a write that
// fails half-way never leaves a half-written file behind.

#include <QByteArray>
#include <cstdint>

class TBelBinaryWriter {
public:
  // Longest name or short string the format can hold.
  static constexpr qsizetype ShortStringMax = 255;

  void WriteU8(std::uint8_t value);
  void WriteU16(std::uint16_t value);
  void WriteU32(std::uint32_t value);
  void WriteU64(std::uint64_t value);
  void WriteBytes(const QByteArray &bytes);
  // Length fields. A length the field cannot carry raises EBelBinaryError
  // instead of writing a count that does not match the data: 32-bit fields
  // are signed for their readers, and the 64-bit blob count keeps its high
  // half zero.
  void WriteLength32(qsizetype length);
  void WriteLength64(qsizetype length);
  void WriteRaw(const std::uint8_t *bytes, qsizetype count);
  // Texts longer than 255 bytes are cut to 255.
  void WriteShortString(const QByteArray &text);

  const QByteArray &Data() const { return m_Data; }

private:
  template <typename T> void WriteLittleEndian(T value);

  QByteArray m_Data;
};
