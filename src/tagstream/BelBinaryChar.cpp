/*
 * Keeps one 8-bit character and goes through TAnsiText for its text form in both directions.
 */
#include "BelBinaryChar.h"
#include "AnsiText.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

void TBelBinaryChar::WriteValue(TBelBinaryWriter &writer) const { writer.WriteU8(std::uint8_t(m_Value)); }

bool TBelBinaryChar::DoReadValue(TBelBinaryReader &reader) {
  std::uint8_t byte = 0;
  if (!reader.ReadU8(byte))
    return false;
  m_Value = char(byte);
  return true;
}

QString TBelBinaryChar::ValueText() const { return TAnsiText::ToUnicode(QByteArray(1, m_Value)); }

bool TBelBinaryChar::SetAsText(const QString &text) {
  if (text.size() != 1)
    return false;
  const QByteArray bytes = TAnsiText::FromUnicode(text);
  // A character without a byte comes back as '?', which differs from the input unless the input
  // was '?', so only characters that have a byte pass.
  if (TAnsiText::ToUnicode(bytes) != text)
    return false; // no 8-bit form
  SetValue(bytes.at(0));
  return true;
}
