#include "ScopeBand.h"

#include <cmath>

TScopeBand::TScopeBand(QCPAxis *keyAxis, QCPAxis *valueAxis)
  : QCPAbstractPlottable(keyAxis, valueAxis)
{
  setAntialiased(false);
  setAntialiasedFill(false);
}

void TScopeBand::SetColumns(const std::vector<TPlotPoint> &low, const std::vector<TPlotPoint> &high)
{
  FLow = low;
  FHigh = high;
}

void TScopeBand::Clear()
{
  FLow.clear();
  FHigh.clear();
}

double TScopeBand::selectTest(const QPointF &, bool, QVariant *) const { return -1; }

QCPRange TScopeBand::getKeyRange(bool &foundRange, QCP::SignDomain) const
{
  foundRange = false;
  QCPRange r;
  for (const TPlotPoint &p : FLow) {
    if (std::isnan(p.X))
      continue;
    if (!foundRange)
      r = QCPRange(p.X, p.X);
    r.expand(p.X);
    foundRange = true;
  }
  return r;
}

QCPRange TScopeBand::getValueRange(bool &foundRange, QCP::SignDomain, const QCPRange &) const
{
  foundRange = false;
  QCPRange r;
  for (size_t i = 0; i < FLow.size(); ++i) {
    if (std::isnan(FLow[i].Y))
      continue;
    if (!foundRange)
      r = QCPRange(FLow[i].Y, FHigh[i].Y);
    r.expand(FLow[i].Y);
    r.expand(FHigh[i].Y);
    foundRange = true;
  }
  return r;
}

void TScopeBand::draw(QCPPainter *painter)
{
  QCPAxis *key = keyAxis(), *value = valueAxis();
  if (!key || !value || FLow.empty())
    return;
  applyDefaultAntialiasingHint(painter);
  // Cosmetic one-pixel lines take the painter's fast path.
  QPen line(pen());
  line.setCosmetic(true);
  line.setWidth(0);
  painter->setPen(line);
  // A vertical stroke per column from its low to its high; where two
  // neighbouring columns do not overlap, a stroke joins them as the line
  // through the points would.
  FLines.clear();
  bool previous = false;
  double prevLow = 0, prevHigh = 0;
  QPointF prevLowAt, prevHighAt;
  for (size_t i = 0; i < FLow.size(); ++i) {
    if (std::isnan(FLow[i].Y)) {
      previous = false;
      continue;
    }
    const double x = key->coordToPixel(FLow[i].X);
    const QPointF low(x, value->coordToPixel(FLow[i].Y)), high(x, value->coordToPixel(FHigh[i].Y));
    FLines << QLineF(low, high);
    if (previous) {
      if (FLow[i].Y > prevHigh)
        FLines << QLineF(prevHighAt, low);
      else if (FHigh[i].Y < prevLow)
        FLines << QLineF(prevLowAt, high);
    }
    previous = true;
    prevLow = FLow[i].Y;
    prevHigh = FHigh[i].Y;
    prevLowAt = low;
    prevHighAt = high;
  }
  painter->drawLines(FLines);
}

void TScopeBand::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
  painter->setPen(pen());
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
