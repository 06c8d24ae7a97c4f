// The worksheets: the .xls byte for byte, its code page and failures, sheet
// names, and both files as LibreOffice reads them.
#include "HexNotation.h"
#include "QtPrinters.h"
#include "ReportTestSupport.h"
#include "report/SheetCells.h"
#include "report/XLSExport.h"
#include "report/XlsxExport.h"

#include <QDir>
#include <QFile>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened reads as an empty array, so a missing export fails the byte
// comparison rather than the test stopping here.
QByteArray ReadAll(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteAll(const QString &fileName, const QByteArray &bytes)
{
  QFile file(fileName);
  // The assertion only ends this helper; the caller keeps running even if the file could not be
  // written.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Builds a pin from Latin-1 literals; channel -1 together with ctUndefined marks a pin that has no
// use.
TPinInfo Pin(const char *block, int number, TConnectionType type, int channel, const char *address)
{
  TPinInfo pin;
  pin.SetTerminalBlock(QString::fromLatin1(block));
  pin.SetPin(number);
  pin.SetConnectionType(type);
  pin.SetChannel(channel);
  pin.SetPLCAddress(QString::fromLatin1(address));
  return pin;
}

// One module "M" of three pins: X1.1 named by the user, X1.7 unused, X2.2 named.
std::unique_ptr<TProject> ThreePinProject(const QString &firstName = QStringLiteral("Pump"))
{
  auto project = std::make_unique<TProject>();
  TModule *module = project->Modules().AddModule();
  module->SetName(QStringLiteral("M"));
  // Only the first pin's user name varies, so the code-page and length tests can push any text
  // into a single cell.
  module->AddHeaderForPin(Pin("X1", 1, ctDigitalInput, 3, "%IB0.3"))->SetName(firstName);
  // X1.7 gets no name, so its row must keep column 5 empty.
  module->AddHeaderForPin(Pin("X1", 7, ctUndefined, -1, "RxD"));
  module->AddHeaderForPin(Pin("X2", 2, ctDigitalInput, 4, "%IB0.4"))->SetName(QStringLiteral("Valve"));
  return project;
}

TEST(XlsExport, ThreePinsByteForByteOverALongerFile)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pins.xls"));
  // Filling the target with 5000 bytes first means any leftover 'z' would break the exact
  // comparison, so the export has to replace the whole file and not write over its start.
  WriteAll(file, QByteArray(5000, 'z'));
  const auto project = ThreePinProject();
  ASSERT_TRUE(ExportToXls(*project, file));

  // These checks fix the pin texts the expected cells depend on, so a change in TPinInfo shows up
  // here and not as a puzzling byte difference.
  const TPinInfo &pin1 = project->Modules().Items(0)->Items(0)->PinInfo();
  ASSERT_EQ(pin1.ConnectionInfo(), "---");
  ASSERT_EQ(pin1.NoteInfo(), "--- ");
  ASSERT_EQ(pin1.DefaultName(), "Digital Input 3");
  ASSERT_EQ(project->Modules().Items(0)->Items(1)->PinInfo().DefaultName(), "---");
  const QByteArray expected = ParseHexNotation(R"(
    09 08 08 00  00 00 10 00 01 00 00 00            # beginning of file
    04 02 09 00  00 00 00 00 00 00  01 00 "M"       # row 0: the module
    04 02 0B 00  02 00 00 00 00 00  03 00 "Pin"     # row 2: column titles
    04 02 0F 00  02 00 01 00 00 00  07 00 "Address"
    04 02 0C 00  02 00 02 00 00 00  04 00 "Data"
    04 02 0C 00  02 00 03 00 00 00  04 00 "Name"
    04 02 0C 00  02 00 04 00 00 00  04 00 "Note"
    04 02 10 00  02 00 05 00 00 00  08 00 "Used for"
    04 02 10 00  03 00 00 00 00 00  08 00 "X1     1"   # pin 1 carries its block
    04 02 0E 00  03 00 01 00 00 00  06 00 "%IB0.3"
    04 02 0B 00  03 00 02 00 00 00  03 00 "---"
    04 02 17 00  03 00 03 00 00 00  0F 00 "Digital Input 3"
    04 02 0C 00  03 00 04 00 00 00  04 00 "--- "
    04 02 0C 00  03 00 05 00 00 00  04 00 "Pump"
    7E 02 0A 00  04 00 00 00 00 00  1E 00 00 00       # pin 7 as the number 7 x 4 + 2
    04 02 0B 00  04 00 01 00 00 00  03 00 "RxD"
    04 02 0B 00  04 00 02 00 00 00  03 00 "---"
    04 02 0B 00  04 00 03 00 00 00  03 00 "---"
    04 02 0C 00  04 00 04 00 00 00  04 00 "--- "      # unused: nothing in column 5
    7E 02 0A 00  05 00 00 00 00 00  0A 00 00 00
    04 02 0E 00  05 00 01 00 00 00  06 00 "%IB0.4"
    04 02 0B 00  05 00 02 00 00 00  03 00 "---"
    04 02 17 00  05 00 03 00 00 00  0F 00 "Digital Input 4"
    04 02 0C 00  05 00 04 00 00 00  04 00 "--- "
    04 02 0D 00  05 00 05 00 00 00  05 00 "Valve"
    0A 00 00 00                                      # end of file
  )");
  // Both sides are compared as spaced hex, so a failure shows at which byte the files part.
  EXPECT_EQ(ReadAll(file).toHex(' '), expected.toHex(' '));
}

TEST(XlsExport, CodePageAndFailuresLeaveTheTargetAlone)
{
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("pins.xls"));
  ASSERT_TRUE(ExportToXls(*ThreePinProject(QStringLiteral("Müller €Ω")), file));
  // ü and € are in the code page, Ω is not.
  EXPECT_TRUE(ReadAll(file).contains(QByteArray("\x09\x00M\xFCller \x80?", 11)));

  // Every failing export below must leave this content byte for byte as it was.
  const QByteArray before = ReadAll(file);
  QString error;
  // Each 'a' is one byte in the code page, so MaxTextBytes plus one letters is one byte over the
  // cell limit; the call has to fail and report a message.
  EXPECT_FALSE(ExportToXls(*ThreePinProject(QString(TXLSExport::MaxTextBytes + 1, QLatin1Char('a'))), file, &error));
  EXPECT_FALSE(error.isEmpty());
  EXPECT_EQ(ReadAll(file), before);
  // Exactly at the limit the export still succeeds, which pins the boundary from both sides.
  EXPECT_TRUE(ExportToXls(*ThreePinProject(QString(TXLSExport::MaxTextBytes, QLatin1Char('a'))), file));

  EXPECT_FALSE(ExportToXls(*ThreePinProject(), dir.filePath(QStringLiteral("no/such/folder/pins.xls")), &error));
  EXPECT_FALSE(ExportToXlsx(*ThreePinProject(), dir.filePath(QStringLiteral("no/such/folder/pins.xlsx")), &error));
  // Neither failed export into a missing folder may leave a file behind, so pins.xls stays the
  // only file in the folder.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("pins.xls")});
}

TEST(XlsxExport, FailsLikeTheXlsAndGetsTheModeOfANewFile)
{
  QTemporaryDir dir;
  const QString xls = dir.filePath(QStringLiteral("pins.xls"));
  const QString xlsx = dir.filePath(QStringLiteral("pins.xlsx"));
  ASSERT_TRUE(ExportToXlsx(*ThreePinProject(), xlsx));
  const QByteArray before = ReadAll(xlsx);
  // Each file's cell has its own limit; past it, both fail the same way.
  QString xlsError, xlsxError;
  // The .xls is limited in bytes and the .xlsx in characters, 32767 of them, so 32768 letters is
  // one over; both failures must give the same message.
  EXPECT_FALSE(ExportToXls(*ThreePinProject(QString(TXLSExport::MaxTextBytes + 1, QLatin1Char('a'))), xls, &xlsError));
  EXPECT_FALSE(ExportToXlsx(*ThreePinProject(QString(32768, QLatin1Char('a'))), xlsx, &xlsxError));
  EXPECT_EQ(xlsxError, xlsError);
  // The earlier .xlsx must survive a failed export unchanged, just as the .xls does.
  EXPECT_EQ(ReadAll(xlsx), before);
  EXPECT_TRUE(ExportToXlsx(*ThreePinProject(QString(32767, QLatin1Char('a'))), xlsx));

#ifdef Q_OS_UNIX
  // What a new file gets from the user's mask, also where a file with
  // wider permissions is replaced: it keeps them.
  const mode_t mask = ::umask(022);
  ::umask(022);
  const QString fresh = dir.filePath(QStringLiteral("fresh.xlsx"));
  ASSERT_TRUE(ExportToXlsx(*ThreePinProject(), fresh));
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
  // With mask 022 a new file gets 0666 minus 022, which is 0644.
  EXPECT_EQ(info.st_mode & 0777, 0644u);
  ASSERT_EQ(::chmod(QFile::encodeName(fresh).constData(), 0664), 0);
  ASSERT_TRUE(ExportToXlsx(*ThreePinProject(), fresh));
  ASSERT_EQ(::stat(QFile::encodeName(fresh).constData(), &info), 0);
  // Once the file has been widened to 0664, writing it again has to keep 0664 and not fall back to
  // what the mask gives.
  EXPECT_EQ(info.st_mode & 0777, 0664u);
  ::umask(mask);
#endif
}

TEST(XlsxExport, SheetNamesAreValidAndUnique)
{
  // Each case gives a module name, the sheet names already taken, and the sheet name expected.
  const struct {
    const char *Name;
    QStringList Taken;
    const char *Expected;
  } cases[] = {
    {"ZEMO4", {}, "ZEMO4"},
    {"ZEMO4/4 [a]:*?\\", {}, "ZEMO4_4 _a_____"},
    {"'quoted'", {}, "quoted"},
    {"", {}, "Module"},
    {"EXT1", {"ext1"}, "EXT1 (2)"},
    {"An extension board with a long name", {}, "An extension board with a long "},
    {"An extension board with a long name", {"An extension board with a long "}, "An extension board with a l (2)"},
  };
  // Cases show the rules: the characters /[]:*? and backslash turn into '_', quotes are dropped,
  // an empty name becomes "Module", a taken name is matched regardless of case ("ext1" blocks
  // "EXT1") and gets " (2)", and names are cut to 31 characters; with the suffix, 27 characters
  // plus " (2)" still make 31.
  for (const auto &c : cases)
    EXPECT_EQ(SheetName(QString::fromUtf8(c.Name), c.Taken), QString::fromUtf8(c.Expected)) << c.Name;
}

// --- LibreOffice reads the files ---------------------------------------------------------------

// The cells LibreOffice shows, as CSV rows of one sheet.
QStringList CsvRows(const TSheetBlock &block, int firstRow)
{
  QList<QStringList> rows(firstRow + block.RowCount - 3);
  for (const TSheetCell &cell : block.Cells) {
    // Cells are placed by their row offset from firstRow, and a row is padded with empty fields up
    // to the cell's column, so gaps become empty CSV fields.
    QStringList &row = rows[firstRow + cell.Row];
    while (row.size() <= cell.Column)
      row << QString();
    // Integer cells are written as their decimal number, which is how LibreOffice shows them in
    // CSV.
    row[cell.Column] = cell.IsInteger ? QString::number(cell.Integer) : cell.Text;
  }
  QStringList lines;
  // A field that holds a comma or a quote is wrapped in quotes with inner quotes doubled, so a"b
  // becomes "a""b".
  for (QStringList row : rows) {
    for (QString &field : row)
      if (field.contains(QLatin1Char(',')) || field.contains(QLatin1Char('"')))
        field = QLatin1Char('"') + field.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
    lines << row.join(QLatin1Char(','));
  }
  return lines;
}

QStringList ReadCsv(const QString &fileName)
{
  QStringList lines;
  // LibreOffice may end lines with \r\n, so the \r is dropped before trailing commas are cut.
  for (QString line : QString::fromUtf8(ReadAll(fileName)).split(QLatin1Char('\n'))) {
    line.remove(QLatin1Char('\r'));
    // Trailing empty cells say nothing about the sheet.
    while (line.endsWith(QLatin1Char(',')))
      line.chop(1);
    lines << line;
  }
  // Trailing empty lines are dropped so the end of the file does not count as rows.
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

class LibreOfficeTest : public ::testing::Test {
protected:
  void SetUp() override
  {
    // Without soffice on the PATH these tests are skipped, not failed.
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
      GTEST_SKIP() << "LibreOffice (soffice) is not installed";
  }
  // One conversion for all sheets of the file: UTF-8, comma, every sheet to
  // its own file named after it.
  bool Convert(const QString &file)
  {
    // The profile folder inside the temporary folder keeps LibreOffice away from the user's own
    // settings; each sheet's CSV lands in the csv folder under the file's base name and the
    // sheet's name.
    return RunTool(QStringLiteral("soffice"),
                   {QStringLiteral("-env:UserInstallation=file://") + Dir.filePath(QStringLiteral("profile")),
                    "--headless", "--convert-to", "csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,false,false,false,-1",
                    "--outdir", Dir.filePath(QStringLiteral("csv")), file},
                   nullptr, 180000);
  }
  QTemporaryDir Dir;
};

TEST_F(LibreOfficeTest, XlsCellsAsWritten)
{
  // TReportFixture provides the project; the first pin gets a name with ü, which the .xls code
  // page can hold.
  TReportFixture f;
  f.Project->Modules().Items(0)->Items(0)->SetName(QStringLiteral("Müller"));
  const QString file = Dir.filePath(QStringLiteral("pins.xls"));
  ASSERT_TRUE(ExportToXls(*f.Project, file));
  ASSERT_TRUE(Convert(file));
  QStringList expected;
  const QList<TSheetBlock> blocks = SheetBlocks(*f.Project);
  // The .xls puts every module on one sheet, so the expected rows are all blocks in order with
  // three empty rows between them and none after the last.
  for (qsizetype i = 0; i < blocks.size(); ++i) {
    expected += CsvRows(blocks[i], 0);
    if (i + 1 < blocks.size())
      expected += QStringList(3, QString());
  }
  // All blocks sit on the .xls file's single sheet, which is called Sheet1, so the conversion
  // writes one CSV named after it.
  const QStringList csv = ReadCsv(Dir.filePath(QStringLiteral("csv/pins-Sheet1.csv")));
  EXPECT_EQ(csv, expected);
}

TEST_F(LibreOfficeTest, XlsxOneSheetPerModule)
{
  TReportFixture f;
  // Ω is outside the .xls code page, yet the .xlsx has to bring it back unchanged.
  f.Project->Modules().Items(0)->Items(0)->SetName(QStringLiteral("Müller Ω"));
  const QString file = Dir.filePath(QStringLiteral("pins.xlsx"));
  ASSERT_TRUE(ExportToXlsx(*f.Project, file));
  ASSERT_TRUE(Convert(file));
  for (const TSheetBlock &block : SheetBlocks(*f.Project)) {
    // Each module gets its own sheet named after it, so each block is read from the CSV of that
    // name and compared with rows starting at 0.
    const QStringList csv = ReadCsv(Dir.filePath(QStringLiteral("csv/pins-%1.csv").arg(block.ModuleName)));
    EXPECT_EQ(csv, CsvRows(block, 0)) << block.ModuleName.toStdString();
  }
}

} // namespace
