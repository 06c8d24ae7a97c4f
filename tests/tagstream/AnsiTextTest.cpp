/*
 * The tests check TAnsiText both ways between bytes and text. All 256 bytes must go to 256
 * characters and come back unchanged, sample characters must map to the Windows western code page,
 * and each character that has no byte must become a single '?'.
 */
#include "tagstream/AnsiText.h"

#include <gtest/gtest.h>

TEST(TagStreamAnsiText, EveryByteSurvivesTheTripThroughText) {
  QByteArray all;
  for (int b = 0; b < 256; ++b)
    all.append(char(b));
  const QString text = TAnsiText::ToUnicode(all);
  // Exactly one character per byte, none dropped or merged, is what makes the round trip exact.
  ASSERT_EQ(text.size(), 256);
  EXPECT_EQ(TAnsiText::FromUnicode(text), all);
}

TEST(TagStreamAnsiText, UsesTheWesternCodePage) {
  struct TCase {
    char16_t Character;
    unsigned char Byte;
  };
  const TCase cases[] = {
    {u'A', 0x41}, {u'\u00E4', 0xE4}, {u'\u00DF', 0xDF}, {u'\u20AC', 0x80}, {u'\u2122', 0x99}, {u'\u0178', 0x9F},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(int(c.Byte));
    EXPECT_EQ(TAnsiText::FromUnicode(QString(QChar(c.Character))), QByteArray(1, char(c.Byte)));
    EXPECT_EQ(TAnsiText::ToUnicode(QByteArray(1, char(c.Byte))), QString(QChar(c.Character)));
  }
}

TEST(TagStreamAnsiText, CharactersWithoutAByteBecomeOneQuestionMarkEach) {
  // U+0080 has no byte (0x80 is the euro sign); U+1F600 is one character in
  // two UTF-16 units.
  EXPECT_EQ(TAnsiText::FromUnicode(QString::fromUtf8("a\u0080b\u4E2D\U0001F600c")), QByteArray("a?b??c"));
}
