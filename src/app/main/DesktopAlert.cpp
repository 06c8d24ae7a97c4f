/*
 * Two small frameless tool windows that stay on top. TqxDesktopAlert shows a header and a message
 * at the bottom right of the primary screen, closes through its button or a single-shot timer, and
 * signals both a click on the message and its own hiding. TErrors is an emergency-stop banner that
 * takes neither focus nor mouse input and is placed at the right edge of a given area, below the
 * main window's top.
 */
#include "app/main/DesktopAlert.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

TqxDesktopAlert::TqxDesktopAlert(QWidget *parent)
  : TGTForm(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
  , FHeader(new QLabel(this))
  , FMessage(new QLabel(this))
  , FClose(new QToolButton(this))
{
  setObjectName(QStringLiteral("DesktopAlert"));
  // Showing the alert does not take focus from the window the user is working in.
  setAttribute(Qt::WA_ShowWithoutActivating);
  setFixedWidth(330);
  setAutoFillBackground(true);
  setStyleSheet(QStringLiteral("TqxDesktopAlert { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #fdfdff, stop:1 #dfe8f6);"
                               " border: 1px solid #6d87b5; }"));
  FHeader->setObjectName(QStringLiteral("HeaderLbl"));
  QFont bold = FHeader->font();
  bold.setBold(true);
  FHeader->setFont(bold);
  FMessage->setObjectName(QStringLiteral("MessageLbl"));
  FMessage->setWordWrap(true);
  FMessage->setCursor(Qt::PointingHandCursor);
  FMessage->setStyleSheet(QStringLiteral("color: #1f3f8f;"));
  // The label has no clicked signal, so its left-button release is caught in eventFilter.
  FMessage->installEventFilter(this);
  FClose->setObjectName(QStringLiteral("CloseBtn"));
  FClose->setText(QStringLiteral("x"));
  FClose->setAutoRaise(true);
  connect(FClose, &QToolButton::clicked, this, &QWidget::close);

  auto *top = new QHBoxLayout;
  top->addWidget(FHeader, 1);
  top->addWidget(FClose);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(10, 6, 6, 10);
  layout->addLayout(top);
  layout->addWidget(FMessage);

  FTimer.setSingleShot(true);
  // Closing by timer or by button hides the window, so hideEvent stops the timer and emits Closed.
  connect(&FTimer, &QTimer::timeout, this, &QWidget::close);
  TranslateForm();
}

void TqxDesktopAlert::Execute(const QString &header, const QString &message, int durationMs)
{
  FHeader->setText(header);
  FMessage->setText(message);
  // The window is sized before it is placed. For example, with an available area 1920 by 1040 and
  // the window 330 by 90: x = 1919 - 330 - 12 = 1577 and y = 1039 - 90 - 12 = 937.
  adjustSize();
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    move(area.right() - width() - 12, area.bottom() - height() - 12);
  }
  // Each call restarts the timer, so the alert stays up for durationMs after the latest message.
  FTimer.start(durationMs);
  show();
}

bool TqxDesktopAlert::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FMessage && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    emit MessageClicked();
    // The release is consumed here, so the label does not handle it as well.
    return true;
  }
  return TGTForm::eventFilter(watched, event);
}

void TqxDesktopAlert::hideEvent(QHideEvent *event)
{
  FTimer.stop();
  TGTForm::hideEvent(event);
  emit Closed();
}

TErrors::TErrors(const QPixmap &icon, QWidget *mainWindow)
  : TGTForm(mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus)
{
  setObjectName(QStringLiteral("Errors"));
  setAttribute(Qt::WA_TranslucentBackground);
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Mouse events pass through to whatever lies below, and the disabled banner cannot be operated.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setEnabled(false);
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  auto *image = new QLabel(this);
  // A null pixmap is used as it is; any other is scaled to fit within 24 by 24.
  image->setPixmap(icon.isNull() ? icon : icon.scaled(24, 24, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  auto *text = new QLabel(this);
  text->setObjectName(QStringLiteral("ErrorLbl"));
  text->setText(QStringLiteral(QT_TR_NOOP("Emergency Stop!")));
  text->setStyleSheet(QStringLiteral("color: red; font-weight: bold; font-size: 14pt;"));
  layout->addWidget(image);
  layout->addWidget(text);
  TranslateForm();
  adjustSize();
}

void TErrors::PlaceAt(const QRect &areaOnScreen, int mainWindowTop)
{
  adjustSize();
  // The right edges line up. For example, with area right() = 1279 and width 200, x = 1080, and
  // the banner sits 30 pixels below the main window's top.
  move(areaOnScreen.right() + 1 - width(), mainWindowTop + 30);
}
