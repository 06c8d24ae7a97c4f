#pragma once
// A bounds-checked little-endian cursor over the bytes of a tag stream.
// Every read either succeeds completely or fails without moving on, and
// nothing is allocated for a length until the bytes behind it are known to be
// there, so a damaged length can never make the reader ask for more memory
// than the input itself holds.

#include <QByteArray>
#include <cstdint>

class TBelBinaryReader {
public:
  explicit TBelBinaryReader(const QByteArray &data);

  qsizetype Remaining() const { return m_Size - m_Pos; }
  qsizetype Position() const { return m_Pos; }

  bool ReadU8(std::uint8_t &value);
  bool ReadU16(std::uint16_t &value);
  bool ReadU32(std::uint32_t &value);
  bool ReadU64(std::uint64_t &value);
  // Fails when count exceeds the remaining bytes.
  bool ReadBytes(std::uint64_t count, QByteArray &bytes);
  bool ReadRaw(std::uint8_t *target, qsizetype count);
  // One length byte, then that many bytes.
  bool ReadShortString(QByteArray &text);

private:
  template <typename T> bool ReadLittleEndian(T &value);

  // A share of the caller's bytes (implicit sharing: no copy), so that a
  // reader handed a temporary never reads freed memory.
  QByteArray m_Bytes;
  const char *m_Data;
  qsizetype m_Size;
  qsizetype m_Pos = 0;
};
