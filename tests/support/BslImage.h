/*
 * A recipe goes to BslImageBlocks, which makes the raw rows; BslRow turns each row into a hex
 * line, and BslImageLines frames those lines between the head lines and the end line. Each row
 * comes from a seeded generator, so a given recipe always yields the same image.
 */
#pragma once
// Firmware images of the bootstrap loader's line format, made up for tests:
// head lines, data rows of 259 bytes with their checksums, the generation
// stamp in the last row and a language word in the first.

#include <QDateTime>
#include <QStringList>
#include <array>

struct TBslImageRecipe {
  int Rows = 4;
  QDateTime Generated = QDateTime(QDate(2009, 3, 17), QTime(10, 20, 30));
  QByteArray LanguageWord = "ENGLISH";
  quint32 Seed = 7;
};

inline QString BslRow(const std::array<quint8, 259> &bytes)
{
  QString row = QStringLiteral(":02");
  int sum = 0;
  for (quint8 b : bytes) {
    row += QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    sum += b;
  }
  // The checksum is the low byte of 254 minus the byte sum, so the bytes plus the checksum add up
  // to 254 mod 256. For example, a sum of 300 gives (254-300)&0xFF = 0xD2, and 300+210 = 510,
  // which is 254 mod 256.
  return row + QStringLiteral("%1").arg((254 - sum) & 0xFF, 2, 16, QLatin1Char('0')).toUpper();
}

inline QList<std::array<quint8, 259>> BslImageBlocks(const TBslImageRecipe &recipe)
{
  QList<std::array<quint8, 259>> blocks;
  quint32 state = recipe.Seed;
  for (int r = 0; r < recipe.Rows; ++r) {
    std::array<quint8, 259> b{};
    for (auto &v : b) {
      // This is a linear congruential step, and only the top byte of each state is kept.
      state = state * 1664525u + 1013904223u;
      v = quint8(state >> 24);
    }
    if (r == 0)
      for (int i = 0; i < recipe.LanguageWord.size(); ++i)
        b[size_t(10 + i)] = quint8(recipe.LanguageWord[i]);
    if (r == recipe.Rows - 1) {
      const QByteArray time = recipe.Generated.toString(QStringLiteral("HH:mm:ss")).toLatin1();
      const QByteArray date = recipe.Generated.toString(QStringLiteral("dd/MM/yy")).toLatin1();
      // "HH:mm:ss" and "dd/MM/yy" are each exactly 8 characters; they go to bytes 229–236 and
      // 238–245, and the zeros at 237 and 246 end each string. With Rows == 1, the one row takes
      // both the language word and the stamp.
      for (int i = 0; i < 8; ++i) {
        b[size_t(229 + i)] = quint8(time[i]);
        b[size_t(238 + i)] = quint8(date[i]);
      }
      b[237] = 0;
      b[246] = 0;
    }
    blocks << b;
  }
  return blocks;
}

inline QStringList BslImageLines(const TBslImageRecipe &recipe)
{
  QStringList lines{QStringLiteral("ZEMO BSL Firmware image"), QStringLiteral(":01000000")};
  for (const auto &b : BslImageBlocks(recipe))
    lines << BslRow(b);
  lines << QStringLiteral(":04000000");
  return lines;
}
