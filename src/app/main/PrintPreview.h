#pragma once
// The report's preview window: the rendered pages in a scroll area with the
// printer set-up, page navigation and the zoom steps. It is an ordinary
// window beside the main window: shown, not waited for, and freed when closed.
// Its size fits the screen it opens on.

#include <QDialog>
#include <QPageLayout>

#include <functional>
#include <memory>

class QAction;
class QPrinter;
class QPrintPreviewWidget;
class QSpinBox;
class QToolButton;

class TPrintPreview : public QDialog {
  Q_OBJECT
public:
  // The zoom menu's entries in their order: percentages, then the fits.
  static constexpr int ZoomPercents[] = {500, 200, 150, 125, 100, 75, 50, 25};
  enum TZoomChoice { zcPercent, zcPageWidth, zcWholePage };

  // render draws the report onto the printer the preview shows.
  TPrintPreview(std::unique_ptr<QPrinter> printer, std::function<void(QPrinter &)> render, QWidget *parent);
  ~TPrintPreview() override;

  QPrintPreviewWidget &View() { return *FView; }
  QAction *PreviousPage() const { return FPrevious; }
  QAction *NextPage() const { return FNext; }
  QAction *ZoomIn() const { return FZoomIn; }
  QAction *ZoomOut() const { return FZoomOut; }
  QSpinBox *PageNumber() const { return FPage; }
  QToolButton *ZoomButton() const { return FZoomButton; }
  // The menu's entries: the percentages in their order, page width, whole page.
  QList<QAction *> ZoomEntries() const { return FZoomEntries; }

  // Shows page (from 1) when the report has it.
  void GoToPage(int page);
  // The printer set-up: the page setup dialog, and the pages as chosen.
  void OpenSetup();
  QPrinter &Printer() { return *FPrinter; }

signals:
  // The user chose another page layout in the set-up.
  void PageLayoutChosen(const QPageLayout &layout);

private:
  void ChooseZoom(QAction *entry);
  void StepZoom(int direction);
  void ShowPercent(int percent);
  void FollowView();

  std::unique_ptr<QPrinter> FPrinter;
  QPrintPreviewWidget *FView = nullptr;
  QAction *FPrevious = nullptr;
  QAction *FNext = nullptr;
  QAction *FZoomIn = nullptr;
  QAction *FZoomOut = nullptr;
  QSpinBox *FPage = nullptr;
  QToolButton *FZoomButton = nullptr;
  QList<QAction *> FZoomEntries;
  int FPercent = 0;  // 0 while a fit is chosen
};
