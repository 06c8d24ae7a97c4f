/*
 * Checks the text form of each standard attribute type. Each case compares AsText with an expected
 * string, feeds that string through SetAsText into a fresh attribute with the same type code, and
 * compares the value bytes of both. The fixture makes German the default QLocale for each test and
 * restores the previous default afterwards, which fixes the boolean words and the date form.
 * Further tests cover texts that are accepted in a normalised form or refused, empty attributes,
 * and the conversion between day counts and QDateTime in both directions.
 */
#include "tagstream/BelBinaryBlob.h"
#include "tagstream/BelBinaryBoolean.h"
#include "tagstream/BelBinaryChar.h"
#include "tagstream/BelBinaryCurrency.h"
#include "tagstream/BelBinaryDateTime.h"
#include "tagstream/BelBinaryFloat.h"
#include "tagstream/BelBinaryInteger.h"
#include "tagstream/BelBinaryString.h"
#include "tagstream/BelBinaryTypeRegistry.h"
#include "tagstream/BelBinaryWriter.h"

#include <QLocale>
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>

// The text forms depend on the default locale only for dates; every test
// here runs in German so that the date form is known.
class TagStreamAttributeText : public ::testing::Test {
protected:
  // The current default is saved before it is replaced, so TearDown can restore it and tests
  // outside this fixture keep their locale.
  void SetUp() override {
    m_Saved = QLocale();
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
  }
  void TearDown() override { QLocale::setDefault(m_Saved); }

private:
  // Default locale that was in force before SetUp; only TearDown reads it.
  QLocale m_Saved;
};

// One row of the round-trip table: a name for SCOPED_TRACE, a factory for a filled attribute, and
// the text it must show.
struct TTextCase {
  const char *Name;
  std::function<std::unique_ptr<TBelBinaryAttribute>()> Make;
  QString Text;
};

// The lambda captures value by copy and builds a new T on every call, so each use of Make starts
// from a fresh attribute.
template <class T, class V> static TTextCase Text(const char *name, V value, const QString &text) {
  return {name, [value] {
            auto attribute = std::make_unique<T>();
            attribute->SetValue(value);
            return attribute;
          },
          text};
}

// Values are compared by their encoded bytes rather than by text, so a parse that lands one place
// off (for example a float) fails even if it prints the same.
static QByteArray ValueBytes(const TBelBinaryAttribute &attribute) {
  TBelBinaryWriter writer;
  attribute.WriteValue(writer);
  return writer.Data();
}

TEST_F(TagStreamAttributeText, EveryTypeShowsItsTextFormAndReadsItBack) {
  const double infinity = std::numeric_limits<double>::infinity();
  // Currency holds a count of ten-thousandths: 123456 shows as 12.3456, 15000 as 1.5 with trailing
  // zeros dropped, and 10000 as 1 with no point. Blob text turns each byte into two letters, 'A'
  // plus the high nibble and then 'A' plus the low nibble, so 0x1F becomes BP.
  const TTextCase cases[] = {
    Text<TBelBinaryByte>("Byte", std::uint8_t(255), "255"),
    Text<TBelBinaryShortint>("Shortint", std::int8_t(-128), "-128"),
    Text<TBelBinaryWord>("Word", std::uint16_t(65535), "65535"),
    Text<TBelBinarySmallint>("Smallint", std::int16_t(-32768), "-32768"),
    Text<TBelBinaryLongword>("Longword", std::uint32_t(4294967295u), "4294967295"),
    Text<TBelBinaryLongint>("Longint", std::int32_t(-2147483647 - 1), "-2147483648"),
    Text<TBelBinaryInt64>("Int64", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"),
    Text<TBelBinaryChar>("Char", char(0xE4), QString::fromUtf8("\u00E4")),
    Text<TBelBinaryBoolean>("Boolean true", true, "Ja"),
    Text<TBelBinaryBoolean>("Boolean false", false, "Nein"),
    Text<TBelBinaryReal48>("Real48", 1.5, "1.5"),
    Text<TBelBinarySingle>("Single", 0.1f, "0.1"),
    Text<TBelBinaryDouble>("Double", 0.1, "0.1"),
    Text<TBelBinaryDouble>("Double large", 1e308, "1e+308"),
    Text<TBelBinaryDouble>("Double negative zero", -0.0, "-0"),
    Text<TBelBinaryDouble>("Double infinity", -infinity, "-inf"),
    Text<TBelBinaryExtended>("Extended", 0.1, "0.1"),
    Text<TBelBinaryComp>("Comp", std::int64_t(-7), "-7"),
    Text<TBelBinaryCurrency>("Currency four places", std::int64_t(123456), "12.3456"),
    Text<TBelBinaryCurrency>("Currency trailing zeros", std::int64_t(15000), "1.5"),
    Text<TBelBinaryCurrency>("Currency whole", std::int64_t(10000), "1"),
    Text<TBelBinaryCurrency>("Currency small negative", std::int64_t(-5), "-0.0005"),
    Text<TBelBinaryCurrency>("Currency minimum", std::numeric_limits<std::int64_t>::min(), "-922337203685477.5808"),
    Text<TBelBinaryAnsiString>("AnsiString", QByteArray("Gr\xFC\xDF" "e"), QString::fromUtf8("Gr\u00FC\u00DFe")),
    Text<TBelBinaryWideString>("WideString", QString::fromUtf8("\u65E5\u672C"), QString::fromUtf8("\u65E5\u672C")),
    Text<TBelBinaryShortString>("ShortString", QByteArray("abc"), "abc"),
    Text<TBelBinaryBlob>("Blob", QByteArray("\x00\x1F", 2), "AABP"),
    // Before the day zero the days count back, the time still forward.
    Text<TBelBinaryDateTime>("DateTime before day zero", -1.25, "29.12.1899 06:00:00"),
    Text<TBelBinaryDateTime>("DateTime", 45454.75, "11.06.2024 18:00:00"),
  };
  for (const TTextCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto attribute = c.Make();
    EXPECT_EQ(attribute->AsText(), c.Text);

    // The text is parsed into a new empty attribute of the same code, not back into the original,
    // so the parse cannot lean on an earlier value.
    auto back = TBelBinaryTypeRegistry::CreateStandard(attribute->TypeCode());
    // ASSERT returns from the whole test, so a refused text also skips the remaining cases.
    ASSERT_TRUE(back->SetAsText(c.Text));
    EXPECT_FALSE(back->IsEmpty());
    EXPECT_EQ(ValueBytes(*back), ValueBytes(*attribute));
  }
}

// A freshly created standard attribute of every code from btBlob to btShortString is empty and
// must give an empty text.
TEST_F(TagStreamAttributeText, EmptyAttributesHaveNoText) {
  for (int code = btBlob; code <= btShortString; ++code) {
    SCOPED_TRACE(code);
    EXPECT_EQ(TBelBinaryTypeRegistry::CreateStandard(code)->AsText(), QString());
  }
}

TEST_F(TagStreamAttributeText, OtherAcceptedAndRefusedTexts) {
  struct TCase {
    int Code;
    const char *Input;
    bool Accepted;
    QString Shown; // the text form after an accepted input
  };
  // Booleans take words in any case and any number, with nonzero meaning true. Currency rounds to
  // four places with ties to even: 1.23455 lies midway between 1.2345 and 1.2346 and goes to the
  // even 1.2346, 1.23445 goes down to 1.2344, and 1.234451 lies past the midpoint. Only a point
  // separates decimals, even under the German default. Comp rounds 2.5 to the even 2.
  const TCase cases[] = {
    {btBoolean, "True", true, "Ja"},
    {btBoolean, "false", true, "Nein"},
    {btBoolean, "0", true, "Nein"},
    {btBoolean, "-2.5", true, "Ja"},
    {btBoolean, "vielleicht", false, {}},
    {btByte, "256", false, {}},
    {btByte, "-1", false, {}},
    {btShortint, "-129", false, {}},
    {btWord, "65536", false, {}},
    {btLongword, "4294967296", false, {}},
    {btLongint, "2147483648", false, {}},
    {btInt64, "9223372036854775808", false, {}},
    {btInt64, " 42 ", true, "42"},
    {btInt64, "4x", false, {}},
    {btCurrency, "1.23455", true, "1.2346"},  // tie, odd neighbour below
    {btCurrency, "1.23445", true, "1.2344"},  // tie, even neighbour below
    {btCurrency, "1.234451", true, "1.2345"},
    {btCurrency, "-.5", true, "-0.5"},
    {btCurrency, "922337203685477.5808", false, {}},
    {btCurrency, "-922337203685477.58086", false, {}},
    {btCurrency, "1,5", false, {}},
    {btCurrency, "", false, {}},
    {btDouble, "+2", true, "2"},
    {btDouble, "1e400", false, {}},
    {btDouble, "NaN", true, "nan"},
    {btDouble, "1.5x", false, {}},
    {btSingle, "1e39", false, {}},
    {btReal48, "1e39", false, {}},
    {btComp, "2.5", true, "2"},
    {btComp, "1e19", false, {}},
    {btChar, "ab", false, {}},
    {btChar, "", false, {}},
    {btChar, "\xE4\xB8\xAD", false, {}}, // no 8-bit form
    {btBlob, "AAB", false, {}},
    {btBlob, "AQ", false, {}},
    {btBlob, "aa", false, {}},
    {btDateTime, "2024-06-11T08:30:00", true, "11.06.2024 08:30:00"},
    {btDateTime, "gestern", false, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Input) + " as type " + std::to_string(c.Code));
    auto attribute = TBelBinaryTypeRegistry::CreateStandard(c.Code);
    EXPECT_EQ(attribute->SetAsText(QString::fromUtf8(c.Input)), c.Accepted);
    // A refused text must leave the fresh attribute empty, and an accepted one must clear the
    // empty flag.
    EXPECT_EQ(attribute->IsEmpty(), !c.Accepted);
    if (c.Accepted) {
      EXPECT_EQ(attribute->AsText(), c.Shown);
    }
  }
}

// The integer part counts days from the date of the 0.0 row, and the fraction is the time of day.
// For negative values the fraction still runs forward: -1.25 is day -1 at 06:00, not 18:00 of day
// -2.
TEST_F(TagStreamAttributeText, DateTimesConvertBothWays) {
  struct TCase {
    double Days;
    QDateTime DateTime;
  };
  const TCase cases[] = {
    {0.0, QDateTime(QDate(1899, 12, 30), QTime(0, 0))},
    {1.5, QDateTime(QDate(1899, 12, 31), QTime(12, 0))},
    {-1.25, QDateTime(QDate(1899, 12, 29), QTime(6, 0))},
    {-700.75, QDateTime(QDate(1898, 1, 29), QTime(18, 0))},
    {45454.75, QDateTime(QDate(2024, 6, 11), QTime(18, 0))},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Days);
    EXPECT_EQ(TBelBinaryDateTime::ToDateTime(c.Days), c.DateTime);
    double days = 0;
    ASSERT_TRUE(TBelBinaryDateTime::FromDateTime(c.DateTime, days));
    EXPECT_DOUBLE_EQ(days, c.Days);
  }
  // A fraction a hair below the next day rounds to its midnight.
  EXPECT_EQ(TBelBinaryDateTime::ToDateTime(1.9999999999), QDateTime(QDate(1900, 1, 1), QTime(0, 0)));
  // NaN and a day count far past any QDateTime range give an invalid result, and an invalid
  // QDateTime is refused.
  EXPECT_FALSE(TBelBinaryDateTime::ToDateTime(std::numeric_limits<double>::quiet_NaN()).isValid());
  EXPECT_FALSE(TBelBinaryDateTime::ToDateTime(1e10).isValid());
  double days = 0;
  EXPECT_FALSE(TBelBinaryDateTime::FromDateTime(QDateTime(), days));
}

// Whatever the default locale, AsText must keep the four-digit year and the seconds, so that
// SetAsText gives back exactly the same DateTime.
TEST_F(TagStreamAttributeText, DateTextUsesFourDigitYearsAndSecondsInEveryLocale) {
  const QLocale locales[] = {QLocale::c(), QLocale(QLocale::English, QLocale::UnitedStates),
                             QLocale(QLocale::German, QLocale::Germany), QLocale(QLocale::Japanese, QLocale::Japan)};
  for (const QLocale &locale : locales) {
    SCOPED_TRACE(locale.name().toStdString());
    QLocale::setDefault(locale);
    TBelBinaryDateTime original;
    original.SetDateTime(QDateTime(QDate(2024, 6, 11), QTime(8, 30, 15)));
    const QString text = original.AsText();
    EXPECT_TRUE(text.contains(QLatin1String("2024"))) << text.toStdString();
    TBelBinaryDateTime back;
    ASSERT_TRUE(back.SetAsText(text)) << text.toStdString();
    EXPECT_EQ(back.DateTime(), original.DateTime());
  }
}
