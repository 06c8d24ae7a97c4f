#pragma once
// A node of the tag tree: a name, an owned list of attributes and an owned,
// ordered list of child tags. Callers build a fresh tree for every save and
// walk the loaded one for every load; the typed getters give the caller's
// default for anything missing, empty or of another type, so a file from an
// older or newer program loads without special cases.

#include "BelBinaryAttributes.h"
#include "BelBinaryBoolean.h"
#include "BelBinaryDateTime.h"
#include "BelBinaryInteger.h"
#include "BelBinaryString.h"

#include <QList>
#include <memory>
#include <vector>

class TBelBinaryTag;

// Tags found by FindAll, in document order; it does not own them.
class TBelBinaryTagList {
public:
  qsizetype Count() const { return m_Tags.size(); }
  TBelBinaryTag *Items(qsizetype index) const { return m_Tags.at(index); }
  TBelBinaryTag *operator[](qsizetype index) const { return m_Tags.at(index); }
  void Add(TBelBinaryTag *tag) { m_Tags.append(tag); }

  QList<TBelBinaryTag *>::const_iterator begin() const { return m_Tags.cbegin(); }
  QList<TBelBinaryTag *>::const_iterator end() const { return m_Tags.cend(); }

private:
  QList<TBelBinaryTag *> m_Tags;
};

class TBelBinaryTag {
public:
  // Deeper nesting is damage to the reader and refused by the writer, so a
  // crafted file cannot exhaust the stack. The files of this program nest
  // four levels deep.
  static constexpr int MaxDepth = 256;

  explicit TBelBinaryTag(const QString &name = QString());
  TBelBinaryTag(const TBelBinaryTag &) = delete;
  TBelBinaryTag &operator=(const TBelBinaryTag &) = delete;
  virtual ~TBelBinaryTag();

  QString Name() const;
  void SetName(const QString &name);
  const QByteArray &RawName() const { return m_Name; }

  TBelBinaryAttributes &Attributes() { return m_Attributes; }
  const TBelBinaryAttributes &Attributes() const { return m_Attributes; }

  qsizetype ChildCount() const { return qsizetype(m_Children.size()); }
  TBelBinaryTag *Child(qsizetype index) const { return m_Children.at(std::size_t(index)).get(); }
  // Appends a new, empty child tag.
  TBelBinaryTag *AddChild(const QString &name);
  void DeleteChild(qsizetype index);

  // The first direct child with exactly this name (byte by byte), or null.
  TBelBinaryTag *FindChild(const QString &name) const;
  // Not recursive: the matching direct children. Recursive: every matching
  // descendant, a tag before its own descendants; the search also goes
  // below tags that do not match.
  TBelBinaryTagList FindAll(const QString &name, bool recursive) const;

  // Each appends a new attribute of the type, names it and sets the value.
  TBelBinaryBoolean *AddBoolean(const QString &name, bool value);
  TBelBinaryDateTime *AddDateTime(const QString &name, const QDateTime &value);
  TBelBinaryInt64 *AddInt64(const QString &name, std::int64_t value);
  TBelBinaryWideString *AddWideString(const QString &name, const QString &value);

  TBelBinaryAttribute *FindAttribute(const QString &name) const { return m_Attributes.Find(name); }
  // Any of the seven integer types, sign- or zero-extended.
  std::int64_t GetInteger(const QString &name, std::int64_t defaultValue) const;
  // AnsiString, WideString or ShortString.
  QString GetString(const QString &name, const QString &defaultValue) const;
  bool GetBoolean(const QString &name, bool defaultValue) const;
  // A DateTime attribute holding a valid date.
  QDateTime GetDateTime(const QString &name, const QDateTime &defaultValue) const;
  // The text form; empty for a missing or empty attribute.
  static QString GetText(const TBelBinaryAttribute *attribute);

  // Removes attributes and children.
  virtual void Clear();

  // Name, attributes and children, recursively. Reading replaces the
  // current content; false when the bytes are damaged or nest deeper than
  // MaxDepth (what was read so far stays).
  bool Read(TBelBinaryReader &reader, const TBelBinaryTypeRegistry &registry, int depth = 0);
  // Raises EBelBinaryError for unregistered derived attribute types and for
  // trees nested deeper than MaxDepth.
  void Write(TBelBinaryWriter &writer, const TBelBinaryTypeRegistry &registry, int depth = 0) const;

private:
  void CollectAll(const QByteArray &name, TBelBinaryTagList &found) const;

  QByteArray m_Name;
  TBelBinaryAttributes m_Attributes;
  std::vector<std::unique_ptr<TBelBinaryTag>> m_Children;
};
