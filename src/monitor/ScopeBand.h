#pragma once
// What a series covers in a wide view: per pixel column the range between
// its lowest and highest value, drawn as one vertical stroke that reaches
// its neighbour where the two do not overlap. A line through every
// column's extremes would draw each busy column twice (up, then across and
// down), and a filled shape of thousands of jagged edges is slower still.

#include "scope/SampleStore.h"

#include <qcustomplot.h>
#include <vector>

class TScopeBand;

// The bands of one axis rectangle drawn together into one picture, the
// topmost series first: where series overlap, a pixel is written once. A
// full hour of twenty busy series would otherwise fill millions of pixels
// a frame, one column at a time, most of them painted over again.
class TScopeBandCanvas {
public:
  void Clear() { FBands.clear(); }
  void Add(TScopeBand *band) { FBands << band; }
  // The band that draws the picture for all (the first one drawn).
  const TScopeBand *Painter() const;
  void Draw(QCPPainter *painter, const QRect &area);

private:
  // Fills the rows top..bottom of a column except where a series above
  // has been drawn already, and marks them as drawn.
  void FillColumn(int column, int top, int bottom, quint32 color);

  QList<TScopeBand *> FBands;
  QImage FImage;
  // Per column the drawn rows, as ordered, separate ranges.
  std::vector<std::vector<std::pair<int, int>>> FDrawn;
  QVector<QRect> FRects;
  QVector<QLineF> FLines;
};

class TScopeBand : public QCPAbstractPlottable {
  Q_OBJECT
public:
  TScopeBand(QCPAxis *keyAxis, QCPAxis *valueAxis);

  // Drawn with the other bands of its axis rectangle (none: alone).
  void SetCanvas(TScopeBandCanvas *canvas) { FCanvas = canvas; }
  // The strokes in pixels: a rectangle per column, a line between columns
  // with no points between them.
  void Strokes(QVector<QRect> &rects, QVector<QLineF> &lines) const;

  // Lows and highs per column at the same x; NaN in both where a gap falls.
  void SetColumns(const std::vector<TPlotPoint> &low, const std::vector<TPlotPoint> &high);
  void Clear();
  int ColumnCount() const { return int(FLow.size()); }

  double selectTest(const QPointF &pos, bool onlySelectable, QVariant *details = nullptr) const override;
  QCPRange getKeyRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth) const override;
  QCPRange getValueRange(bool &foundRange, QCP::SignDomain inSignDomain = QCP::sdBoth,
                         const QCPRange &inKeyRange = QCPRange()) const override;

protected:
  void draw(QCPPainter *painter) override;
  void drawLegendIcon(QCPPainter *painter, const QRectF &rect) const override;

private:
  TScopeBandCanvas *FCanvas = nullptr;
  std::vector<TPlotPoint> FLow, FHigh;
  QVector<QRect> FRects;
  QVector<QLineF> FLines;
};
