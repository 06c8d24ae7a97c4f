#include "Extended80.h"

#include <bit>
#include <cmath>
#include <cstring>

static constexpr int ExtendedBias = 16383;
static constexpr std::uint16_t ExtendedMaxExponent = 0x7FFF;
static constexpr std::uint64_t IntegerBit = 0x8000000000000000ULL;

// A decoded value: Significand has its top bit set and the value is
// Significand * 2^(Exponent - 63), i.e. 1.fff * 2^Exponent.
enum TExtendedClass { ecZero, ecFinite, ecInfinite, ecNaN };

struct TExtendedParts {
  TExtendedClass Class = ecZero;
  bool Negative = false;
  std::uint64_t Significand = 0;
  int Exponent = 0;
};

static TExtendedParts Decode(const TExtended80 &x) {
  TExtendedParts parts;
  parts.Negative = x.IsNegative();
  const int exponent = x.SignExponent & ExtendedMaxExponent;
  const std::uint64_t m = x.Mantissa;
  if (exponent == ExtendedMaxExponent) {
    // Without the integer bit these are pseudo-infinities and pseudo-NaNs,
    // which the x87 treats as invalid operands and turns into NaN.
    parts.Class = (m == IntegerBit) ? ecInfinite : ecNaN;
    parts.Significand = m;
    return parts;
  }
  if (exponent == 0) {
    if (m == 0)
      return parts;
    // Denormals and pseudo-denormals alike carry the exponent of the
    // smallest normal.
    const int shift = std::countl_zero(m);
    parts.Class = ecFinite;
    parts.Significand = m << shift;
    parts.Exponent = 1 - ExtendedBias - shift;
    return parts;
  }
  if ((m & IntegerBit) == 0) {
    parts.Class = ecNaN; // unnormal
    return parts;
  }
  parts.Class = ecFinite;
  parts.Significand = m;
  parts.Exponent = exponent - ExtendedBias;
  return parts;
}

// significand >> shift, rounded to nearest with ties to even. shift >= 1.
static std::uint64_t ShiftRightRounded(std::uint64_t significand, int shift) {
  if (shift > 64)
    return 0; // below half of the last place
  if (shift == 64) {
    // The last place is 2^64, half of it 2^63; the significand is normalised,
    // so it is at least half.
    return significand > IntegerBit ? 1 : 0;
  }
  const std::uint64_t kept = significand >> shift;
  const std::uint64_t rest = significand & ((std::uint64_t(1) << shift) - 1);
  const std::uint64_t half = std::uint64_t(1) << (shift - 1);
  if (rest > half || (rest == half && (kept & 1)))
    return kept + 1;
  return kept;
}

// A binary format with `Precision` significand bits (hidden bit included)
// and leading exponents MinExponent..MaxExponent.
struct TBinaryFormat {
  int Precision;
  int MinExponent;
  int MaxExponent;
  bool Subnormals;
};

enum TRoundedClass { rcZero, rcFinite, rcOverflow };

// The value as Significand * 2^LastPlace with Significand < 2^Precision.
struct TRounded {
  TRoundedClass Class = rcZero;
  std::uint64_t Significand = 0;
  int LastPlace = 0;
};

static TRounded RoundTo(const TExtendedParts &parts, const TBinaryFormat &format) {
  TRounded rounded;
  int lastPlace = parts.Exponent - (format.Precision - 1);
  if (format.Subnormals && parts.Exponent < format.MinExponent)
    lastPlace = format.MinExponent - (format.Precision - 1);
  // Exponents of the 80-bit form stay far inside int, so this cannot overflow.
  const int shift = lastPlace - (parts.Exponent - 63);
  std::uint64_t significand = ShiftRightRounded(parts.Significand, shift);
  if (significand >> format.Precision) { // rounded up to the next power of two
    significand >>= 1;
    ++lastPlace;
  }
  if (significand == 0)
    return rounded;
  const int leading = 63 - std::countl_zero(significand) + lastPlace;
  if (leading > format.MaxExponent) {
    rounded.Class = rcOverflow;
    return rounded;
  }
  if (leading < format.MinExponent && !format.Subnormals)
    return rounded; // flushed to zero
  rounded.Class = rcFinite;
  rounded.Significand = significand;
  rounded.LastPlace = lastPlace;
  return rounded;
}

// Packs into an IEEE interchange format with `FractionBits` stored bits.
template <typename TBits, int FractionBits, int ExponentBits>
static TBits PackIeee(const TExtendedParts &parts) {
  constexpr int bias = (1 << (ExponentBits - 1)) - 1;
  constexpr TBits fractionMask = (TBits(1) << FractionBits) - 1;
  constexpr TBits exponentAll = (TBits(1) << ExponentBits) - 1;
  constexpr TBits quietBit = TBits(1) << (FractionBits - 1);
  const TBits sign = TBits(parts.Negative ? 1 : 0) << (FractionBits + ExponentBits);
  switch (parts.Class) {
  case ecZero:
    return sign;
  case ecInfinite:
    return sign | (exponentAll << FractionBits);
  case ecNaN: {
    // Keep what fits of the payload; storing a NaN always quietens it.
    const TBits payload = TBits((parts.Significand & ~IntegerBit) >> (63 - FractionBits));
    return sign | (exponentAll << FractionBits) | quietBit | (payload & fractionMask);
  }
  case ecFinite:
    break;
  }
  const TBinaryFormat format{FractionBits + 1, 1 - bias, bias, true};
  const TRounded rounded = RoundTo(parts, format);
  if (rounded.Class == rcZero)
    return sign;
  if (rounded.Class == rcOverflow)
    return sign | (exponentAll << FractionBits);
  if ((rounded.Significand >> FractionBits) == 0) // subnormal
    return sign | TBits(rounded.Significand);
  const int biased = rounded.LastPlace + FractionBits + bias;
  return sign | (TBits(biased) << FractionBits) | (TBits(rounded.Significand) & fractionMask);
}

TExtended80 TExtended80::FromDouble(double value) {
  std::uint64_t bits = 0;
  std::memcpy(&bits, &value, sizeof bits);
  const std::uint16_t sign = (bits >> 63) ? 0x8000 : 0;
  const int exponent = int((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t(1) << 52) - 1);
  if (exponent == 0x7FF)
    return {IntegerBit | (fraction << 11), std::uint16_t(sign | ExtendedMaxExponent)};
  if (exponent == 0) {
    if (fraction == 0)
      return {0, sign};
    // Subnormal doubles are normal numbers in the wider exponent range.
    const int shift = std::countl_zero(fraction);
    const int leading = -1074 + (63 - shift);
    return {fraction << shift, std::uint16_t(sign | (leading + ExtendedBias))};
  }
  return {IntegerBit | (fraction << 11), std::uint16_t(sign | (exponent - 1023 + ExtendedBias))};
}

TExtended80 TExtended80::FromInt64(std::int64_t value) {
  if (value == 0)
    return {};
  const std::uint16_t sign = value < 0 ? 0x8000 : 0;
  // Negating in unsigned arithmetic also covers the most negative value.
  const std::uint64_t magnitude = value < 0 ? ~std::uint64_t(value) + 1 : std::uint64_t(value);
  const int shift = std::countl_zero(magnitude);
  return {magnitude << shift, std::uint16_t(sign | (63 - shift + ExtendedBias))};
}

TExtended80 TExtended80::FromBytes(const TBytes &bytes) {
  TExtended80 x;
  for (int i = 0; i < 8; ++i)
    x.Mantissa |= std::uint64_t(bytes[std::size_t(i)]) << (8 * i);
  x.SignExponent = std::uint16_t(bytes[8] | (bytes[9] << 8));
  return x;
}

TExtended80::TBytes TExtended80::ToBytes() const {
  TBytes bytes{};
  for (int i = 0; i < 8; ++i)
    bytes[std::size_t(i)] = std::uint8_t(Mantissa >> (8 * i));
  bytes[8] = std::uint8_t(SignExponent);
  bytes[9] = std::uint8_t(SignExponent >> 8);
  return bytes;
}

double TExtended80::ToDouble() const {
  const std::uint64_t bits = PackIeee<std::uint64_t, 52, 11>(Decode(*this));
  double value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

float TExtended80::ToSingle() const {
  const std::uint32_t bits = PackIeee<std::uint32_t, 23, 8>(Decode(*this));
  float value = 0;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

bool TExtended80::ToReal48(double &value) const {
  const TExtendedParts parts = Decode(*this);
  if (parts.Class == ecZero) {
    value = parts.Negative ? -0.0 : 0.0;
    return true;
  }
  if (parts.Class != ecFinite)
    return false;
  const TRounded rounded = RoundTo(parts, TBinaryFormat{40, -128, 126, false});
  if (rounded.Class == rcOverflow)
    return false;
  if (rounded.Class == rcZero) {
    value = parts.Negative ? -0.0 : 0.0;
    return true;
  }
  // 40 significant bits and exponents near +-128 are exact in a double.
  const double magnitude = std::ldexp(double(rounded.Significand), rounded.LastPlace);
  value = parts.Negative ? -magnitude : magnitude;
  return true;
}

bool TExtended80::ToComp(std::int64_t &value) const {
  const TExtendedParts parts = Decode(*this);
  if (parts.Class == ecZero) {
    value = 0;
    return true;
  }
  if (parts.Class != ecFinite || parts.Exponent > 63)
    return false;
  std::uint64_t magnitude = 0;
  if (parts.Exponent == 63)
    magnitude = parts.Significand; // already an integer, at least 2^63
  else
    magnitude = ShiftRightRounded(parts.Significand, 63 - parts.Exponent);
  if (parts.Negative) {
    if (magnitude > IntegerBit)
      return false;
    value = std::int64_t(~magnitude + 1);
    return true;
  }
  if (magnitude >= IntegerBit)
    return false;
  value = std::int64_t(magnitude);
  return true;
}
