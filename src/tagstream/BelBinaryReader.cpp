/*
 * Implements the reader's all-or-nothing reads. Each read checks Remaining() before it touches the
 * data or moves m_Pos.
 */
#include "BelBinaryReader.h"

#include <cstring>

TBelBinaryReader::TBelBinaryReader(const QByteArray &data)
    : m_Bytes(data), m_Data(m_Bytes.constData()), m_Size(m_Bytes.size()) {}

template <typename T> bool TBelBinaryReader::ReadLittleEndian(T &value) {
  if (Remaining() < qsizetype(sizeof(T)))
    return false;
  T result = 0;
  for (std::size_t i = 0; i < sizeof(T); ++i)
    result |= T(static_cast<unsigned char>(m_Data[m_Pos + qsizetype(i)])) << (8 * i);
  m_Pos += qsizetype(sizeof(T));
  value = result;
  return true;
}

bool TBelBinaryReader::ReadU8(std::uint8_t &value) { return ReadLittleEndian(value); }
bool TBelBinaryReader::ReadU16(std::uint16_t &value) { return ReadLittleEndian(value); }
bool TBelBinaryReader::ReadU32(std::uint32_t &value) { return ReadLittleEndian(value); }
bool TBelBinaryReader::ReadU64(std::uint64_t &value) { return ReadLittleEndian(value); }

bool TBelBinaryReader::ReadBytes(std::uint64_t count, QByteArray &bytes) {
  // The comparison is done in 64 bits, so a count above qsizetype's range fails instead of
  // wrapping.
  if (count > std::uint64_t(Remaining()))
    return false;
  bytes = QByteArray(m_Data + m_Pos, qsizetype(count));
  m_Pos += qsizetype(count);
  return true;
}

bool TBelBinaryReader::ReadRaw(std::uint8_t *target, qsizetype count) {
  if (count < 0 || count > Remaining())
    return false;
  if (count > 0)
    std::memcpy(target, m_Data + m_Pos, std::size_t(count));
  m_Pos += count;
  return true;
}

bool TBelBinaryReader::ReadShortString(QByteArray &text) {
  // The start is saved so that a length byte with too few bytes behind it leaves the position
  // where it was.
  const qsizetype start = m_Pos;
  std::uint8_t length = 0;
  if (!ReadU8(length))
    return false;
  if (!ReadBytes(length, text)) {
    m_Pos = start;
    return false;
  }
  return true;
}
