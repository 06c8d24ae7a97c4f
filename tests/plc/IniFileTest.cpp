/*
 * Checks that TIniFile changes only the line that SetValue sets or adds, leaving every other byte,
 * line order and line break as it was. Lookups ignore case in section and key names. Load treats a
 * missing file as empty, and Save reports an unwritable path.
 */
#include "QtPrinters.h"
#include "plc/IniFile.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct TIniCase {
  const char *What;
  QByteArray Before;
  const char *Section;
  const char *Key;
  const char *Value;
  QByteArray After;
};

TEST(IniFile, ChangesOnlyWhatItSets)
{
  // A known key is rewritten as key=value, keeping its spelling and dropping the blanks around =.
  // A new key goes after the section's last key, ahead of any comment or blank line. A new section
  // is appended after a blank line. A value given as UTF-8 is stored one byte per character.
  const TIniCase cases[] = {
    {"new file", "", "A", "k", "1", "[A]\r\nk=1\r\n"},
    {"changed key keeps its place and spelling", "[A]\r\nOne=1\r\nTwo = 2\r\nThree=3\r\n", "a", "two", "x",
     "[A]\r\nOne=1\r\nTwo=x\r\nThree=3\r\n"},
    {"new key after the section's last key, before its comment", "[A]\r\nk=1\r\n; about B\r\n\r\n[B]\r\nm=2\r\n",
     "A", "n", "5", "[A]\r\nk=1\r\nn=5\r\n; about B\r\n\r\n[B]\r\nm=2\r\n"},
    {"new section at the end, apart", "; head\r\n[A]\r\nk=1\r\n", "B", "k", "2",
     "; head\r\n[A]\r\nk=1\r\n\r\n[B]\r\nk=2\r\n"},
    {"unknown lines and order kept", "junk line\r\n[Z]\r\nz=9\r\n#c\r\n[A]\r\n=odd\r\nk=1\r\n", "A", "k", "2",
     "junk line\r\n[Z]\r\nz=9\r\n#c\r\n[A]\r\n=odd\r\nk=2\r\n"},
    {"LF file stays LF, no break at the end stays so", "[A]\nk=1", "A", "j", "2", "[A]\nk=1\nj=2"},
    {"empty section gets its key after the header", "[A]\r\n[B]\r\n", "A", "k", "1", "[A]\r\nk=1\r\n[B]\r\n"},
    {"8-bit text survives", "[A]\r\nname=M\xFCller\x80\r\n", "A", "k", "\xC3\xA4", "[A]\r\nname=M\xFCller\x80\r\nk=\xE4\r\n"},
  };
  for (const TIniCase &c : cases) {
    TIniFile ini;
    ini.Parse(c.Before);
    ini.SetValue(QString::fromLatin1(c.Section), QString::fromLatin1(c.Key), QString::fromUtf8(c.Value));
    EXPECT_EQ(ini.ToBytes(), c.After) << c.What;
  }
}

TEST(IniFile, ReadsSectionsKeysAndValues)
{
  TIniFile ini;
  // top=0 comes before any section and belongs to none. The repeated FILE1 is ignored in favour of
  // the first one. "; x=y" is a comment, not a key. Values lose their surrounding blanks.
  ini.Parse("top=0\r\n[Recent File List]\r\nFile1= C:\\A.VAR \r\nfile2=B\r\nFILE1=again\r\n; x=y\r\n[Other]\r\nn=12\r\nbad=1x\r\n");
  EXPECT_EQ(ini.Sections(), (QStringList{"Recent File List", "Other"}));
  EXPECT_EQ(ini.Keys("recent file list"), (QStringList{"File1", "file2"}));
  EXPECT_EQ(ini.Value("Recent File List", "file1"), QStringLiteral("C:\\A.VAR"));
  EXPECT_EQ(ini.Value("Recent File List", "x", "none"), QStringLiteral("none"));
  EXPECT_EQ(ini.Value("Missing", "n", "none"), QStringLiteral("none"));
  EXPECT_TRUE(ini.HasKey("OTHER", "N"));
  EXPECT_FALSE(ini.HasKey("Other", "top"));
  EXPECT_EQ(ini.IntValue("Other", "n", -1), 12);
  // 1x is not a whole number, so the default comes back.
  EXPECT_EQ(ini.IntValue("Other", "bad", -1), -1);
  EXPECT_TRUE(ini.Keys("Missing").isEmpty());
}

TEST(IniFile, LoadsAndSavesWholeFiles)
{
  QTemporaryDir dir;
  // A file that does not exist loads as empty and still reports success.
  TIniFile missing(dir.filePath("none.ini"));
  ASSERT_TRUE(missing.Load());
  EXPECT_TRUE(missing.Sections().isEmpty());

  const QString path = dir.filePath("a.ini");
  TIniFile ini(path);
  // SetValue also takes an int, which reads back through IntValue after a save and a fresh load.
  ini.SetValue("S", "k", 7);
  ASSERT_TRUE(ini.Save());
  TIniFile again(path);
  ASSERT_TRUE(again.Load());
  EXPECT_EQ(again.IntValue("S", "k"), 7);

  // A file that cannot be written leaves the error and no file.
  TIniFile nowhere(dir.filePath("no/such/folder/b.ini"));
  QString error;
  EXPECT_FALSE(nowhere.Save(&error));
  EXPECT_FALSE(error.isEmpty());
}

} // namespace
