/*
 * Draws the status bar itself as ten text panels side by side with fixed widths, while panel 0
 * stretches over what is left. PanelWidth and PanelLeft give every position, and the icon layout,
 * painting, text rectangles and tooltip lookup all derive from them. A resize re-runs
 * LayoutPanels. FTexts holds one text per panel, and only a real change repaints.
 */
#include "app/main/StatusBar.h"

#include "app/GTForm.h"

#include <QLabel>
#include <QPainter>
#include <QToolTip>
#include <QHelpEvent>
#include <QStyle>
#include <QStyleOption>

TqxStatusBar::TqxStatusBar(QWidget *parent)
  : QStatusBar(parent)
  , FConnectedImg(MakeIcon("ConnectedImg"))
  , FDisConnectedImg(MakeIcon("DisConnectedImg"))
  , FProjectImg(MakeIcon("ProjectImg"))
  , FResourceImg(MakeIcon("ResourceImg"))
  , FModemImg(MakeIcon("ModemImg"))
  , FComPortImg(MakeIcon("ComPortImg"))
{
  setObjectName(QStringLiteral("StatusBar"));
  setSizeGripEnabled(false);
  // One empty text per panel, so FTexts.at stays in range for every valid index.
  for (int i = 0; i < PanelCount; ++i)
    FTexts << QString();
  // The panels hold controller data and composed texts; they are set
  // translated by the main window.
  TGTFormCore::NeverTranslate(this);
  // Status tips of menus and tool buttons appear in panel 0.
  connect(this, &QStatusBar::messageChanged, this, [this](const QString &text) { SetPanelText(0, text); });
  // At least 22 px, so the 18 px icons fit with a margin.
  setMinimumHeight(qMax(fontMetrics().height() + 8, 22));
  FDisConnectedImg->show();
  FConnectedImg->hide();
  FModemImg->hide();
  LayoutPanels();
}

QLabel *TqxStatusBar::MakeIcon(const char *name)
{
  auto *label = new QLabel(this);
  label->setObjectName(QLatin1String(name));
  label->setFixedSize(18, 18);
  label->setAlignment(Qt::AlignCenter);
  // Mouse events pass through the icon to the bar, so the bar's tooltip lookup also works over it.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}

void TqxStatusBar::SetPictures(const QPixmap &connected, const QPixmap &disconnected, const QPixmap &project,
                               const QPixmap &resource, const QPixmap &modem, const QPixmap &comPort)
{
  auto set = [](QLabel *label, const QPixmap &pixmap) {
    // A null pixmap clears the icon. Other pixmaps are scaled to fit 16 px inside the 18 px label,
    // keeping their proportions.
    label->setPixmap(pixmap.isNull() ? pixmap : pixmap.scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  };
  set(FConnectedImg, connected);
  set(FDisConnectedImg, disconnected);
  set(FProjectImg, project);
  set(FResourceImg, resource);
  set(FModemImg, modem);
  set(FComPortImg, comPort);
}

QString TqxStatusBar::PanelText(int index) const
{
  return index >= 0 && index < PanelCount ? FTexts.at(index) : QString();
}

void TqxStatusBar::SetPanelText(int index, const QString &text)
{
  // Setting the same text returns early and causes no repaint.
  if (index < 0 || index >= PanelCount || FTexts.at(index) == text)
    return;
  FTexts[index] = text;
  update();
}

int TqxStatusBar::PanelWidth(int index) const
{
  if (index == 0)
    return qMax(0, width() - FixedSum);
  return index > 0 && index < PanelCount ? FixedWidths[index] : 0;
}

int TqxStatusBar::PanelLeft(int index) const
{
  int left = 0;
  // Sum of the widths before index; with a 1000 px bar, PanelLeft(4) = 220 + 165 + 90 + 0 = 475.
  for (int i = 0; i < index && i < PanelCount; ++i)
    left += PanelWidth(i);
  return left;
}

void TqxStatusBar::LayoutPanels()
{
  // Centres the 18 px icons; at the minimum height of 22, top is 2.
  const int top = (height() - 18) / 2;
  // Connected and disconnected share one place, as do modem and COM port, since only one of each
  // pair is shown at a time.
  FConnectedImg->move(PanelLeft(1) + 2, top);
  FDisConnectedImg->move(PanelLeft(1) + 2, top);
  FProjectImg->move(PanelLeft(4) + 2, top);
  FResourceImg->move(PanelLeft(5) + 2, top);
  FModemImg->move(PanelLeft(7) + 2, top);
  FComPortImg->move(PanelLeft(7) + 2, top);
  update();
}

void TqxStatusBar::resizeEvent(QResizeEvent *event)
{
  QStatusBar::resizeEvent(event);
  LayoutPanels();
}

QRect TqxStatusBar::TextRect(int index) const
{
  // Text sits 4 px in from the left edge and 3 px from the right.
  return QRect(PanelLeft(index), 1, PanelWidth(index), height() - 2).adjusted(4, 0, -3, 0);
}

QString TqxStatusBar::CutTextAt(int x) const
{
  for (int i = 0; i < PanelCount; ++i) {
    const QRect text = TextRect(i);
    // Zero-width panels such as panel 3 are skipped and give no tooltip.
    if (PanelWidth(i) <= 0 || x < PanelLeft(i) || x >= PanelLeft(i) + PanelWidth(i))
      continue;
    // Returns the text only when it is wider than its rectangle, which is exactly when paintEvent
    // elides it.
    return fontMetrics().horizontalAdvance(FTexts.at(i)) > text.width() ? FTexts.at(i) : QString();
  }
  return QString();
}

bool TqxStatusBar::event(QEvent *event)
{
  // The widths are fixed; a text that does not fit is shown whole on demand.
  if (event->type() == QEvent::ToolTip) {
    const auto *help = static_cast<QHelpEvent *>(event);
    const QString whole = CutTextAt(help->pos().x());
    if (!whole.isEmpty()) {
      QToolTip::showText(help->globalPos(), whole, this);
      return true;
    }
  }
  return QStatusBar::event(event);
}

void TqxStatusBar::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  QLinearGradient gradient(0, 0, 0, height());
  gradient.setColorAt(0, palette().color(QPalette::Window).lighter(108));
  gradient.setColorAt(1, palette().color(QPalette::Window).darker(106));
  painter.fillRect(rect(), gradient);
  painter.setPen(palette().color(QPalette::WindowText));
  int left = 0;
  for (int i = 0; i < PanelCount; ++i) {
    const int w = PanelWidth(i);
    if (w <= 0)
      continue;
    const QRect panel(left, 1, w, height() - 2);
    if (i > 0) {
      painter.setPen(palette().color(QPalette::Mid));
      // A separator at each panel's left edge except panel 0's, 2 px short at top and bottom.
      painter.drawLine(panel.topLeft() + QPoint(0, 2), panel.bottomLeft() - QPoint(0, 2));
      painter.setPen(palette().color(QPalette::WindowText));
    }
    const QRect textRect = TextRect(i);
    const QString text = fontMetrics().elidedText(FTexts.at(i), Qt::ElideRight, textRect.width());
    painter.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text);
    left += w;
  }
}
