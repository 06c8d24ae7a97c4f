/*
 * Implements a node of the tag tree. Each tag has a name, an attribute list and owned child tags.
 * The typed getters look up an attribute by name and accept any fitting non-empty class, falling
 * back to a default. Read and Write recurse through the children, passing depth on so that nesting
 * beyond MaxDepth is refused both ways. Names are stored as 8-bit bytes and compared in that form.
 */
#include "BelBinaryTag.h"
#include "AnsiText.h"
#include "BelBinaryError.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

#include <QCoreApplication>

// Smallest possible tag: empty name, two zero counts.
static constexpr std::uint64_t MinTagSize = 9;

TBelBinaryTag::TBelBinaryTag(const QString &name) : m_Name(TAnsiText::FromUnicode(name)) {}

TBelBinaryTag::~TBelBinaryTag() = default;

QString TBelBinaryTag::Name() const { return TAnsiText::ToUnicode(m_Name); }

void TBelBinaryTag::SetName(const QString &name) { m_Name = TAnsiText::FromUnicode(name); }

// The child is owned by m_Children; the pointer stays valid until that child is deleted or this
// tag is cleared.
TBelBinaryTag *TBelBinaryTag::AddChild(const QString &name) {
  m_Children.push_back(std::make_unique<TBelBinaryTag>(name));
  return m_Children.back().get();
}

// An index out of range is ignored without any error.
void TBelBinaryTag::DeleteChild(qsizetype index) {
  if (index >= 0 && index < ChildCount())
    m_Children.erase(m_Children.begin() + index);
}

// Returns the first child with that name. Only direct children are searched.
TBelBinaryTag *TBelBinaryTag::FindChild(const QString &name) const {
  const QByteArray raw = TAnsiText::FromUnicode(name);
  for (const auto &child : m_Children)
    if (child->m_Name == raw)
      return child.get();
  return nullptr;
}

// The recursive search lists matches depth-first: each child comes before its own descendants, and
// this tag itself is never included.
TBelBinaryTagList TBelBinaryTag::FindAll(const QString &name, bool recursive) const {
  const QByteArray raw = TAnsiText::FromUnicode(name);
  TBelBinaryTagList found;
  if (recursive) {
    CollectAll(raw, found);
  } else {
    for (const auto &child : m_Children)
      if (child->m_Name == raw)
        found.Add(child.get());
  }
  return found;
}

void TBelBinaryTag::CollectAll(const QByteArray &name, TBelBinaryTagList &found) const {
  for (const auto &child : m_Children) {
    if (child->m_Name == name)
      found.Add(child.get());
    child->CollectAll(name, found);
  }
}

TBelBinaryBoolean *TBelBinaryTag::AddBoolean(const QString &name, bool value) {
  auto *attribute = m_Attributes.Add<TBelBinaryBoolean>(name);
  attribute->SetValue(value);
  return attribute;
}

TBelBinaryDateTime *TBelBinaryTag::AddDateTime(const QString &name, const QDateTime &value) {
  auto *attribute = m_Attributes.Add<TBelBinaryDateTime>(name);
  attribute->SetDateTime(value);
  return attribute;
}

TBelBinaryInt64 *TBelBinaryTag::AddInt64(const QString &name, std::int64_t value) {
  auto *attribute = m_Attributes.Add<TBelBinaryInt64>(name);
  attribute->SetValue(value);
  return attribute;
}

TBelBinaryWideString *TBelBinaryTag::AddWideString(const QString &name, const QString &value) {
  auto *attribute = m_Attributes.Add<TBelBinaryWideString>(name);
  attribute->SetValue(value);
  return attribute;
}

// Returns null when the attribute is missing, empty, or of another class, so a getter then falls
// through to its default.
template <class T> static const T *ValueOf(const TBelBinaryAttribute *attribute) {
  return (attribute && !attribute->IsEmpty()) ? dynamic_cast<const T *>(attribute) : nullptr;
}

// Each integer class is tried in turn, and the value is widened to int64. A Longword of 4000000000
// fits, while a Comp attribute is not among these classes and yields defaultValue.
std::int64_t TBelBinaryTag::GetInteger(const QString &name, std::int64_t defaultValue) const {
  const TBelBinaryAttribute *attribute = FindAttribute(name);
  if (const auto *a = ValueOf<TBelBinaryLongint>(attribute)) return a->Value();
  if (const auto *a = ValueOf<TBelBinarySmallint>(attribute)) return a->Value();
  if (const auto *a = ValueOf<TBelBinaryWord>(attribute)) return a->Value();
  if (const auto *a = ValueOf<TBelBinaryByte>(attribute)) return a->Value();
  if (const auto *a = ValueOf<TBelBinaryShortint>(attribute)) return a->Value();
  if (const auto *a = ValueOf<TBelBinaryInt64>(attribute)) return a->Value();
  if (const auto *a = ValueOf<TBelBinaryLongword>(attribute)) return a->Value();
  return defaultValue;
}

QString TBelBinaryTag::GetString(const QString &name, const QString &defaultValue) const {
  // A wide text is handed over as it is: narrowing it to 8 bits would lose
  // every character outside the 8-bit set.
  const TBelBinaryAttribute *attribute = FindAttribute(name);
  if (const auto *a = ValueOf<TBelBinaryAnsiString>(attribute)) return a->Text();
  if (const auto *a = ValueOf<TBelBinaryWideString>(attribute)) return a->Value();
  if (const auto *a = ValueOf<TBelBinaryShortString>(attribute)) return a->Text();
  return defaultValue;
}

bool TBelBinaryTag::GetBoolean(const QString &name, bool defaultValue) const {
  if (const auto *a = ValueOf<TBelBinaryBoolean>(FindAttribute(name)))
    return a->Value();
  return defaultValue;
}

QDateTime TBelBinaryTag::GetDateTime(const QString &name, const QDateTime &defaultValue) const {
  // A stored date that gives no valid QDateTime is treated like a missing one.
  if (const auto *a = ValueOf<TBelBinaryDateTime>(FindAttribute(name))) {
    const QDateTime value = a->DateTime();
    if (value.isValid())
      return value;
  }
  return defaultValue;
}

QString TBelBinaryTag::GetText(const TBelBinaryAttribute *attribute) {
  return attribute ? attribute->AsText() : QString();
}

void TBelBinaryTag::Clear() {
  m_Attributes.Clear();
  m_Children.clear();
}

bool TBelBinaryTag::Read(TBelBinaryReader &reader, const TBelBinaryTypeRegistry &registry, int depth) {
  // Only the tag's own content; a stream's header texts were just read.
  TBelBinaryTag::Clear();
  // The depth check runs after the clear, so a tree nested too deeply reads as damage with this
  // tag left empty.
  if (depth > MaxDepth)
    return false;
  if (!reader.ReadShortString(m_Name) || !m_Attributes.Read(reader, registry))
    return false;
  std::uint32_t count = 0;
  if (!reader.ReadU32(count))
    return false;
  // Each child needs at least MinTagSize bytes, so with 90 bytes left a count above 10 cannot be
  // real and is refused before any child is created.
  if (count > std::uint64_t(reader.Remaining()) / MinTagSize)
    return false;
  for (std::uint32_t i = 0; i < count; ++i) {
    // The child is kept before its read, so after damage the part read so far stays in the tree.
    m_Children.push_back(std::make_unique<TBelBinaryTag>());
    if (!m_Children.back()->Read(reader, registry, depth + 1))
      return false;
  }
  return true;
}

void TBelBinaryTag::Write(TBelBinaryWriter &writer, const TBelBinaryTypeRegistry &registry, int depth) const {
  // This uses the same limit as Read, so any tree that saves without an error can also be read
  // back.
  if (depth > MaxDepth)
    throw EBelBinaryError(
        QCoreApplication::translate("TBelBinaryStreamData", "The tags are nested deeper than %1 levels.")
            .arg(MaxDepth));
  writer.WriteShortString(m_Name);
  m_Attributes.Write(writer, registry);
  writer.WriteU32(std::uint32_t(m_Children.size()));
  for (const auto &child : m_Children)
    child->Write(writer, registry, depth + 1);
}
