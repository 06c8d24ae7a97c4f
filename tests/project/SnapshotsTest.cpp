// Snapshots kept beside the project file.
#include "ProjectTestSupport.h"
#include "model/ParameterCompare.h"
#include "model/ParameterFile.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// Lines gives the text of a standard parameter list in which only the first user parameter is set
// from the argument. Normalise runs before List, so two lists made with different values differ in
// exactly that one parameter and nowhere else.
QStringList Lines(int userValue)
{
  TParameterFile file;
  file.AssignStandardList();
  file.SetValue(ptUserParam, 0, userValue);
  file.Normalise();
  return file.List();
}

// Make fills every field of a snapshot with fixed values, so a save and load round trip can be
// checked field by field. Only the kind, the name and the user parameter vary between calls.
TSnapshot Make(TSnapshot::TKind kind, const QString &name, int userValue)
{
  TSnapshot s;
  s.Kind = kind;
  s.Name = name;
  s.Serial = QStringLiteral("4242");
  s.Series = QStringLiteral("ZEMO4");
  s.Firmware = QStringLiteral("2025-01-02 03:04:05");
  s.Taken = QDateTime(QDate(2026, 5, 6), QTime(7, 8, 9));
  s.Lines = Lines(userValue);
  return s;
}

} // namespace

TEST(Snapshots, KeptBesideTheProjectAndReadBackWithIt)
{
  TProjectFixture f;
  // As-found and as-left names come from the serial number through the helpers, so the file names
  // checked below depend on AsFoundName and AsLeftName, not on literals.
  f.Project->Snapshots().Put(Make(TSnapshot::skAsFound, TSnapshots::AsFoundName("4242"), 1));
  f.Project->Snapshots().Put(Make(TSnapshot::skAsLeft, TSnapshots::AsLeftName("4242"), 2));
  f.Project->Snapshots().Put(Make(TSnapshot::skNamed, QStringLiteral("before tuning"), 3));
  // The same name again replaces it.
  f.Project->Snapshots().Put(Make(TSnapshot::skNamed, QStringLiteral("before tuning"), 4));
  // Saving the project also writes its snapshots into a folder named after the project file, with
  // ".snapshots" in place of ".qxv".
  ASSERT_TRUE(f.Project->SaveToFile(f.File("machine.qxv")));

  const QDir folder(f.File("machine.snapshots"));
  EXPECT_EQ(TSnapshots::FolderFor(f.File("machine.qxv")), folder.absolutePath());
  // Each snapshot becomes a file whose name is the snapshot name plus ".txt".
  EXPECT_TRUE(folder.exists("as-found 4242.txt"));
  EXPECT_TRUE(folder.exists("before tuning.txt"));
  // Each file is an ordinary parameter file.
  TParameterFile plain;
  plain.LoadFromFile(folder.filePath("as-left 4242.txt"));
  // The as-left snapshot was made with user value 2, so a plain parameter file load must give back
  // that value.
  EXPECT_EQ(plain.GetValue(ptUserParam, 0), 2);

  auto loaded = f.MakeProject();
  ASSERT_TRUE(loaded->LoadFromFile(f.File("machine.qxv")));
  const TSnapshots &s = loaded->Snapshots();
  // The count is three, not four, because the second "before tuning" replaced the first.
  ASSERT_EQ(s.Items().size(), 3);
  // The originals are read from the saved project, so the named snapshot compared here is the
  // replacement that carries user value 4.
  for (const TSnapshot &original : f.Project->Snapshots().Items()) {
    const TSnapshot *back = s.Find(original.Name);
    ASSERT_NE(back, nullptr) << original.Name.toStdString();
    EXPECT_EQ(back->Kind, original.Kind);
    EXPECT_EQ(back->Serial, original.Serial);
    EXPECT_EQ(back->Series, original.Series);
    EXPECT_EQ(back->Firmware, original.Firmware);
    EXPECT_EQ(back->Taken, original.Taken);
    EXPECT_TRUE(TParameterCompare::Compare(back->Lines, original.Lines).isEmpty()) << original.Name.toStdString();
  }
  // The as-found list was made with value 1 and the as-left list with value 2, so Compare yields
  // exactly one row for the user parameter.
  EXPECT_EQ(TParameterCompare::Compare(s.Find("as-found 4242")->Lines, s.Find("as-left 4242")->Lines).size(), 1);

  // A new project starts without them.
  loaded->Reset();
  // Reset must clear the snapshots as well as the rest of the project.
  EXPECT_TRUE(loaded->Snapshots().Items().isEmpty());
}

// Names that differ only in case would be one file on Windows: they are one
// snapshot here too, and a second one replaces the first.
TEST(Snapshots, NamesAreOneWhateverTheirCase)
{
  // A standalone TSnapshots is used here, with no project and no files.
  TSnapshots s;
  s.Put(Make(TSnapshot::skNamed, "Before", 1));
  ASSERT_NE(s.Find("before"), nullptr);
  EXPECT_EQ(s.Find("BEFORE")->Name, QStringLiteral("Before"));
  // The second Put matches "Before" without regard to case, replaces it, and keeps the new
  // spelling "before".
  s.Put(Make(TSnapshot::skNamed, "before", 2));
  ASSERT_EQ(s.Items().size(), 1);
  EXPECT_EQ(s.Items().front().Name, QStringLiteral("before"));
}

TEST(Snapshots, NamesCannotLeaveTheFolder)
{
  QString why;
  // Rejected names include empty text, a leading space, path separators, a drive, a leading dot,
  // the as-found and as-left prefixes in any case, control characters, Windows device names with
  // or without an extension, and a trailing dot.
  for (const char *bad : {"", " x", "../up", "a/b", "c:\\d", ".hidden", "as-found 1", "As-Left", "tab\there",
                          "CON", "con", "Nul.txt", "COM1", "lpt9", "aux.backup", "end."})
    EXPECT_FALSE(TSnapshots::IsValidName(QString::fromUtf8(bad), why)) << bad;
  // Device names are rejected only when they are the whole stem, so "CONTROL", "com10x" and
  // "console" pass, as do non-ASCII letters and inner dots.
  for (const char *good : {"before tuning", "Übergabe 2026-05-06", "v1.2", "CONTROL", "com10x", "console"})
    EXPECT_TRUE(TSnapshots::IsValidName(QString::fromUtf8(good), why)) << good << why.toStdString();

  // A serial number from the controller cannot steer the file either.
  TProjectFixture f;
  // A serial number holding path parts still ends up as the file name of an as-found snapshot.
  f.Project->Snapshots().Put(Make(TSnapshot::skAsFound, TSnapshots::AsFoundName("../../x"), 1));
  ASSERT_TRUE(f.Project->SaveToFile(f.File("m.qxv")));
  const QStringList files = QDir(f.File("m.snapshots")).entryList(QDir::Files);
  // Each of the six characters in "../../" is replaced by an underscore, so the file stays inside
  // the folder as "as-found ______x.txt".
  EXPECT_TRUE(files.contains("as-found ______x.txt")) << files.join(',').toStdString();
  // Nothing may be written beside the project, outside the snapshots folder.
  EXPECT_FALSE(QFile::exists(f.File("x.txt")));
}
