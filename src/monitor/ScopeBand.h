#pragma once
// What a series covers in a wide view: per pixel column the range between
// its lowest and highest value, drawn as one vertical stroke that reaches
// its neighbour where the two do not overlap. A line through every
// column's extremes would draw each busy column twice (up, then across and
// down), and a filled shape of thousands of jagged edges is slower still.

#include "scope/SampleStore.h"

#include <qcustomplot.h>
#include <vector>

class TScopeBand : public QCPAbstractPlottable {
  Q_OBJECT
public:
  TScopeBand(QCPAxis *keyAxis, QCPAxis *valueAxis);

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
  std::vector<TPlotPoint> FLow, FHigh;
  QVector<QRect> FRects;
  QVector<QLineF> FLines;
};
