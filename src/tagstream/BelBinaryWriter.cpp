/*
 * Builds the byte image of a stream in one growing array; every multi-byte number goes low byte
 * first, and lengths are range-checked before they are written.
 */
#include "BelBinaryWriter.h"
#include "BelBinaryError.h"

#include <QCoreApplication>

template <typename T> void TBelBinaryWriter::WriteLittleEndian(T value) {
  // Byte i holds bits 8i..8i+7, so WriteU16(0x1234) appends 0x34 and then 0x12.
  for (std::size_t i = 0; i < sizeof(T); ++i)
    m_Data.append(char((value >> (8 * i)) & 0xFF));
}

void TBelBinaryWriter::WriteU8(std::uint8_t value) { m_Data.append(char(value)); }
void TBelBinaryWriter::WriteU16(std::uint16_t value) { WriteLittleEndian(value); }
void TBelBinaryWriter::WriteU32(std::uint32_t value) { WriteLittleEndian(value); }
void TBelBinaryWriter::WriteU64(std::uint64_t value) { WriteLittleEndian(value); }
void TBelBinaryWriter::WriteBytes(const QByteArray &bytes) { m_Data.append(bytes); }

void TBelBinaryWriter::WriteRaw(const std::uint8_t *bytes, qsizetype count) {
  m_Data.append(reinterpret_cast<const char *>(bytes), count);
}

void TBelBinaryWriter::WriteShortString(const QByteArray &text) {
  // Cuts by bytes: a 300-byte text gives the length byte 255 followed by its first 255 bytes.
  const qsizetype length = qMin(text.size(), ShortStringMax);
  WriteU8(std::uint8_t(length));
  m_Data.append(text.constData(), length);
}

static void CheckLength(qsizetype length, std::uint64_t limit) {
  if (length < 0 || std::uint64_t(length) > limit)
    throw EBelBinaryError(
        QCoreApplication::translate("TBelBinaryStreamData", "A value of %1 bytes is too long to be written.")
            .arg(length));
}

void TBelBinaryWriter::WriteLength32(qsizetype length) {
  CheckLength(length, 0x7FFFFFFF);
  WriteU32(std::uint32_t(length));
}

void TBelBinaryWriter::WriteLength64(qsizetype length) {
  // The field is eight bytes wide but the limit is 0xFFFFFFFF, so a length of 0x80000000 passes
  // here yet raises in WriteLength32.
  CheckLength(length, 0xFFFFFFFF);
  WriteU64(std::uint64_t(length));
}
