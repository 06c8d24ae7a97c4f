/*
 * Writes the value as a 64-bit length followed by the bytes, and reads it back in the same order.
 * The text form spells each nibble as a letter counted from 'A', so the byte 0x3C becomes "DM".
 */
#include "BelBinaryBlob.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

void TBelBinaryBlob::WriteValue(TBelBinaryWriter &writer) const {
  writer.WriteLength64(m_Value.size());
  writer.WriteBytes(m_Value);
}

bool TBelBinaryBlob::DoReadValue(TBelBinaryReader &reader) {
  std::uint64_t count = 0;
  return reader.ReadU64(count) && reader.ReadBytes(count, m_Value);
}

QString TBelBinaryBlob::ValueText() const {
  QString text;
  text.reserve(m_Value.size() * 2);
  for (char c : m_Value) {
    const auto b = static_cast<unsigned char>(c);
    text.append(QChar(u'A' + (b >> 4)));
    text.append(QChar(u'A' + (b & 0x0F)));
  }
  return text;
}

bool TBelBinaryBlob::SetAsText(const QString &text) {
  // An odd length, or any character outside 'A'..'P', refuses the text and keeps the old value.
  if (text.size() % 2 != 0)
    return false;
  QByteArray bytes;
  bytes.reserve(text.size() / 2);
  for (qsizetype i = 0; i < text.size(); i += 2) {
    const char16_t high = text.at(i).unicode();
    const char16_t low = text.at(i + 1).unicode();
    if (high < u'A' || high > u'P' || low < u'A' || low > u'P')
      return false;
    bytes.append(char(((high - u'A') << 4) | (low - u'A')));
  }
  SetValue(bytes);
  return true;
}
