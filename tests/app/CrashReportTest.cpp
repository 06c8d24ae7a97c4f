/*
 * Exercises the crash handler end to end: composing a report inside the process, the signal path
 * that writes straight to a file descriptor, real crashes of a helper process that leave a pending
 * report behind, the mail draft built from a report, and the crash dialog's save and send. The
 * fixture installs the handler before each test with a temporary report folder and a device report
 * provider, and uninstalls it afterwards, so handler state never carries from one test to the
 * next. The helper-process test uses no fixture, because the helper installs its own handler with
 * its own version and device report.
 */
#include "QtPrinters.h"

#include "app/CrashDialog.h"
#include "platform/CrashHandler.h"
#include "platform/CrashReport.h"

#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <QLabel>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <csignal>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

namespace {

// The device report is written with CRLF line ends, but the tests expect the report to end with
// the same lines separated by "\n". The handler must therefore turn each "\r\n" into "\n" before
// it appends the device report.
const QString DeviceReport = QStringLiteral("device            : ZEMO4\r\nserial no         : 12345");

QString ReadAll(const QString &name)
{
  QFile f(name);
  // A missing file and an empty file both give an empty string, so a comparison against a
  // non-empty report fails in either case.
  return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// The fixed texts every report starts with.
void ExpectHead(const QString &report)
{
  // The report's first two lines are fixed texts. The revision comes from the config, which is 174
  // both here and in the helper, so every path that writes a report must carry it.
  EXPECT_TRUE(report.startsWith(QStringLiteral("QUOR ZEMO VT\nAn error occurred in the application.\n"))) << report.toStdString();
  EXPECT_TRUE(report.contains(QStringLiteral("revision          : 174\n")));
}

class CrashFixture : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(FDir.isValid());
    TCrashHandler::TConfig config;
    config.ReportFolder = FDir.path();
    config.Version = QStringLiteral("0.1.0.0");
    config.Revision = 174;
    // The signal path is covered by calling WriteSignalReport directly, so the real signal
    // handlers are not needed here.
    config.InstallSignalHandlers = false;  // never in the test process
    TCrashHandler::Install(config);
    TCrashHandler::SetDeviceReportProvider([] { return DeviceReport; });
  }
  // gtest calls TearDown even after an ASSERT fails in the test body, so the handler is always
  // uninstalled.
  void TearDown() override { TCrashHandler::Uninstall(); }

  QTemporaryDir FDir;
};

} // namespace

TEST_F(CrashFixture, ReportHoldsTextsStackAndDeviceReport)
{
  const QString report = TCrashHandler::ComposeReport(QStringLiteral("EWrongFileFormatError"), QStringLiteral("bad file"));
  ExpectHead(report);
  EXPECT_TRUE(report.contains(QStringLiteral("version           : 0.1.0.0\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("exception class   : EWrongFileFormatError\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("exception message : bad file\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("\ncall stack:\n  ")));
  // The test itself is on the stack.
  EXPECT_TRUE(report.contains(QStringLiteral("tests_app"))) << report.toStdString();
  // Checks three things at once: the device report is the last section, its CRLF ends have become
  // LF, and a final newline has been added.
  EXPECT_TRUE(report.endsWith(QStringLiteral("extended ZEMO information (ZemoInfo):\ndevice            : ZEMO4\nserial no         : 12345\n")));

  // Written by the handler's normal path, found once at the next start.
  ASSERT_TRUE(TCrashHandler::WritePendingReport(report));
  QString taken;
  QString keptAs;
  // TakePendingReport gives back the report text and the path of the copy it keeps. The second
  // call must return false, so each written report is handed out only once.
  ASSERT_TRUE(TCrashHandler::TakePendingReport(FDir.path(), taken, keptAs));
  EXPECT_EQ(taken, report);
  EXPECT_EQ(ReadAll(keptAs), report);
  EXPECT_FALSE(TCrashHandler::TakePendingReport(FDir.path(), taken, keptAs));
}

// The signal path exists where the system delivers faults as signals.
#ifdef Q_OS_UNIX
TEST_F(CrashFixture, SignalPathWritesTheSameLayout)
{
  const QString file = FDir.filePath(QStringLiteral("signal.txt"));
  // WriteSignalReport takes a raw descriptor, so the file is opened with open(2). O_TRUNC starts
  // the file empty.
  const int fd = ::open(QFile::encodeName(file).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  TCrashHandler::WriteSignalReport(fd, SIGSEGV);
  ::close(fd);
  const QString report = ReadAll(file);
  ExpectHead(report);
  EXPECT_TRUE(report.contains(QStringLiteral("\nexception class   : signal SIGSEGV\n")));
  // The timestamp must be in UTC with a fixed layout, and the year must start with "20".
  EXPECT_TRUE(report.contains(QRegularExpression(QStringLiteral("date/time         : 20\\d\\d-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\n"))));
  EXPECT_TRUE(report.contains(QStringLiteral("\ncall stack:\n")));
  EXPECT_TRUE(report.contains(QStringLiteral("tests_app")));
  EXPECT_TRUE(report.endsWith(QStringLiteral("device            : ZEMO4\nserial no         : 12345\n")));
}
#endif

TEST(CrashHandler, ACrashingProcessLeavesItsReport)
{
  const struct {
    const char *Mode;
    const char *Class;
    const char *Message;
  } cases[] = {
#ifdef Q_OS_UNIX
    {"segv", "signal SIGSEGV", "invalid memory access"},
    {"abort", "signal SIGABRT", "the program was aborted"},
#endif
    {"throw", "std::runtime_error", "boom from the helper"},
    {"fatal", "qFatal", "fatal from the helper"},
  };
  // Each mode writes into its own temporary folder, so one run can never take another run's
  // report. The test requires a crash exit for every mode, including the thrown exception and
  // qFatal.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Mode);
    QTemporaryDir dir;
    QProcess helper;
    // The helper's path comes from a macro set at build time. The arguments follow the helper's
    // usage: mode first, then the report folder.
    helper.start(QStringLiteral(ZEMO_CRASHER), {QString::fromLatin1(c.Mode), dir.path()});
    ASSERT_TRUE(helper.waitForFinished(60000));
    EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit);
    QString report;
    QString keptAs;
    ASSERT_TRUE(TCrashHandler::TakePendingReport(dir.path(), report, keptAs));
    ExpectHead(report);
    EXPECT_TRUE(report.contains(QStringLiteral("version           : 9.8.7.6\n")));
    // Only this line and the message line differ from mode to mode. The printer adds the whole
    // report to the failure message.
    EXPECT_TRUE(report.contains(QStringLiteral("exception class   : ") + QLatin1String(c.Class) + QLatin1Char('\n'))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("exception message : ") + QLatin1String(c.Message) + QLatin1Char('\n')));
    EXPECT_TRUE(report.contains(QStringLiteral("tests_app_crasher")));  // a frame of the helper
    EXPECT_TRUE(report.endsWith(QStringLiteral("device            : ZEMO4 helper\nserial no         : 4711\n")));
  }
}

TEST(CrashReport, MailDraftCarriesSubjectAndReport)
{
  const TCrashTexts texts = TCrashTexts::Untranslated();
  const QString report = QStringLiteral("line 1 & more = +x #y\nline 2 ü");
  const struct {
    int MaxBody;
    bool Shortened;
  } cases[] = {{1500, false}, {10, true}};
  for (const auto &c : cases) {
    const QUrl url = TCrashReport::MailUrl(QStringLiteral("support@quor-vendral.example"), texts,
                                           QStringLiteral("Access violation"), report,
                                           QStringLiteral("/home/u/bugreport-1.txt"), c.MaxBody);
    EXPECT_EQ(url.scheme(), QStringLiteral("mailto"));
    EXPECT_EQ(url.path(), QStringLiteral("support@quor-vendral.example"));
    const QUrlQuery query(url);
    EXPECT_EQ(query.queryItemValue(QStringLiteral("subject"), QUrl::FullyDecoded),
              QStringLiteral("[QUOR ZEMO VT] bug report: Access violation"));
    const QString body = query.queryItemValue(QStringLiteral("body"), QUrl::FullyDecoded);
    if (c.Shortened) {
      EXPECT_TRUE(body.startsWith(QStringLiteral("line 1 & m\r\n[...]\r\n")));
      EXPECT_TRUE(body.contains(QStringLiteral("/home/u/bugreport-1.txt")));
    } else {
      // Each "\n" becomes "\r\n". The characters &, =, + and # and the non-ASCII letter all come
      // back intact after full decoding, so the query encoding must escape them.
      EXPECT_EQ(body, QStringLiteral("line 1 & more = +x #y\r\nline 2 ü"));
    }
  }
}

TEST_F(CrashFixture, DialogSavesAndSends)
{
  const TCrashTexts texts = TCrashTexts::Untranslated();
  const struct {
    bool MailProgramThere;
  } cases[] = {{true}, {false}};
  for (const auto &c : cases) {
    QTemporaryDir reports;
    TCrashDialog dialog(texts, QStringLiteral("bad file"), QStringLiteral("the report"), reports.path(),
                        QStringLiteral("help@example.org"));
    QList<QUrl> opened;
    // The opener stands in for the desktop's URL handler. It records each URL and reports whether
    // a mail program took it.
    dialog.SetUrlOpener([&](const QUrl &url) {
      opened << url;
      return c.MailProgramThere;
    });
    // SendReport returns the opener's result. The saved file checked below exists in both cases,
    // so the report is saved whether or not a mail program is there.
    EXPECT_EQ(dialog.SendReport(), c.MailProgramThere);
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.first().path(), QStringLiteral("help@example.org"));
    EXPECT_EQ(ReadAll(dialog.SavedFile()), QStringLiteral("the report"));
    EXPECT_TRUE(QFileInfo(dialog.SavedFile()).absolutePath() == QFileInfo(reports.path()).absoluteFilePath());
    EXPECT_EQ(dialog.StatusLbl()->text().contains(texts.SendFailed), !c.MailProgramThere);
    // Saving again keeps the one file.
    EXPECT_EQ(dialog.SaveReport(), dialog.SavedFile());
    EXPECT_EQ(QDir(reports.path()).entryList(QDir::Files).size(), 1);
  }
}
