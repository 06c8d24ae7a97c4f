/*
 * Shows a report's pages in a QPrintPreviewWidget that draws on the owned printer through the
 * render callback, with a toolbar for the page set-up, page navigation and zoom. After any change
 * of page or page count, FollowView brings the page spin box and the previous/next actions in line
 * with the view. FPercent holds the zoom percentage last chosen, or 0 while a fit is shown;
 * StepZoom starts from it and ShowPercent sets it. ZoomPercents runs from largest to smallest, so
 * zoom in moves toward its start and zoom out toward its end.
 */
#include "app/main/PrintPreview.h"

#include <QAction>
#include <QGuiApplication>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScreen>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

TPrintPreview::TPrintPreview(std::unique_ptr<QPrinter> printer, std::function<void(QPrinter &)> render,
                             QWidget *parent)
  : QDialog(parent)
  , FPrinter(std::move(printer))
{
  setAttribute(Qt::WA_DeleteOnClose);
  setObjectName(QStringLiteral("PrintPreview"));
  setWindowTitle(tr("Print preview"));
  // A page upright, as large as the screen leaves room for.
  const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen();
  const QRect room = screen ? screen->availableGeometry() : QRect(0, 0, 800, 900);
  // Nine tenths of the free screen, capped at 800 by 900: on a 1280 by 720 screen that is min(800,
  // 1152) by min(900, 648), so 800 by 648.
  resize(std::min(800, room.width() * 9 / 10), std::min(900, room.height() * 9 / 10));

  FView = new QPrintPreviewWidget(FPrinter.get(), this);
  // render is captured by value; the view asks for it whenever it needs the pages again, for
  // example after updatePreview.
  connect(FView, &QPrintPreviewWidget::paintRequested, this, [render](QPrinter *p) { render(*p); });
  connect(FView, &QPrintPreviewWidget::previewChanged, this, &TPrintPreview::FollowView);

  auto *bar = new QToolBar(this);
  bar->addAction(tr("E&instellungen"), this, &TPrintPreview::OpenSetup);
  bar->addSeparator();
  FPrevious = bar->addAction(style()->standardIcon(QStyle::SP_ArrowBack), tr("Previous page"), this,
                             [this] { GoToPage(FView->currentPage() - 1); });
  FPage = new QSpinBox(this);
  FPage->setMinimum(1);
  FPage->setMaximum(1);
  bar->addWidget(FPage);
  // Typed page numbers go through GoToPage. FollowView blocks this signal while it sets the value,
  // so it cannot call itself back.
  connect(FPage, &QSpinBox::valueChanged, this, &TPrintPreview::GoToPage);
  FNext = bar->addAction(style()->standardIcon(QStyle::SP_ArrowForward), tr("Next page"), this,
                         [this] { GoToPage(FView->currentPage() + 1); });
  bar->addSeparator();
  FZoomIn = bar->addAction(tr("Zoom in"), this, [this] { StepZoom(+1); });
  FZoomOut = bar->addAction(tr("Zoom out"), this, [this] { StepZoom(-1); });

  auto *menu = new QMenu(this);
  // Percentage entries carry their percentage as data. The two fits below carry their negated
  // choice (-1, -2), so ChooseZoom can tell them apart by the sign.
  for (const int percent : ZoomPercents) {
    QAction *entry = menu->addAction(QStringLiteral("%1%").arg(percent));
    entry->setData(percent);
    FZoomEntries << entry;
  }
  FZoomEntries << menu->addAction(tr("&Seitenbreite"));
  FZoomEntries.last()->setData(-zcPageWidth);
  FZoomEntries << menu->addAction(tr("&Ganze Seite"));
  FZoomEntries.last()->setData(-zcWholePage);
  connect(menu, &QMenu::triggered, this, &TPrintPreview::ChooseZoom);
  FZoomButton = new QToolButton(this);
  FZoomButton->setMenu(menu);
  FZoomButton->setPopupMode(QToolButton::InstantPopup);
  FZoomButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
  FZoomButton->setText(tr("&Ganze Seite"));
  bar->addWidget(FZoomButton);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(bar);
  layout->addWidget(FView, 1);

  // The preview opens as a whole-page fit, which matches the button text and FPercent 0.
  // FollowView then sets the spin box range and the arrows for the first page.
  FView->fitInView();
  FollowView();
}

TPrintPreview::~TPrintPreview() = default;

void TPrintPreview::GoToPage(int page)
{
  // Pages outside the report are ignored: Previous on page 1 asks for page 0. FollowView still
  // runs, so the spin box goes back to the page actually shown.
  if (page >= 1 && page <= FView->pageCount())
    FView->setCurrentPage(page);
  FollowView();
}

void TPrintPreview::FollowView()
{
  // With no pages, count is still 1, so clamp gets a valid range and the spin box keeps its
  // minimum of 1.
  const int count = std::max(1, FView->pageCount());
  const int current = std::clamp(FView->currentPage(), 1, count);
  {
    const QSignalBlocker blocker(FPage);
    FPage->setMaximum(count);
    FPage->setValue(current);
  }
  FPrevious->setEnabled(current > 1);
  FNext->setEnabled(current < count);
}

void TPrintPreview::ShowPercent(int percent)
{
  FPercent = percent;
  FView->setZoomMode(QPrintPreviewWidget::CustomZoom);
  FView->setZoomFactor(percent / 100.0);
  FZoomButton->setText(QStringLiteral("%1%").arg(percent));
  // Zoom in stops at the first entry (500) and zoom out at the last (25).
  FZoomIn->setEnabled(percent != ZoomPercents[0]);
  FZoomOut->setEnabled(percent != std::end(ZoomPercents)[-1]);
}

void TPrintPreview::ChooseZoom(QAction *entry)
{
  const int value = entry->data().toInt();
  if (value > 0) {
    ShowPercent(value);
    return;
  }
  // After a fit, both steps stay possible, because StepZoom measures the size the fit produced.
  FPercent = 0;
  if (-value == zcPageWidth)
    FView->fitToWidth();
  else
    FView->fitInView();
  FZoomButton->setText(entry->text());
  FZoomIn->setEnabled(true);
  FZoomOut->setEnabled(true);
}

void TPrintPreview::StepZoom(int direction)
{
  // From a fit, the step starts at the size the fit gave.
  const double current = FPercent > 0 ? FPercent : FView->zoomFactor() * 100;
  // The fallback keeps the end stop: at 500, zooming in finds no larger entry and stays at 500.
  int next = direction > 0 ? ZoomPercents[0] : std::end(ZoomPercents)[-1];
  for (const int percent : ZoomPercents) {
    // The 0.5 margin treats a factor that rounds to an entry as that entry. Example: a fit gave
    // 83%; zoom in passes 500, 200, 150, 125 and 100 and ends at 100, and zoom out stops at 75.
    if (direction > 0 && percent > current + 0.5)
      next = percent;  // the list falls, so the last larger one is the nearest
    if (direction < 0 && percent < current - 0.5) {
      next = percent;
      break;
    }
  }
  ShowPercent(next);
}

void TPrintPreview::OpenSetup()
{
  // The dialog hands its choice to the printer only when run by exec(): a
  // dialog shown with open() leaves the printer as it was on Linux.
  QPageSetupDialog dialog(FPrinter.get(), this);
  if (dialog.exec() != QDialog::Accepted)
    return;
  // Redrawing asks render again through paintRequested, this time with the new layout; the signal
  // lets the owner keep that layout.
  FView->updatePreview();
  emit PageLayoutChosen(FPrinter->pageLayout());
}
