// The readers of the loader definition and the firmware image.

#include "BslImage.h"
#include "BslLoader.h"
#include "comm/firmware/FirmwareFiles.h"
#include "comm/firmware/FirmwareRestart.h"
#include "model/DateValue.h"

#include <QTemporaryDir>
#include <QTextStream>
#include <gtest/gtest.h>

namespace {

// Builds the lines of a loader definition: a stamp comment, a declared SIZE, a first array of 32
// elements and a second array whose bound is the word `size`, each element line given by the
// caller. The cases below show the reported block size as 32 plus the declared SIZE, so the
// default 592 gives 624.
QStringList LoaderWith(const QStringList &firstStage, const QStringList &secondStage, int declared = 592)
{
  QStringList lines{QStringLiteral("/* Datum : 11.11.2004  / 12:45:52 Uhr */"),
                    QStringLiteral("#define SIZE %1").arg(declared), QStringLiteral("char a[32] = {")};
  lines << firstStage << QStringLiteral("};") << QStringLiteral("char b[size] = {") << secondStage << QStringLiteral("};");
  return lines;
}

// Each row holds one element line, "0x12," by default; callers append odd rows to the returned
// list with <<.
QStringList Bytes(int count, const QString &each = QStringLiteral("0x12,"))
{
  QStringList rows;
  for (int i = 0; i < count; ++i)
    rows << each;
  return rows;
}

// The reference lines declare and hold 32 + 592 = 624 bytes, so block size and byte count agree
// and the loader is usable; the stamp is read from the reference lines' date comment.
TEST(BLoadH, TheReferenceLayoutIsReadAsDescribed)
{
  TBLoadH loader;
  loader.Assign(QStringLiteral("bload.h"), BslLoaderLines());
  EXPECT_EQ(loader.BlockSize(), 32 + 592);
  EXPECT_EQ(loader.ByteCount(), 624);
  EXPECT_EQ(loader.Bytes().size(), 624);
  EXPECT_TRUE(loader.Usable());
  EXPECT_EQ(loader.GeneratedDate(), QDateTime(QDate(2004, 11, 11), QTime(12, 45, 52)));
}

// Usable is checked against its rule rather than a stored flag: the byte count must equal the
// block size, and the block size must not exceed TBLoadH::MaxBytes.
TEST(BLoadH, ReadsWhatTheRulesAllowAndJudgesByTheByteCount)
{
  struct Case {
    const char *name;
    QStringList lines;
    int blockSize;
    int byteCount;
  };
  // Worked counts: a row lacking its comma loses both elements it touches (30 + 592 = 622);
  // "0xZZ," is simply not counted (31 + 592 = 623); two elements before a closed comment both
  // count (30 + 2 + 592 = 624); a one-line list without SIZE takes its size from its own bound, 2.
  const Case cases[] = {
    {"complete", LoaderWith(Bytes(32), Bytes(592)), 624, 624},
    {"one element short", LoaderWith(Bytes(32), Bytes(591)), 624, 623},
    {"two bytes and a closed comment on one line",
     LoaderWith(Bytes(30) << QStringLiteral("0x12, 0x34, /* the last two */"), Bytes(592)), 624, 624},
    {"an element that is no number", LoaderWith(Bytes(31) << QStringLiteral("0xZZ,"), Bytes(592)), 624, 623},
    {"a data line without its comma runs into the next",
     LoaderWith(Bytes(30) << QStringLiteral("0x12") << QStringLiteral("0x34,"), Bytes(592)), 624, 622},
    {"a list opened and closed on one line", {QStringLiteral("char a[2] = { 0x01, 0x02 };")}, 2, 2},
    {"an open comment swallows the rest of its line",
     LoaderWith(Bytes(32), Bytes(591) << QStringLiteral("/* 0x12, 0x13,")), 624, 623},
    // More than the bootstrap loader takes: complete, yet never usable.
    {"a loader over 1024 bytes", LoaderWith(Bytes(32), Bytes(1000), 1000), 1032, 1032},
    {"exactly 1024 bytes", LoaderWith(Bytes(32), Bytes(992), 992), 1024, 1024},
  };
  // A fresh loader for each case, so nothing read earlier carries over.
  for (const Case &c : cases) {
    TBLoadH loader;
    loader.Assign(QStringLiteral("test"), c.lines);
    EXPECT_EQ(loader.BlockSize(), c.blockSize) << c.name;
    EXPECT_EQ(loader.ByteCount(), c.byteCount) << c.name;
    EXPECT_EQ(loader.Usable(), c.blockSize == c.byteCount && c.blockSize <= TBLoadH::MaxBytes) << c.name;
  }
}

TEST(BLoadH, ASecondStageElementIsReadAsItsByte)
{
  TBLoadH loader;
  // The two stages are filled with different values so the ends of the byte array show the order:
  // first stage first, second stage after it.
  loader.Assign(QStringLiteral("test"), LoaderWith(Bytes(32, QStringLiteral("0x01,")), Bytes(592, QStringLiteral("0xA5,"))));
  ASSERT_EQ(loader.Bytes().size(), 624);
  EXPECT_EQ(quint8(loader.Bytes().at(0)), 0x01);
  // Index 623 is the last of the 624 bytes, the last element of the second stage.
  EXPECT_EQ(quint8(loader.Bytes().at(623)), 0xA5);
}

TEST(ProgBsl, ReadsRowsStampAndLanguage)
{
  TBslImageRecipe recipe;
  recipe.Rows = 4;
  TProgBsl bsl;
  bsl.SetLines(BslImageLines(recipe));
  ASSERT_NO_THROW(bsl.Parse());
  EXPECT_EQ(bsl.Size(), 4);
  EXPECT_EQ(bsl.Blocks().size(), 4);
  EXPECT_EQ(bsl.GeneratedDate(), recipe.Generated);
  EXPECT_EQ(bsl.Language(), blEnglish);
  // Only bytes 0 to 258 of each block are compared; the StampUpload test shows index 259 holding
  // the block's checksum.
  const auto expected = BslImageBlocks(recipe);
  for (int r = 0; r < 4; ++r)
    for (int i = 0; i < 259; ++i)
      ASSERT_EQ(bsl.Blocks()[r][size_t(i)], expected[r][size_t(i)]) << r << ":" << i;
}

// The recipe's German word is read first; a later row beginning with "ENGLISH" must override it.
TEST(ProgBsl, TheLastLanguageWordWins)
{
  TBslImageRecipe recipe;
  recipe.LanguageWord = "DEUTSCH";
  QStringList lines = BslImageLines(recipe);
  TProgBsl german;
  german.SetLines(lines);
  german.Parse();
  EXPECT_EQ(german.Language(), blGerman);

  // A zero-filled 259-byte row whose first bytes spell the language word.
  std::array<quint8, 259> english{};
  const QByteArray word = "ENGLISH";
  std::copy(word.begin(), word.end(), english.begin());
  // Inserted before the last two lines, after the recipe's rows, as the English result expects.
  lines.insert(lines.size() - 2, BslRow(english));
  TProgBsl later;
  later.SetLines(lines);
  later.Parse();
  EXPECT_EQ(later.Language(), blEnglish);
}

// Each case damages one line of a good image; Parse must throw, and the case's checksum flag
// decides whether EChecksumError or EWrongFileFormatError is the right one, each with the case's
// text.
TEST(ProgBsl, RefusesWhatIsNotAnImage)
{
  const QStringList good = BslImageLines({});
  struct Case {
    const char *name;
    int line;
    QString replacement;
    bool checksum;
    QString text;
  };
  // The default image has seven lines: two header lines, four rows at 2 to 5 and a last line at 6.
  // The changed-byte case flips one hex digit at position 10 between '0' and '1', so the row keeps
  // its format but fails its checksum.
  const Case cases[] = {
    {"first line", 0, QStringLiteral("Firmware only"), false, QStringLiteral("1st line")},
    {"second line", 1, QStringLiteral(":02"), false, QStringLiteral("2nd line")},
    {"last line", 6, QStringLiteral(":01"), false, QStringLiteral("last line")},
    {"short row with another prefix", 3, QStringLiteral(":03") + good[3].mid(3, 518), false, QStringLiteral("data row 3")},
    {"a changed byte", 2, good[2].left(10) + (good[2][10] == QLatin1Char('0') ? QStringLiteral("1") : QStringLiteral("0")) + good[2].mid(11), true, QStringLiteral("2")},
    {"a stamp digit that is no hexadecimal", 5, good[5].left(479) + QStringLiteral("G") + good[5].mid(480), false, QStringLiteral("general")},
  };
  for (const Case &c : cases) {
    // A fresh copy of the good image per case, so only one line differs.
    QStringList lines = good;
    lines[c.line] = c.replacement;
    TProgBsl bsl;
    bsl.SetLines(lines);
    try {
      bsl.Parse();
      // Reaching this line means the damaged image was accepted.
      ADD_FAILURE() << c.name << ": accepted";
    } catch (const EChecksumError &e) {
      EXPECT_TRUE(c.checksum) << c.name;
      EXPECT_EQ(e.Text(), c.text) << c.name;
    } catch (const EWrongFileFormatError &e) {
      EXPECT_FALSE(c.checksum) << c.name;
      EXPECT_EQ(e.Text(), c.text) << c.name;
    }
  }
  // A full-length row passes whatever its prefix.
  QStringList lines = good;
  // mid(3) keeps the whole rest of the row, so only the three-character prefix differs from the
  // good image.
  lines[3] = QStringLiteral(":05") + good[3].mid(3);
  TProgBsl bsl;
  bsl.SetLines(lines);
  EXPECT_NO_THROW(bsl.Parse());
}

// The upload stamp goes into the last block at offsets 211 to 220, with bytes 219 and 228 left
// zero, and the block checksum at 259 is recomputed.
TEST(ProgBsl, StampUploadWritesTheTimeAndKeepsTheBlockValid)
{
  TProgBsl bsl;
  bsl.SetLines(BslImageLines({}));
  bsl.Parse();
  const QDateTime now(QDate(2026, 12, 13), QTime(18, 5, 9));
  bsl.StampUpload(now);
  const auto &last = bsl.Blocks().constLast();
  EXPECT_EQ(BslStampAt(last, 211, 220), now);
  EXPECT_EQ(last[211 + 8], 0);
  EXPECT_EQ(last[211 + 17], 0);
  EXPECT_EQ(last[259], TProgBsl::Checksum(last));
  // Independent check of the checksum rule: with a byte sum of 300, (254 - 300) & 0xFF = 210.
  int sum = 0;
  for (int i = 0; i < 259; ++i)
    sum += last[size_t(i)];
  EXPECT_EQ((254 - sum) & 0xFF, last[259]);
}

TEST(ProgBsl, ReadsTheFileItIsGiven)
{
  QTemporaryDir dir;
  const QString path = dir.filePath("prog.bsl");
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  // Lines are written with CRLF endings, as a file on disk would have them.
  f.write(BslImageLines({}).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
  f.close();
  TProgBsl bsl;
  bsl.SetFileName(path);
  // Size is already 4 before Parse, so giving the file name is enough to read its lines.
  EXPECT_EQ(bsl.Size(), 4);
  EXPECT_NO_THROW(bsl.Parse());
}

// The rate follows the digits after "bload", in any letter case and whatever the directory: 57
// gives 57600, 38 gives 38400, 96 gives 9600, and no digits give 0.
TEST(LoaderBaud, FollowsTheLoadersName)
{
  EXPECT_EQ(LoaderBaud("/x/BLOAD57.H"), 57600);
  EXPECT_EQ(LoaderBaud("bload38.h"), 38400);
  EXPECT_EQ(LoaderBaud("Bload96.h"), 9600);
  EXPECT_EQ(LoaderBaud("bload.h"), 0);
}

} // namespace

// The serial number is reduced to letters, digits, '_' and '-', so "../A 12/b_c-d" becomes
// "A12b_c-d"; a serial with nothing left after that becomes "unknown". The time is written as
// yyyyMMdd-HHmmss.
TEST(FirmwareRestart, TheBackupIsNamedAfterTheSerialNumberAndTheTime)
{
  const QDateTime at(QDate(2026, 12, 13), QTime(22, 5, 9));
  const struct {
    const char *serial;
    const char *name;
  } cases[] = {
      {"4711", "params-4711-20261213-220509.txt"},
      {"../A 12/b_c-d", "params-A12b_c-d-20261213-220509.txt"},
      {"\u00e4/..", "params-unknown-20261213-220509.txt"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(ParameterBackupName(QString::fromUtf8(c.serial), at), c.name) << c.serial;
}

// Two seconds apart or a different year do not match; a controller date of 0 and an invalid file
// date never match.
TEST(FirmwareRestart, TheStampsMatchToTheSecond)
{
  const QDateTime file(QDate(2012, 2, 3), QTime(4, 5, 6));
  EXPECT_TRUE(FirmwareStampsMatch(file, EncodeDateValue(QDate(2012, 2, 3), QTime(4, 5, 6))));
  EXPECT_FALSE(FirmwareStampsMatch(file, EncodeDateValue(QDate(2012, 2, 3), QTime(4, 5, 8))));
  EXPECT_FALSE(FirmwareStampsMatch(file, EncodeDateValue(QDate(2011, 2, 3), QTime(4, 5, 6))));
  EXPECT_FALSE(FirmwareStampsMatch(file, 0)) << "a controller that reports no date";
  EXPECT_FALSE(FirmwareStampsMatch(QDateTime(), EncodeDateValue(QDate(2012, 2, 3))));
}
