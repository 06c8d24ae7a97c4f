/*
 * Reads and writes the flag as one byte and maps it to and from the German words used as its text
 * form.
 */
#include "BelBinaryBoolean.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

void TBelBinaryBoolean::WriteValue(TBelBinaryWriter &writer) const { writer.WriteU8(m_Value ? 1 : 0); }

bool TBelBinaryBoolean::DoReadValue(TBelBinaryReader &reader) {
  std::uint8_t byte = 0;
  if (!reader.ReadU8(byte))
    return false;
  m_Value = byte != 0;
  return true;
}

QString TBelBinaryBoolean::ValueText() const {
  return m_Value ? QStringLiteral("Ja") : QStringLiteral("Nein");
}

bool TBelBinaryBoolean::SetAsText(const QString &text) {
  const QString trimmed = text.trimmed();
  // The own text form is accepted too, so that every value survives
  // AsText followed by SetAsText.
  if (trimmed.compare(u"True", Qt::CaseInsensitive) == 0 || trimmed == u"Ja") {
    SetValue(true);
    return true;
  }
  if (trimmed.compare(u"False", Qt::CaseInsensitive) == 0 || trimmed == u"Nein") {
    SetValue(false);
    return true;
  }
  // Any other text is tried as a number: "0.0" gives false and "2" gives true; text that does not
  // parse is refused.
  bool ok = false;
  const double number = trimmed.toDouble(&ok);
  if (!ok)
    return false;
  SetValue(number != 0);
  return true;
}
