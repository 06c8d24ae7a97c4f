#pragma once
// The 80-bit extended float that carries every floating-point value of a tag
// stream: a 64-bit significand with an explicit integer bit and a 16-bit word
// of sign and 15-bit exponent (bias 16383). The conversions are done on the
// bits, so the result is the same on every compiler and processor, and a
// double survives the trip through the 80-bit form exactly (subnormals,
// infinities, signed zero and NaN payloads included).

#include <array>
#include <cstdint>

class TExtended80 {
public:
  static constexpr int ByteSize = 10;
  using TBytes = std::array<std::uint8_t, ByteSize>;

  TExtended80() = default;
  TExtended80(std::uint64_t mantissa, std::uint16_t signExponent)
      : Mantissa(mantissa), SignExponent(signExponent) {}

  // Exact for every double and every 64-bit integer.
  static TExtended80 FromDouble(double value);
  static TExtended80 FromInt64(std::int64_t value);

  static TExtended80 FromBytes(const TBytes &bytes);
  TBytes ToBytes() const;

  // IEEE conversion, rounding to nearest with ties to even: values beyond the
  // target's range become infinities, tiny ones subnormals or zero. Encodings
  // the x87 refuses (unnormals, pseudo-infinities, pseudo-NaNs) give a NaN,
  // as the x87 does.
  double ToDouble() const;
  float ToSingle() const;
  // The 6-byte legacy real (40-bit significand, leading exponent -128..126,
  // no subnormals): false for NaN, infinities and magnitudes too large for
  // it; tiny values become zero.
  bool ToReal48(double &value) const;
  // Rounded to the nearest integer (ties to even); false for NaN,
  // infinities and values outside the signed 64-bit range.
  bool ToComp(std::int64_t &value) const;

  bool IsNegative() const { return (SignExponent & 0x8000) != 0; }

  bool operator==(const TExtended80 &other) const = default;

  std::uint64_t Mantissa = 0;
  std::uint16_t SignExponent = 0;
};
