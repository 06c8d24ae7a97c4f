/*
 * Opens the dialogs around report printing and export, and hands the chosen printer or file to the
 * report layer. Each output is drawn by a TPrintSystem built afresh from Setup, so address lines
 * and date are read at every run. Print reuses one kept printer, and Preview keeps at most one
 * window. The preview's page-layout choice sets FOrientation, which NewPrinter, the kept printer
 * and PrintPDF all read.
 */
#include "app/main/ReportCommands.h"

#include "app/main/FileDialogs.h"
#include "app/main/MainContext.h"
#include "app/main/PrintPreview.h"
#include "platform/UserName.h"
#include "platform/AppParams.h"
#include "platform/UserPrompts.h"
#include "project/Project.h"
#include "report/XLSExport.h"
#include "report/XlsxExport.h"

#include <QDate>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrinter>

// Parented to the window, so it is destroyed with it.
TReportCommands::TReportCommands(TMainContext &context, QWidget *window)
  : QObject(window)
  , FContext(context)
  , FWindow(window)
{
}

TReportCommands::~TReportCommands() = default;

TReportSetup TReportCommands::Setup() const
{
  TReportSetup setup;
  setup.Catalogue = &FContext.Configuration();
  setup.Address1 = FContext.Params().ReportAddress1();
  setup.Address2 = FContext.Params().ReportAddress2();
  setup.UserName = UserDisplayName();
  setup.Today = QDate::currentDate();
  return setup;
}

std::unique_ptr<QPrinter> TReportCommands::NewPrinter() const
{
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setDocName(TPrintSystem::JobTitle);
  printer->setFullPage(true);
  printer->setPageOrientation(FOrientation);
  return printer;
}

void TReportCommands::Render(QPrinter &printer) const
{
  // Render draws on whatever printer the dialog or the preview passes, so full page is set here as
  // well, not only in NewPrinter.
  printer.setFullPage(true);
  TPrintSystem(Setup()).Print(printer, FContext.Project());
}

void TReportCommands::Print()
{
  if (!FPrinter)
    FPrinter = NewPrinter();
  auto *dialog = new QPrintDialog(FPrinter.get(), FWindow);
  // The dialog deletes itself when closed; accepted passes FPrinter back, and Render draws on it.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  dialog->setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies |
                     QAbstractPrintDialog::PrintShowPageSize);
  // The dialog is window-modal and reports back; nothing waits for it here.
  connect(dialog, qOverload<QPrinter *>(&QPrintDialog::accepted), this, [this](QPrinter *printer) { Render(*printer); });
  dialog->open();
}

void TReportCommands::Preview()
{
  // A second request brings the open preview forward instead of opening another.
  if (FPreview) {
    FPreview->raise();
    FPreview->activateWindow();
    return;
  }
  FPreview = new TPrintPreview(NewPrinter(), [this](QPrinter &printer) { Render(printer); }, FWindow);
  // What the preview shows is what Print and Print PDF give.
  connect(FPreview, &TPrintPreview::PageLayoutChosen, this, [this](const QPageLayout &layout) {
    // The kept printer is updated too, so the next Print uses this orientation; a printer not yet
    // made gets it from NewPrinter.
    FOrientation = layout.orientation();
    if (FPrinter)
      FPrinter->setPageOrientation(FOrientation);
  });
  FPreview->show();
}

void TReportCommands::PrintPDF()
{
  TFileDialogService &dialogs = FContext.FileDialogs();
  const QString file = dialogs.Ask(TFileDialog::PdfSave);
  // An empty name means the dialog was cancelled.
  if (file.isEmpty())
    return;
  dialogs.SetLastFolder(QFileInfo(file).absolutePath());
  QString error;
  if (!TPrintSystem(Setup()).WritePdf(FContext.Project(), file, FOrientation, &error))
    FContext.Prompts().Warning(error);
}

void TReportCommands::ExportExcel()
{
  TFileDialogService &dialogs = FContext.FileDialogs();
  const QString file = dialogs.Ask(TFileDialog::ExcelSave);
  if (file.isEmpty())
    return;
  dialogs.SetLastFolder(QFileInfo(file).absolutePath());
  QString error;
  // Only an "xlsx" suffix, in any case, writes a workbook. "report.XLSX" does; "report.xls" or a
  // name without a suffix goes to the older format.
  const bool workbook = QFileInfo(file).suffix().compare(QLatin1String("xlsx"), Qt::CaseInsensitive) == 0;
  const bool written = workbook ? ExportToXlsx(FContext.Project(), file, &error)
                                : ExportToXls(FContext.Project(), file, &error);
  if (!written)
    FContext.Prompts().Warning(error);
}
