/*
 * Keeps the attributes in two views that must stay in step: m_Items owns them in file order, and
 * m_ByName maps each stored name to its attribute. Add, Rename (reached only through an
 * attribute's SetRawName), Delete and Clear update both. Forget lowers m_FreeNumberHint whenever a
 * generated name frees up, so FreeGeneratedName can start its scan there. Read clears the list,
 * checks the count against the bytes left and builds each record through the type registry; Write
 * emits the same layout.
 */
#include "BelBinaryAttributes.h"
#include "AnsiText.h"
#include "BelBinaryError.h"
#include "BelBinaryReader.h"
#include "BelBinaryTypeRegistry.h"
#include "BelBinaryWriter.h"

#include <QCoreApplication>

// Smallest possible record: type code, empty name, empty flag.
static constexpr std::uint64_t MinRecordSize = 3;

// Number 1 is the bare "_"; every other number is appended in decimal, so 2 gives "_2".
static QByteArray GeneratedName(int number) {
  return number == 1 ? QByteArray("_") : "_" + QByteArray::number(number);
}

// The number of a generated name, or 0 for any other name.
static int GeneratedNumber(const QByteArray &name) {
  if (name == "_")
    return 1;
  // Refuses leading zeros such as "_02", so each number has one spelling; "_1" also yields 0
  // below, since 1 is spelled "_".
  if (name.size() < 2 || name.at(0) != '_' || name.at(1) == '0')
    return 0;
  bool ok = false;
  const int number = name.mid(1).toInt(&ok);
  return ok && number >= 2 ? number : 0;
}

TBelBinaryAttributes::~TBelBinaryAttributes() = default;

// Scans upward from the hint: with "_" and "_2" taken and the hint at 1, it tests "_" and "_2",
// then returns "_3" and sets the hint to 4.
QByteArray TBelBinaryAttributes::FreeGeneratedName() {
  int number = m_FreeNumberHint;
  while (m_ByName.contains(GeneratedName(number)))
    ++number;
  m_FreeNumberHint = number + 1;
  return GeneratedName(number);
}

// Freeing "_2" while the hint is 5 lowers the hint to 2, so the next generated name fills that
// gap.
void TBelBinaryAttributes::Forget(const QByteArray &name) {
  m_ByName.remove(name);
  const int number = GeneratedNumber(name);
  if (number > 0 && number < m_FreeNumberHint)
    m_FreeNumberHint = number;
}

TBelBinaryAttribute *TBelBinaryAttributes::Add(std::unique_ptr<TBelBinaryAttribute> attribute) {
  QByteArray name = attribute->m_Name;
  // The same rules as SetRawName, so an empty, dotted or repeated name from a file never enters
  // the map.
  if (name.isEmpty() || name.contains('.') || m_ByName.contains(name))
    name = FreeGeneratedName();
  attribute->m_Name = name;
  attribute->m_Owner = this;
  m_ByName.insert(name, attribute.get());
  m_Items.push_back(std::move(attribute));
  return m_Items.back().get();
}

// SetRawName has already refused empty and dotted names and answered an unchanged name before this
// is called.
bool TBelBinaryAttributes::Rename(TBelBinaryAttribute &attribute, const QByteArray &name) {
  if (m_ByName.contains(name))
    return false;
  Forget(attribute.m_Name);
  attribute.m_Name = name;
  m_ByName.insert(name, &attribute);
  return true;
}

// Characters without an 8-bit form become '?' before the lookup, so such a name can match a stored
// name that holds '?' in that place.
TBelBinaryAttribute *TBelBinaryAttributes::Find(const QString &name) const {
  return FindRaw(TAnsiText::FromUnicode(name));
}

TBelBinaryAttribute *TBelBinaryAttributes::FindRaw(const QByteArray &name) const {
  return m_ByName.value(name, nullptr);
}

// An index out of range is ignored.
void TBelBinaryAttributes::Delete(qsizetype index) {
  if (index < 0 || index >= Count())
    return;
  const auto it = m_Items.begin() + index;
  Forget((*it)->m_Name);
  m_Items.erase(it);
}

// With no names left, generated names start again at "_".
void TBelBinaryAttributes::Clear() {
  m_Items.clear();
  m_ByName.clear();
  m_FreeNumberHint = 1;
}

bool TBelBinaryAttributes::Read(TBelBinaryReader &reader, const TBelBinaryTypeRegistry &registry) {
  Clear();
  std::uint32_t count = 0;
  if (!reader.ReadU32(count))
    return false;
  // A count the remaining bytes cannot hold is damage, found before any
  // record is made for it.
  if (count > std::uint64_t(reader.Remaining()) / MinRecordSize)
    return false;
  // With 10 bytes left after the count, at most 3 records pass the check above; a failing record
  // stops the loop and leaves the records before it in the list.
  for (std::uint32_t i = 0; i < count; ++i)
    if (!ReadRecord(reader, registry))
      return false;
  return true;
}

bool TBelBinaryAttributes::ReadRecord(TBelBinaryReader &reader, const TBelBinaryTypeRegistry &registry) {
  std::uint8_t code = 0;
  if (!reader.ReadU8(code))
    return false;
  std::unique_ptr<TBelBinaryAttribute> attribute;
  if (code == btDerived) {
    std::uint8_t baseCode = 0;
    QByteArray className;
    if (!reader.ReadU8(baseCode) || !reader.ReadShortString(className))
      return false;
    // A null result from the registry fails below, just as an unknown standard code does.
    attribute = registry.CreateDerived(TAnsiText::ToUnicode(className), baseCode);
  } else {
    attribute = TBelBinaryTypeRegistry::CreateStandard(code);
  }
  if (!attribute)
    return false; // type code outside 1..20
  QByteArray name;
  std::uint8_t emptyFlag = 0;
  if (!reader.ReadShortString(name))
    return false;
  // Added before the name is set, so the list owns the attribute and a taken, empty or dotted name
  // leaves it with its generated name instead of failing the read.
  TBelBinaryAttribute *added = Add(std::move(attribute));
  added->SetRawName(name);
  if (!reader.ReadU8(emptyFlag))
    return false;
  // The flag is a boolean: any byte but 0 means no value follows.
  if (emptyFlag != 0)
    return true;
  // When the value read fails, the attribute stays in the list and stays empty.
  return added->ReadValue(reader);
}

// Each record is the type code (or 0, the base code and the 8-bit class name for a derived type),
// the name, an empty flag of 1 or 0, then the value when there is one.
void TBelBinaryAttributes::Write(TBelBinaryWriter &writer, const TBelBinaryTypeRegistry &registry) const {
  writer.WriteU32(std::uint32_t(m_Items.size()));
  for (const auto &attribute : m_Items) {
    const TBelBinaryTypeCode code = attribute->TypeCode();
    const QString className = attribute->ClassName();
    // A class whose name is the standard one for its code is written as that plain code.
    if (className == TBelBinaryTypeRegistry::StandardClassName(code)) {
      writer.WriteU8(code);
    } else {
      if (!registry.IsRegistered(className))
        throw EBelBinaryError(
            QCoreApplication::translate(
                "TBelBinaryAttribute",
                "Die Klasse \"%1\" muss mit TBelBinaryAttribute.RegisterBinaryDataType registriert werden.")
                .arg(className));
      writer.WriteU8(btDerived);
      writer.WriteU8(code);
      writer.WriteShortString(TAnsiText::FromUnicode(className));
    }
    writer.WriteShortString(attribute->m_Name);
    writer.WriteU8(attribute->IsEmpty() ? 1 : 0);
    if (!attribute->IsEmpty())
      attribute->WriteValue(writer);
  }
}
