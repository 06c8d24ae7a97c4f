#include "ScopeChart.h"

#include <algorithm>
#include <cmath>

TScopeChart::TScopeChart(QWidget *parent)
  : QCustomPlot(parent)
{
  setNoAntialiasingOnDrag(true);
  setPlottingHint(QCP::phFastPolylines, true);
  // Thousands of steep min/max strokes an hour: smoothing them costs far more
  // than it shows on a one-pixel line.
  setNotAntialiasedElements(QCP::aePlottables);
  xAxis->setRange(0, WindowMs);
  yAxis->setRange(-1000, 1000);
  for (QCPAxis *axis : {xAxis, yAxis}) {
    axis->setNumberFormat(QStringLiteral("f"));
    axis->setNumberPrecision(0);
  }
  xAxis->setLabel(QString());
  legend->setVisible(false);
  axisRect()->setRangeDrag(Qt::Horizontal | Qt::Vertical);
  axisRect()->setRangeZoom(Qt::Horizontal | Qt::Vertical);
  setInteractions(QCP::iRangeDrag);

  // The strip of digital inputs lies below the values and shares their time axis.
  FDigitalRect = new QCPAxisRect(this);
  FDigitalRect->setVisible(false);
  FDigitalRect->axis(QCPAxis::atLeft)->setRange(-0.1, 1.1);
  QSharedPointer<QCPAxisTickerFixed> step(new QCPAxisTickerFixed);
  step->setTickStep(1);
  FDigitalRect->axis(QCPAxis::atLeft)->setTicker(step);
  FDigitalRect->axis(QCPAxis::atBottom)->setTickLabels(false);
  FDigitalRect->setRangeDrag(Qt::Horizontal);
  FDigitalRect->setRangeZoom(Qt::Horizontal);
  auto *margins = new QCPMarginGroup(this);
  axisRect()->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  FDigitalRect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  QCPAxis *stripTime = FDigitalRect->axis(QCPAxis::atBottom);
  connect(xAxis, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), stripTime,
          qOverload<const QCPRange &>(&QCPAxis::setRange));
  connect(stripTime, qOverload<const QCPRange &>(&QCPAxis::rangeChanged), xAxis,
          qOverload<const QCPRange &>(&QCPAxis::setRange));
  // Scrolling never moves the strip's fixed 0/1 range.
  connect(FDigitalRect->axis(QCPAxis::atLeft), qOverload<const QCPRange &>(&QCPAxis::rangeChanged), this,
          [this](const QCPRange &r) {
            if (r.lower != -0.1 || r.upper != 1.1)
              FDigitalRect->axis(QCPAxis::atLeft)->setRange(-0.1, 1.1);
          });

  FTimer.setTimerType(Qt::CoarseTimer);
  connect(&FTimer, &QTimer::timeout, this, [this] {
    if (Refresh())
      replot(rpQueuedReplot);
  });
}

TScopeChart::~TScopeChart() = default;

QColor TScopeChart::ToQColor(int color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

int TScopeChart::FromQColor(const QColor &color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

void TScopeChart::SetStore(const TSampleStore *store)
{
  FStore = store;
  FBuiltFor = nullptr;
  Rebuild();
}

void TScopeChart::SetPaused(bool paused) { FPaused = paused; }

void TScopeChart::StartRefreshing(int intervalMs) { FTimer.start(intervalMs); }

void TScopeChart::ShowDigitalStrip(bool on)
{
  if (on == FDigitalRect->visible())
    return;
  FDigitalRect->setVisible(on);
  if (on) {
    plotLayout()->addElement(1, 0, FDigitalRect);
    // The values end at 89 % of the height, the strip takes the last tenth.
    plotLayout()->setRowStretchFactors({89, 11});
  } else {
    plotLayout()->take(FDigitalRect);
    plotLayout()->simplify();
  }
}

void TScopeChart::Rebuild()
{
  clearPlottables();
  FGraphs.clear();
  FBands.clear();
  FBuiltFor = FStore;
  FBuiltCount = FStore ? size_t(FStore->Count()) : 0;
  FDrawnRevision = ~quint64(0);
  bool digital = false;
  if (FStore) {
    for (const auto &s : FStore->Series()) {
      QCPGraph *g = s->Digital ? addGraph(FDigitalRect->axis(QCPAxis::atBottom), FDigitalRect->axis(QCPAxis::atLeft))
                               : addGraph(xAxis, yAxis);
      g->setName(s->Title);
      g->setPen(QPen(ToQColor(s->Color)));
      g->setLineStyle(s->Digital ? QCPGraph::lsStepLeft : QCPGraph::lsLine);
      g->setAdaptiveSampling(true);
      digital = digital || s->Digital;
      auto *band = new TScopeBand(g->keyAxis(), g->valueAxis());
      band->removeFromLegend();
      FGraphs << g;
      FBands << band;
    }
  }
  ShowDigitalStrip(digital);
}

void TScopeChart::FollowNewest()
{
  if (!FStore || FStore->Count() == 0)
    return;
  const double newest = FStore->At(0).Samples.MaxX();
  if (newest > WindowMs - LeadMs)
    xAxis->setRange(newest - (WindowMs - LeadMs), newest + LeadMs);
}

void TScopeChart::SetAutoscale(bool on)
{
  FAutoscale = on;
  FDrawnRevision = ~quint64(0);
}

void TScopeChart::OriginalScale()
{
  FAutoscale = false;
  FZoomStack.clear();
  yAxis->setRange(-1000, 1000);
  const double newest = FStore && FStore->Count() ? FStore->At(0).Samples.MaxX() : 0;
  if (FLive && newest > WindowMs - LeadMs)
    xAxis->setRange(newest - (WindowMs - LeadMs), newest + LeadMs);
  else
    xAxis->setRange(0, WindowMs);
}

void TScopeChart::ZoomOut()
{
  if (FZoomStack.empty())
    return;
  xAxis->setRange(FZoomStack.front().first);
  yAxis->setRange(FZoomStack.front().second);
  FZoomStack.clear();
}

void TScopeChart::mousePressEvent(QMouseEvent *event)
{
  setSelectionRectMode(event->modifiers() & Qt::ControlModifier ? QCP::srmZoom : QCP::srmNone);
  QCustomPlot::mousePressEvent(event);
}

void TScopeChart::mouseReleaseEvent(QMouseEvent *event)
{
  const bool zooming = selectionRectMode() == QCP::srmZoom;
  const auto before = std::make_pair(xAxis->range(), yAxis->range());
  QCustomPlot::mouseReleaseEvent(event);
  if (zooming && (xAxis->range() != before.first || yAxis->range() != before.second))
    FZoomStack.push_back(before);
  setSelectionRectMode(QCP::srmNone);
}

bool TScopeChart::Refresh()
{
  if (!FStore)
    return false;
  if (FBuiltFor != FStore || size_t(FStore->Count()) != FBuiltCount)
    Rebuild();
  if (FPaused)
    return false;
  if (FAutoscale) {
    double lo = qInf(), hi = -qInf();
    for (const auto &s : FStore->Series())
      if (!s->Samples.IsEmpty() && s->Samples.Ordered()) {
        lo = std::min(lo, s->Samples.X(0));
        hi = std::max(hi, s->Samples.MaxX());
      }
    if (hi > lo)
      xAxis->setRange(lo, hi);
  } else if (FLive && FZoomStack.empty()) {
    FollowNewest();
  }
  const QCPRange range = xAxis->range();
  const int width = std::max(1, axisRect()->width());
  if (FStore->Revision() == FDrawnRevision && range == FDrawnRange && width == FDrawnWidth)
    return false;
  FDrawnRevision = FStore->Revision();
  FDrawnRange = range;
  FDrawnWidth = width;
  for (int i = 0; i < FGraphs.size(); ++i) {
    const TPlotSeries &s = FStore->At(i);
    QCPGraph *g = FGraphs[i];
    g->setVisible(s.Visible);
    g->setPen(QPen(ToQColor(s.Color)));
    g->setName(s.Title);
    bool banded = false;
    if (s.Samples.Ordered())
      banded = s.Samples.Reduce(range.lower, range.upper, width, FBuffer, FUpper);
    else
      s.Samples.CopyAll(FBuffer);
    // A wide view draws the columns' extremes as a band (one stroke per
    // column); a narrow one draws every point as a line.
    TScopeBand *band = FBands[i];
    band->setVisible(s.Visible && banded);
    g->setVisible(s.Visible && !banded);
    if (banded) {
      band->setPen(QPen(ToQColor(s.Color)));
      band->SetColumns(FBuffer, FUpper);
      continue;
    }
    band->Clear();
    // A plot of one value against another is drawn as dots: its points need
    // not come in the order of x.
    g->setLineStyle(s.Samples.Ordered() ? (s.Digital ? QCPGraph::lsStepLeft : QCPGraph::lsLine) : QCPGraph::lsNone);
    g->setScatterStyle(s.Samples.Ordered() ? QCPScatterStyle() : QCPScatterStyle(QCPScatterStyle::ssDisc, 3));
    FData.resize(qsizetype(FBuffer.size()));
    for (size_t k = 0; k < FBuffer.size(); ++k)
      FData[qsizetype(k)] = QCPGraphData(FBuffer[k].X, FBuffer[k].Y);
    g->data()->set(FData, s.Samples.Ordered());
  }
  if (FAutoscale)
    yAxis->rescale(true);
  return true;
}

void TScopeChart::RefreshAndReplot(bool immediate)
{
  Refresh();
  replot(immediate ? rpImmediateRefresh : rpQueuedReplot);
}
