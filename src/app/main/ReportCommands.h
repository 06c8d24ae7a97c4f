#pragma once
// The main window's report commands: Print (with the printer dialog),
// Preview (a window of its own), Print PDF and the worksheet export (each
// after a save dialog). The drawing and the files are the report layer's;
// here are only the dialogs around them.

#include "app/main/PrintPreview.h"
#include "report/PrintSystem.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QPrinter;
class QWidget;
class TMainContext;

class TReportCommands : public QObject {
  Q_OBJECT
public:
  TReportCommands(TMainContext &context, QWidget *window);
  ~TReportCommands() override;

  void Print();
  void Preview();
  void PrintPDF();
  void ExportExcel();

  // The preview window while it is open.
  TPrintPreview *PreviewWindow() const { return FPreview; }
  QPageLayout::Orientation Orientation() const { return FOrientation; }

  // What the report takes from the settings and the system today.
  TReportSetup Setup() const;

private:
  std::unique_ptr<QPrinter> NewPrinter() const;
  void Render(QPrinter &printer) const;

  TMainContext &FContext;
  QWidget *FWindow;
  // Kept between print runs, so the printer and its settings chosen once stay.
  std::unique_ptr<QPrinter> FPrinter;
  // As chosen in the preview's set-up; printing, the preview and the PDF
  // file follow it.
  QPageLayout::Orientation FOrientation = QPageLayout::Portrait;
  QPointer<TPrintPreview> FPreview;
};
