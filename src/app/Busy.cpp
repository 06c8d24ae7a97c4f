/*
 * Implements the busy window: a frameless dialog of fixed size holding a painted panel with the
 * logo, a bold wrapping label and a progress bar without text. Start sets the text and range,
 * centres the window on the main window or else the primary screen, and shows it. showEvent then
 * disables the main window and pushes the wait cursor, each at most once, and records this in
 * FDisabledMain and FCursorSet. Release undoes exactly those two and runs on hide, on destruction
 * and when the main window is swapped, so the cursor stack and the main window's enabled state
 * stay balanced.
 */
#include "app/Busy.h"

#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QScreen>
#include <QWindow>

namespace {

constexpr int BusyWidth = 429;
constexpr int BusyHeight = 78;

// The raised panel that fills the window, with the logo as its picture.
class TBusyPanel : public QFrame {
public:
  TBusyPanel(const QPixmap &logo, QWidget *parent) : QFrame(parent), FLogo(logo)
  {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
  }

protected:
  void paintEvent(QPaintEvent *event) override
  {
    QPainter painter(this);
    const QRect inner = contentsRect();
    QLinearGradient gradient(inner.topLeft(), inner.bottomLeft());
    gradient.setColorAt(0, QColor(0xf4, 0xf7, 0xfb));
    gradient.setColorAt(1, QColor(0xdc, 0xe5, 0xf0));
    painter.fillRect(inner, gradient);
    if (!FLogo.isNull()) {
      // Right-aligned above the progress bar, never wider than the panel.
      const QSize room(inner.width() / 2, inner.height() - 17 - 14);
      // If bounding the size changes nothing, the logo already fits and is drawn unscaled;
      // otherwise it is scaled down keeping its aspect ratio.
      const QPixmap logo = FLogo.size().boundedTo(room) == FLogo.size()
                             ? FLogo
                             : FLogo.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation);
      painter.drawPixmap(inner.right() - 6 - logo.width(), inner.top() + 5, logo);
    }
    // The painter is ended before the base class paints, so the base class can draw the raised
    // frame over the gradient with its own painter.
    painter.end();
    QFrame::paintEvent(event);
  }

private:
  QPixmap FLogo;
};

} // namespace

TBusy::TBusy(const QPixmap &logo, QWidget *mainWindow)
  : TGTForm(nullptr, Qt::Dialog | Qt::FramelessWindowHint)
  , FMainWindow(mainWindow)
{
  setObjectName(QStringLiteral("Busy"));
  // QT_TR_NOOP only marks the text for extraction; TranslateForm below replaces it with the
  // current language's text.
  setWindowTitle(QStringLiteral(QT_TR_NOOP("Busy")));
  setFixedSize(BusyWidth, BusyHeight);

  auto *panel = new TBusyPanel(logo, this);
  panel->setObjectName(QStringLiteral("Panel"));
  panel->setGeometry(0, 0, BusyWidth, BusyHeight);

  FActionLbl = new QLabel(panel);
  FActionLbl->setObjectName(QStringLiteral("ActionLbl"));
  FActionLbl->setAttribute(Qt::WA_TranslucentBackground);
  FActionLbl->setGeometry(10, 8, BusyWidth - 20, BusyHeight - 17 - 16);
  FActionLbl->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  FActionLbl->setWordWrap(true);
  QFont font = FActionLbl->font();
  font.setBold(true);
  FActionLbl->setFont(font);
  // The caller's text, already in the current language.
  NeverTranslate(FActionLbl);

  FActionPrB = new QProgressBar(panel);
  FActionPrB->setObjectName(QStringLiteral("ActionPrB"));
  // The bar sits 2 pixels in from the left and bottom edges, and its width of 425 is the window's
  // 429 less 2 on each side.
  FActionPrB->setGeometry(2, BusyHeight - 2 - 17, 425, 17);
  FActionPrB->setTextVisible(false);

  TranslateForm();
}

TBusy::~TBusy()
{
  Release();
}

void TBusy::SetMainWindow(QWidget *mainWindow)
{
  // Handing back the old main window's enabled state and the cursor first keeps them from being
  // left changed on a window no longer tracked.
  if (isVisible())
    Release();
  FMainWindow = mainWindow;
  // Calling showEvent with no event re-applies the disabling to the new main window and skips the
  // base class handler.
  if (isVisible())
    showEvent(nullptr);
}

void TBusy::Start(const QString &text, int first, int last)
{
  FActionLbl->setText(text);
  // std::max keeps the range valid when last is below first; for example, 5..2 becomes 5..5.
  FActionPrB->setRange(first, std::max(first, last));
  FActionPrB->setValue(first);
  QRect placed(QPoint(), size());
  if (FMainWindow != nullptr)
    placed.moveCenter(FMainWindow->frameGeometry().center());
  else if (const QScreen *screen = QGuiApplication::primaryScreen())
    placed.moveCenter(screen->availableGeometry().center());
  move(placed.topLeft());
  // Showing only when hidden means showEvent runs once per display, while repeated Start calls
  // still re-centre and raise the window.
  if (!isVisible())
    show();
  raise();
}

void TBusy::SetPosition(int n)
{
  FActionPrB->setValue(n);
}

void TBusy::showEvent(QShowEvent *event)
{
  if (FMainWindow != nullptr) {
    if (FMainWindow->windowHandle() != nullptr && windowHandle() != nullptr)
      windowHandle()->setTransientParent(FMainWindow->windowHandle());
    // Only what we disabled is enabled again afterwards.
    if (!FDisabledMain && FMainWindow->isEnabled()) {
      FMainWindow->setEnabled(false);
      FDisabledMain = true;
    }
  }
  if (!FCursorSet) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    FCursorSet = true;
  }
  if (event != nullptr)
    TGTForm::showEvent(event);
}

void TBusy::hideEvent(QHideEvent *event)
{
  Release();
  TGTForm::hideEvent(event);
}

void TBusy::Release()
{
  if (FCursorSet) {
    QApplication::restoreOverrideCursor();
    FCursorSet = false;
  }
  if (FDisabledMain) {
    if (FMainWindow != nullptr)
      FMainWindow->setEnabled(true);
    // The flag is cleared even when the main window has already been destroyed and the QPointer is
    // null.
    FDisabledMain = false;
  }
}
