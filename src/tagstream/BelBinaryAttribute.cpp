#include "BelBinaryAttribute.h"
#include "AnsiText.h"
#include "BelBinaryAttributes.h"

TBelBinaryAttribute::~TBelBinaryAttribute() = default;

QString TBelBinaryAttribute::Name() const { return TAnsiText::ToUnicode(m_Name); }

bool TBelBinaryAttribute::SetName(const QString &name) {
  return SetRawName(TAnsiText::FromUnicode(name));
}

bool TBelBinaryAttribute::SetRawName(const QByteArray &name) {
  // A dot would read as a path separator to anyone addressing attributes by
  // dotted names, so such names are refused rather than stored.
  if (name.isEmpty() || name.contains('.'))
    return false;
  if (name == m_Name)
    return true;
  if (m_Owner)
    return m_Owner->Rename(*this, name);
  m_Name = name;
  return true;
}

void TBelBinaryAttribute::Clear() {
  ResetValue();
  m_Empty = true;
}

bool TBelBinaryAttribute::ReadValue(TBelBinaryReader &reader) {
  if (!DoReadValue(reader))
    return false;
  m_Empty = false;
  return true;
}

QString TBelBinaryAttribute::AsText() const { return m_Empty ? QString() : ValueText(); }
