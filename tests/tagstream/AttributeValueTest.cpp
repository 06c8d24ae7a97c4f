/*
 * Pins down the stored value layout of every standard attribute type inside an attribute list. A
 * list with one record is written as a four-byte count, the type code, the name, an empty flag,
 * and the value bytes. Each case from ValueCases is written and compared with these bytes, read
 * back and recognised with its Holds check, rewritten byte for byte, and reported as damage when
 * cut one byte short. Other tests cover empty records that carry no value, flag bytes other than 0
 * and 1, stored values the native type cannot hold, and how SetValue, Clear, SetAsText and Assign
 * change the empty flag.
 */
#include "TagStreamBytes.h"
#include "tagstream/BelBinaryBlob.h"
#include "tagstream/BelBinaryBoolean.h"
#include "tagstream/BelBinaryChar.h"
#include "tagstream/BelBinaryCurrency.h"
#include "tagstream/BelBinaryDateTime.h"
#include "tagstream/BelBinaryFloat.h"
#include "tagstream/BelBinaryInteger.h"
#include "tagstream/BelBinaryReader.h"
#include "tagstream/BelBinaryString.h"
#include "tagstream/BelBinaryTypeRegistry.h"
#include "tagstream/BelBinaryWriter.h"
#include "tagstream/BelBinaryAttributes.h"

#include <gtest/gtest.h>

#include <functional>

// One attribute named "v" of each type: the value bytes the file must hold
// for it, and how to recognise the value after reading those bytes back.
struct TValueCase {
  const char *Name;
  // Taken from a default-constructed T, so the case always expects the code that the class itself
  // reports.
  TBelBinaryTypeCode Code;
  std::function<void(TBelBinaryAttributes &)> Add;
  // Value bytes only, as hex text; OneRecord adds the list count and the record header.
  const char *ValueBytes;
  // Checks both the dynamic class and the value of an attribute that was read back.
  std::function<bool(const TBelBinaryAttribute &)> Holds;
};

// Holds uses dynamic_cast, so an attribute read back into the wrong class fails even if its value
// would compare equal.
template <class T, class V> static TValueCase Case(const char *name, V value, const char *bytes) {
  return {name, T().TypeCode(), [value](TBelBinaryAttributes &list) { list.Add<T>("v")->SetValue(value); }, bytes,
          [value](const TBelBinaryAttribute &a) {
            const auto *typed = dynamic_cast<const T *>(&a);
            return typed && typed->Value() == value;
          }};
}

static std::vector<TValueCase> ValueCases() {
  // The lowest mantissa bit is set, which a double cannot hold, so this case uses SetRawValue and
  // RawValue to prove that Extended keeps all 64 mantissa bits.
  const TExtended80 beyondDouble(0x8000000000000001, 0x3FFF); // 1 + 2^-63
  // The floating types and Comp are stored as ten-byte extended values. Integers and Currency are
  // little-endian two's complement: Word 0xBEEF is EF BE, and Currency 12.3456 is the raw 123456 =
  // 0x01E240, written 40 E2 01 and five zeros. AnsiString and WideString carry a four-byte count,
  // of bytes or of UTF-16 units (U+20AC is AC 20). ShortString has a one-byte length, and Blob an
  // eight-byte count.
  return {
    Case<TBelBinaryBlob>("Blob", QByteArray("\x00\x1F\xFF", 3), "03 00 00 00 00 00 00 00  00 1F FF"),
    Case<TBelBinaryBoolean>("Boolean true", true, "01"),
    Case<TBelBinaryBoolean>("Boolean false", false, "00"),
    Case<TBelBinaryCurrency>("Currency 12.3456", std::int64_t(123456), "40 E2 01 00 00 00 00 00"),
    Case<TBelBinaryCurrency>("Currency -1", std::int64_t(-10000), "F0 D8 FF FF FF FF FF FF"),
    // 2024-06-11 18:00 is day 45454 and three quarters.
    Case<TBelBinaryDateTime>("DateTime", 45454.75, "00 00 00 00 D8 31 E6 40"),
    Case<TBelBinaryReal48>("Real48", 1.5, "00 00 00 00 00 00 00 C0 FF 3F"),
    // The single 0.1 is 0x3DCCCCCD: exponent -4, fraction 4CCCCD.
    Case<TBelBinarySingle>("Single", 0.1f, "00 00 00 00 00 CD CC CC FB 3F"),
    Case<TBelBinaryDouble>("Double", 1.5, "00 00 00 00 00 00 00 C0 FF 3F"),
    Case<TBelBinaryDouble>("Double -0", -0.0, "00 00 00 00 00 00 00 00 00 80"),
    {"Extended beyond double precision", btExtended,
     [beyondDouble](TBelBinaryAttributes &list) { list.Add<TBelBinaryExtended>("v")->SetRawValue(beyondDouble); },
     "01 00 00 00 00 00 00 80 FF 3F",
     [beyondDouble](const TBelBinaryAttribute &a) {
       const auto *typed = dynamic_cast<const TBelBinaryExtended *>(&a);
       return typed && typed->RawValue() == beyondDouble;
     }},
    Case<TBelBinaryComp>("Comp", std::int64_t(-7), "00 00 00 00 00 00 00 E0 01 C0"),
    Case<TBelBinaryByte>("Byte", std::uint8_t(200), "C8"),
    Case<TBelBinaryShortint>("Shortint", std::int8_t(-2), "FE"),
    Case<TBelBinaryChar>("Char", 'Z', "5A"),
    Case<TBelBinaryWord>("Word", std::uint16_t(0xBEEF), "EF BE"),
    Case<TBelBinarySmallint>("Smallint", std::int16_t(-2), "FE FF"),
    Case<TBelBinaryLongword>("Longword", std::uint32_t(0xDEADBEEF), "EF BE AD DE"),
    Case<TBelBinaryLongint>("Longint", std::int32_t(-2), "FE FF FF FF"),
    Case<TBelBinaryInt64>("Int64", std::int64_t(-2), "FE FF FF FF FF FF FF FF"),
    Case<TBelBinaryAnsiString>("AnsiString", QByteArray("Gr\xFC\xDF" "e"), "05 00 00 00  47 72 FC DF 65"),
    Case<TBelBinaryWideString>("WideString", QString::fromUtf8("a\u20AC"), "02 00 00 00  61 00 AC 20"),
    Case<TBelBinaryShortString>("ShortString", QByteArray("abc"), "03 61 62 63"),
  };
}

// Writes through a default-constructed registry, which the standard types need for nothing beyond
// their codes.
static QByteArray Written(const TBelBinaryAttributes &list) {
  TBelBinaryWriter writer;
  list.Write(writer, TBelBinaryTypeRegistry());
  return writer.Data();
}

// Attribute count 1, then type code, name "v", empty flag 0, value.
static QByteArray OneRecord(TBelBinaryTypeCode code, const char *valueBytes) {
  // char(code) adds the type code as a single byte before the name.
  return Hex("01000000") + char(code) + Short("v") + Hex("00") + Hex(valueBytes);
}

TEST(TagStreamAttributeValue, EveryTypeWritesItsValueLayout) {
  for (const TValueCase &c : ValueCases()) {
    SCOPED_TRACE(c.Name);
    TBelBinaryAttributes list;
    c.Add(list);
    // Comparing the toHex(' ') strings makes a failure message show readable, spaced hex.
    EXPECT_EQ(Written(list).toHex(' '), OneRecord(c.Code, c.ValueBytes).toHex(' '));
  }
}

TEST(TagStreamAttributeValue, EveryTypeReadsItsValueLayout) {
  for (const TValueCase &c : ValueCases()) {
    SCOPED_TRACE(c.Name);
    const QByteArray bytes = OneRecord(c.Code, c.ValueBytes);
    TBelBinaryReader reader(bytes);
    TBelBinaryAttributes list;
    ASSERT_TRUE(list.Read(reader, TBelBinaryTypeRegistry()));
    // The reader must take exactly the value bytes, no more and no fewer.
    EXPECT_EQ(reader.Remaining(), 0);
    ASSERT_EQ(list.Count(), 1);
    EXPECT_EQ(list.At(0)->Name(), QStringLiteral("v"));
    EXPECT_FALSE(list.At(0)->IsEmpty());
    EXPECT_TRUE(c.Holds(*list.At(0)));
    EXPECT_EQ(Written(list), bytes);
  }
}

TEST(TagStreamAttributeValue, EveryTypeCutShortIsDamage) {
  for (const TValueCase &c : ValueCases()) {
    SCOPED_TRACE(c.Name);
    const QByteArray bytes = OneRecord(c.Code, c.ValueBytes);
    // Every case has at least one value byte, so dropping the last byte always cuts into the
    // value, and the read must fail rather than yield a partial attribute.
    TBelBinaryReader reader(bytes.left(bytes.size() - 1));
    TBelBinaryAttributes list;
    EXPECT_FALSE(list.Read(reader, TBelBinaryTypeRegistry()));
  }
}

TEST(TagStreamAttributeValue, EmptyAttributesCarryNoValueBytes) {
  for (int code = btBlob; code <= btShortString; ++code) {
    SCOPED_TRACE(code);
    TBelBinaryAttributes list;
    TBelBinaryAttribute *attribute = list.Add(TBelBinaryTypeRegistry::CreateStandard(code));
    ASSERT_NE(attribute, nullptr);
    EXPECT_TRUE(attribute->IsEmpty());
    EXPECT_EQ(attribute->TypeCode(), code);
    // The class name must match the one the registry gives for the code, because derived-type
    // records are written by that name.
    EXPECT_EQ(attribute->ClassName(), TBelBinaryTypeRegistry::StandardClassName(code));
    attribute->SetName("e");
    // An empty record followed by a Byte record: the reader must not take
    // the Byte's bytes as a value of the empty one.
    list.Add<TBelBinaryByte>("b")->SetValue(9);
    // Count 2, then the empty record with flag 01 and nothing after it, then the Byte record: code
    // 0A, name b, flag 00, value 09.
    const QByteArray expected = Hex("02000000") + char(code) + Short("e") + Hex("01") + //
                                Hex("0A") + Short("b") + Hex("00 09");
    ASSERT_EQ(Written(list), expected);

    TBelBinaryReader reader(expected);
    TBelBinaryAttributes back;
    ASSERT_TRUE(back.Read(reader, TBelBinaryTypeRegistry()));
    ASSERT_EQ(back.Count(), 2);
    EXPECT_TRUE(back.At(0)->IsEmpty());
    EXPECT_EQ(back.At(0)->TypeCode(), code);
    EXPECT_EQ(back.At(1)->AsText(), QStringLiteral("9"));
  }
}

// Any nonzero empty flag reads as empty, and any nonzero boolean byte reads as true. Both are
// written back as 01, so this input does not survive byte for byte.
TEST(TagStreamAttributeValue, AnyNonZeroByteReadsAsEmptyOrTrue) {
  // Empty flag 2 on the first record; Boolean value 7 on the second.
  const QByteArray bytes = Hex("02000000") + Hex("10") + Short("a") + Hex("02") + //
                           Hex("02") + Short("b") + Hex("00 07");
  TBelBinaryReader reader(bytes);
  TBelBinaryAttributes list;
  ASSERT_TRUE(list.Read(reader, TBelBinaryTypeRegistry()));
  EXPECT_TRUE(list.At(0)->IsEmpty());
  const auto *flag = dynamic_cast<const TBelBinaryBoolean *>(list.At(1));
  ASSERT_NE(flag, nullptr);
  EXPECT_TRUE(flag->Value());
  EXPECT_EQ(Written(list), Hex("02000000") + Hex("10") + Short("a") + Hex("01") + Hex("02") + Short("b") + Hex("00 01"));
}

// Each record is well formed as bytes, but the value is infinite, NaN or out of range for Real48
// or a 64-bit Comp. Reading must fail instead of clamping the value.
TEST(TagStreamAttributeValue, ValuesTheNativeTypeCannotHoldAreDamage) {
  const char *cases[] = {
    "05 01 76 00  00 00 00 00 00 00 00 80 FF 7F", // Real48 infinity
    "05 01 76 00  00 00 00 00 00 00 00 80 7E 40", // Real48 2^127
    "09 01 76 00  00 00 00 00 00 00 00 80 3F 40", // Comp 2^64
    "09 01 76 00  00 00 00 00 00 00 00 C0 FF 7F", // Comp NaN
  };
  for (const char *record : cases) {
    SCOPED_TRACE(record);
    const QByteArray bytes = Hex("01000000") + Hex(record);
    TBelBinaryReader reader(bytes);
    TBelBinaryAttributes list;
    EXPECT_FALSE(list.Read(reader, TBelBinaryTypeRegistry()));
  }
}

// SetValue(0) counts as a value, Clear restores the empty state, and a refused SetAsText after
// Clear leaves the attribute empty.
TEST(TagStreamAttributeValue, SettingValuesClearsTheEmptyFlagAndClearRestoresIt) {
  TBelBinaryInt64 number;
  EXPECT_TRUE(number.IsEmpty());
  number.SetValue(0);
  EXPECT_FALSE(number.IsEmpty());
  number.Clear();
  EXPECT_TRUE(number.IsEmpty());
  EXPECT_TRUE(number.SetAsText("5"));
  EXPECT_FALSE(number.IsEmpty());
  number.Clear();
  EXPECT_FALSE(number.SetAsText("five"));
  EXPECT_TRUE(number.IsEmpty());
}

// A refused SetValue or SetAmount returns false and keeps the previous state: Real48 rejects 1e300
// and NaN, and Currency rejects 1e300. Currency rounds to four places, so -12.34561 becomes the
// raw -123456. ShortString keeps only the first 255 bytes.
TEST(TagStreamAttributeValue, RefusedValuesLeaveTheAttributeAlone) {
  TBelBinaryReal48 real;
  EXPECT_FALSE(real.SetValue(1e300));
  EXPECT_TRUE(real.IsEmpty());
  ASSERT_TRUE(real.SetValue(0.1));
  EXPECT_NE(real.Value(), 0.1); // rounded to 40 significant bits
  EXPECT_NEAR(real.Value(), 0.1, 1e-12);
  EXPECT_FALSE(real.SetValue(std::numeric_limits<double>::quiet_NaN()));
  EXPECT_NEAR(real.Value(), 0.1, 1e-12);

  TBelBinaryCurrency money;
  EXPECT_FALSE(money.SetAmount(1e300));
  EXPECT_TRUE(money.IsEmpty());
  ASSERT_TRUE(money.SetAmount(-12.34561));
  EXPECT_EQ(money.RawValue(), -123456);
  EXPECT_DOUBLE_EQ(money.Amount(), -12.3456);

  TBelBinaryShortString shortText;
  shortText.SetValue(QByteArray(300, 'x'));
  EXPECT_EQ(shortText.Value(), QByteArray(255, 'x'));
}

// Assign copies the value and the empty flag but not the name, and only between attributes of the
// same class. A WideString refuses an AnsiString, and an Int64 refuses a Longint, leaving the
// target unchanged.
TEST(TagStreamAttributeValue, AssignCopiesValueAndEmptinessOfTheSameTypeOnly) {
  TBelBinaryWideString source;
  source.SetValue("text");
  TBelBinaryWideString target;
  target.SetName("kept");
  ASSERT_TRUE(target.Assign(source));
  EXPECT_EQ(target.Value(), QStringLiteral("text"));
  EXPECT_FALSE(target.IsEmpty());
  EXPECT_EQ(target.Name(), QStringLiteral("kept"));

  TBelBinaryWideString empty;
  ASSERT_TRUE(target.Assign(empty));
  EXPECT_TRUE(target.IsEmpty());

  TBelBinaryAnsiString other;
  other.SetValue("x");
  EXPECT_FALSE(target.Assign(other));
  EXPECT_TRUE(target.IsEmpty());

  TBelBinaryInt64 wide;
  TBelBinaryLongint narrow;
  narrow.SetValue(3);
  EXPECT_FALSE(wide.Assign(narrow));
}
