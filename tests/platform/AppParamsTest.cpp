/*
 * Tests TAppParams, a settings object over one INI file path, with every test working in a fresh
 * temporary folder. Getters fall back to fixed defaults when the file or a key is missing or
 * unreadable, and reading never creates the file. Setters return whether the value could be
 * stored. Values must survive the object's destruction, be written in plain INI sections, and be
 * read back by a second object on the same path. Counts taken from the file are clamped. The font
 * style set is written as bracketed text and read back tolerantly.
 */
#include "platform/AppParams.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace {

// The fixture only supplies a file path inside a temporary folder; the INI file itself exists only
// once a test or an object writes it.
class AppParamsFile : public ::testing::Test {
protected:
  QString IniPath() const { return FDir.path() + QStringLiteral("/ZemoVT.ini"); }

  // Writes the file by hand, the way a user or an older version left it.
  void WriteIni(const QByteArray &content)
  {
    QFile file(IniPath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }

  // Gives an empty array when the file does not exist, so text checks then simply fail instead of
  // crashing.
  QByteArray IniText() const
  {
    QFile file(IniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir FDir;
};

// One default to check: Key only labels failure messages, and Read wraps each typed getter in a
// QVariant so that booleans, numbers, strings, lists and rectangles can be compared in one loop.
struct TKeyCase {
  const char *Key;
  std::function<QVariant(const TAppParams &)> Read;
  QVariant Default;
};

// Shared by the defaults test and the no-file test. Language is read with "pt" as the caller's
// fallback, so its expected default is that same argument. The key "Count" stands for the number
// of last dialed entries. The font name and size defaults differ between Windows and other
// platforms.
std::vector<TKeyCase> DefaultCases()
{
  return {
    {"Wallpaper", [](const TAppParams &p) { return QVariant(p.Wallpaper()); }, false},
    {"RecentFileCapacity", [](const TAppParams &p) { return QVariant(p.RecentFileCapacity()); }, 4},
    {"SaveLastWindowSettings", [](const TAppParams &p) { return QVariant(p.SaveLastWindowSettings()); }, true},
    {"StartLastOpened", [](const TAppParams &p) { return QVariant(p.StartLastOpened()); }, true},
    {"LanguageFlags", [](const TAppParams &p) { return QVariant(p.LanguageFlags()); }, true},
    {"Log", [](const TAppParams &p) { return QVariant(p.Log()); }, false},
    {"Language", [](const TAppParams &p) { return QVariant(p.Language(QStringLiteral("pt"))); }, QStringLiteral("pt")},
    {"COMPortNumber", [](const TAppParams &p) { return QVariant(p.COMPortNumber()); }, 0},
    {"COMPortName", [](const TAppParams &p) { return QVariant(p.COMPortName()); }, QString()},
    {"BaudRate", [](const TAppParams &p) { return QVariant(p.BaudRate()); }, 19200},
    {"ContinuousRate", [](const TAppParams &p) { return QVariant(p.ContinuousRate()); }, 0},
    {"DefaultParamFile", [](const TAppParams &p) { return QVariant(p.DefaultParamFile()); }, QStringLiteral("data/default.txt")},
    {"DialNumber", [](const TAppParams &p) { return QVariant(p.DialNumber()); }, QString()},
    {"Count", [](const TAppParams &p) { return QVariant(p.LastDialedCount()); }, 0},
    {"LastDialed0", [](const TAppParams &p) { return QVariant(p.LastDialed(0)); }, QString()},
    {"LastDialedList", [](const TAppParams &p) { return QVariant(p.LastDialedList()); }, QStringList()},
    {"StdFont/CharSet", [](const TAppParams &p) { return QVariant(p.StdFontCharSet()); }, 0},
    {"StdFont/Color", [](const TAppParams &p) { return QVariant(p.StdFontColor()); }, 0},
    {"StdFont/Style", [](const TAppParams &p) { return QVariant(FontStyleText(p.StdFontStyle())); }, QStringLiteral("[]")},
#ifdef Q_OS_WIN
    {"StdFont/Name", [](const TAppParams &p) { return QVariant(p.StdFontName()); }, QStringLiteral("Segoe UI")},
    {"StdFont/Size", [](const TAppParams &p) { return QVariant(p.StdFontSize()); }, 9},
#else
    {"StdFont/Name", [](const TAppParams &p) { return QVariant(p.StdFontName()); }, QStringLiteral("Tahoma")},
    {"StdFont/Size", [](const TAppParams &p) { return QVariant(p.StdFontSize()); }, 8},
#endif
    {"Duration", [](const TAppParams &p) { return QVariant(p.Duration()); }, 15},
    {"ShowCmd", [](const TAppParams &p) { return QVariant(p.ShowCmd()); }, 1},
    {"MainFormBounds", [](const TAppParams &p) { return QVariant(p.MainFormBounds()); }, QRect()},
    {"MRUManager", [](const TAppParams &p) { return QVariant(p.RecentFiles()); }, QStringList()},
    {"LoginCode", [](const TAppParams &p) { return QVariant(p.LoginCode()); }, QStringLiteral("73925")},
    {"ServiceCode", [](const TAppParams &p) { return QVariant(p.ServiceCode()); }, QStringLiteral("2846")},
    {"DeveloperAccount", [](const TAppParams &p) { return QVariant(p.DeveloperAccount()); }, QStringLiteral("dizidurad")},
  };
}

} // namespace

TEST_F(AppParamsFile, DefaultsOfAnEmptyFile)
{
  // The first pass has no file at all; the second has a file holding only a comment line. Both
  // must give the same defaults.
  for (const bool fileExists : {false, true}) {
    if (fileExists)
      WriteIni("; nothing stored yet\n");
    const TAppParams params(IniPath());
    for (const TKeyCase &c : DefaultCases())
      EXPECT_EQ(c.Read(params), c.Default) << c.Key << (fileExists ? " (empty file)" : " (no file)");
  }
}

TEST_F(AppParamsFile, ReadingCreatesNoFile)
{
  // StdFont and ReportAddress1 are read as well, although the table does not cover them, because
  // any getter that wrote a default back would create the file.
  const TAppParams params(IniPath());
  for (const TKeyCase &c : DefaultCases())
    c.Read(params);
  params.StdFont();
  params.ReportAddress1();
  EXPECT_FALSE(QFile::exists(IniPath()));
}

// The first default address carries the maker's name; the second must be non-empty and differ from
// the first, so the two cannot be filled from one string.
TEST_F(AppParamsFile, ReportAddressesNameTheMaker)
{
  const TAppParams params(IniPath());
  EXPECT_TRUE(params.ReportAddress1().contains(QLatin1String("QUOR-Vendral")));
  EXPECT_FALSE(params.ReportAddress2().isEmpty());
  EXPECT_NE(params.ReportAddress1(), params.ReportAddress2());
}

TEST_F(AppParamsFile, EveryKeyRoundTrips)
{
  // Existing file for the default parameter file rule.
  const QString paramFile = FDir.path() + QStringLiteral("/mine.txt");
  // DefaultParamFile only returns a stored path that names an existing file (see
  // DefaultParamFileExistsOrFallsBack), so the file has to exist before the round trip.
  QFile(paramFile).open(QIODevice::WriteOnly);

  struct TCase {
    const char *Key;
    std::function<bool(TAppParams &)> Write;
    std::function<QVariant(const TAppParams &)> Read;
    QVariant Value;
  };
  // Each value differs from its default, so a setter that stored nothing would fail the read. The
  // dial number contains a comma, and the recent files contain a comma and backslashes, which INI
  // storage has to quote or escape for the values to come back unchanged. Address1 starts with a
  // non-ASCII letter to test the encoding.
  const std::vector<TCase> cases = {
    {"Wallpaper", [](TAppParams &p) { return p.SetWallpaper(true); }, [](const TAppParams &p) { return QVariant(p.Wallpaper()); }, true},
    {"RecentFileCapacity", [](TAppParams &p) { return p.SetRecentFileCapacity(9); }, [](const TAppParams &p) { return QVariant(p.RecentFileCapacity()); }, 9},
    {"SaveLastWindowSettings", [](TAppParams &p) { return p.SetSaveLastWindowSettings(false); }, [](const TAppParams &p) { return QVariant(p.SaveLastWindowSettings()); }, false},
    {"StartLastOpened", [](TAppParams &p) { return p.SetStartLastOpened(false); }, [](const TAppParams &p) { return QVariant(p.StartLastOpened()); }, false},
    {"LanguageFlags", [](TAppParams &p) { return p.SetLanguageFlags(false); }, [](const TAppParams &p) { return QVariant(p.LanguageFlags()); }, false},
    {"Log", [](TAppParams &p) { return p.SetLog(true); }, [](const TAppParams &p) { return QVariant(p.Log()); }, true},
    {"Language", [](TAppParams &p) { return p.SetLanguage(QStringLiteral("de")); }, [](const TAppParams &p) { return QVariant(p.Language(QStringLiteral("en"))); }, QStringLiteral("de")},
    {"COMPortNumber", [](TAppParams &p) { return p.SetCOMPortNumber(3); }, [](const TAppParams &p) { return QVariant(p.COMPortNumber()); }, 3},
    {"COMPortName", [](TAppParams &p) { return p.SetCOMPortName(QStringLiteral("/dev/ttyUSB0")); }, [](const TAppParams &p) { return QVariant(p.COMPortName()); }, QStringLiteral("/dev/ttyUSB0")},
    {"BaudRate", [](TAppParams &p) { return p.SetBaudRate(57600); }, [](const TAppParams &p) { return QVariant(p.BaudRate()); }, 57600},
    {"ContinuousRate", [](TAppParams &p) { return p.SetContinuousRate(2500); }, [](const TAppParams &p) { return QVariant(p.ContinuousRate()); }, 2500},
    {"DefaultParamFile", [&](TAppParams &p) { return p.SetDefaultParamFile(paramFile); }, [](const TAppParams &p) { return QVariant(p.DefaultParamFile()); }, paramFile},
    {"DialNumber", [](TAppParams &p) { return p.SetDialNumber(QStringLiteral("0049 711, 555")); }, [](const TAppParams &p) { return QVariant(p.DialNumber()); }, QStringLiteral("0049 711, 555")},
    {"Count", [](TAppParams &p) { return p.SetLastDialedCount(2); }, [](const TAppParams &p) { return QVariant(p.LastDialedCount()); }, 2},
    {"LastDialed1", [](TAppParams &p) { return p.SetLastDialed(1, QStringLiteral("ATDT 123")); }, [](const TAppParams &p) { return QVariant(p.LastDialed(1)); }, QStringLiteral("ATDT 123")},
    {"StdFont/Name", [](TAppParams &p) { return p.SetStdFontName(QStringLiteral("DejaVu Sans")); }, [](const TAppParams &p) { return QVariant(p.StdFontName()); }, QStringLiteral("DejaVu Sans")},
    {"StdFont/CharSet", [](TAppParams &p) { return p.SetStdFontCharSet(238); }, [](const TAppParams &p) { return QVariant(p.StdFontCharSet()); }, 238},
    {"StdFont/Color", [](TAppParams &p) { return p.SetStdFontColor(0x0000FF); }, [](const TAppParams &p) { return QVariant(p.StdFontColor()); }, 0x0000FF},
    {"StdFont/Size", [](TAppParams &p) { return p.SetStdFontSize(11); }, [](const TAppParams &p) { return QVariant(p.StdFontSize()); }, 11},
    {"StdFont/Style", [](TAppParams &p) { return p.SetStdFontStyle(fsItalic | fsStrikeOut); }, [](const TAppParams &p) { return QVariant(FontStyleText(p.StdFontStyle())); }, QStringLiteral("[fsItalic, fsStrikeOut]")},
    {"Duration", [](TAppParams &p) { return p.SetDuration(30); }, [](const TAppParams &p) { return QVariant(p.Duration()); }, 30},
    {"Address1", [](TAppParams &p) { return p.SetReportAddress1(QStringLiteral("Ölweg 1, 12345 Ort")); }, [](const TAppParams &p) { return QVariant(p.ReportAddress1()); }, QStringLiteral("Ölweg 1, 12345 Ort")},
    {"Address2", [](TAppParams &p) { return p.SetReportAddress2(QStringLiteral("Tel. 0")); }, [](const TAppParams &p) { return QVariant(p.ReportAddress2()); }, QStringLiteral("Tel. 0")},
    {"ShowCmd", [](TAppParams &p) { return p.SetShowCmd(3); }, [](const TAppParams &p) { return QVariant(p.ShowCmd()); }, 3},
    {"MRUManager", [](TAppParams &p) { return p.SetRecentFiles({QStringLiteral("/m/a, b.qxv"), QStringLiteral("C:\\p\\x.qxv")}); },
     [](const TAppParams &p) { return QVariant(p.RecentFiles()); }, QStringList({QStringLiteral("/m/a, b.qxv"), QStringLiteral("C:\\p\\x.qxv")})},
    {"LoginCode", [](TAppParams &p) { return p.SetLoginCode(QStringLiteral("11111")); }, [](const TAppParams &p) { return QVariant(p.LoginCode()); }, QStringLiteral("11111")},
    {"ServiceCode", [](TAppParams &p) { return p.SetServiceCode(QStringLiteral("0042")); }, [](const TAppParams &p) { return QVariant(p.ServiceCode()); }, QStringLiteral("0042")},
    {"DeveloperAccount", [](TAppParams &p) { return p.SetDeveloperAccount(QStringLiteral("someone")); }, [](const TAppParams &p) { return QVariant(p.DeveloperAccount()); }, QStringLiteral("someone")},
  };

  // Every write leaves the other keys alone: write all, close the file, then
  // read all through a second object.
  {
    // The writer lives in its own block so that it is destroyed, and its settings written, before
    // the reader is constructed on the same path.
    TAppParams writer(IniPath());
    for (const TCase &c : cases)
      EXPECT_TRUE(c.Write(writer)) << c.Key;
  }
  const TAppParams reader(IniPath());
  for (const TCase &c : cases)
    EXPECT_EQ(c.Read(reader), c.Value) << c.Key;
}

TEST_F(AppParamsFile, ValuesAreStoredInPlainIniForm)
{
  {
    // No Sync: closing the settings writes them.
    TAppParams params(IniPath());
    ASSERT_TRUE(params.SetWallpaper(true));
    ASSERT_TRUE(params.SetLog(false));
    ASSERT_TRUE(params.SetBaudRate(38400));
    ASSERT_TRUE(params.SetStdFontStyle(fsBold | fsUnderline));
  }
  const QString text = QString::fromUtf8(IniText());
  EXPECT_TRUE(text.contains(QLatin1String("[Program]"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("Wallpaper=1"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("Log=0"))) << text.toStdString();
  // The check requires BaudRate as the first key right under the Terminal header, not merely
  // somewhere in the file.
  EXPECT_TRUE(text.contains(QLatin1String("[Terminal]\nBaudRate=38400"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("[fsBold, fsUnderline]"))) << text.toStdString();
}

TEST_F(AppParamsFile, HandWrittenValues)
{
  // A mix of spellings: "true" and "False" must be accepted without regard to case, "0" counts as
  // false, " 7 " is trimmed to a number, and "junk" and "fast" are unreadable, so they fall back
  // to their defaults. The font section holds only Name and Style.
  WriteIni("[Program]\n"
           "Wallpaper=true\n"
           "Log=False\n"
           "StartLastOpened=0\n"
           "SaveLastWindowSettings=junk\n"
           "RecentFileCapacity= 7 \n"
           "[Terminal]\n"
           "BaudRate=fast\n"
           "[StdFont]\n"
           "Name=Arial\n"
           "Style=[fsItalic, fsStrikeOut]\n"
           "[Report]\n"
           "Address1=Am Hang 3, 12345 Dorf\n");
  const TAppParams params(IniPath());
  EXPECT_TRUE(params.Wallpaper());
  EXPECT_FALSE(params.Log());
  EXPECT_FALSE(params.StartLastOpened());
  EXPECT_TRUE(params.SaveLastWindowSettings());  // not a boolean: default
  EXPECT_EQ(params.RecentFileCapacity(), 7);
  EXPECT_EQ(params.BaudRate(), 19200);            // not a number: default
  EXPECT_EQ(params.ReportAddress1(), QStringLiteral("Am Hang 3, 12345 Dorf"));

  // A partly stored font takes the defaults for the keys it lacks.
  TFontSpec expected = TAppParams::DefaultStdFont();
  expected.Name = QStringLiteral("Arial");
  expected.Style = fsItalic | fsStrikeOut;
  // Only Name and Style come from the file; CharSet, Color and Size must equal those of
  // DefaultStdFont.
  EXPECT_EQ(params.StdFont(), expected);
}

TEST_F(AppParamsFile, RecentFilesKeepTheMainWindowsFormat)
{
  // As the main window has always written it, with a hand edit's gap and repeat.
  WriteIni("[MainForm]\n"
           "MRUManager\\Count=5\n"
           "MRUManager\\Item0=/p/one.qxv\n"
           "MRUManager\\Item1=\n"
           "MRUManager\\Item2=/p/two.qxv\n"
           "MRUManager\\Item3=/p/one.qxv\n"
           "MRUManager\\Item4=/p/three.qxv\n"
           "MRUManager\\Item5=/p/beyond-count.qxv\n"
           "ShowCmd=3\n");
  {
    TAppParams params(IniPath());
    // Count=5 limits the read to Item0 to Item4; Item1 is empty and skipped, Item3 repeats Item0
    // and is dropped, and Item5 lies beyond the count, which leaves three entries.
    EXPECT_EQ(params.RecentFiles(),
              QStringList({QStringLiteral("/p/one.qxv"), QStringLiteral("/p/two.qxv"), QStringLiteral("/p/three.qxv")}));
    // A shorter list leaves no old items behind, and the rest of the section stays.
    ASSERT_TRUE(params.SetRecentFiles({QStringLiteral("/p/new.qxv")}));
  }
  // Written the way the main window's own QSettings calls have always written it.
  const QString text = QString::fromUtf8(IniText());
  EXPECT_TRUE(text.contains(QLatin1String("[MainForm]\n"))) << text.toStdString();
  // Keys inside the MRUManager group appear with a backslash separator, the form QSettings uses
  // for nested keys in INI files.
  EXPECT_TRUE(text.contains(QLatin1String("\nMRUManager\\Count=1\nMRUManager\\Item0=/p/new.qxv\n"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QLatin1String("Item1"))) << text.toStdString();
  EXPECT_FALSE(text.contains(QLatin1String("beyond"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QLatin1String("ShowCmd=3"))) << text.toStdString();
}

TEST_F(AppParamsFile, ObjectsOnOneFileSeeEachOtherAfterSync)
{
  // Two objects on one path: each change becomes visible to the other only after the writer's Sync
  // and then the reader's Sync.
  TAppParams first(IniPath());
  TAppParams second(IniPath());
  ASSERT_TRUE(first.SetBaudRate(57600));
  ASSERT_TRUE(first.Sync());
  ASSERT_TRUE(second.Sync());
  EXPECT_EQ(second.BaudRate(), 57600);

  ASSERT_TRUE(second.SetRecentFiles({QStringLiteral("/p/a.qxv")}));
  ASSERT_TRUE(second.Sync());
  ASSERT_TRUE(first.Sync());
  EXPECT_EQ(first.RecentFiles(), QStringList({QStringLiteral("/p/a.qxv")}));

  // Another program's change to the file reaches a long-lived object on Sync
  // (and its own pending changes survive it).
  ASSERT_TRUE(first.SetLog(true));
  // WriteIni replaces the whole file behind the object's back, and the new file has no Log key;
  // the Sync must still load the new Terminal values and keep the Log value the object has not yet
  // written.
  WriteIni("[Terminal]\nBaudRate=9600\nContinuousRate=250\n");
  ASSERT_TRUE(first.Sync());
  EXPECT_EQ(first.BaudRate(), 9600);
  EXPECT_EQ(first.ContinuousRate(), 250);
  EXPECT_TRUE(first.Log());
}

TEST_F(AppParamsFile, DurationRule)
{
  struct TCase {
    const char *Stored;  // nullptr: key missing
    int Expected;
  };
  // Missing keys, non-numbers, and numbers below 3 (2, 0, -4) all give 15; 3 and 30 are kept as
  // stored.
  const TCase cases[] = {
    {nullptr, 15}, {"2", 15}, {"3", 3}, {"0", 15}, {"-4", 15}, {"30", 30}, {"x", 15},
  };
  for (const TCase &c : cases) {
    WriteIni(c.Stored == nullptr ? QByteArray("[DesktopAlert]\n")
                                 : QByteArray("[DesktopAlert]\nDuration=") + c.Stored + '\n');
    // A fresh file name per case keeps QSettings from answering out of its cache.
    const QString name = FDir.path() + QStringLiteral("/d%1.ini").arg(c.Stored ? c.Stored : "none");
    ASSERT_TRUE(QFile::rename(IniPath(), name));
    EXPECT_EQ(TAppParams(name).Duration(), c.Expected) << (c.Stored ? c.Stored : "missing");
  }
}

TEST_F(AppParamsFile, DefaultParamFileExistsOrFallsBack)
{
  const QString existing = FDir.path() + QStringLiteral("/params.txt");
  QFile(existing).open(QIODevice::WriteOnly);
  QDir(FDir.path()).mkdir(QStringLiteral("folder"));

  const QString previous = QDir::currentPath();
  // The relative case is checked against the current folder, so the test moves into the temporary
  // folder first.
  ASSERT_TRUE(QDir::setCurrent(FDir.path()));

  struct TCase {
    QString Stored;
    QString Expected;
  };
  // A stored path is returned as given, absolute or relative, only if it names an existing file. A
  // missing file, a folder or an empty value gives the fallback "data/default.txt".
  const TCase cases[] = {
    {existing, existing},
    {QStringLiteral("params.txt"), QStringLiteral("params.txt")},  // relative to the current folder
    {FDir.path() + QStringLiteral("/gone.txt"), QStringLiteral("data/default.txt")},
    {QStringLiteral("folder"), QStringLiteral("data/default.txt")},
    {QString(), QStringLiteral("data/default.txt")},
  };
  TAppParams params(IniPath());
  for (const TCase &c : cases) {
    ASSERT_TRUE(params.SetDefaultParamFile(c.Stored));
    EXPECT_EQ(params.DefaultParamFile(), c.Expected) << c.Stored.toStdString();
  }
  QDir::setCurrent(previous);
}

TEST_F(AppParamsFile, DialNumbers)
{
  TAppParams params(IniPath());
  // Each append stores the number at the current count as index and raises the count by one.
  ASSERT_TRUE(params.AppendLastDialed(QStringLiteral("0711 1")));
  ASSERT_TRUE(params.AppendLastDialed(QStringLiteral("0711 2")));
  EXPECT_EQ(params.LastDialedCount(), 2);
  EXPECT_EQ(params.LastDialed(0), QStringLiteral("0711 1"));
  EXPECT_EQ(params.LastDialed(1), QStringLiteral("0711 2"));
  EXPECT_EQ(params.LastDialedList(), QStringList({QStringLiteral("0711 1"), QStringLiteral("0711 2")}));

  // Count decides how many entries there are, whatever else the file holds.
  ASSERT_TRUE(params.SetLastDialedCount(1));
  EXPECT_EQ(params.LastDialedList(), QStringList({QStringLiteral("0711 1")}));
  ASSERT_TRUE(params.AppendLastDialed(QStringLiteral("0711 3")));
  EXPECT_EQ(params.LastDialedList(), QStringList({QStringLiteral("0711 1"), QStringLiteral("0711 3")}));
}

// Counts from a hand-edited or damaged file are held to sane limits: reading
// them must not take millions of keys (the start froze on such a file).
TEST_F(AppParamsFile, CountsFromTheFileAreCapped)
{
  // Both counts are far beyond the caps, and the file holds only one real entry for each list.
  WriteIni("[MainForm]\n"
           "MRUManager\\Count=2000000000\n"
           "MRUManager\\Item0=/p/one.qxv\n"
           "[Modem]\n"
           "Count=100000000\n"
           "LastDialed0=0711\n"
           "[Program]\n"
           "RecentFileCapacity=2000000000\n");
  TAppParams params(IniPath());
  // RecentFileCapacity and LastDialedCount are clamped to the class's maximums.
  EXPECT_EQ(params.RecentFileCapacity(), TAppParams::MaxRecentFileCapacity);
  EXPECT_EQ(params.LastDialedCount(), TAppParams::MaxDialNumbers);
  // The recent file list still returns only the one stored entry, since empty items are skipped.
  EXPECT_EQ(params.RecentFiles(), QStringList{QStringLiteral("/p/one.qxv")});
  const QStringList numbers = params.LastDialedList();
  // The dialed list has exactly MaxDialNumbers entries, with the stored number first.
  ASSERT_EQ(numbers.size(), TAppParams::MaxDialNumbers);
  EXPECT_EQ(numbers.first(), QStringLiteral("0711"));

  // A full list makes room for a new number at its end.
  ASSERT_TRUE(params.AppendLastDialed(QStringLiteral("0815")));
  // The count stays at the cap after an append to a full list, and the new number becomes the last
  // entry.
  EXPECT_EQ(params.LastDialedCount(), TAppParams::MaxDialNumbers);
  EXPECT_EQ(params.LastDialedList().constLast(), QStringLiteral("0815"));

}

TEST_F(AppParamsFile, NegativeCountsCountAsNone)
{
  // Negative counts read as zero, so the capacity and the dialed list both come out empty.
  WriteIni("[Modem]\nCount=-5\n[Program]\nRecentFileCapacity=-3\n");
  TAppParams negative(IniPath());
  EXPECT_EQ(negative.LastDialedCount(), 0);
  EXPECT_EQ(negative.RecentFileCapacity(), 0);
}

TEST_F(AppParamsFile, WholeFontRoundTrip)
{
  TAppParams params(IniPath());
  // Every field differs from the default and all four style flags are set, so each part of the
  // font has to be stored and read back by a fresh object.
  TFontSpec font;
  font.Name = QStringLiteral("Liberation Serif");
  font.CharSet = 204;
  font.Color = 0x123456;
  font.Size = 14;
  font.Style = fsBold | fsItalic | fsUnderline | fsStrikeOut;
  ASSERT_TRUE(params.SetStdFont(font));
  EXPECT_EQ(TAppParams(IniPath()).StdFont(), font);
}

TEST_F(AppParamsFile, UnwritableFileReportsFailure)
{
  // A regular file where the settings folder should be.
  const QString blocker = FDir.path() + QStringLiteral("/blocker");
  QFile(blocker).open(QIODevice::WriteOnly);
  // The settings file would have to live inside a regular file, so nothing can be stored there.
  TAppParams params(blocker + QStringLiteral("/ZemoVT.ini"));
  // The setter reports the failure, and the getter afterwards still gives the default.
  EXPECT_FALSE(params.SetWallpaper(true));
  EXPECT_FALSE(params.Wallpaper());
  // A failed append must not raise the count.
  EXPECT_FALSE(params.AppendLastDialed(QStringLiteral("1")));
  EXPECT_EQ(params.LastDialedCount(), 0);
}

TEST(AppParamsFontStyle, TextForm)
{
  struct TCase {
    TFontStyles Styles;
    const char *Text;
  };
  // Flags are always written in the order Bold, Italic, Underline, StrikeOut, whatever order they
  // were combined in: fsUnderline | fsBold gives "[fsBold, fsUnderline]". An empty set gives "[]",
  // and parsing each text gives back the same set.
  const TCase cases[] = {
    {{}, "[]"},
    {fsBold, "[fsBold]"},
    {fsStrikeOut, "[fsStrikeOut]"},
    {fsUnderline | fsBold, "[fsBold, fsUnderline]"},
    {fsStrikeOut | fsUnderline | fsItalic | fsBold, "[fsBold, fsItalic, fsUnderline, fsStrikeOut]"},
  };
  for (const TCase &c : cases) {
    EXPECT_EQ(FontStyleText(c.Styles).toStdString(), c.Text);
    EXPECT_EQ(FontStyleFromText(QString::fromLatin1(c.Text)), c.Styles) << c.Text;
  }
}

TEST(AppParamsFontStyle, TolerantReading)
{
  struct TCase {
    const char *Text;
    TFontStyles Styles;
  };
  // Spaces around brackets, names and commas are ignored, and the brackets are optional. Unknown
  // names such as fsShadow are dropped. Names must match case exactly, so "fsbold" gives no flags;
  // empty text and junk give no flags either.
  const TCase cases[] = {
    {" [ fsItalic ,fsBold ] ", fsBold | fsItalic},
    {"fsUnderline", fsUnderline},
    {"[fsBold, fsShadow]", fsBold},
    {"[fsbold]", {}},
    {"", {}},
    {"junk", {}},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(FontStyleFromText(QString::fromLatin1(c.Text)), c.Styles) << c.Text;
}
