// The PDF file as poppler reads it: pages, document information, and every
// pin's name, address and channel on the page of its module.
#include "QtPrinters.h"
#include "ReportTestSupport.h"
#include "report/CommissioningReport.h"

#include <QFile>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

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
  if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() ||
      QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdfinfo, pdftotext) are not installed";
  TReportFixture f;
  const TPrintSystem report(f.Setup());
  const QString file = f.Dir.filePath(QStringLiteral("report.pdf"));
  QString error;
  ASSERT_TRUE(report.WritePdf(*f.Project, file, QPageLayout::Portrait, &error)) << error.toStdString();

  QByteArray info;
  ASSERT_TRUE(RunTool(QStringLiteral("pdfinfo"), {file}, &info));
  const QString infoText = QString::fromUtf8(info);
  for (const char *line : {"Title: +Press line 7", "Author: +tester", "Subject: +ZEMO4", "Creator: +ZEMO VT",
                           "Pages: +2", "Page size: +59[56].* x 84[12].* pts \\(A4\\)"})
    EXPECT_TRUE(infoText.contains(QRegularExpression(QString::fromLatin1(line)))) << line << "\n" << info.data();

  for (qsizetype m = 0; m < f.Project->Modules().Count(); ++m) {
    const TModule &module = *f.Project->Modules().Items(m);
    const QString page = PdfText(file, int(m + 1));
    SCOPED_TRACE(page.toStdString());
    EXPECT_TRUE(page.contains(QStringLiteral("Page: %1").arg(m + 1)));
    EXPECT_TRUE(page.contains(QStringLiteral("Project: not saved")));
    EXPECT_TRUE(page.contains(QStringLiteral("ZEMO4-G")));
    for (qsizetype i = 0; i < module.Count(); ++i) {
      const TConnectionHeader &header = *module.Items(i);
      const TPinInfo &pin = header.PinInfo();
      const QString name = pin.TerminalBlock() == QLatin1String("X30") ? pin.ConnectionInfo() : header.Name();
      EXPECT_TRUE(page.contains(name)) << name.toStdString();
      EXPECT_TRUE(page.contains(pin.PLCAddress())) << pin.PLCAddress().toStdString();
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
  f.Project->Modules().AddModule()->SetName(QStringLiteral("GHOST"));
  const QString file = f.Dir.filePath(QStringLiteral("report.pdf"));
  {
    QFile old(file);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write(QByteArray(4 << 20, 'x'));
  }
  ASSERT_TRUE(TPrintSystem(f.Setup()).WritePdf(*f.Project, file, QPageLayout::Landscape));
  QFile written(file);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_TRUE(written.read(5) == "%PDF-");
  EXPECT_LT(written.size(), 1 << 20);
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
  const QString both[] = {
    QStringLiteral("QUOR Vendral Hydraulik und Steuerungstechnik GmbH & Co. KG, Werkstrasse 4, D-12345 Musterstadt"),
    QStringLiteral("Telefon +49 123 4567-0, Telefax +49 123 4567-99, service@quor-vendral.example, www.quor-vendral.example"),
  };
  for (const bool longFirst : {true, false}) {
    setup.Address1 = longFirst ? both[0] : QStringLiteral("QUOR Vendral");
    setup.Address2 = both[1];
    for (const auto orientation : {QPageLayout::Portrait, QPageLayout::Landscape}) {
      const QString file = f.Dir.filePath(QStringLiteral("address.pdf"));
      ASSERT_TRUE(TPrintSystem(setup).WritePdf(*f.Project, file, orientation));
      const QString page = PdfText(file, 1);
      for (const QString &line : {setup.Address1, setup.Address2})
        for (const QString &word : line.split(QLatin1Char(' ')))
          EXPECT_TRUE(page.contains(word)) << word.toStdString() << "\n" << page.toStdString();
    }
  }
}

} // namespace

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
  change.ControllerValue = 611;
  TJournalEntry rename;
  rename.Time = change.Time.addSecs(60);
  rename.NamedType = ctSensorSupply;
  rename.Channel = -1;
  rename.Place = QStringLiteral("ZEMO4 - X1.17");
  rename.OldName = QStringLiteral("Sensor Supply");
  rename.NewName = QStringLiteral("Pot 5V");
  rename.Outcome = TVerifyState::vsNone;
  data.Journal = {change, rename};
  data.Eeprom = TCommissioningData::esUnsaved;
  const QString file = f.Dir.filePath(QStringLiteral("commissioning.pdf"));
  QString error;
  ASSERT_TRUE(TPrintSystem(f.Setup()).WritePdf(*f.Project, file, QPageLayout::Portrait, &error, &data))
    << error.toStdString();
  const QString page = PdfText(file, int(f.Project->Modules().Count()) + 1);
  SCOPED_TRACE(page.toStdString());
  EXPECT_TRUE(page.contains(QStringLiteral("Commissioning report")));
  EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("ptAMaxMa 2 Boom valve 580 612"))));
  EXPECT_TRUE(page.contains(QStringLiteral("Values changed: 1")));
  EXPECT_TRUE(page.contains(QStringLiteral("2026-05-04 09:15:00 ptAMaxMa 2 580 612 differs (controller: 611)")));
  EXPECT_TRUE(page.contains(QStringLiteral("Name of Sensor Supply ZEMO4 - X1.17 Sensor Supply Pot 5V kept in the project")));
  EXPECT_TRUE(page.contains(QStringLiteral("NOT yet saved")));
}
