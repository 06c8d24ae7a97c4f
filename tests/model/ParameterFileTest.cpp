/*
 * Tests TParameterFile's fixed line layout, text and binary loading and saving, and the standard
 * default set. LineOf maps (kind, channel) to one of LineCount lines; the remaining lines are
 * carried unchanged. GetValue and SetValue go through LineOf and normalise the list to LineCount
 * lines with the marker last. A text file's first line loses a three-character prefix in memory,
 * and malformed text raises EParameterFileError. A binary image is rebuilt into lines and also
 * written as a .bak.txt copy, and the extension chooses the format when saving. Fixture files fix
 * the exact bytes expected.
 */
#include "QtPrinters.h"
#include "model/ParameterFile.h"
#include "model/StdDefaultParameters.h"
#include "model/TextParameterFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

QString Fixture(const char *name)
{
  return QStringLiteral(ZEMO_TEST_DATA_DIR "/model/") + QLatin1String(name);
}

QByteArray Bytes(const QString &fileName)
{
  QFile f(fileName);
  // A missing file reads as "<missing>", so it cannot compare equal to an empty expected file.
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Equal bytes, or where they first differ (whole files are too long to print).
::testing::AssertionResult SameBytes(const QByteArray &actual, const QByteArray &expected)
{
  if (actual == expected)
    return ::testing::AssertionSuccess();
  // Walks to the first differing byte and prints up to 16 bytes of each side from there.
  qsizetype i = 0;
  while (i < actual.size() && i < expected.size() && actual[i] == expected[i])
    ++i;
  return ::testing::AssertionFailure() << "sizes " << actual.size() << " and " << expected.size()
                                       << ", first difference at byte " << i << ": \""
                                       << actual.mid(i, 16).toStdString() << "\" instead of \""
                                       << expected.mid(i, 16).toStdString() << "\"";
}

void Write(const QString &fileName, const QByteArray &bytes)
{
  QFile f(fileName);
  // An ASSERT inside a void helper leaves only the helper, so the calling test goes on after a
  // failed open.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A text parameter file with distinct values: line n holds n - 1000.
QStringList DistinctLines()
{
  QStringList lines;
  for (int n = 0; n < TParameterFile::LineCount; ++n)
    lines << QString::number(n - 1000);
  lines[TParameterFile::MarkerLine] = TParameterFile::Marker;
  return lines;
}

struct TLineCase {
  TParamTypes Kind;
  int Channel;
  int Line; // -1: no line
};

const std::vector<TLineCase> LineCases = {
  {ptAMaxMa, 0, 0},        {ptAMinMa, 15, 31},       {ptDither, 0, 32},
  {ptR20, 4, 50},          {ptR20, 5, 50},           {ptDoub, 15, 65},
  {ptAIprMa, 15, 83},      {ptAnaTyp, 0, 87},        {ptAnaTyp, 31, 118},
  {ptAnaTyp, 32, 1465},    {ptAnaTyp, 40, 1473},     {ptAnaMnp, 47, 1656},
  {ptAnaNxp, 0, 343},      {ptAnaNnp, 0, 375},       {ptAnaRampPu, 47, 518},
  {ptAnaRampPu, 48, 999},  {ptAnaRampNd, 0, 567},    {ptAnaRampNu, 0, 615},
  {ptAnaRampNd2, 55, 1118}, {ptAnaRampNd2, 56, 1425}, {ptAnaRampNd2, 63, 1432},
  {ptAnaRampDi2, 63, 1464}, {ptUserParam, 126, 1246}, {ptSecretParam, 0, 1247},
  {ptSecretParam, 99, 1346}, {ptVadida, 49, 1424},
  // no line
  {ptAnaTyp, 48, -1},      {ptAMaxMa, 16, -1},       {ptUserParam, 127, -1},
  {ptSecretParam, 100, -1}, {ptVadida, 50, -1},      {ptAnaRaw, 0, -1},
  {ptDitherAmp, 0, -1},    {ptSecretParam, -1, -1},
};

} // namespace

TEST(ParameterFile, LineMapPlacesKindsAndChannels)
{
  for (const TLineCase &c : LineCases)
    EXPECT_EQ(TParameterFile::LineOf(c.Kind, c.Channel), c.Line)
      << ParamTypeName(c.Kind).toStdString() << "(" << c.Channel << ")";
}

TEST(ParameterFile, LineMapUsesEveryLineOnceAndLeavesTheCarriedLinesAlone)
{
  // The twelve analog input kinds each take 48 lines.
  const int channels[] = {48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48, 48};
  std::set<int> used;
  int placed = 0;
  // The ASSERT leaves only the lambda; step 2 visits each shared pair line once.
  auto place = [&](TParamTypes kind, int count, int step = 1) {
    for (int c = 0; c < count; c += step) {
      const int line = TParameterFile::LineOf(kind, c);
      ASSERT_GE(line, 0);
      EXPECT_TRUE(used.insert(line).second) << "line " << line << " used twice";
      ++placed;
    }
  };
  for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
    place(TParamTypes(k), channels[k - ptAnaTyp]);
  for (TParamTypes k : {ptDither, ptAMaxMa, ptAMinMa, ptAIprMa})
    place(k, 16);
  place(ptR20, 16, 2);
  place(ptDoub, 16, 2);
  for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
    place(TParamTypes(k), 64);
  place(ptUserParam, 127);
  place(ptSecretParam, 100);
  place(ptVadida, 50);

  // These lines belong to no (kind, channel). The check below requires each line to be either used
  // or carried, never both and never neither.
  std::set<int> carried = {56, 57, 66, 67, 84, 85, 86, TParameterFile::MirrorLine, TParameterFile::MarkerLine};
  for (int n = 951; n <= 998; ++n)
    carried.insert(n);
  for (int n = 1347; n <= 1374; ++n)
    carried.insert(n);
  for (int n = 1657; n <= 2191; ++n)
    carried.insert(n);
  for (int n = 0; n < TParameterFile::LineCount; ++n)
    EXPECT_NE(used.count(n) == 1, carried.count(n) == 1) << "line " << n;
}

TEST(ParameterFile, TextFileLosesItsPrefixInMemory)
{
  QTemporaryDir dir;
  QStringList lines = DistinctLines();
  lines[0] = QStringLiteral("333580");
  Write(dir.filePath("p.txt"), JoinTextLines(lines));

  TParameterFile file;
  int changes = 0;
  file.SetOnChange([&] { ++changes; });
  file.LoadFromFile(dir.filePath("p.txt"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(file.List().first(), QStringLiteral("580"));
  EXPECT_EQ(file.GetValue(ptAMaxMa, 0), 580);
  EXPECT_EQ(file.GetValue(ptAnaTyp, 40), 1473 - 1000);
}

TEST(ParameterFile, WrongTextFormatLeavesTheStandardListAndNoChange)
{
  struct TCase {
    const char *Name;
    QString First;
    int Lines;
  };
  // Three malformed files: a first line without the prefix, one line short, and an empty file.
  // Each must throw, send no change notice, and leave the list equal to the standard set without
  // the prefix.
  const TCase cases[] = {
    {"no prefix", QStringLiteral("580"), 2193},
    {"2192 lines", QStringLiteral("333580"), 2192},
    {"empty", QString(), 0},
  };
  QStringList standard = StdDefaultParameters();
  standard[0] = standard[0].mid(3);
  for (const TCase &c : cases) {
    QTemporaryDir dir;
    QStringList lines = DistinctLines().mid(0, c.Lines);
    if (!lines.isEmpty())
      lines[0] = c.First;
    Write(dir.filePath("p.txt"), JoinTextLines(lines));
    TParameterFile file;
    int changes = 0;
    file.SetOnChange([&] { ++changes; });
    try {
      file.LoadFromFile(dir.filePath("p.txt"));
      ADD_FAILURE() << c.Name << ": accepted";
    } catch (const EParameterFileError &e) {
      EXPECT_EQ(e.Message(), QStringLiteral("Wrong file format")) << c.Name;
    }
    EXPECT_EQ(changes, 0) << c.Name;
    EXPECT_EQ(file.List(), standard) << c.Name;
  }
}

TEST(ParameterFile, MissingFileGivesEmptyListAndEveryValueMinusOne)
{
  QTemporaryDir dir;
  TParameterFile file;
  file.SetList(DistinctLines());
  int changes = 0;
  file.SetOnChange([&] { ++changes; });
  // A missing file empties the list and counts as one change.
  file.LoadFromFile(dir.filePath("none.txt"));
  EXPECT_EQ(changes, 1);
  // Checked before GetValue, which pads the list back to LineCount lines.
  EXPECT_TRUE(file.List().isEmpty());
  EXPECT_EQ(file.GetValue(ptAMaxMa, 3), -1);
  EXPECT_EQ(file.List().size(), TParameterFile::LineCount);
}

TEST(ParameterFile, ValuesNormaliseTheList)
{
  TParameterFile file;
  file.SetList({QStringLiteral("12")});
  EXPECT_EQ(file.GetValue(ptAMinMa, 0), -1);
  ASSERT_EQ(file.List().size(), TParameterFile::LineCount);
  EXPECT_EQ(file.List().last(), QStringLiteral("4711"));
  EXPECT_EQ(file.GetValue(ptAMaxMa, 0), 12);

  QStringList longer = DistinctLines();
  longer << QStringLiteral("99") << QStringLiteral("98");
  longer[TParameterFile::MarkerLine] = QStringLiteral("1");
  file.SetList(longer);
  file.SetValue(ptR20, 5, 1542);
  EXPECT_EQ(file.List().size(), TParameterFile::LineCount);
  EXPECT_EQ(file.List().at(50), QStringLiteral("1542"));
  EXPECT_EQ(file.GetValue(ptR20, 4), 1542);
  EXPECT_EQ(file.List().last(), QStringLiteral("4711"));

  file.SetValue(ptAnaRaw, 0, 5); // no line: nothing changes
  // List() gives writable access. Surrounding spaces are ignored when reading, and a value that is
  // not a number reads as -1.
  file.List()[51] = QStringLiteral(" 17 ");
  EXPECT_EQ(file.GetValue(ptR20, 6), 17);
  file.List()[51] = QStringLiteral("x");
  EXPECT_EQ(file.GetValue(ptR20, 6), -1);
}

TEST(ParameterFile, TextAndBinaryImagesOfTheNumberedPatternMatchTheFixtures)
{
  QTemporaryDir dir;
  TParameterFile file;
  file.FillNumbered();
  EXPECT_EQ(file.List().first(), QStringLiteral("0"));
  file.SaveToFile(dir.filePath("n.txt"));
  EXPECT_TRUE(SameBytes(Bytes(dir.filePath("n.txt")), Bytes(Fixture("numbered.txt"))));
  // Saving again must not stack a second prefix.
  file.SaveToFile(dir.filePath("n.txt"));
  EXPECT_TRUE(SameBytes(Bytes(dir.filePath("n.txt")), Bytes(Fixture("numbered.txt"))));
  // Saving copies the mirrored line into MirrorLine.
  EXPECT_EQ(file.List().at(TParameterFile::MirrorLine), QStringLiteral("1425"));

  // The extension decides, whatever its case.
  file.SaveToFile(dir.filePath("n.QXF"));
  EXPECT_TRUE(SameBytes(Bytes(dir.filePath("n.QXF")), Bytes(Fixture("numbered.qxf"))));
}

TEST(ParameterFile, BinaryImportRebuildsTheLinesAndWritesTheBackupCopy)
{
  QTemporaryDir dir;
  const QString image = dir.filePath("import.qxf");
  ASSERT_TRUE(QFile::copy(Fixture("import.qxf"), image));
  TParameterFile file;
  int changes = 0;
  file.SetOnChange([&] { ++changes; });
  // Loading the image also writes import.bak.txt beside it, and its bytes equal the joined
  // in-memory lines.
  file.LoadFromFile(image);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(file.LastBackupFile(), dir.filePath("import.bak.txt"));
  const QByteArray expected = Bytes(Fixture("import.bak.txt"));
  EXPECT_TRUE(SameBytes(Bytes(dir.filePath("import.bak.txt")), expected));
  EXPECT_TRUE(SameBytes(JoinTextLines(file.List()), expected));
}

TEST(ParameterFile, BinaryRoundTripKeepsEveryLineButTheVadidaValues)
{
  QTemporaryDir dir;
  TParameterFile file;
  file.SetList(DistinctLines());
  file.SaveToFile(dir.filePath("r.qxf"));
  const QStringList saved = file.List(); // line 1119 mirrors 1425 now
  EXPECT_EQ(saved.at(TParameterFile::MirrorLine), saved.at(TParameterFile::MirroredLine));

  TParameterFile back;
  back.LoadFromFile(dir.filePath("r.qxf"));
  ASSERT_EQ(back.List().size(), TParameterFile::LineCount);
  for (int n = 0; n < TParameterFile::LineCount; ++n) {
    const QString expected = n >= 1375 && n <= 1424 ? QStringLiteral("0") : saved.at(n);
    EXPECT_EQ(back.List().at(n), expected) << "line " << n;
  }
  EXPECT_TRUE(QFile::exists(dir.filePath("r.bak.txt")));
}

TEST(ParameterFile, ShortBinaryFileIsRefusedAndLeavesTheListCleared)
{
  QTemporaryDir dir;
  // One byte short of BinaryReadSize: the load throws, the list stays empty, and no change is
  // sent.
  Write(dir.filePath("s.qxf"), Bytes(Fixture("import.qxf")).left(TParameterFile::BinaryReadSize - 1));
  TParameterFile file;
  file.SetList(DistinctLines());
  int changes = 0;
  file.SetOnChange([&] { ++changes; });
  EXPECT_THROW(file.LoadFromFile(dir.filePath("s.qxf")), EParameterFileError);
  EXPECT_TRUE(file.List().isEmpty());
  EXPECT_EQ(changes, 0);

  // One byte more is enough: the last byte of the image is never read.
  Write(dir.filePath("s.qxf"), Bytes(Fixture("import.qxf")).left(TParameterFile::BinaryReadSize));
  EXPECT_NO_THROW(file.LoadFromFile(dir.filePath("s.qxf")));
}

TEST(ParameterFile, FailedSaveLeavesTheOldFileAsItWas)
{
  QTemporaryDir dir;
  const QString target = dir.filePath("keep.qxf");
  Write(target, "old contents");
  TParameterFile file;
  file.FillNumbered();
  file.SetValue(ptUserParam, 3, 40000); // does not fit into a 16-bit word
  // The save must fail before the target is touched, so its old bytes remain.
  EXPECT_THROW(file.SaveToFile(target), EParameterFileError);
  EXPECT_EQ(Bytes(target), QByteArray("old contents"));

  // A folder that does not exist also fails with EParameterFileError.
  EXPECT_THROW(file.SaveToFile(dir.filePath("no/such/folder/p.txt")), EParameterFileError);
}

TEST(ParameterFile, AsTextEndsEveryLineWithEtx)
{
  TParameterFile file;
  file.SetList({QStringLiteral("1"), QStringLiteral("-1")});
  // ETX (0x03) follows every line, including the last.
  EXPECT_EQ(file.AsText(), QStringLiteral("1\x03-1\x03"));
}

TEST(TextParameterFile, LoadsLinesWithoutThePrefixAndSavesThemAsTheyAre)
{
  QTemporaryDir dir;
  Write(dir.filePath("t.txt"), "333580\r\n-1\r\n4711\r\n");
  TTextParameterFile file(dir.filePath("t.txt"));
  EXPECT_EQ(file.FileType(), ftParameterTxt);
  EXPECT_EQ(file.FileSize(), 18);
  EXPECT_EQ(file.FileLength(), 3);
  EXPECT_EQ(file.Line(0), QStringLiteral("580"));
  EXPECT_EQ(file.Line(3), QString());
  EXPECT_EQ(file.Line(-1), QString());
  file.Save();
  EXPECT_EQ(Bytes(dir.filePath("t.txt")), QByteArray("580\r\n-1\r\n4711\r\n"));

  Write(dir.filePath("empty.txt"), "");
  file.SetFileName(dir.filePath("empty.txt"));
  // An empty file reads as the single line "-1", while a missing file has zero length and size.
  EXPECT_EQ(file.Source(), QStringList{QStringLiteral("-1")});
  file.SetFileName(dir.filePath("missing.txt"));
  EXPECT_EQ(file.FileLength(), 0);
  EXPECT_EQ(file.FileSize(), 0);
}

TEST(TextParameterFile, LineEndsOfEveryKindSplitLines)
{
  // \r\n, \n and \r all end a line. A final line end adds no empty line, but a blank line in
  // between is kept.
  EXPECT_EQ(SplitTextLines("a\r\nb\nc\rd"), (QStringList{"a", "b", "c", "d"}));
  EXPECT_EQ(SplitTextLines("a\r\n\r\n"), (QStringList{"a", ""}));
  EXPECT_TRUE(SplitTextLines("").isEmpty());
}

TEST(StdDefaultParameters, HoldsTheStandardSet)
{
  const QStringList lines = StdDefaultParameters();
  ASSERT_EQ(lines.size(), TParameterFile::LineCount);
  // The raw standard list keeps its prefix on the first line.
  EXPECT_EQ(lines.first(), QStringLiteral("333580"));
  TParameterFile file;
  file.AssignStandardList();
  struct TCase {
    TParamTypes Kind;
    int Channel;
    int Value;
  };
  // Values are read through the file's line map. The fixed pairs below check carried lines
  // directly in the raw list.
  const TCase cases[] = {
    {ptAnaTyp, 47, 3},        {ptAnaMxp, 23, 850},      {ptAnaMxp, 24, 1000},   {ptAnaMxp, 31, 1000},
    {ptAnaMxp, 32, 850},      {ptAnaMxn, 24, 0},        {ptAnaMxn, 0, 150},     {ptAnaExp, 28, 8},
    {ptAnaExp, 40, 4},        {ptAnaNxp, 5, -1000},     {ptDither, 7, -14316},  {ptAMaxMa, 0, 580},
    {ptAMinMa, 15, 280},      {ptAIprMa, 3, 0},         {ptR20, 9, 1542},       {ptDoub, 3, 0},
    {ptDoub, 4, 257},         {ptAnaRampPu, 63, 1},     {ptAnaRampDi, 10, 1000}, {ptAnaRampNd2, 56, 5},
    {ptAnaRampDi2, 0, 1001},  {ptUserParam, 5, -1},     {ptSecretParam, 0, 20210}, {ptSecretParam, 11, -1279},
    {ptSecretParam, 29, -59}, {ptSecretParam, 37, 0},   {ptSecretParam, 36, -1}, {ptVadida, 49, 0},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(file.GetValue(c.Kind, c.Channel), c.Value) << ParamTypeName(c.Kind).toStdString() << c.Channel;
  const std::pair<int, const char *> fixed[] = {
    {56, "7720"}, {57, "-1"}, {66, "0"}, {67, "2"}, {84, "-7168"}, {85, "1285"}, {86, "1567"}, {951, "25700"},
    {966, "25700"}, {967, "0"}, {982, "0"}, {983, "257"}, {998, "257"}, {1119, "5"}, {1347, "-1"}, {1374, "-1"},
    {1657, "-1"}, {2191, "-1"}, {2192, "4711"},
  };
  for (const auto &f : fixed)
    EXPECT_EQ(lines.at(f.first), QLatin1String(f.second)) << "line " << f.first;
}

TEST(StdDefaultParameters, ShippedDefaultFileIsTheWritersOutput)
{
  QTemporaryDir dir;
  TParameterFile file;
  file.AssignStandardList();
  file.SaveToFile(dir.filePath("default.txt"));
  const QByteArray written = Bytes(dir.filePath("default.txt"));
  // Saving the standard set as text must give exactly the prefixed default lines, and the shipped
  // default.txt must match that output byte for byte.
  EXPECT_TRUE(SameBytes(written, JoinTextLines(StdDefaultParameters())));
  EXPECT_TRUE(SameBytes(Bytes(QStringLiteral(ZEMO_SOURCE_DATA_DIR "/default.txt")), written));
}
