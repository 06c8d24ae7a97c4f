/*
 * The tests check how an attribute list keeps names unique. A name that is already taken is
 * replaced with a generated one, "_", "_2", "_3" and so on, each time the lowest free number, and
 * this holds whether the name comes through Add, SetName or the reader. SetName refuses a taken,
 * empty or dotted name and leaves the old name in place.
 */
#include "TagStreamBytes.h"
#include "tagstream/BelBinaryReader.h"
#include "tagstream/BelBinaryTag.h"
#include "tagstream/BelBinaryTypeRegistry.h"

#include <gtest/gtest.h>

// The names are listed in list order, so a whole list can be compared in one assertion.
static QStringList Names(const TBelBinaryAttributes &list) {
  QStringList names;
  for (qsizetype i = 0; i < list.Count(); ++i)
    names.append(list.At(i)->Name());
  return names;
}

TEST(TagStreamAttributeName, ADuplicateNameKeepsTheGeneratedOne) {
  TBelBinaryTag tag;
  tag.AddInt64("Pin", 7);
  tag.AddInt64("Pin", 8);
  // The second "Pin" is renamed to "_", so lookups by "Pin" find only the first attribute.
  EXPECT_EQ(Names(tag.Attributes()), QStringList({"Pin", "_"}));
  EXPECT_EQ(tag.GetInteger("Pin", -1), 7);
  EXPECT_EQ(tag.GetInteger("_", -1), 8);
}

TEST(TagStreamAttributeName, GeneratedNamesTakeTheFirstFreeNumber) {
  TBelBinaryAttributes list;
  for (int i = 0; i < 4; ++i)
    list.Add(std::make_unique<TBelBinaryByte>());
  EXPECT_EQ(Names(list), QStringList({"_", "_2", "_3", "_4"}));

  // Deleting index 1 shifts the rest down, so the new byte lands at index 3 and reuses "_2".
  list.Delete(1); // frees "_2"
  list.Add(std::make_unique<TBelBinaryByte>());
  EXPECT_EQ(list.At(3)->Name(), QStringLiteral("_2"));

  ASSERT_TRUE(list.At(0)->SetName("first")); // frees "_"
  // The first add takes the freed "_"; with "_" to "_4" then all in use, the second add gets "_5".
  list.Add(std::make_unique<TBelBinaryByte>());
  list.Add(std::make_unique<TBelBinaryByte>());
  EXPECT_EQ(Names(list), QStringList({"first", "_3", "_4", "_2", "_", "_5"}));
}

TEST(TagStreamAttributeName, RefusedNamesLeaveTheNameAsItWas) {
  TBelBinaryTag tag;
  TBelBinaryInt64 *a = tag.AddInt64("a", 1);
  tag.AddInt64("b", 2);
  struct TCase {
    const char *Requested;
    bool Taken;
    const char *Result;
  };
  const TCase cases[] = {
    {"b", false, "a"},       // used by another attribute of the list
    {"x.y", false, "a"},     // a dot makes the name invalid
    {".", false, "a"},
    {"", false, "a"},
    {"B", true, "B"},        // names are compared case-sensitively
    {"B", true, "B"},        // its own name is no conflict
    {"a", true, "a"},        // the old name became free
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Requested);
    EXPECT_EQ(a->SetName(c.Requested), c.Taken);
    EXPECT_EQ(a->Name(), QString(c.Result));
  }
  // After being renamed to "B" and back to "a", the attribute is found under "a" and nothing
  // remains under "B".
  EXPECT_EQ(tag.FindAttribute("a"), a);
  EXPECT_EQ(tag.FindAttribute("B"), nullptr);
  EXPECT_EQ(tag.GetInteger("b", -1), 2);
}

TEST(TagStreamAttributeName, AnAttributeOutsideAListTakesAnyValidName) {
  TBelBinaryInt64 alone;
  EXPECT_TRUE(alone.SetName("Pin"));
  EXPECT_FALSE(alone.SetName("P.in"));
  EXPECT_EQ(alone.Name(), QStringLiteral("Pin"));

  // Entering a list keeps a free name and replaces a taken one.
  TBelBinaryAttributes list;
  list.Add<TBelBinaryInt64>("Pin");
  auto second = std::make_unique<TBelBinaryInt64>();
  // Outside a list nothing is checked for conflicts, so "Pin" is accepted here; only on Add is the
  // taken name replaced with "_".
  second->SetName("Pin");
  auto third = std::make_unique<TBelBinaryInt64>();
  third->SetName("Channel");
  list.Add(std::move(second));
  list.Add(std::move(third));
  EXPECT_EQ(Names(list), QStringList({"Pin", "_", "Channel"}));
}

TEST(TagStreamAttributeName, TheReaderAppliesTheSameRules) {
  // Three Byte records: "Pin", "Pin" again, and one with an empty name.
  const QByteArray bytes = Hex("03000000") +                  //
                           Hex("0A") + Short("Pin") + Hex("00 01") + //
                           Hex("0A") + Short("Pin") + Hex("00 02") + //
                           Hex("0A") + Short("") + Hex("00 03");
  TBelBinaryReader reader(bytes);
  TBelBinaryAttributes list;
  ASSERT_TRUE(list.Read(reader, TBelBinaryTypeRegistry()));
  // The repeated "Pin" takes "_", so the record with the empty name is left with the next free
  // name, "_2".
  EXPECT_EQ(Names(list), QStringList({"Pin", "_", "_2"}));
  // Find returns the first record's value, 1.
  EXPECT_EQ(list.Find("Pin")->AsText(), QStringLiteral("1"));
}

TEST(TagStreamAttributeName, ManyUnnamedAttributesGetDistinctNames) {
  TBelBinaryAttributes list;
  for (int i = 0; i < 5000; ++i)
    list.Add(std::make_unique<TBelBinaryByte>());
  EXPECT_EQ(list.At(4999)->Name(), QStringLiteral("_5000"));
  // Each generated name from "_" up to "_5000" must be findable, which shows that no two of them
  // collided.
  for (int i = 1; i <= 5000; ++i)
    ASSERT_NE(list.Find(i == 1 ? QStringLiteral("_") : QStringLiteral("_%1").arg(i)), nullptr) << i;
}
