#include "ScopeBand.h"

#include <algorithm>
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
  painter->setRenderHint(QPainter::Antialiasing, false);
  // A solid stroke per pixel column from its low to its high, stretched to
  // meet its neighbour where the two do not overlap, as the line through
  // the points would. Whole-pixel rectangles of one colour take the raster
  // engine's plain fill, by far its cheapest way to put pixels down.
  const int width = std::max(1, pen().width());
  FRects.clear();
  FLines.clear();
  bool previous = false;
  int prevX = 0, prevTop = 0, prevBottom = 0;
  for (size_t i = 0; i < FLow.size(); ++i) {
    if (std::isnan(FLow[i].Y)) {
      previous = false;
      continue;
    }
    const int x = int(std::lround(key->coordToPixel(FLow[i].X)));
    const double a = value->coordToPixel(FLow[i].Y), b = value->coordToPixel(FHigh[i].Y);
    int top = int(std::lround(std::min(a, b))), bottom = int(std::lround(std::max(a, b)));
    if (previous) {
      if (x - prevX > width) {
        // Columns apart (no points between them): a line joins them.
        FLines << QLineF(prevX, (prevTop + prevBottom) / 2.0, x, (top + bottom) / 2.0);
      } else if (bottom < prevTop) {
        bottom = prevTop;
      } else if (top > prevBottom) {
        top = prevBottom;
      }
    }
    FRects << QRect(x - (width - 1) / 2, top, width, bottom - top + 1);
    previous = true;
    prevX = x;
    prevTop = top;
    prevBottom = bottom;
  }
  painter->setPen(Qt::NoPen);
  painter->setBrush(pen().color());
  painter->drawRects(FRects);
  if (!FLines.isEmpty()) {
    QPen line(pen());
    line.setCosmetic(true);
    painter->setPen(line);
    painter->drawLines(FLines);
  }
}

void TScopeBand::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
  painter->setPen(pen());
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
