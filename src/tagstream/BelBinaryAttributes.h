#pragma once
// The ordered, owning list of a tag's attributes. Names are unique within one
// list: an attribute enters with a generated name ("_", "_2", "_3", ... the
// first free one) and keeps it when the name asked for is taken, so a
// duplicate never silently replaces or hides a value.

#include "BelBinaryAttribute.h"

#include <QHash>
#include <memory>
#include <vector>

class TBelBinaryTypeRegistry;

class TBelBinaryAttributes {
public:
  TBelBinaryAttributes() = default;
  TBelBinaryAttributes(const TBelBinaryAttributes &) = delete;
  TBelBinaryAttributes &operator=(const TBelBinaryAttributes &) = delete;
  ~TBelBinaryAttributes();

  // Takes ownership. The attribute keeps a name it already has when that
  // name is free; otherwise it gets the first free generated name.
  TBelBinaryAttribute *Add(std::unique_ptr<TBelBinaryAttribute> attribute);
  // Appends a new, empty attribute of type T and names it.
  template <class T> T *Add(const QString &name) {
    T *attribute = static_cast<T *>(Add(std::make_unique<T>()));
    attribute->SetName(name);
    return attribute;
  }

  qsizetype Count() const { return qsizetype(m_Items.size()); }
  TBelBinaryAttribute *At(qsizetype index) const { return m_Items.at(std::size_t(index)).get(); }
  // The attribute with exactly this name (byte by byte), or null.
  TBelBinaryAttribute *Find(const QString &name) const;
  TBelBinaryAttribute *FindRaw(const QByteArray &name) const;

  void Delete(qsizetype index);
  void Clear();

  // Count, then the records. Reading replaces the current content; false
  // when the bytes are damaged (what was read so far stays).
  bool Read(TBelBinaryReader &reader, const TBelBinaryTypeRegistry &registry);
  // Raises EBelBinaryError for an attribute of an unregistered derived type.
  void Write(TBelBinaryWriter &writer, const TBelBinaryTypeRegistry &registry) const;

private:
  friend class TBelBinaryAttribute;

  bool Rename(TBelBinaryAttribute &attribute, const QByteArray &name);
  QByteArray FreeGeneratedName();
  void Forget(const QByteArray &name);
  bool ReadRecord(TBelBinaryReader &reader, const TBelBinaryTypeRegistry &registry);

  std::vector<std::unique_ptr<TBelBinaryAttribute>> m_Items;
  QHash<QByteArray, TBelBinaryAttribute *> m_ByName;
  // No generated name below this number is free ("_" counts as 1), so a
  // file with many unnamed attributes is read in linear time.
  int m_FreeNumberHint = 1;
};
