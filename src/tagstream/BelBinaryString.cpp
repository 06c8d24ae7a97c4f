/*
 * Reads and writes the three text attributes: 8-bit text with a 32-bit count, UTF-16 units with a
 * 32-bit count, and 8-bit text with one length byte. The 8-bit types convert to and from Unicode
 * through TAnsiText.
 */
#include "BelBinaryString.h"
#include "AnsiText.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

// --- AnsiString

QString TBelBinaryAnsiString::Text() const { return TAnsiText::ToUnicode(m_Value); }

void TBelBinaryAnsiString::SetText(const QString &text) { SetValue(TAnsiText::FromUnicode(text)); }

void TBelBinaryAnsiString::WriteValue(TBelBinaryWriter &writer) const {
  writer.WriteLength32(m_Value.size());
  writer.WriteBytes(m_Value);
}

bool TBelBinaryAnsiString::DoReadValue(TBelBinaryReader &reader) {
  // The count is signed in the file; read unsigned, a negative one is simply
  // longer than any input and fails as such.
  std::uint32_t count = 0;
  return reader.ReadU32(count) && reader.ReadBytes(count, m_Value);
}

bool TBelBinaryAnsiString::SetAsText(const QString &text) {
  SetText(text);
  return true;
}

// --- WideString

void TBelBinaryWideString::WriteValue(TBelBinaryWriter &writer) const {
  writer.WriteLength32(m_Value.size());
  for (QChar c : m_Value)
    writer.WriteU16(c.unicode());
}

bool TBelBinaryWideString::DoReadValue(TBelBinaryReader &reader) {
  std::uint32_t count = 0;
  // The count is doubled in 64 bits so that 0xFFFFFFFF cannot overflow. The check comes before
  // resize, so a damaged count never allocates more than the input holds.
  if (!reader.ReadU32(count) || std::uint64_t(count) * 2 > std::uint64_t(reader.Remaining()))
    return false;
  QString text;
  text.resize(qsizetype(count));
  for (std::uint32_t i = 0; i < count; ++i) {
    std::uint16_t unit = 0;
    reader.ReadU16(unit); // cannot fail, the length was checked above
    text[qsizetype(i)] = QChar(unit);
  }
  // m_Value is replaced only after the whole text was read.
  m_Value = text;
  return true;
}

bool TBelBinaryWideString::SetAsText(const QString &text) {
  SetValue(text);
  return true;
}

// --- ShortString

void TBelBinaryShortString::SetValue(const QByteArray &value) {
  // The value is cut so that WriteShortString's single length byte can always hold its size.
  m_Value = value.left(MaxLength);
  MarkAssigned();
}

QString TBelBinaryShortString::Text() const { return TAnsiText::ToUnicode(m_Value); }

void TBelBinaryShortString::SetText(const QString &text) { SetValue(TAnsiText::FromUnicode(text)); }

// Only a ShortString, or a class derived from it, is copied, together with its empty flag.
bool TBelBinaryShortString::Assign(const TBelBinaryAttribute &source) {
  const auto *same = dynamic_cast<const TBelBinaryShortString *>(&source);
  if (!same)
    return false;
  m_Value = same->m_Value;
  SetEmptyFlag(same->IsEmpty());
  return true;
}

void TBelBinaryShortString::WriteValue(TBelBinaryWriter &writer) const { writer.WriteShortString(m_Value); }

bool TBelBinaryShortString::DoReadValue(TBelBinaryReader &reader) { return reader.ReadShortString(m_Value); }

bool TBelBinaryShortString::SetAsText(const QString &text) {
  SetText(text);
  return true;
}
