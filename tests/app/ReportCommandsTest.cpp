// The main window's report commands: the save dialogs they ask for, the
// files they write, and the preview window with its navigation and zoom.
#include "MainWindowSupport.h"

#include "app/main/ReportCommands.h"
#include "catalogue/ConfigDevice.h"
#include "catalogue/Configuration.h"
#include "app/GetTextTranslator.h"
#include "project/Project.h"
#include "report/SheetCells.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTimer>
#include <QSpinBox>
#include <QToolButton>

namespace {

class ReportCommandsTest : public MainWindowFixture {
protected:
  // A project of two known modules: the controller and a board added to the catalogue.
  void MakeProject()
  {
    // The board is added to the configuration catalogue first, so the project module can be made
    // from it.
    TConfigDevice *board = Objects->Configuration().Devices().AddDevice();
    board->SetName(QStringLiteral("EXT9"));
    TConfigTerminalBlock *block = board->AddTerminalBlock();
    block->SetName(QStringLiteral("X5"));
    block->SetPosition(tbLeftTop);
    block->SetDirection(tdTopDown);
    // A single pin on block X5 gives the board something to report.
    block->AddPin()->SetPin(1);
    TZEMOInfo info;
    info.SetSeries(QStringLiteral("ZEMO4"));
    Objects->Project().SetZEMO(info);
    Objects->Project().Modules().AddModuleFromDevice(board);
    Form->EnableProjectActions(true);
  }
  // Reads the first bytes of a written file, or nothing when it cannot be opened, so a missing
  // file fails the comparison.
  QByteArray Head(const QString &file, int bytes)
  {
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.read(bytes) : QByteArray();
  }
};

// Each case queues the typed path in Chosen, and for the last case also the filter in Picked, for
// the fixture's save dialog. Requests then shows what the command asked that dialog for.
TEST_F(ReportCommandsTest, PdfAndSheetsThroughTheirSaveDialogs)
{
  Build(false);
  MakeProject();
  const QString folder = Dir.filePath(QStringLiteral("out"));
  QDir().mkpath(folder);
  struct TCase {
    TMainAction Command;
    QString Typed, Written;
    QStringList Filters;
    QString Suffix, Title;
    QByteArray Head;
    // When Picked is empty, the case queues no filter choice.
    QString Picked = QString();
  } cases[] = {
    {TMainAction::PrintPDF, "report", "report.pdf", {"Portable Document Format (*.pdf)"}, "pdf", "Export to PDF", "%PDF-"},
    {TMainAction::ExportExcel, "pins", "pins.xls", {"Microsoft Excel Format (*.xls)", "Excel Workbook (*.xlsx)"}, "xls",
     "Export to Microsoft Excel", QByteArray("\x09\x08\x08\x00", 4)},
    {TMainAction::ExportExcel, "pins.xlsx", "pins.xlsx", {"Microsoft Excel Format (*.xls)", "Excel Workbook (*.xlsx)"}, "xls",
     "Export to Microsoft Excel", "PK"},
    // A bare name with the workbook chosen is a workbook.
    {TMainAction::ExportExcel, "book", "book.xlsx", {"Microsoft Excel Format (*.xls)", "Excel Workbook (*.xlsx)"}, "xls",
     "Export to Microsoft Excel", "PK", "Excel Workbook (*.xlsx)"},
  };
  // The typed names show the suffix rule. report gets .pdf, and pins gets .xls from the default
  // suffix. pins.xlsx keeps its own suffix, and book gets .xlsx because the workbook filter was
  // picked.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Written.toStdString());
    ASSERT_TRUE(Form->Action(c.Command)->isEnabled());
    Requests.clear();
    Chosen << QDir(folder).filePath(c.Typed);
    if (!c.Picked.isEmpty())
      Picked << c.Picked;
    Form->Action(c.Command)->trigger();
    ASSERT_EQ(Requests.size(), 1);
    const TFileDialogRequest &request = Requests.constFirst();
    EXPECT_EQ(request.Filters, c.Filters);
    // The default suffix stays xls in every Excel case; only the picked filter makes book an xlsx
    // file.
    EXPECT_EQ(request.DefaultSuffix, c.Suffix);
    EXPECT_TRUE(request.Save);
    EXPECT_EQ(TFileDialogs::Title(request.Dialog), c.Title);
    // Checks the start of each file: the PDF signature, the leading bytes of the older Excel
    // format, or the PK of the zip-based workbook.
    EXPECT_EQ(Head(QDir(folder).filePath(c.Written), int(c.Head.size())), c.Head);
    // The folder written to is remembered for the next dialog.
    EXPECT_EQ(LastFolder(), folder);
    EXPECT_TRUE(Answers.Warnings.isEmpty()) << Answers.Warnings.join(' ').toStdString();
  }
  // Cancel writes nothing; a folder that is not there is reported.
  Form->Action(TMainAction::PrintPDF)->trigger();
  // The first trigger above had no path queued and wrote nothing. This second run gets a path in a
  // folder that does not exist, which must give exactly one warning and no file.
  Chosen << Dir.filePath(QStringLiteral("missing/report.pdf"));
  Form->Action(TMainAction::PrintPDF)->trigger();
  EXPECT_EQ(Answers.Warnings.size(), 1);
  EXPECT_FALSE(QFile::exists(Dir.filePath(QStringLiteral("missing/report.pdf"))));
}

TEST_F(ReportCommandsTest, PreviewIsAWindowBesideTheMainWindow)
{
  Build();
  MakeProject();
  Form->Action(TMainAction::Preview)->trigger();
  // The command has returned: nothing waits for the preview.
  TPrintPreview *preview = Form->Reports().PreviewWindow();
  ASSERT_NE(preview, nullptr);
  EXPECT_TRUE(preview->isVisible());
  EXPECT_FALSE(preview->isModal());
  // The page count is polled until the preview holds the project's two pages.
  ASSERT_TRUE(WaitFor([&] { return preview->View().pageCount() == 2; }));
  // The command again only brings it to the front.
  Form->Action(TMainAction::Preview)->trigger();
  // A second trigger makes no new window.
  EXPECT_EQ(Form->Reports().PreviewWindow(), preview);

  // On page 1 only Next is enabled; on the last page only Previous.
  EXPECT_FALSE(preview->PreviousPage()->isEnabled());
  EXPECT_TRUE(preview->NextPage()->isEnabled());
  preview->NextPage()->trigger();
  EXPECT_EQ(preview->View().currentPage(), 2);
  EXPECT_EQ(preview->PageNumber()->value(), 2);
  EXPECT_TRUE(preview->PreviousPage()->isEnabled());
  EXPECT_FALSE(preview->NextPage()->isEnabled());
  preview->PageNumber()->setValue(1);
  EXPECT_EQ(preview->View().currentPage(), 1);
  // A page past the last is ignored, and the view stays on page 1.
  preview->GoToPage(3);
  EXPECT_EQ(preview->View().currentPage(), 1);

  // The zoom menu: its entries, and which step buttons each choice leaves on.
  EXPECT_EQ(preview->ZoomButton()->text(), "&Ganze Seite");
  // Menu entries in order: eight percentages, then page width and whole page. Whole page is the
  // one shown at the start.
  QStringList entries;
  for (QAction *entry : preview->ZoomEntries())
    entries << entry->text();
  EXPECT_EQ(entries, QStringList({"500%", "200%", "150%", "125%", "100%", "75%", "50%", "25%", "&Seitenbreite",
                                  "&Ganze Seite"}));
  struct TZoom {
    int Entry;
    bool In, Out;
    double Factor;  // 0: a fit
  } zooms[] = {{0, false, true, 5}, {7, true, false, 0.25}, {4, true, true, 1}, {8, true, true, 0}};
  for (const TZoom &z : zooms) {
    preview->ZoomEntries()[z.Entry]->trigger();
    SCOPED_TRACE(entries[z.Entry].toStdString());
    EXPECT_EQ(preview->ZoomIn()->isEnabled(), z.In);
    EXPECT_EQ(preview->ZoomOut()->isEnabled(), z.Out);
    EXPECT_EQ(preview->ZoomButton()->text(), entries[z.Entry]);
    if (z.Factor > 0)
      EXPECT_DOUBLE_EQ(preview->View().zoomFactor(), z.Factor);
    else
      EXPECT_EQ(preview->View().zoomMode(), QPrintPreviewWidget::FitToWidth);
  }
  // Steps go through the menu's percentages.
  preview->ZoomEntries()[4]->trigger();
  preview->ZoomIn()->trigger();
  // From 100%, one step in gives the next menu percentage, 125%.
  EXPECT_DOUBLE_EQ(preview->View().zoomFactor(), 1.25);
  preview->ZoomOut()->trigger();
  preview->ZoomOut()->trigger();
  // Two steps out from 125% pass 100% and land on 75%.
  EXPECT_DOUBLE_EQ(preview->View().zoomFactor(), 0.75);

  // Closing frees the window.
  preview->close();
  // The test polls for PreviewWindow to become null instead of checking at once.
  EXPECT_TRUE(WaitFor([&] { return Form->Reports().PreviewWindow() == nullptr; }));
}

TEST_F(ReportCommandsTest, PageSetupTurnsThePagesAndPrintPdfFollows)
{
  Build();
  MakeProject();
  Form->Action(TMainAction::Preview)->trigger();
  TPrintPreview *preview = Form->Reports().PreviewWindow();
  ASSERT_NE(preview, nullptr);
  // The window fits the screen it opens on.
  const QRect room = preview->screen()->availableGeometry();
  EXPECT_LE(preview->width(), room.width());
  EXPECT_LE(preview->height(), room.height());

  const QString folder = Dir.filePath(QStringLiteral("out"));
  QDir().mkpath(folder);
  const struct {
    const char *Button;
    QPageLayout::Orientation Orientation;
    // The width read from the PDF must follow the orientation chosen, so the landscape number is
    // the larger one.
    const char *Width;  // of the PDF's pages, in points
  } cases[] = {{"landscape", QPageLayout::Landscape, "842"}, {"portrait", QPageLayout::Portrait, "595"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Button);
    bool chosen = false;
    // Runs inside the page setup dialog's modal loop, picks the radio button by its object name
    // and accepts. chosen proves that the timer ran.
    QTimer::singleShot(0, [&] {
      auto *dialog = qobject_cast<QPageSetupDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto *button = dialog->findChild<QRadioButton *>(QString::fromLatin1(c.Button));
      ASSERT_NE(button, nullptr);
      button->click();
      chosen = true;
      dialog->accept();
    });
    preview->OpenSetup();
    ASSERT_TRUE(chosen);
    // The choice must reach the printer, the preview view and the report commands, and PrintPDF
    // then writes pages of that orientation.
    EXPECT_EQ(preview->Printer().pageLayout().orientation(), c.Orientation);
    EXPECT_EQ(preview->View().orientation(), c.Orientation);
    EXPECT_EQ(Form->Reports().Orientation(), c.Orientation);

    const QString pdf = QDir(folder).filePath(QStringLiteral("%1.pdf").arg(QString::fromLatin1(c.Button)));
    Chosen << pdf;
    Form->Action(TMainAction::PrintPDF)->trigger();
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString text = QString::fromLatin1(file.readAll());
    // The third number of the first MediaBox is the page width in points.
    const auto box = QRegularExpression(QStringLiteral("/MediaBox \\[0 0 (\\d+)")).match(text);
    ASSERT_TRUE(box.hasMatch());
    EXPECT_EQ(box.captured(1), QString::fromLatin1(c.Width));
  }
  preview->close();
}

TEST_F(ReportCommandsTest, TheSheetHeaderSpeaksTheLanguageChosen)
{
  Build(false);
  TGetTextTranslator german;
  // The German catalogue is taken from the build folder. It is removed again before the check, so
  // a failed check leaves no translator installed.
  ASSERT_TRUE(german.LoadCatalogue(QStringLiteral(ZEMO_BUILD_DATA_DIR "/locale/de/LC_MESSAGES/zemovt.mo")));
  QCoreApplication::installTranslator(&german);
  const QStringList titles = SheetColumnTitles();
  QCoreApplication::removeTranslator(&german);
  // The titles were read while the catalogue was installed; the last one holds UTF-8 bytes and is
  // decoded with fromUtf8.
  EXPECT_EQ(titles, (QStringList{"Pin", "Adresse", "Daten", "Name", "Hinweis", QString::fromUtf8("Verwendet f\xc3\xbcr")}));
}

} // namespace
