#pragma once
// One named, typed value of a tag. The twenty value types of the format are
// the subclasses; a type code names the first of them a class derives from,
// and that class decides how the value is laid out in the file.

#include <QByteArray>
#include <QString>
#include <cstdint>

class TBelBinaryAttributes;
class TBelBinaryReader;
class TBelBinaryWriter;

enum TBelBinaryTypeCode : std::uint8_t {
  btDerived = 0, // in a record: a registered derived type follows
  btBlob = 1,
  btBoolean,
  btCurrency,
  btDateTime,
  btReal48,
  btSingle,
  btDouble,
  btExtended,
  btComp,
  btByte,
  btShortint,
  btChar,
  btWord,
  btSmallint,
  btLongword,
  btLongint,
  btInt64,
  btAnsiString,
  btWideString,
  btShortString,
};

constexpr int BelBinaryTypeCount = btShortString;

class TBelBinaryAttribute {
public:
  TBelBinaryAttribute() = default;
  TBelBinaryAttribute(const TBelBinaryAttribute &) = delete;
  TBelBinaryAttribute &operator=(const TBelBinaryAttribute &) = delete;
  virtual ~TBelBinaryAttribute();

  QString Name() const;
  // The 8-bit name as it is stored and compared.
  const QByteArray &RawName() const { return m_Name; }
  // Takes the name unless it is empty, contains a '.' or is already used by
  // another attribute of the same list; then the current name stays and the
  // answer is false.
  bool SetName(const QString &name);
  bool SetRawName(const QByteArray &name);

  // A new attribute holds no value; every assignment of a value clears this.
  bool IsEmpty() const { return m_Empty; }
  // Drops the value.
  void Clear();

  // The list the attribute belongs to, or null.
  TBelBinaryAttributes *Owner() const { return m_Owner; }

  virtual TBelBinaryTypeCode TypeCode() const = 0;
  // Derived types override this with their own name; it is what a file
  // records for them and what the type registry knows them by.
  virtual QString ClassName() const = 0;

  // Copies value and empty state (not the name) from an attribute with the
  // same value type; false, and nothing changed, for any other type.
  virtual bool Assign(const TBelBinaryAttribute &source) = 0;
  // The value bytes as the file holds them; not called for an empty attribute.
  virtual void WriteValue(TBelBinaryWriter &writer) const = 0;
  // Reads the value bytes; false when they are missing or impossible.
  bool ReadValue(TBelBinaryReader &reader);
  // False, and nothing changed, when the text does not parse.
  virtual bool SetAsText(const QString &text) = 0;
  // The type's text form; empty for an empty attribute.
  QString AsText() const;

protected:
  virtual bool DoReadValue(TBelBinaryReader &reader) = 0;
  virtual QString ValueText() const = 0;
  virtual void ResetValue() = 0;
  void MarkAssigned() { m_Empty = false; }
  void SetEmptyFlag(bool empty) { m_Empty = empty; }

private:
  friend class TBelBinaryAttributes;

  QByteArray m_Name;
  bool m_Empty = true;
  TBelBinaryAttributes *m_Owner = nullptr;
};

// Storage, type code and Assign for the types whose value is one plain C++
// value; the concrete classes add the file layout and the text form.
template <typename TValue, TBelBinaryTypeCode Code>
class TBelBinaryValueAttribute : public TBelBinaryAttribute {
public:
  using ValueType = TValue;

  TValue Value() const { return m_Value; }
  void SetValue(const TValue &value) {
    m_Value = value;
    MarkAssigned();
  }

  TBelBinaryTypeCode TypeCode() const override { return Code; }

  bool Assign(const TBelBinaryAttribute &source) override {
    const auto *same = dynamic_cast<const TBelBinaryValueAttribute *>(&source);
    if (!same)
      return false;
    m_Value = same->m_Value;
    SetEmptyFlag(same->IsEmpty());
    return true;
  }

protected:
  void ResetValue() override { m_Value = TValue{}; }

  TValue m_Value{};
};
