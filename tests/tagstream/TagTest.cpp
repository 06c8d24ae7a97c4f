/*
 * Tests the in-memory tag tree and its typed attribute getters and writers. Trees are built with
 * AddChild plus an "id" text attribute, so searches can be checked by reading those ids back in
 * order. A fixture fills one tag with an attribute of each type and checks which types each getter
 * accepts, and that every other type, an attribute that was added but never given a value, or a
 * missing name yields the caller's fallback.
 */
#include "tagstream/BelBinaryBlob.h"
#include "tagstream/BelBinaryChar.h"
#include "tagstream/BelBinaryCurrency.h"
#include "tagstream/BelBinaryFloat.h"
#include "tagstream/BelBinaryTag.h"

#include <gtest/gtest.h>

#include <limits>

// Turns a result list into its "id" texts, with "?" for a tag lacking one, so a failed comparison
// shows which tags came back and in what order.
static QStringList Ids(const TBelBinaryTagList &tags) {
  QStringList ids;
  for (TBelBinaryTag *tag : tags)
    ids.append(tag->GetString("id", "?"));
  return ids;
}

// Returns the new child so calls can nest, as in Child(Child(a1, "B", "2"), "A", "3").
static TBelBinaryTag *Child(TBelBinaryTag *parent, const char *name, const char *id) {
  TBelBinaryTag *child = parent->AddChild(name);
  child->AddWideString("id", id);
  return child;
}

// root
//   A(1)
//     B(2)
//       A(3)
//     A(4)
//   C(5)
//     A(6)      below a tag that does not match
//   a(7)        other case
//   A(8)
TEST(TagStreamTag, FindChildAndFindAllWalkInDocumentOrder) {
  TBelBinaryTag root;
  TBelBinaryTag *a1 = Child(&root, "A", "1");
  Child(Child(a1, "B", "2"), "A", "3");
  Child(a1, "A", "4");
  Child(Child(&root, "C", "5"), "A", "6");
  Child(&root, "a", "7");
  Child(&root, "A", "8");

  EXPECT_EQ(root.FindChild("A"), a1);
  // The result is 7, not 1, so names are matched with case intact.
  EXPECT_EQ(root.FindChild("a")->GetString("id", ""), QStringLiteral("7"));
  EXPECT_EQ(root.FindChild("B"), nullptr); // not a direct child

  // Without recursion only direct children match: 1 and 8, never 3, 4 or 6.
  EXPECT_EQ(Ids(root.FindAll("A", false)), QStringList({"1", "8"}));
  // Pre-order, depth first: a match's own subtree (3, 4) is searched before its next sibling. The
  // search also goes below a tag that does not match (6 under C), and 7 stays out because of its
  // case.
  EXPECT_EQ(Ids(root.FindAll("A", true)), QStringList({"1", "3", "4", "6", "8"}));
  EXPECT_EQ(Ids(root.FindAll("B", true)), QStringList({"2"}));
  EXPECT_EQ(root.FindAll("Z", true).Count(), 0);

  const TBelBinaryTagList all = root.FindAll("A", true);
  ASSERT_EQ(all.Count(), 5);
  EXPECT_EQ(all.Items(0), a1);
  // A(8) is the fourth direct child of root (A1, C5, a7, A8), so it is at index 3.
  EXPECT_EQ(all[4], root.Child(3));
}

TEST(TagStreamTag, ChildrenKeepTheirOrderAndCanBeRemoved) {
  TBelBinaryTag root("root");
  root.AddChild("x");
  root.AddChild("y");
  root.AddChild("x");
  ASSERT_EQ(root.ChildCount(), 3);
  // Removes the first "x", and the later children move up one place.
  root.DeleteChild(0);
  EXPECT_EQ(root.Child(0)->Name(), QStringLiteral("y"));
  EXPECT_EQ(root.Child(1)->Name(), QStringLiteral("x"));
  root.AddInt64("n", 1);
  // Clear drops both children and attributes but keeps the tag's name.
  root.Clear();
  EXPECT_EQ(root.ChildCount(), 0);
  EXPECT_EQ(root.Attributes().Count(), 0);
  EXPECT_EQ(root.Name(), QStringLiteral("root"));
}

// One attribute of each kind the getters look at, named after its type.
class TagStreamTagGetters : public ::testing::Test {
protected:
  void SetUp() override {
    TBelBinaryAttributes &list = m_Tag.Attributes();
    list.Add<TBelBinaryByte>("Byte")->SetValue(255);
    list.Add<TBelBinaryShortint>("Shortint")->SetValue(-128);
    list.Add<TBelBinaryWord>("Word")->SetValue(65535);
    list.Add<TBelBinarySmallint>("Smallint")->SetValue(-32768);
    list.Add<TBelBinaryLongword>("Longword")->SetValue(4294967295u);
    // Written as an expression because the literal 2147483648 does not fit in an int, so
    // -2147483648 would not have type int.
    list.Add<TBelBinaryLongint>("Longint")->SetValue(-2147483647 - 1);
    list.Add<TBelBinaryInt64>("Int64")->SetValue(std::numeric_limits<std::int64_t>::max());
    list.Add<TBelBinaryComp>("Comp")->SetValue(5);
    list.Add<TBelBinaryChar>("Char")->SetValue('5');
    list.Add<TBelBinaryCurrency>("Currency")->SetValue(50000);
    list.Add<TBelBinaryDouble>("Double")->SetValue(5.0);
    list.Add<TBelBinaryBoolean>("Boolean")->SetValue(true);
    // The literal is split so that the "e" is not read as part of the \xDF escape. The GetString
    // case expects this to come back as "Grüße", so the bytes are read as Latin-1.
    list.Add<TBelBinaryAnsiString>("AnsiString")->SetValue("Gr\xFC\xDF" "e");
    list.Add<TBelBinaryWideString>("WideString")->SetValue(QString::fromUtf8("12 \u65E5\u672C"));
    list.Add<TBelBinaryShortString>("ShortString")->SetValue("abc");
    list.Add<TBelBinaryDateTime>("DateTime")->SetValue(45454.75);
    // A day count far beyond any date QDateTime can hold, so GetDateTime must reject it.
    list.Add<TBelBinaryDateTime>("BadDateTime")->SetValue(1e300);
    // These three are added without a value, to check that an unset attribute counts as absent.
    list.Add<TBelBinaryInt64>("EmptyInt64");
    list.Add<TBelBinaryWideString>("EmptyWideString");
    list.Add<TBelBinaryBoolean>("EmptyBoolean");
  }

  TBelBinaryTag m_Tag;
};

TEST_F(TagStreamTagGetters, GetIntegerTakesTheSevenIntegerTypesOnly) {
  const std::int64_t fallback = -99;
  struct TCase {
    const char *Name;
    std::int64_t Expected;
  };
  const TCase cases[] = {
    {"Byte", 255},
    {"Shortint", -128},
    {"Word", 65535},
    {"Smallint", -32768},
    {"Longword", 4294967295LL},
    {"Longint", -2147483648LL},
    {"Int64", std::numeric_limits<std::int64_t>::max()},
    {"Comp", fallback},
    {"Char", fallback},
    {"Currency", fallback},
    {"Double", fallback},
    {"Boolean", fallback},
    {"WideString", fallback},
    {"EmptyInt64", fallback},
    {"Missing", fallback},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(m_Tag.GetInteger(c.Name, fallback), c.Expected);
  }
}

TEST_F(TagStreamTagGetters, GetStringTakesTheThreeTextTypesOnly) {
  const QString fallback = "default";
  struct TCase {
    const char *Name;
    QString Expected;
  };
  const TCase cases[] = {
    {"AnsiString", QString::fromUtf8("Gr\u00FC\u00DFe")},
    {"WideString", QString::fromUtf8("12 \u65E5\u672C")}, // not narrowed to 8 bits
    {"ShortString", "abc"},
    {"Char", fallback},
    {"Int64", fallback},
    {"Blob", fallback},
    {"EmptyWideString", fallback},
    {"Missing", fallback},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(m_Tag.GetString(c.Name, fallback), c.Expected);
  }
}

TEST_F(TagStreamTagGetters, GetBooleanAndGetDateTimeTakeTheirOwnTypeOnly) {
  EXPECT_TRUE(m_Tag.GetBoolean("Boolean", false));
  EXPECT_FALSE(m_Tag.GetBoolean("Byte", false));
  // A fallback of true comes back, so an unset Boolean is not read as false.
  EXPECT_TRUE(m_Tag.GetBoolean("EmptyBoolean", true));
  EXPECT_FALSE(m_Tag.GetBoolean("Missing", false));

  const QDateTime fallback(QDate(2000, 1, 1), QTime(0, 0));
  // The day count 45454.75 is expected to read as 2024-06-11 at 18:00: the fraction .75 is three
  // quarters of a day.
  EXPECT_EQ(m_Tag.GetDateTime("DateTime", fallback), QDateTime(QDate(2024, 6, 11), QTime(18, 0)));
  EXPECT_EQ(m_Tag.GetDateTime("BadDateTime", fallback), fallback);
  EXPECT_EQ(m_Tag.GetDateTime("Double", fallback), fallback);
}

TEST_F(TagStreamTagGetters, GetTextIsEmptyForMissingAndEmptyAttributes) {
  EXPECT_EQ(TBelBinaryTag::GetText(m_Tag.FindAttribute("Missing")), QString());
  EXPECT_EQ(TBelBinaryTag::GetText(m_Tag.FindAttribute("EmptyInt64")), QString());
  EXPECT_EQ(TBelBinaryTag::GetText(m_Tag.FindAttribute("Longint")), QStringLiteral("-2147483648"));
  // A true Boolean shows as the German word, not as "true" or "1".
  EXPECT_EQ(TBelBinaryTag::GetText(m_Tag.FindAttribute("Boolean")), QStringLiteral("Ja"));

  auto *blob = m_Tag.Attributes().Add<TBelBinaryBlob>("Blob");
  blob->SetValue(QByteArray("\x00\x1F", 2));
  // Two bytes give four letters, so the blob's text form is not the raw bytes.
  EXPECT_EQ(TBelBinaryTag::GetText(blob), QStringLiteral("AABP"));
}

TEST(TagStreamTag, TypedWritersAppendNamedValues) {
  TBelBinaryTag tag;
  const QDateTime when(QDate(2024, 6, 11), QTime(18, 0));
  // AddBoolean returns the attribute it created, so callers can use it right away.
  EXPECT_EQ(tag.AddBoolean("IsDefault", true)->Name(), QStringLiteral("IsDefault"));
  tag.AddDateTime("CreatedOn", when);
  tag.AddInt64("Pin", 7);
  tag.AddWideString("Name", "Valve");
  ASSERT_EQ(tag.Attributes().Count(), 4);
  // Attributes keep the order they were added in, and each typed writer picks its own type code.
  EXPECT_EQ(tag.Attributes().At(0)->TypeCode(), btBoolean);
  EXPECT_EQ(tag.Attributes().At(1)->TypeCode(), btDateTime);
  EXPECT_EQ(tag.Attributes().At(2)->TypeCode(), btInt64);
  EXPECT_EQ(tag.Attributes().At(3)->TypeCode(), btWideString);
  EXPECT_TRUE(tag.GetBoolean("IsDefault", false));
  EXPECT_EQ(tag.GetDateTime("CreatedOn", {}), when);
  EXPECT_EQ(tag.GetInteger("Pin", 0), 7);
  EXPECT_EQ(tag.GetString("Name", ""), QStringLiteral("Valve"));
}
