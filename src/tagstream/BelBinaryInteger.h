/*
 * Binds each integer width to its type code through one template, and gives each width a thin
 * subclass that only adds its class name. Storage, the setter and the empty state come from
 * TBelBinaryValueAttribute. Writing, reading and text handling come from the template members
 * defined in the source file.
 */
#pragma once
// Types 10, 11 and 13..17: the integers, little-endian in their own width.
// The text form is the decimal number.

#include "BelBinaryAttribute.h"

// TValue must be one of the seven instantiated widths, because the member definitions exist only
// for those.
template <typename TValue, TBelBinaryTypeCode Code>
class TBelBinaryInteger : public TBelBinaryValueAttribute<TValue, Code> {
public:
  void WriteValue(TBelBinaryWriter &writer) const override;
  // A decimal number within the type's range.
  bool SetAsText(const QString &text) override;

protected:
  bool DoReadValue(TBelBinaryReader &reader) override;
  QString ValueText() const override;
};

// Each subclass differs only in ClassName, the name recorded for the attribute's class.
class TBelBinaryByte : public TBelBinaryInteger<std::uint8_t, btByte> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryByte"); }
};

class TBelBinaryShortint : public TBelBinaryInteger<std::int8_t, btShortint> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryShortint"); }
};

class TBelBinaryWord : public TBelBinaryInteger<std::uint16_t, btWord> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryWord"); }
};

class TBelBinarySmallint : public TBelBinaryInteger<std::int16_t, btSmallint> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinarySmallint"); }
};

class TBelBinaryLongword : public TBelBinaryInteger<std::uint32_t, btLongword> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryLongword"); }
};

class TBelBinaryLongint : public TBelBinaryInteger<std::int32_t, btLongint> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryLongint"); }
};

class TBelBinaryInt64 : public TBelBinaryInteger<std::int64_t, btInt64> {
public:
  QString ClassName() const override { return QStringLiteral("TBelBinaryInt64"); }
};

// These match the explicit instantiations in the source file. Adding a width needs a line in both
// places.
extern template class TBelBinaryInteger<std::uint8_t, btByte>;
extern template class TBelBinaryInteger<std::int8_t, btShortint>;
extern template class TBelBinaryInteger<std::uint16_t, btWord>;
extern template class TBelBinaryInteger<std::int16_t, btSmallint>;
extern template class TBelBinaryInteger<std::uint32_t, btLongword>;
extern template class TBelBinaryInteger<std::int32_t, btLongint>;
extern template class TBelBinaryInteger<std::int64_t, btInt64>;
