#include "app/Splash.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QScreen>

namespace {

const QString ProductName = QStringLiteral("QUOR ZEMO VT");

// The raised panel with the product picture.
class TSplashPanel : public QFrame {
public:
  TSplashPanel(const QPixmap &picture, QWidget *parent) : QFrame(parent), FPicture(picture)
  {
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(2);
  }

protected:
  // Fills the area inside the frame with the picture, or with a light diagonal gradient when there
  // is none. The base class then draws the raised border on top.
  void paintEvent(QPaintEvent *event) override
  {
    QPainter painter(this);
    const QRect inner = contentsRect();
    if (!FPicture.isNull()) {
      painter.drawPixmap(inner, FPicture.scaled(inner.size(), Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    } else {
      QLinearGradient gradient(inner.topLeft(), inner.bottomRight());
      gradient.setColorAt(0, QColor(0xf7, 0xf9, 0xfc));
      gradient.setColorAt(1, QColor(0xc9, 0xd8, 0xea));
      painter.fillRect(inner, gradient);
    }
    // The painter is ended first because QFrame::paintEvent opens its own painter on the same
    // widget, and two active painters on one widget do not work together.
    painter.end();
    QFrame::paintEvent(event);
  }

private:
  QPixmap FPicture;
};

} // namespace

// Delegates to the protected constructor with borderless, on-top splash flags. TAboutBox reaches
// that constructor with dialog flags instead, so both share Build.
TSplash::TSplash(const TSplashInfo &info, QWidget *parent)
  : TSplash(info, parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint)
{
  setObjectName(QStringLiteral("Splash"));
  TranslateForm();
}

TSplash::TSplash(const TSplashInfo &info, QWidget *parent, Qt::WindowFlags flags)
  : TGTDialog(parent, flags)
  , FInfo(info)
{
  Build();
}

// Places every child by absolute position inside the fixed 429 x 274 form. The labels are stacked
// from the bottom: the product name at y 178 (36 high), the version at 216 and the revision at 238
// (20 high each). All three are 401 wide, leaving a 14-pixel margin on each side.
void TSplash::Build()
{
  setFixedSize(FormWidth, FormHeight);
  setWindowTitle(ProductName);

  FPanel = new TSplashPanel(FInfo.Picture, this);
  FPanel->setObjectName(QStringLiteral("Panel"));
  FPanel->setGeometry(0, 0, FormWidth, FormHeight);

  FLogo = new QLabel(FPanel);
  FLogo->setObjectName(QStringLiteral("Logo"));
  FLogo->setPixmap(FInfo.Logo);
  FLogo->setAttribute(Qt::WA_TranslucentBackground);
  // A null logo still gets a 1 x 1 label, so the label keeps a valid geometry.
  FLogo->setGeometry(QRect(QPoint(14, 12), FInfo.Logo.isNull() ? QSize(1, 1) : FInfo.Logo.size()));

  FProductLbl = new QLabel(ProductName, FPanel);
  FProductLbl->setObjectName(QStringLiteral("ProductLbl"));
  QFont productFont = FProductLbl->font();
  productFont.setPointSize(18);
  productFont.setBold(true);
  FProductLbl->setFont(productFont);
  QPalette productPalette = FProductLbl->palette();
  productPalette.setColor(QPalette::WindowText, QColor(0x1d, 0x4e, 0x89));  // the logo's blue
  FProductLbl->setPalette(productPalette);
  FProductLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FProductLbl->setGeometry(14, FormHeight - 96, FormWidth - 28, 36);
  // A name, the same in every language.
  NeverTranslate(FProductLbl);

  FVersionLbl = new QLabel(FPanel);
  FVersionLbl->setObjectName(QStringLiteral("VersionLbl"));
  QFont boldFont = FVersionLbl->font();
  boldFont.setBold(true);
  FVersionLbl->setFont(boldFont);
  FVersionLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FVersionLbl->setGeometry(14, FormHeight - 58, FormWidth - 28, 20);
  NeverTranslate(FVersionLbl);

  FRevisionLbl = new QLabel(FPanel);
  FRevisionLbl->setObjectName(QStringLiteral("RevisionLbl"));
  FRevisionLbl->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  FRevisionLbl->setGeometry(14, FormHeight - 36, FormWidth - 28, 20);
  NeverTranslate(FRevisionLbl);

  // The labels let the panel's picture or gradient show through behind their text.
  for (QLabel *label : {FProductLbl, FVersionLbl, FRevisionLbl})
    label->setAttribute(Qt::WA_TranslucentBackground);

  ComposeTexts();
}

// Sets the two texts that depend on data or language. It is kept apart from Build so a language
// change can redo them without building the widgets again.
void TSplash::ComposeTexts()
{
  FVersionLbl->setText(FInfo.Version.isEmpty() ? QStringLiteral("0.0.0.0") : FInfo.Version);
  FRevisionLbl->setText(tr("Revision: ") + QString::number(FInfo.Revision));
}

void TSplash::LanguageChange()
{
  // The revision caption comes from tr, so it is rebuilt before the base class handles the rest of
  // the form's texts.
  ComposeTexts();
  TGTDialog::LanguageChange();
}

void TSplash::ShowNow()
{
  // Centres the form on the free area of the primary screen. On a 1920 x 1040 area, for example,
  // the top left lands at (745, 383). With no screen the position stays as it is.
  if (const QScreen *screen = QGuiApplication::primaryScreen()) {
    QRect placed(QPoint(), size());
    placed.moveCenter(screen->availableGeometry().center());
    move(placed.topLeft());
  }
  show();
  // repaint paints at once rather than scheduling it, and processEvents lets the window system put
  // the window on screen before start-up goes on.
  repaint();
  QCoreApplication::processEvents();
}

TAboutBox::TAboutBox(const TSplashInfo &info, QWidget *parent)
  : TSplash(info, parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral(QT_TR_NOOP("About")));
  setModal(true);
  // The panel covers the whole form and takes the clicks meant for the dialog, so presses on it,
  // the logo and the version label are caught by the filter.
  for (QWidget *w : {Panel(), static_cast<QWidget *>(Logo()), static_cast<QWidget *>(VersionLbl())})
    w->installEventFilter(this);
  TranslateForm();
}

bool TAboutBox::eventFilter(QObject *watched, QEvent *event)
{
  // Any mouse press on a watched child closes with OK, and the event goes no further.
  if (event->type() == QEvent::MouseButtonPress) {
    accept();
    return true;
  }
  return TSplash::eventFilter(watched, event);
}

void TAboutBox::keyPressEvent(QKeyEvent *event)
{
  switch (event->key()) {
  case Qt::Key_Return:
  case Qt::Key_Enter:
  // Escape accepts here too, so every way of closing counts as OK.
  case Qt::Key_Escape:
    accept();
    return;
  default:
    TSplash::keyPressEvent(event);
  }
}

void TAboutBox::mousePressEvent(QMouseEvent *event)
{
  accept();
  event->accept();
}
