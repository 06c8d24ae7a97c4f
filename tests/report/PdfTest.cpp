// The PDF file as poppler reads it: pages, document information, and every
// pin's name, address and channel on the page of its module.
#include "QtPrinters.h"
#include "ReportTestSupport.h"
#include "model/StdDefaultParameters.h"
#include "report/CommissioningReport.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include <gtest/gtest.h>

namespace {

// PdfText extracts one page by giving pdftotext the same first and last page and writing to
// standard output. simplified() collapses the layout's runs of spaces and line breaks, so phrases
// that span columns match with single spaces. If the tool fails, the result is empty and the
// callers' contains checks fail.
QString PdfText(const QString &file, int page)
{
  QByteArray out;
  const QString number = QString::number(page);
  if (!RunTool(QStringLiteral("pdftotext"), {"-layout", "-f", number, "-l", number, file, "-"}, &out))
    return QString();
  return QString::fromUtf8(out).simplified();
}

TEST(ReportPdf, PopplerReadsPagesInformationAndEveryPin)
{
  // Without poppler the tools cannot run and RunTool would return false, so the test is skipped
  // rather than failed.
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
  TReportFixture f;
  const TPrintSystem report(f.Setup());
  const QString file = f.Dir.filePath(QStringLiteral("report.pdf"));
  QString error;
  // WritePdf reports failure by its result and fills error, which is then printed with the
  // assertion.
  ASSERT_TRUE(report.WritePdf(*f.Project, file, QPageLayout::Portrait, &error)) << error.toStdString();

  QByteArray info;
  ASSERT_TRUE(RunTool(QStringLiteral("pdfinfo"), {file}, &info));
  const QString infoText = QString::fromUtf8(info);
  // These are regular expressions: " +" absorbs pdfinfo's column padding, and the page size
  // accepts 595 or 596 by 841 or 842 points with any decimals, so A4 passes however it is rounded.
  // Two pages means one for each module of the fixture.
  for (const char *line : {"Title: +Press line 7", "Author: +tester", "Subject: +ZEMO4", "Creator: +ZEMO VT",
                           "Pages: +2", "Page size: +59[56].* x 84[12].* pts \\(A4\\)"})
    EXPECT_TRUE(infoText.contains(QRegularExpression(QString::fromLatin1(line)))) << line << "\n" << info.data();

  // Module m is expected on page m + 1, in catalogue order.
  for (qsizetype m = 0; m < f.Project->Modules().Count(); ++m) {
    const TModule &module = *f.Project->Modules().Items(m);
    const QString page = PdfText(file, int(m + 1));
    SCOPED_TRACE(page.toStdString());
    EXPECT_TRUE(page.contains(QStringLiteral("Page: %1").arg(m + 1)));
    // The project was never saved to a file, and the page must say so.
    EXPECT_TRUE(page.contains(QStringLiteral("Project: not saved")));
    EXPECT_TRUE(page.contains(QStringLiteral("ZEMO4-G")));
    for (qsizetype i = 0; i < module.Count(); ++i) {
      const TConnectionHeader &header = *module.Items(i);
      const TPinInfo &pin = header.PinInfo();
      // Pins of block X30 are looked for by their connection info, and all other pins by their
      // header name.
      const QString name = pin.TerminalBlock() == QLatin1String("X30") ? pin.ConnectionInfo() : header.Name();
      EXPECT_TRUE(page.contains(name)) << name.toStdString();
      EXPECT_TRUE(page.contains(pin.PLCAddress())) << pin.PLCAddress().toStdString();
      // The channel number is checked only for channels of zero or more.
      if (pin.Channel() >= 0) {
        EXPECT_TRUE(page.contains(QString::number(pin.Channel()))) << pin.Channel();
      }
    }
  }
}

TEST(ReportPdf, UnknownModulesAreNamedAndTheFileIsReplacedWhole)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftotext) are not installed";
  TReportFixture f;
  // GHOST has no device in the catalogue, yet it still gets a page of its own, the third one.
  f.Project->Modules().AddModule()->SetName(QStringLiteral("GHOST"));
  const QString file = f.Dir.filePath(QStringLiteral("report.pdf"));
  {
    // The file is filled beforehand with 4 MiB of 'x' (4 << 20 bytes).
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4 << 20, 'x'));
  }
  ASSERT_TRUE(TPrintSystem(f.Setup()).WritePdf(*f.Project, file, QPageLayout::Landscape));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  // The file must start with the PDF header and be under 1 MiB. That holds only if the old content
  // was truncated rather than overwritten in place, since a report written in place would leave
  // the old bytes behind.
  EXPECT_TRUE(written.read(5) == "%PDF-");
  EXPECT_LT(written.size(), 1 << 20);
  // Page 3 belongs to GHOST, the third module.
  const QString last = PdfText(file, 3);
  EXPECT_TRUE(last.contains(QStringLiteral("GHOST"))) << last.toStdString();
  EXPECT_TRUE(last.contains(QStringLiteral("unknown Device"))) << last.toStdString();
}

TEST(ReportPdf, LongAddressLinesAreKeptWhole)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftotext) are not installed";
  TReportFixture f;
  TReportSetup setup = f.Setup();
  // Both lines are longer than the address area. Each is used in turn next to the other, short or
  // long.
  const QString both[] = {
    QStringLiteral("QUOR Vendral Hydraulik und Steuerungstechnik GmbH & Co. KG, Werkstrasse 4, D-12345 Musterstadt"),
    QStringLiteral("Telefon +49 123 4567-0, Telefax +49 123 4567-99, service@quor-vendral.example, www.quor-vendral.example"),
  };
  // The first pass makes both lines long, and the second makes only the second line long.
  for (const bool longFirst : {true, false}) {
    setup.Address1 = longFirst ? both[0] : QStringLiteral("QUOR Vendral");
    setup.Address2 = both[1];
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
      const QString file = f.Dir.filePath(QStringLiteral("address.pdf"));
      ASSERT_TRUE(TPrintSystem(setup).WritePdf(*f.Project, file, orientation));
      const QString page = PdfText(file, 1);
      // Each word is checked on its own, so a line may wrap, but no word may be cut off or
      // dropped.
      for (const QString &line : {setup.Address1, setup.Address2})
        for (const QString &word : line.split(QLatin1Char(' ')))
          EXPECT_TRUE(page.contains(word)) << word.toStdString() << "\n" << page.toStdString();
    }
  }
}

// A ZEMO16 with both valve boards, from the shipped catalogue, every pin
// with a name of its own that no other name contains.
struct TZemo16Project {
  // The real catalogue from the source tree is used, not the small catalogue of the fixture.
  TConfiguration Catalogue{QStringLiteral(ZEMO_SOURCE_DATA_DIR "/config.qxc")};
  std::unique_ptr<TProject> Project;
  TZemo16Project()
  {
    TProjectSetup setup;
    setup.Catalogue = &Catalogue;
    setup.UserName = [] { return QStringLiteral("tester"); };
    Project = std::make_unique<TProject>(setup);
    TZEMOInfo info;
    info.SetSeries(QStringLiteral("ZEMO16"));
    info.SetExtensions(QStringLiteral("PWM1 PWM2"));
    Project->SetZEMO(info);
    Project->SetName(QStringLiteral("Press line 16"));
    for (qsizetype m = 0; m < Project->Modules().Count(); ++m)
      for (qsizetype i = 0; i < Project->Modules().Items(m)->Count(); ++i)
        Project->Modules().Items(m)->Items(i)->SetName(QStringLiteral("N%1x%2y").arg(m).arg(i));
  }
  // Setup gives a report setup with a fixed date and user, like the fixture's, but with a one-word
  // address.
  TReportSetup Setup() const
  {
    TReportSetup setup;
    setup.Catalogue = &Catalogue;
    setup.Address1 = QStringLiteral("QUOR Vendral");
    setup.UserName = QStringLiteral("tester");
    setup.Today = QDate(2024, 3, 5);
    return setup;
  }
};

TEST(ReportPdf, EveryPinOfEveryBlockIsListedUprightAndTurned)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftotext) are not installed";
  TZemo16Project f;
  // Three modules: the controller and the two boards added by the extensions.
  ASSERT_EQ(f.Project->Modules().Count(), 3);
  QTemporaryDir dir;
  for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
    SCOPED_TRACE(orientation == QPageLayout::Portrait ? "portrait" : "landscape");
    const QString file = dir.filePath(QStringLiteral("zemo16.pdf"));
    QString error;
    ASSERT_TRUE(TPrintSystem(f.Setup()).WritePdf(*f.Project, file, orientation, &error)) << error.toStdString();
    QByteArray out;
    // The whole document is extracted at once, because the pins may spread over continuation
    // pages.
    ASSERT_TRUE(RunTool(QStringLiteral("pdftotext"), {"-layout", file, "-"}, &out));
    const QString text = QString::fromUtf8(out).simplified();
    int missing = 0;
    for (qsizetype m = 0; m < f.Project->Modules().Count(); ++m) {
      const TModule &module = *f.Project->Modules().Items(m);
      for (qsizetype i = 0; i < module.Count(); ++i) {
        const TConnectionHeader &header = *module.Items(i);
        const bool power = header.PinInfo().TerminalBlock() == QLatin1String("X30");
        // The power block shows its fixed purpose, as far as its box holds it.
        const QString name = power ? header.PinInfo().ConnectionInfo().section(' ', 0, 0) : header.Name();
        if (!text.contains(name)) {
          ++missing;
          // Each missing pin is reported with its module, block and pin number, so that one run
          // lists all of them.
          ADD_FAILURE() << module.Name().toStdString() << " " << header.PinInfo().TerminalBlock().toStdString() << "."
                        << header.PinInfo().Pin() << " " << name.toStdString();
        }
      }
    }
    EXPECT_EQ(missing, 0);
    // The "(continued)" marker is required only for the upright pages.
    if (orientation == QPageLayout::Portrait)
      EXPECT_TRUE(text.contains(QStringLiteral("(continued)"))) << text.toStdString();
  }
}

// Word boxes of poppler's text output: a word's height is about 1.1 times
// the size of its font. Only words written across the page count: a word
// written downwards has a box as high as the word is long.
QList<double> WordHeights(const QString &file)
{
  // With -bbox, pdftotext writes each word as an element carrying its box coordinates in points.
  QByteArray out;
  if (!RunTool(QStringLiteral("pdftotext"), {"-bbox", file, "-"}, &out))
    return {};
  QList<double> heights;
  // The captures are xMin, yMin, xMax, yMax and the text of the word.
  const QRegularExpression word(QStringLiteral(
    "<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" yMax=\"([^\"]+)\">([^<]*)<"));
  const QRegularExpression letters(QStringLiteral("\\w\\w"));
  for (auto it = word.globalMatch(QString::fromUtf8(out)); it.hasNext();) {
    const auto match = it.next();
    const double width = match.captured(3).toDouble() - match.captured(1).toDouble();
    const double height = match.captured(4).toDouble() - match.captured(2).toDouble();
    // Two letters or digits at least: a single one written downwards has a
    // box wider than high as well.
    if (width >= height && match.captured(5).contains(letters))
      heights << height;
  }
  // The result is empty when pdftotext fails, and the caller's size check then fails.
  return heights;
}

TEST(ReportPdf, TurnedPagesKeepTheirTextReadable)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftotext) are not installed";
  TZemo16Project f;
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("turned.pdf"));
  // Only the landscape report is measured.
  ASSERT_TRUE(TPrintSystem(f.Setup()).WritePdf(*f.Project, file, QPageLayout::Landscape));
  const QList<double> heights = WordHeights(file);
  // More than 100 words are required, so the minimum below is taken over a real sample.
  ASSERT_GT(heights.size(), 100);
  // 7 points give words about 7.7 points high.
  EXPECT_GE(*std::min_element(heights.begin(), heights.end()), 7.0);
}

} // namespace

// The commissioning data is passed into WritePdf, and its pages must come after the page of each
// module.
TEST(ReportPdf, TheCommissioningPagesFollowTheWiringPages)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftotext) are not installed";
  TReportFixture f;
  TCommissioningData data;
  data.ProjectName = QStringLiteral("Press line 7");
  data.Series = QStringLiteral("ZEMO4");
  data.Serial = QStringLiteral("4242");
  data.HaveAsFound = data.HaveAsLeft = true;
  TCompareRow row;
  row.Kind = ptAMaxMa;
  row.Channel = 2;
  row.PinName = QStringLiteral("Boom valve");
  row.Left = 580;
  row.Right = 612;
  data.FoundToLeft = {row};
  TJournalEntry change;
  change.Time = QDateTime(QDate(2026, 5, 4), QTime(9, 15));
  change.Kind = ptAMaxMa;
  change.Channel = 2;
  change.OldValue = 580;
  change.NewValue = 612;
  change.Outcome = TVerifyState::vsDiffers;
  // The controller reports 611 against the 612 written, so the entry is expected to show as
  // "differs" with the controller's value.
  change.ControllerValue = 611;
  TJournalEntry rename;
  rename.Time = change.Time.addSecs(60);
  rename.NamedType = ctSensorSupply;
  // A rename concerns a named connection rather than a channel, so its channel is -1 and its place
  // is given as text.
  rename.Channel = -1;
  rename.Place = QStringLiteral("ZEMO4 - X1.17");
  rename.OldName = QStringLiteral("Sensor Supply");
  rename.NewName = QStringLiteral("Pot 5V");
  rename.Outcome = TVerifyState::vsNone;
  data.Journal = {change, rename};
  // An unsaved EEPROM state must print as "NOT yet saved".
  data.Eeprom = TCommissioningData::esUnsaved;
  const QString file = f.Dir.filePath(QStringLiteral("commissioning.pdf"));
  QString error;
  ASSERT_TRUE(TPrintSystem(f.Setup()).WritePdf(*f.Project, file, QPageLayout::Portrait, &error, &data))
    << error.toStdString();
  // The first commissioning page follows the last module page, so here that is page Count() + 1.
  const QString page = PdfText(file, int(f.Project->Modules().Count()) + 1);
  SCOPED_TRACE(page.toStdString());
  EXPECT_TRUE(page.contains(QStringLiteral("Commissioning report")));
  EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("I-max of valve 2 ptAMaxMa 2 Boom valve 580 612"))));
  EXPECT_TRUE(page.contains(QStringLiteral("Values changed: 1")));
  EXPECT_TRUE(page.contains(QStringLiteral("2026-05-04 09:15:00 I-max of valve 2 ptAMaxMa 2 580 612 differs (controller: 611)")));
  EXPECT_TRUE(page.contains(QStringLiteral("Name of Sensor Supply ZEMO4 - X1.17 Sensor Supply Pot 5V kept in the project")));
  EXPECT_TRUE(page.contains(QStringLiteral("NOT yet saved")));
}

// The commissioning pages as a service engineer hands them over: every page
// in the report's frame with its number, settings by their labels, names
// whole, the operating-time counters left out, and the sign-off of both
// sides with the controller's serial number and firmware on one page.
TEST(ReportPdf, CommissioningPagesAreFitToSign)
{
  if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftotext) are not installed";
  TReportFixture f;
  TSnapshot found;
  found.Kind = TSnapshot::skAsFound;
  found.Name = TSnapshots::AsFoundName(QStringLiteral("4242"));
  found.Serial = QStringLiteral("4242");
  found.Series = QStringLiteral("ZEMO4");
  found.Firmware = QStringLiteral("2025-11-03");
  found.Taken = QDateTime(QDate(2026, 5, 4), QTime(9, 0));
  // Both snapshots start from the standard defaults; only the as-left lines are changed below.
  found.Lines = StdDefaultParameters();
  TSnapshot left = found;
  left.Kind = TSnapshot::skAsLeft;
  left.Name = TSnapshots::AsLeftName(QStringLiteral("4242"));
  left.Taken = found.Taken.addSecs(3600);
  // The controller ran for an hour: its minutes counter moved.
  int line = 0;
  TParamTypes kind = ptUnknown;
  int channel = 0;
  // The loop keeps the last line that holds secret parameter 31.
  for (int i = 0; i < left.Lines.size(); ++i)
    if (TParameterCompare::LineParameter(i, kind, channel) && kind == ptSecretParam && channel == 31)
      line = i;
  // line starts at 0, so this also fails when no such line was found.
  ASSERT_GT(line, 0);
  // Adding 60 stands for the hour between the two snapshots.
  left.Lines[line] = QString::number(left.Lines[line].toInt() + 60);
  // Every valve's I-max and sixty settings of analog inputs changed, so
  // that the list runs over a page.
  int changed = 0;
  // changed counts the I-max lines as well, but the limit of 60 applies only to the analog kinds.
  // Once 60 lines in total have changed, no more analog settings change, while every I-max still
  // does.
  for (int i = 0; i < left.Lines.size(); ++i)
    if (TParameterCompare::LineParameter(i, kind, channel) &&
        (kind == ptAMaxMa || (kind >= ptAnaTyp && kind <= ptAnaExp && changed < 60))) {
      left.Lines[i] = QString::number(left.Lines[i].toInt() + 1);
      ++changed;
    }
  f.Project->Snapshots().Put(found);
  f.Project->Snapshots().Put(left);
  const QString longName = QStringLiteral("Proportional valve of the left boom cylinder, lifting side");
  TConnectionHeader *valve = f.Project->FindConnectionHeader(ctPropValve, 1);
  ASSERT_NE(valve, nullptr);
  valve->SetName(longName);

  // FromProject builds the report data from the project with both snapshots in it. The secret
  // counter changed, yet it must not appear among the rows.
  TCommissioningData data = TCommissioningReport::FromProject(*f.Project);
  data.Engineer = QStringLiteral("tester");
  data.Date = QDate(2026, 5, 4);
  for (const TCompareRow &row : data.FoundToLeft)
    EXPECT_NE(row.Kind, ptSecretParam) << row.Channel;
  ASSERT_FALSE(data.FoundToLeft.isEmpty());

  for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
    SCOPED_TRACE(orientation == QPageLayout::Portrait ? "portrait" : "landscape");
    const QString file = f.Dir.filePath(QStringLiteral("signed.pdf"));
    ASSERT_TRUE(TPrintSystem(f.Setup()).WritePdf(*f.Project, file, orientation, nullptr, &data));
    QByteArray info;
    ASSERT_TRUE(RunTool(QStringLiteral("pdfinfo"), {file}, &info));
    // The page count is read from pdfinfo's "Pages:" line.
    const int pages = QRegularExpression(QStringLiteral("Pages: +(\\d+)")).match(QString::fromUtf8(info)).captured(1).toInt();
    const int first = int(f.Project->Modules().Count()) + 1;
    // At least two commissioning pages are needed, so that page numbering and the header are
    // tested on a continuation page.
    ASSERT_GT(pages, first) << "the changes run over more than one page";
    QString all;
    // Each commissioning page must carry its own page number and the project name.
    for (int number = first; number <= pages; ++number) {
      const QString page = PdfText(file, number);
      EXPECT_TRUE(page.contains(QStringLiteral("Page: %1").arg(number))) << page.toStdString();
      EXPECT_TRUE(page.contains(QStringLiteral("Press line 7"))) << page.toStdString();
      all += page + QLatin1Char(' ');
    }
    EXPECT_TRUE(all.contains(QStringLiteral("I-max of valve 1"))) << all.toStdString();
    EXPECT_TRUE(all.contains(QStringLiteral("ptAMaxMa 1"))) << all.toStdString();
    for (const QString &word : longName.split(QLatin1Char(' ')))
      EXPECT_TRUE(all.contains(word)) << word.toStdString();
    // The secret parameter must be missing by its label and by its kind name alike.
    EXPECT_FALSE(all.contains(QStringLiteral("Secret parameter 31"))) << all.toStdString();
    EXPECT_FALSE(all.contains(QStringLiteral("ptSecretParam 31"))) << all.toStdString();

    // The sign-off with the serial number and firmware must all sit on the last page.
    const QString last = PdfText(file, pages);
    for (const char *text : {"Sign-off", "Commissioning engineer", "Accepted for the customer", "4242", "2025-11-03",
                             "Signature", "tester"})
      EXPECT_TRUE(last.contains(QString::fromLatin1(text))) << text << "\n" << last.toStdString();
  }
}
