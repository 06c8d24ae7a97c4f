#include "TagStreamBytes.h"
#include "tagstream/Extended80.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

// Bitwise comparison tells -0.0 from 0.0 and lets a NaN equal itself, which == does not.
static std::uint64_t BitsOf(double value) { return std::bit_cast<std::uint64_t>(value); }
static std::uint32_t BitsOf(float value) { return std::bit_cast<std::uint32_t>(value); }

// The hex text must give at least raw.size() bytes, since exactly that many are copied.
static TExtended80 FromHex(const char *hex) {
  const QByteArray bytes = Hex(hex);
  TExtended80::TBytes raw{};
  std::memcpy(raw.data(), bytes.constData(), raw.size());
  return TExtended80::FromBytes(raw);
}

// Uppercase, space-separated hex matches the notation of the tables below.
static QByteArray ToHex(const TExtended80 &x) {
  const TExtended80::TBytes raw = x.ToBytes();
  return QByteArray(reinterpret_cast<const char *>(raw.data()), int(raw.size())).toHex(' ').toUpper();
}

// Bytes: mantissa (integer bit explicit, little-endian), then sign and
// exponent with bias 16383 (0x3FFF).
struct TDoubleCase {
  const char *Name;
  double Value;
  const char *Bytes;
};

// 1.5 is 1.1b, so the mantissa is C0 00… with exponent 0x3FFF. A negative sign sets 0x80 in the
// last byte. Infinity uses exponent 0x7FFF with only the integer bit set.
static const TDoubleCase DoubleCases[] = {
  {"zero", 0.0, "00 00 00 00 00 00 00 00 00 00"},
  {"negative zero", -0.0, "00 00 00 00 00 00 00 00 00 80"},
  {"one", 1.0, "00 00 00 00 00 00 00 80 FF 3F"},
  {"minus one", -1.0, "00 00 00 00 00 00 00 80 FF BF"},
  {"one and a half", 1.5, "00 00 00 00 00 00 00 C0 FF 3F"},
  // 0x3FB999999999999A: exponent -4 -> 0x3FFB; 1 bit, then the 52 fraction
  // bits 999999999999A shifted up by 11.
  {"one tenth", 0.1, "00 D0 CC CC CC CC CC CC FB 3F"},
  // 0x7FE1CCF385EBC8A0: exponent 1023 -> 0x43FE.
  {"1e308", 1e308, "00 00 45 5E 2F 9C 67 8E FE 43"},
  // 2^-1074 is a normal number here: exponent 16383 - 1074 = 0x3BCD.
  {"smallest subnormal", std::numeric_limits<double>::denorm_min(), "00 00 00 00 00 00 00 80 CD 3B"},
  // 2^-1022 - 2^-1074: 52 ones below 2^-1023 -> 0x3C00.
  {"largest subnormal", 2.2250738585072009e-308, "00 F0 FF FF FF FF FF FF 00 3C"},
  {"smallest normal", std::numeric_limits<double>::min(), "00 00 00 00 00 00 00 80 01 3C"},
  {"largest double", std::numeric_limits<double>::max(), "00 F8 FF FF FF FF FF FF FE 43"},
  {"infinity", std::numeric_limits<double>::infinity(), "00 00 00 00 00 00 00 80 FF 7F"},
  {"minus infinity", -std::numeric_limits<double>::infinity(), "00 00 00 00 00 00 00 80 FF FF"},
  // The quiet NaN 0x7FF8000000000000: integer bit and quiet bit.
  {"NaN", std::numeric_limits<double>::quiet_NaN(), "00 00 00 00 00 00 00 C0 FF 7F"},
};

TEST(TagStreamExtended80, DoublesBecomeTheExpectedBytes) {
  for (const TDoubleCase &c : DoubleCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(ToHex(TExtended80::FromDouble(c.Value)), QByteArray(c.Bytes));
  }
}

TEST(TagStreamExtended80, BytesBecomeTheExpectedDoubles) {
  for (const TDoubleCase &c : DoubleCases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BitsOf(FromHex(c.Bytes).ToDouble()), BitsOf(c.Value));
  }
}

// The seed is fixed, so the 200000 patterns are the same on every run. A NaN is expected back with
// the quiet bit (bit 51) set, because a signalling NaN returns quiet.
TEST(TagStreamExtended80, EveryDoubleSurvivesTheRoundTrip) {
  // Random bit patterns cover all classes; a signalling NaN comes back quiet.
  std::mt19937_64 random(20240611);
  for (int i = 0; i < 200000; ++i) {
    const std::uint64_t bits = random();
    const double value = std::bit_cast<double>(bits);
    const std::uint64_t expected = std::isnan(value) ? (bits | 0x0008000000000000ULL) : bits;
    ASSERT_EQ(BitsOf(TExtended80::FromDouble(value).ToDouble()), expected) << std::hex << bits;
  }
}

TEST(TagStreamExtended80, ExtendedValuesRoundToNearestEvenDouble) {
  struct TCase {
    const char *Name;
    TExtended80 Value;
    double Expected;
  };
  const double tiny = std::numeric_limits<double>::denorm_min();
  // A double keeps 53 mantissa bits, so the low 11 of the 64 are rounded away, and 0x400 is
  // exactly half of one double place. 0x…0400 ties to the even 1.0, while 0x…0C00 lies midway
  // between an odd place and an even one and goes up. The overflow tie rounds to 2^1024 and
  // becomes infinity. Half of the smallest subnormal ties to zero, and values with exponent 0 lie
  // far below double range.
  const TCase cases[] = {
    // The last double place at 1 is mantissa bit 11 (0x800).
    {"half a place, even below", {0x8000000000000400, 0x3FFF}, 1.0},
    {"just over half a place", {0x8000000000000401, 0x3FFF}, 1.0 + std::ldexp(1.0, -52)},
    {"half a place, odd below", {0x8000000000000C00, 0x3FFF}, 1.0 + std::ldexp(1.0, -51)},
    {"carry into the exponent", {0xFFFFFFFFFFFFFC00, 0x3FFF}, 2.0},
    {"just under the overflow tie", {0xFFFFFFFFFFFFFBFF, 0x43FE}, std::numeric_limits<double>::max()},
    {"overflow tie", {0xFFFFFFFFFFFFFC00, 0x43FE}, HUGE_VAL},
    {"2^1024", {0x8000000000000000, 0x43FF}, HUGE_VAL},
    {"largest extended", {0xFFFFFFFFFFFFFFFF, 0x7FFE}, HUGE_VAL},
    {"negative overflow", {0x8000000000000000, 0xC3FF}, -HUGE_VAL},
    {"2^-1075 ties to zero", {0x8000000000000000, 0x3BCC}, 0.0},
    {"1.5 * 2^-1075 rounds up", {0xC000000000000000, 0x3BCC}, tiny},
    {"3 * 2^-1075 ties to even", {0xC000000000000000, 0x3BCD}, 2 * tiny},
    {"negative underflow", {0x8000000000000000, 0xBBCC}, -0.0},
    {"subnormal rounds up to normal", {0xFFFFFFFFFFFFFFFF, 0x3C00}, std::numeric_limits<double>::min()},
    {"extended denormal", {0x0000000000000001, 0x0000}, 0.0},
    {"pseudo-denormal", {0x8000000000000000, 0x0000}, 0.0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BitsOf(c.Value.ToDouble()), BitsOf(c.Expected));
  }
}

TEST(TagStreamExtended80, InvalidEncodingsGiveNaN) {
  // An unnormal, a pseudo-infinity and a pseudo-NaN have no valid value, so like a true NaN they
  // give NaN as double and float and are refused by Real48 and Comp.
  const TExtended80 cases[] = {
    {0x4000000000000000, 0x3FFF}, // unnormal: integer bit missing
    {0x0000000000000000, 0x7FFF}, // pseudo-infinity
    {0x4000000000000000, 0x7FFF}, // pseudo-NaN
    {0xC000000000000001, 0xFFFF}, // a real NaN, negative with payload
  };
  for (const TExtended80 &x : cases) {
    EXPECT_TRUE(std::isnan(x.ToDouble()));
    EXPECT_TRUE(std::isnan(x.ToSingle()));
    double real48 = 0;
    EXPECT_FALSE(x.ToReal48(real48));
    std::int64_t comp = 0;
    EXPECT_FALSE(x.ToComp(comp));
  }
}

TEST(TagStreamExtended80, SinglesRoundOnceFromTheFullPrecision) {
  struct TCase {
    const char *Name;
    TExtended80 Value;
    float Expected;
  };
  // The last case needs rounding straight from 64 bits. 1 + 2^-24 + 2^-60 is just over half a
  // float place above 1, so it rounds up to 1 + 2^-23.
  const TCase cases[] = {
    {"one tenth", TExtended80::FromDouble(double(0.1f)), 0.1f},
    {"largest float", TExtended80::FromDouble(double(std::numeric_limits<float>::max())),
     std::numeric_limits<float>::max()},
    {"smallest float", TExtended80::FromDouble(double(std::numeric_limits<float>::denorm_min())),
     std::numeric_limits<float>::denorm_min()},
    {"beyond the range", TExtended80::FromDouble(1e39), HUGE_VALF},
    {"below the range", TExtended80::FromDouble(1e-46), 0.0f},
    // 1 + 2^-24 + 2^-60: over half a float place. Rounding to a double first
    // would drop the 2^-60 and then tie down to 1.
    {"no double rounding", {0x8000008000000008, 0x3FFF}, 1.0f + std::ldexp(1.0f, -23)},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(BitsOf(c.Value.ToSingle()), BitsOf(c.Expected));
  }
}

TEST(TagStreamExtended80, Real48KeepsFortyBitsAndItsRange) {
  struct TCase {
    const char *Name;
    double Input;
    bool Representable;
    double Expected;
  };
  // Real48 keeps 40 significant bits. 1 + 2^-40 is half a place above 1 and ties down to the even
  // 1.0. 1 + 3·2^-40 lies midway between 1 + 2^-39 and 1 + 2^-38 and ties up to the even 1 +
  // 2^-38. The range tops out just below 2^127. Values below 2^-128 become zero but still count as
  // representable.
  const TCase cases[] = {
    {"exact", 1.5, true, 1.5},
    {"negative zero", -0.0, true, -0.0},
    {"tie to even", 1.0 + std::ldexp(1.0, -40), true, 1.0},
    {"tie to even upwards", 1.0 + 3 * std::ldexp(1.0, -40), true, 1.0 + std::ldexp(1.0, -38)},
    {"largest", std::ldexp(2.0 - std::ldexp(1.0, -39), 126), true, std::ldexp(2.0 - std::ldexp(1.0, -39), 126)},
    {"too large", std::ldexp(1.0, 127), false, 0},
    {"smallest", std::ldexp(1.0, -128), true, std::ldexp(1.0, -128)},
    {"below the smallest", std::ldexp(1.0, -129), true, 0.0},
    {"infinity", HUGE_VAL, false, 0},
    {"NaN", std::numeric_limits<double>::quiet_NaN(), false, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The output starts at a value no case expects, so a call that reports success without writing
    // fails the check.
    double value = -12345;
    ASSERT_EQ(TExtended80::FromDouble(c.Input).ToReal48(value), c.Representable);
    if (c.Representable) {
      EXPECT_EQ(BitsOf(value), BitsOf(c.Expected));
    }
  }
}

TEST(TagStreamExtended80, CompRoundsToNearestEvenInteger) {
  const std::int64_t int64Min = std::numeric_limits<std::int64_t>::min();
  const std::int64_t int64Max = std::numeric_limits<std::int64_t>::max();
  struct TCase {
    const char *Name;
    TExtended80 Value;
    bool Representable;
    std::int64_t Expected;
  };
  // Ties go to the even integer: 0.5 gives 0, 1.5 gives 2, 2.5 gives 2, -2.5 gives -2. The range
  // is that of int64, and a value that only leaves it through rounding is refused as well.
  const TCase cases[] = {
    {"0.5", TExtended80::FromDouble(0.5), true, 0},
    {"0.75", TExtended80::FromDouble(0.75), true, 1},
    {"1.5", TExtended80::FromDouble(1.5), true, 2},
    {"2.5", TExtended80::FromDouble(2.5), true, 2},
    {"-2.5", TExtended80::FromDouble(-2.5), true, -2},
    {"tiny", TExtended80::FromDouble(1e-300), true, 0},
    {"largest", TExtended80::FromInt64(int64Max), true, int64Max},
    {"most negative", TExtended80::FromInt64(int64Min), true, int64Min},
    {"2^63", TExtended80::FromDouble(std::ldexp(1.0, 63)), false, 0},
    // 2^63 - 0.5 lies exactly between the largest value and 2^63.
    {"rounds up out of range", {0xFFFFFFFFFFFFFFFF, 0x403D}, false, 0},
    {"-2^63 - 1", {0x8000000000000001, 0xC03E}, false, 0},
    {"infinity", TExtended80::FromDouble(HUGE_VAL), false, 0},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::int64_t value = 12345;
    ASSERT_EQ(c.Value.ToComp(value), c.Representable);
    if (c.Representable) {
      EXPECT_EQ(value, c.Expected);
    }
  }
}

TEST(TagStreamExtended80, IntegersAreExact) {
  struct TCase {
    std::int64_t Value;
    const char *Bytes;
  };
  const TCase cases[] = {
    {0, "00 00 00 00 00 00 00 00 00 00"},
    {7, "00 00 00 00 00 00 00 E0 01 40"},        // 1.11b * 2^2
    {-1, "00 00 00 00 00 00 00 80 FF BF"},
    {std::numeric_limits<std::int64_t>::max(), "FE FF FF FF FF FF FF FF 3D 40"}, // 63 ones * 2^0
    {std::numeric_limits<std::int64_t>::min(), "00 00 00 00 00 00 00 80 3E C0"}, // -2^63
  };
  // Every int64 converts exactly and comes back unchanged through ToComp, including both ends of
  // the range.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Value);
    EXPECT_EQ(ToHex(TExtended80::FromInt64(c.Value)), QByteArray(c.Bytes));
    std::int64_t back = 0;
    ASSERT_TRUE(FromHex(c.Bytes).ToComp(back));
    EXPECT_EQ(back, c.Value);
  }
}
