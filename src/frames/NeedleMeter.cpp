/*
 * Draws a round gauge whose scale spans FAngle degrees centred on the top, mapping values to
 * angles with AngleOf. Each setter stores its value, bounded where needed, and schedules a
 * repaint. paintEvent draws, in order, the face, the zones, the ticks with numbers, the caption
 * and value text, then the needle and pivot, so later parts cover earlier ones.
 */
#include "frames/NeedleMeter.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QtMath>

#include <algorithm>

TNeedleMeter::TNeedleMeter(QWidget *parent)
  : QWidget(parent)
{
  setMinimumSize(140, 120);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TNeedleMeter::SetRange(double minimum, double maximum)
{
  FMin = minimum;
  // A maximum below the minimum becomes the minimum. The span is then zero and AngleOf puts every
  // value at the scale's start.
  FMax = std::max(maximum, minimum);
  update();
}

void TNeedleMeter::SetValue(double value)
{
  FValue = value;
  update();
}

void TNeedleMeter::SetTicks(int value)
{
  // At least two ticks keep the FTicks - 1 divisor in paintEvent above zero.
  FTicks = std::max(2, value);
  update();
}

void TNeedleMeter::SetAngularRange(double degrees)
{
  FAngle = std::clamp(degrees, 10.0, 350.0);
  update();
}

void TNeedleMeter::SetZones(const QList<TZone> &zones)
{
  FZones = zones;
  update();
}

void TNeedleMeter::SetCaption(const QString &value)
{
  FCaption = value;
  update();
}

void TNeedleMeter::SetValueDecimals(int value)
{
  FValueDecimals = std::max(0, value);
  update();
}

void TNeedleMeter::SetScaleDecimals(int value)
{
  FScaleDecimals = std::max(0, value);
  update();
}

void TNeedleMeter::SetShowTickScale(bool value)
{
  FShowScale = value;
  update();
}

QString TNeedleMeter::ValueText() const
{
  return QString::number(FValue, 'f', FValueDecimals);
}

double TNeedleMeter::AngleOf(double value) const
{
  const double span = FMax - FMin;
  // The needle rests at the ends of the scale for values beyond it.
  const double part = span > 0 ? std::clamp((value - FMin) / span, 0.0, 1.0) : 0.0;
  // Example with 270°: the minimum lies at 225° (lower left), the midpoint at 90° (top) and the
  // maximum at -45° (lower right), so rising values turn clockwise.
  return 90.0 + FAngle / 2.0 - part * FAngle;
}

void TNeedleMeter::paintEvent(QPaintEvent *)
{
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(width(), height());
  const double radius = side * 0.45;
  // A scale that stays in the upper half leaves room below: the pivot moves
  // down into it.
  const QPointF centre(width() / 2.0, height() / 2.0 + (FAngle <= 180 ? radius * 0.15 : 0.0));
  const QRectF arc(centre.x() - radius, centre.y() - radius, 2 * radius, 2 * radius);
  const auto at = [&](double degrees, double r) {
    const double a = qDegreesToRadians(degrees);
    // The sine is subtracted because screen y grows downwards while Qt's angles turn
    // counter-clockwise.
    return QPointF(centre.x() + r * std::cos(a), centre.y() - r * std::sin(a));
  };

  painter.setPen(Qt::NoPen);
  painter.setBrush(palette().color(QPalette::Base));
  painter.drawEllipse(arc);

  const double band = radius * 0.12;
  for (const TZone &zone : std::as_const(FZones)) {
    const double from = AngleOf(zone.From);
    const double to = AngleOf(zone.To);
    painter.setPen(QPen(zone.Colour, band, Qt::SolidLine, Qt::FlatCap));
    // The inset keeps the thick zone pen inside the face's edge.
    const QRectF zoneArc = arc.adjusted(band, band, -band, -band);
    // drawArc counts in sixteenths of a degree. It starts at To's angle and sweeps by from - to.
    // That sweep is counter-clockwise for From < To and clockwise for From > To, so either order
    // covers the same arc.
    painter.drawArc(zoneArc, int(to * 16), int((from - to) * 16));
  }

  const QColor ink = palette().color(QPalette::Text);
  painter.setPen(QPen(ink, 1.2));
  QFont small = font();
  small.setPointSizeF(std::max(5.0, side / 18.0));
  painter.setFont(small);
  // Numbers that would touch their neighbours are thinned out: every
  // second (third, ...) tick is numbered, always counting from the first.
  int numberEvery = 1;
  if (FShowScale && FTicks > 2) {
    const QFontMetricsF metrics(small);
    double widest = 0;
    for (int i = 0; i < FTicks; ++i)
      widest = std::max(widest, metrics.horizontalAdvance(
                                  QString::number(FMin + (FMax - FMin) * i / (FTicks - 1), 'f', FScaleDecimals)));
    // This is the arc length between neighbouring numbers at 0.62 radius. Example: radius 100 at
    // 270° with 11 ticks gives 27° per tick, about 29 px.
    const double spacing = radius * 0.62 * qDegreesToRadians(FAngle / (FTicks - 1));
    const double needed = widest + metrics.averageCharWidth();
    // numberEvery never exceeds FTicks - 1, so at least the first and last ticks stay numbered.
    while (numberEvery < FTicks - 1 && numberEvery * spacing < needed)
      ++numberEvery;
  }
  for (int i = 0; i < FTicks; ++i) {
    // Ticks are evenly spaced values. A range of 0..1000 with 11 ticks gives 0, 100, …, 1000.
    const double value = FMin + (FMax - FMin) * i / (FTicks - 1);
    const double degrees = AngleOf(value);
    painter.drawLine(at(degrees, radius * 0.95), at(degrees, radius * 0.78));
    if (FShowScale && i % numberEvery == 0) {
      const QPointF p = at(degrees, radius * 0.62);
      const QRectF box(p.x() - radius * 0.3, p.y() - radius * 0.1, radius * 0.6, radius * 0.2);
      painter.drawText(box, Qt::AlignCenter, QString::number(value, 'f', FScaleDecimals));
    }
  }

  QFont big = font();
  big.setPointSizeF(std::max(6.0, side / 14.0));
  painter.setFont(big);
  // Below the pivot, where no scale runs as long as the scale opens upwards.
  painter.drawText(QRectF(centre.x() - radius, centre.y() + radius * 0.1, 2 * radius, radius * 0.28),
                   Qt::AlignCenter, FCaption);
  painter.drawText(QRectF(centre.x() - radius, centre.y() + radius * 0.38, 2 * radius, radius * 0.28),
                   Qt::AlignCenter, ValueText());

  painter.setPen(QPen(QColor(200, 30, 30), std::max(1.5, radius * 0.03), Qt::SolidLine, Qt::RoundCap));
  // The needle goes through AngleOf, so an out-of-range value rests at the nearer end.
  painter.drawLine(centre, at(AngleOf(FValue), radius * 0.85));
  painter.setPen(Qt::NoPen);
  painter.setBrush(ink);
  painter.drawEllipse(centre, radius * 0.05, radius * 0.05);
}
