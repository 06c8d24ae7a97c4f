/*
 * Paints a round lamp that is bright with a strong highlight when lit and much darker when dark;
 * the setters repaint.
 */
#include "frames/Led.h"

#include <QPainter>
#include <QRadialGradient>

TLed::TLed(QWidget *parent)
  : QWidget(parent)
{
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void TLed::SetLit(bool value)
{
  // An unchanged state skips the repaint.
  if (value == FLit)
    return;
  FLit = value;
  update();
}

void TLed::SetColour(const QColor &value)
{
  FColour = value;
  update();
}

void TLed::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // The diameter is the smaller side less 2, centred, so the 1-pixel outline fits inside.
  const int d = std::min(width(), height()) - 2;
  const QRectF r((width() - d) / 2.0, (height() - d) / 2.0, d, d);
  const QColor body = FLit ? FColour : FColour.darker(350);
  // The gradient's centre sits up and left of the middle, which gives the highlight.
  QRadialGradient glow(r.center() - QPointF(d / 6.0, d / 6.0), d / 1.5);
  glow.setColorAt(0, body.lighter(FLit ? 170 : 130));
  glow.setColorAt(1, body);
  painter.setPen(QPen(palette().color(QPalette::Dark), 1));
  painter.setBrush(glow);
  painter.drawEllipse(r);
}
