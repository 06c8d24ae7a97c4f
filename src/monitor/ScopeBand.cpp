/*
 * Draws a series as per-pixel-column min/max strokes, either alone or through a canvas shared by
 * the bands of one axis rectangle. SetColumns stores the columns, and at draw time Strokes turns
 * them into pixel rectangles plus joining lines. A band with a canvas paints only if it is the
 * canvas's Painter; it then paints every band of that canvas into one image, last band first.
 * FillColumn skips rows that an earlier band has already covered, and the joining lines are drawn
 * on top of the image afterwards.
 */
#include "ScopeBand.h"

#include <algorithm>
#include <cmath>
#include <iterator>

TScopeBand::TScopeBand(QCPAxis *keyAxis, QCPAxis *valueAxis)
  : QCPAbstractPlottable(keyAxis, valueAxis)
{
  // The strokes are whole-pixel rectangles, so without antialiasing their edges stay sharp and the
  // plain fill applies.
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

// A negative distance tells QCustomPlot the band is never under a click.
double TScopeBand::selectTest(const QPointF &, bool, QVariant *) const { return -1; }

// The first non-NaN x seeds the range so that the default range cannot widen it; with only gaps,
// foundRange stays false.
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

void TScopeBand::Strokes(QVector<QRect> &rects, QVector<QLineF> &lines) const
{
  rects.clear();
  lines.clear();
  QCPAxis *key = keyAxis(), *value = valueAxis();
  if (!key || !value)
    return;
  // A solid stroke per pixel column from its low to its high, stretched to
  // meet its neighbour where the two do not overlap, as the line through
  // the points would.
  const int width = std::max(1, pen().width());
  // A NaN gap clears previous, so no stroke is stretched and no line is drawn across it.
  bool previous = false;
  int prevX = 0, prevRight = 0, prevTop = 0, prevBottom = 0;
  for (size_t i = 0; i < FLow.size(); ++i) {
    if (std::isnan(FLow[i].Y)) {
      previous = false;
      continue;
    }
    const int x = int(std::lround(key->coordToPixel(FLow[i].X)));
    const double a = value->coordToPixel(FLow[i].Y), b = value->coordToPixel(FHigh[i].Y);
    int top = int(std::lround(std::min(a, b))), bottom = int(std::lround(std::max(a, b)));
    // Centred on x: width 3 at x = 10 gives columns 9 to 11, and width 4 gives 9 to 12.
    int left = x - (width - 1) / 2;
    const int right = left + width - 1;
    if (previous) {
      // With width 1, columns more than 3 pixels apart are joined by a line between their middles
      // instead.
      if (x - prevX > 3 * width) {
        // Columns apart (no points between them): a line joins them.
        lines << QLineF(prevX, (prevTop + prevBottom) / 2.0, x, (top + bottom) / 2.0);
      } else {
        // A pixel left out by rounding the columns' middles is filled.
        left = std::min(left, prevRight + 1);
        // Pixel y grows downward: a column spanning 20..30 after one spanning 40..50 lies above
        // it, so its bottom stretches to 40.
        if (bottom < prevTop)
          bottom = prevTop;
        else if (top > prevBottom)
          top = prevBottom;
      }
    }
    rects << QRect(QPoint(left, top), QPoint(right, bottom));
    previous = true;
    prevX = x;
    prevRight = right;
    prevTop = top;
    prevBottom = bottom;
  }
}

void TScopeBand::draw(QCPPainter *painter)
{
  if (FLow.empty() || !keyAxis() || !valueAxis())
    return;
  if (FCanvas) {
    // Every band of a canvas gets its own draw call; only the Painter paints the shared picture,
    // so it appears once.
    if (FCanvas->Painter() == this)
      FCanvas->Draw(painter, keyAxis()->axisRect()->rect());
    return;
  }
  painter->setRenderHint(QPainter::Antialiasing, false);
  Strokes(FRects, FLines);
  // Whole-pixel rectangles of one colour take the raster engine's plain fill.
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

// --- canvas ---------------------------------------------------------------------------

const TScopeBand *TScopeBandCanvas::Painter() const
{
  for (const TScopeBand *b : FBands)
    if (b->visible() && b->ColumnCount() > 0)
      return b;
  return nullptr;
}

void TScopeBandCanvas::FillColumn(int column, int top, int bottom, quint32 color)
{
  // drawn holds sorted, disjoint, inclusive row ranges. With {0..4, 10..12} and a fill of 5..8,
  // rows 5..8 are written, and the merge below turns the list into {0..8, 10..12}.
  std::vector<std::pair<int, int>> &drawn = FDrawn[size_t(column)];
  uchar *bits = FImage.bits() + qsizetype(column) * 4;
  const qsizetype line = FImage.bytesPerLine();
  auto it = drawn.begin();
  while (it != drawn.end() && it->second < top)
    ++it;
  const auto firstTouched = it;
  int y = top;
  while (y <= bottom) {
    if (it != drawn.end() && it->first <= y) {
      y = std::max(y, it->second + 1);
      ++it;
      continue;
    }
    const int stop = it != drawn.end() ? std::min(bottom, it->first - 1) : bottom;
    for (int row = y; row <= stop; ++row)
      *reinterpret_cast<quint32 *>(bits + row * line) = color;
    y = stop + 1;
  }
  // The drawn ranges this one touches or adjoins become one.
  auto first = firstTouched;
  // A range ending on top - 1 adjoins the new one and is merged too.
  if (first != drawn.begin() && std::prev(first)->second + 1 >= top)
    --first;
  auto last = first;
  int lo = top, hi = bottom;
  while (last != drawn.end() && last->first <= bottom + 1) {
    lo = std::min(lo, last->first);
    hi = std::max(hi, last->second);
    ++last;
  }
  it = drawn.erase(first, last);
  drawn.insert(it, {lo, hi});
}

void TScopeBandCanvas::Draw(QCPPainter *painter, const QRect &area)
{
  if (area.isEmpty())
    return;
  // The image is reallocated only when the area's size changes, but it is cleared every frame.
  if (FImage.size() != area.size())
    FImage = QImage(area.size(), QImage::Format_ARGB32_Premultiplied);
  FImage.fill(Qt::transparent);
  const int w = area.width(), h = area.height();
  FDrawn.resize(size_t(w));
  for (auto &d : FDrawn)
    d.clear();
  std::vector<std::pair<QVector<QLineF>, QPen>> joins;
  // From the last band to the first: the last one added lies on top, so its pixels are written
  // first and kept.
  for (qsizetype k = FBands.size() - 1; k >= 0; --k) {
    const TScopeBand *band = FBands[k];
    if (!band->visible() || band->ColumnCount() == 0)
      continue;
    band->Strokes(FRects, FLines);
    // The colour is forced opaque, so the premultiplied pixel equals the plain colour; the pen's
    // alpha is dropped.
    const quint32 color = 0xFF000000u | (band->pen().color().rgb() & 0xFFFFFFu);
    for (const QRect &r : std::as_const(FRects)) {
      // Clips the rectangle to the image, in rows and columns relative to the area.
      const int top = std::max(0, r.top() - area.top()), bottom = std::min(h - 1, r.bottom() - area.top());
      if (top > bottom)
        continue;
      for (int x = std::max(0, r.left() - area.left()); x <= std::min(w - 1, r.right() - area.left()); ++x)
        FillColumn(x, top, bottom, color);
    }
    if (!FLines.isEmpty()) {
      QPen pen(band->pen());
      pen.setCosmetic(true);
      joins.emplace_back(FLines, pen);
    }
  }
  painter->drawImage(area.topLeft(), FImage);
  painter->setRenderHint(QPainter::Antialiasing, false);
  // Lines across empty columns, the lowest series first.
  for (auto j = joins.rbegin(); j != joins.rend(); ++j) {
    painter->setPen(j->second);
    painter->drawLines(j->first);
  }
}

void TScopeBand::drawLegendIcon(QCPPainter *painter, const QRectF &rect) const
{
  painter->setPen(pen());
  painter->drawLine(QLineF(rect.left(), rect.center().y(), rect.right(), rect.center().y()));
}
