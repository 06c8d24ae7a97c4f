/*
 * Defines, once for all seven widths, how an integer attribute is written and read byte by byte,
 * shown as decimal text, and parsed back with a range check. The explicit instantiations at the
 * end compile these members here for each width.
 */
#include "BelBinaryInteger.h"
#include "BelBinaryReader.h"
#include "BelBinaryWriter.h"

#include <limits>
#include <type_traits>

template <typename TValue, TBelBinaryTypeCode Code>
void TBelBinaryInteger<TValue, Code>::WriteValue(TBelBinaryWriter &writer) const {
  using TUnsigned = std::make_unsigned_t<TValue>;
  // The unsigned cast exposes the two's complement bits, and the low byte is written first. For
  // example, int16 -2 becomes 0xFFFE and is written as FE FF.
  const auto bits = TUnsigned(this->m_Value);
  for (std::size_t i = 0; i < sizeof(TValue); ++i)
    writer.WriteU8(std::uint8_t(std::uint64_t(bits) >> (8 * i)));
}

template <typename TValue, TBelBinaryTypeCode Code>
bool TBelBinaryInteger<TValue, Code>::DoReadValue(TBelBinaryReader &reader) {
  std::uint64_t bits = 0;
  for (std::size_t i = 0; i < sizeof(TValue); ++i) {
    std::uint8_t byte = 0;
    if (!reader.ReadU8(byte))
      return false;
    bits |= std::uint64_t(byte) << (8 * i);
  }
  // Two's complement narrowing is well defined since C++20.
  this->m_Value = TValue(std::make_unsigned_t<TValue>(bits));
  return true;
}

template <typename TValue, TBelBinaryTypeCode Code>
QString TBelBinaryInteger<TValue, Code>::ValueText() const {
  // Widening to qint64 or quint64 selects the matching QString::number overload, so 8-bit values
  // print as numbers.
  if constexpr (std::is_signed_v<TValue>)
    return QString::number(qint64(this->m_Value));
  else
    return QString::number(quint64(this->m_Value));
}

template <typename TValue, TBelBinaryTypeCode Code>
bool TBelBinaryInteger<TValue, Code>::SetAsText(const QString &text) {
  bool ok = false;
  if constexpr (std::is_signed_v<TValue>) {
    // Parsed as 64-bit and then range-checked. For a Shortint, "200" parses fine but exceeds 127,
    // so false is returned and nothing changes.
    const qint64 number = text.trimmed().toLongLong(&ok, 10);
    if (!ok || number < std::numeric_limits<TValue>::min() || number > std::numeric_limits<TValue>::max())
      return false;
    this->SetValue(TValue(number));
  } else {
    const QString trimmed = text.trimmed();
    // A leading minus is refused before the unsigned parse, so negative text never reaches
    // toULongLong.
    if (trimmed.startsWith(u'-'))
      return false;
    const quint64 number = trimmed.toULongLong(&ok, 10);
    if (!ok || number > std::numeric_limits<TValue>::max())
      return false;
    this->SetValue(TValue(number));
  }
  return true;
}

// These definitions must stay in this file; the header's extern declarations tell other files not
// to instantiate them.
template class TBelBinaryInteger<std::uint8_t, btByte>;
template class TBelBinaryInteger<std::int8_t, btShortint>;
template class TBelBinaryInteger<std::uint16_t, btWord>;
template class TBelBinaryInteger<std::int16_t, btSmallint>;
template class TBelBinaryInteger<std::uint32_t, btLongword>;
template class TBelBinaryInteger<std::int32_t, btLongint>;
template class TBelBinaryInteger<std::int64_t, btInt64>;
