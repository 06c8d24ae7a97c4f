// report-pdf and export-sheet through the real program, on a project that
// project-new made.
#include "QtPrinters.h"
#include "SimProcess.h"

#include <QFile>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class ReportCli : public ::testing::Test {
protected:
  // Each test starts from a project that project-new made in a fresh temporary folder. The project
  // has series ZEMO4 and the name "Press 7". The assertions stop the test if the folder or the
  // project cannot be made.
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    ASSERT_EQ(Run({"project-new", Project, "--series", "ZEMO4", "--name", "Press 7"}).ExitCode, 0);
  }
  // The program with its settings and data folders kept inside the test's folder.
  TRunResult Run(const QStringList &args) { return RunCli(args, 60000, Dir.path()); }
  // Returns the whole file from the test folder, or an empty array when it cannot be opened. A
  // missing output then fails the content checks instead of crashing.
  QByteArray Bytes(const QString &name) const
  {
    QFile f(Dir.filePath(name));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  // Runs pdfinfo on a file in the test folder and returns what it printed, waiting up to 30 s. It
  // is called only after the test has found pdfinfo on the PATH.
  QString PdfInfo(const QString &name) const
  {
    QProcess p;
    p.start(QStringLiteral("pdfinfo"), {Dir.filePath(name)});
    p.waitForFinished(30000);
    return QString::fromUtf8(p.readAllStandardOutput());
  }

  QTemporaryDir Dir;
  // Dir is declared before this member, so it is already constructed when the path is taken from
  // it.
  const QString Project = Dir.filePath(QStringLiteral("machine.qxv"));
};

TEST_F(ReportCli, PdfUprightAndTurned)
{
  // Writes report.pdf twice: once with no option and once with --landscape. Each run is checked on
  // its own.
  for (const QStringList &extra : {QStringList(), QStringList{"--landscape"}}) {
    const TRunResult r = Run(QStringList{"report-pdf", Project, Dir.filePath("report.pdf")} + extra);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(Bytes("report.pdf").startsWith("%PDF-"));
    // Without pdfinfo only the PDF header is checked. Page count, title and size are skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
      continue;
    const QString info = PdfInfo("report.pdf");
    EXPECT_TRUE(info.contains(QRegularExpression("Pages: +1\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression("Title: +Press 7\n"))) << info.toStdString();
    // An A4 page in points is 595 by about 842, and 841 or 842 are both accepted. With --landscape
    // the two numbers swap places.
    const char *size = extra.isEmpty() ? "Page size: +595.* x 84[12]" : "Page size: +84[12].* x 595";
    EXPECT_TRUE(info.contains(QRegularExpression(size))) << info.toStdString();
  }
}

TEST_F(ReportCli, SheetsByExtension)
{
  // The sheet format follows the file extension. The .xls output is checked by its first and last
  // four bytes and by one cell text.
  ASSERT_EQ(Run({"export-sheet", Project, Dir.filePath("pins.xls")}).ExitCode, 0);
  const QByteArray xls = Bytes("pins.xls");
  EXPECT_TRUE(xls.startsWith(QByteArray("\x09\x08\x08\x00", 4)));
  EXPECT_TRUE(xls.endsWith(QByteArray("\x0A\x00\x00\x00", 4)));
  EXPECT_TRUE(xls.contains("X1     1"));

  // The upper-case .XLSX still selects the xlsx form, which is a ZIP archive and so starts with
  // "PK".
  ASSERT_EQ(Run({"export-sheet", Project, Dir.filePath("pins.XLSX")}).ExitCode, 0);
  EXPECT_TRUE(Bytes("pins.XLSX").startsWith("PK"));
}

TEST_F(ReportCli, UsageErrorsExitTwo)
{
  QFile notAProject(Dir.filePath("note.txt"));
  ASSERT_TRUE(notAProject.open(QIODevice::WriteOnly));
  notAProject.write("hello");
  notAProject.close();
  // Each case is a usage error. They are: no output path, an unknown option, a project file that
  // does not exist, a file that is not a project, and a sheet extension other than .xls/.xlsx.
  // Each must exit with 2 and a message prefixed with the program name.
  const QStringList cases[] = {
    {"report-pdf", Project},
    {"report-pdf", Project, Dir.filePath("a.pdf"), "--portrait"},
    {"report-pdf", Dir.filePath("none.qxv"), Dir.filePath("a.pdf")},
    {"report-pdf", Dir.filePath("note.txt"), Dir.filePath("a.pdf")},
    {"export-sheet", Project},
    {"export-sheet", Project, Dir.filePath("pins.csv")},
    {"export-sheet", Dir.filePath("note.txt"), Dir.filePath("pins.xls")},
  };
  for (const QStringList &args : cases) {
    const TRunResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.Err.contains("zemovt-cli: ")) << r.Err.toStdString();
  }
  // A file that cannot be written is a failure of the work, not of the call.
  const QString unwritable = Dir.filePath("no/such/folder/a.pdf");
  // The output folder does not exist, so writing fails after the arguments were accepted. That
  // exits with 1, not 2.
  for (const QStringList &args : {QStringList{"report-pdf", Project, unwritable},
                                  QStringList{"export-sheet", Project, Dir.filePath("no/such/folder/a.xlsx")}}) {
    const TRunResult r = Run(args);
    EXPECT_EQ(r.ExitCode, 1) << args.join(' ').toStdString();
    EXPECT_TRUE(r.Err.contains("cannot be written")) << r.Err.toStdString();
  }
}

} // namespace
