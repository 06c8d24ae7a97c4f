/*
 * Shows the series of a TSampleStore as a QCustomPlot chart, with a strip of digital inputs below
 * the values, two point cursors, a statistics box, marker lines and a legend that can be moved or
 * hidden. Rebuild creates one graph and one band per series, on the main axes or the strip's.
 * Refresh, run by a timer, reduces each series to the view's time range and pixel width and hands
 * the result either to the band as column extremes or to the graph as points. Refresh skips all
 * work while the store revision, time range and width match the last drawing, so setting
 * FDrawnRevision to ~0 forces the next one. Keys reach HandleKey, which splits them into
 * scrolling, cursor and statistics commands.
 */
#include "ScopeChart.h"

#include "scope/ScopeStatistics.h"

#include <QKeyEvent>
#include <QLocale>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

TScopeChart::TScopeChart(QWidget *parent)
  : QCustomPlot(parent)
{
  setNoAntialiasingOnDrag(true);
  setPlottingHint(QCP::phFastPolylines, true);
  // Thousands of steep min/max strokes an hour: smoothing them costs far more
  // than it shows on a one-pixel line.
  setNotAntialiasedElements(QCP::aePlottables);
  // Initial view: x from 0 to WindowMs, values from -1000 to 1000; OriginalScale returns to these.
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

  FMainRect = axisRect();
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
  FMainRect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  FDigitalRect->setMarginGroup(QCP::msLeft | QCP::msRight, margins);
  QCPAxis *stripTime = FDigitalRect->axis(QCPAxis::atBottom);
  // Each of the two time axes follows the other, so dragging or zooming in either rect moves both.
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
  // Refresh returns false when nothing changed, so an idle chart is not replotted.
  connect(&FTimer, &QTimer::timeout, this, [this] {
    if (Refresh())
      replot(rpQueuedReplot);
  });

  setFocusPolicy(Qt::StrongFocus);
  setMouseTracking(true);
  // Blue and red cursors: a vertical line and a circle on the point.
  const QColor cursorColors[] = {Qt::blue, Qt::red};
  for (int n = 1; n <= 2; ++n) {
    TCursorItems &items = ItemsOf(n);
    // Both cursors' items are made once and hidden; ShowCursor places and shows them.
    items.Line = new QCPItemStraightLine(this);
    items.Circle = new QCPItemTracer(this);
    items.Circle->setStyle(QCPItemTracer::tsCircle);
    items.Circle->setSize(25);
    for (QCPAbstractItem *item : {static_cast<QCPAbstractItem *>(items.Line), static_cast<QCPAbstractItem *>(items.Circle)}) {
      item->setVisible(false);
      item->setSelectable(false);
      item->setLayer(QStringLiteral("overlay"));
    }
    items.Line->setPen(QPen(cursorColors[n - 1]));
    items.Circle->setPen(QPen(cursorColors[n - 1], 2));
  }
  FStatTimer.setInterval(1000);
  connect(&FStatTimer, &QTimer::timeout, this, [this] {
    RefreshStatistics();
    replot(rpQueuedReplot);
  });
  // The legend's entries switch their series on and off.
  connect(this, &QCustomPlot::legendClick, this, [this](QCPLegend *, QCPAbstractLegendItem *item, QMouseEvent *) {
    // Bands are removed from the legend, so an entry maps to a graph, whose index in FGraphs is
    // its series' index in the store.
    auto *entry = qobject_cast<QCPPlottableLegendItem *>(item);
    const int i = entry ? FGraphs.indexOf(qobject_cast<QCPGraph *>(entry->plottable())) : -1;
    if (i < 0 || !FStore || i >= FStore->Count())
      return;
    FStore->At(i).Visible = !FStore->At(i).Visible;
    FStore->Touch();
    emit SeriesVisibilityChanged(i);
    RefreshAndReplot();
  });
  // Ctrl + click on the values' axis switches its automatic scaling.
  connect(this, &QCustomPlot::axisClick, this, [this](QCPAxis *axis, QCPAxis::SelectablePart, QMouseEvent *event) {
    if (axis == yAxis && event->button() == Qt::LeftButton && (event->modifiers() & Qt::ControlModifier)) {
      FAutoValues = !FAutoValues;
      // Forces the next Refresh to redraw and so rescale the value axis.
      FDrawnRevision = ~quint64(0);
      RefreshAndReplot();
    }
  });
  SetTheme(ThemeLight);
}

TScopeChart::~TScopeChart() = default;

// Colours are packed with red in the low byte, then green, then blue: 0x0000FF is pure red and
// 0xFF0000 pure blue.
QColor TScopeChart::ToQColor(int color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

int TScopeChart::FromQColor(const QColor &color) { return color.red() | (color.green() << 8) | (color.blue() << 16); }

void TScopeChart::SetStore(TSampleStore *store)
{
  // Another plot: the cursors and the statistics start afresh on it.
  FStore = store;
  CursorsOff();
  FStatSeries = -1;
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
  Relayout();
}

void TScopeChart::Relayout()
{
  QCPLayoutGrid *grid = plotLayout();
  // The four optional rows are taken out and simplify drops the emptied rows, so they can be put
  // back in order: title, values, strip, foot.
  for (QCPLayoutElement *e : {static_cast<QCPLayoutElement *>(FTitleElement), static_cast<QCPLayoutElement *>(FMainRect),
                              static_cast<QCPLayoutElement *>(FDigitalRect), static_cast<QCPLayoutElement *>(FFootElement)})
    if (e && e->layout() == grid)
      grid->take(e);
  grid->simplify();
  int row = 0;
  QList<double> stretch;
  if (FTitleElement) {
    grid->addElement(row++, 0, FTitleElement);
    // A tiny stretch keeps a text row at its minimum height.
    stretch << 0.001;
  }
  grid->addElement(row++, 0, FMainRect);
  // The values end at 89 % of the height, the strip takes the last tenth.
  stretch << (FDigitalRect->visible() ? 89 : 100);
  if (FDigitalRect->visible()) {
    grid->addElement(row++, 0, FDigitalRect);
    stretch << 11;
  }
  if (FFootElement) {
    grid->addElement(row++, 0, FFootElement);
    stretch << 0.001;
  }
  grid->setRowStretchFactors(stretch);
}

void TScopeChart::SetPrintTitles(const QString &title, const QString &subTitle, const QString &foot)
{
  // Title and subtitle share one element on two lines; either one alone stands by itself.
  const QString head = subTitle.isEmpty() ? title : title.isEmpty() ? subTitle : title + QLatin1Char('\n') + subTitle;
  delete FTitleElement;
  FTitleElement = nullptr;
  delete FFootElement;
  FFootElement = nullptr;
  if (!head.isEmpty()) {
    QFont bold = font();
    bold.setBold(true);
    FTitleElement = new QCPTextElement(this, head, bold);
    FTitleElement->setTextColor(FLegendText);
  }
  if (!foot.isEmpty()) {
    FFootElement = new QCPTextElement(this, foot, font());
    FFootElement->setTextFlags(Qt::AlignRight | Qt::AlignVCenter);
    FFootElement->setTextColor(FLegendText);
  }
  Relayout();
}

void TScopeChart::Rebuild()
{
  // Cursors or a statistics series that point past the store's series are dropped or moved before
  // the plottables go.
  if (!FStore || FStore->Count() == 0) {
    CursorsOff();
    if (StatisticsShown())
      SetStatisticsShown(false);
  } else {
    for (int n = 1; n <= 2; ++n)
      if (CursorRef(n).Series >= FStore->Count())
        CursorsOff();
    if (FStatSeries >= FStore->Count())
      FStatSeries = FirstShownSeries();
  }
  // Neither value can match a real count or revision, so the markers are rebuilt and the next
  // Refresh redraws.
  FMarkersShown = ~size_t(0);
  clearPlottables();
  FGraphs.clear();
  FBands.clear();
  FMainCanvas.Clear();
  FDigitalCanvas.Clear();
  FBuiltFor = FStore;
  // Refresh compares these with the store to tell when a rebuild is due.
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
      // What reaches the graph is reduced to the chart's width already.
      g->setAdaptiveSampling(false);
      digital = digital || s->Digital;
      // Each graph has a twin band on the same axes and canvas; FGraphs and FBands share the
      // store's indices.
      auto *band = new TScopeBand(g->keyAxis(), g->valueAxis());
      band->removeFromLegend();
      band->SetCanvas(s->Digital ? &FDigitalCanvas : &FMainCanvas);
      (s->Digital ? FDigitalCanvas : FMainCanvas).Add(band);
      FGraphs << g;
      FBands << band;
    }
  }
  ShowDigitalStrip(digital);
  ApplyLegendLook();
}

void TScopeChart::FollowNewest()
{
  if (!FStore || FStore->Count() == 0)
    return;
  // Series 0 stands for the newest time. Once it passes WindowMs - LeadMs, the view keeps its
  // width of WindowMs and ends LeadMs past the newest point.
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
  // Back to the initial view, except that a live chart past its first window follows its newest
  // point instead of showing 0..WindowMs.
  if (FLive && newest > WindowMs - LeadMs)
    xAxis->setRange(newest - (WindowMs - LeadMs), newest + LeadMs);
  else
    xAxis->setRange(0, WindowMs);
}

void TScopeChart::ZoomOut()
{
  if (FZoomStack.empty())
    return;
  // The stack's front is the view before the first zoom, so one step undoes all of them.
  xAxis->setRange(FZoomStack.front().first);
  yAxis->setRange(FZoomStack.front().second);
  FZoomStack.clear();
}

void TScopeChart::mousePressEvent(QMouseEvent *event)
{
  // Alt + click lets the current cursor go of the mouse, or take it again.
  if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier) && FCurrent != 0
      && CursorRef(FCurrent).Active) {
    TScopeCursor &c = CursorRef(FCurrent);
    c.Following = !c.Following;
    // The click is accepted and not passed on, so it starts no drag.
    event->accept();
    return;
  }
  // Control held at the press makes this drag a zoom rectangle; mouseReleaseEvent switches the
  // mode back to none.
  setSelectionRectMode(event->modifiers() & Qt::ControlModifier ? QCP::srmZoom : QCP::srmNone);
  QCustomPlot::mousePressEvent(event);
}

void TScopeChart::mouseMoveEvent(QMouseEvent *event)
{
  QCustomPlot::mouseMoveEvent(event);
  if ((FCursor1.Active && FCursor1.Following) || (FCursor2.Active && FCursor2.Following))
    FollowMouse(event->position());
}

void TScopeChart::keyPressEvent(QKeyEvent *event)
{
  if (HandleKey(event->key(), event->modifiers()))
    event->accept();
  else
    QCustomPlot::keyPressEvent(event);
}

void TScopeChart::mouseReleaseEvent(QMouseEvent *event)
{
  const bool zooming = selectionRectMode() == QCP::srmZoom;
  // The view before the release is pushed only if the drag was a zoom and actually changed the
  // view.
  const auto before = std::make_pair(xAxis->range(), yAxis->range());
  QCustomPlot::mouseReleaseEvent(event);
  // Scrolling never moves the strip's 0/1.
  DigitalAxis()->setRange(-0.1, 1.1);
  if (zooming && (xAxis->range() != before.first || yAxis->range() != before.second))
    FZoomStack.push_back(before);
  setSelectionRectMode(QCP::srmNone);
}

bool TScopeChart::Refresh()
{
  if (!FStore)
    return false;
  // Swapping the store, or adding or removing series, rebuilds the plottables.
  if (FBuiltFor != FStore || size_t(FStore->Count()) != FBuiltCount)
    Rebuild();
  // Paused, the view stands still and new points wait; scrolling and
  // zooming still reach back through everything recorded.
  if (!FPaused && FAutoscale) {
    // Autoscale spans x from the first point to the largest x over the non-empty ordered series;
    // hi > lo skips the update when there are none or all points share one x.
    double lo = qInf(), hi = -qInf();
    for (const auto &s : FStore->Series())
      if (!s->Samples.IsEmpty() && s->Samples.Ordered()) {
        lo = std::min(lo, s->Samples.X(0));
        hi = std::max(hi, s->Samples.MaxX());
      }
    if (hi > lo)
      xAxis->setRange(lo, hi);
  } else if (!FPaused && FLive && FZoomStack.empty()) {
    // Live following stops while a zoom is on the stack.
    FollowNewest();
  }
  const QCPRange range = xAxis->range();
  const int width = std::max(1, FMainRect->width());
  // While paused, the revision last drawn is kept, so new data alone does not redraw; a forced ~0
  // still lets the store's revision through.
  const quint64 revision = FPaused && FDrawnRevision != ~quint64(0) ? FDrawnRevision : FStore->Revision();
  // Nothing changed since the last drawing, and the caller skips the replot.
  if (revision == FDrawnRevision && range == FDrawnRange && width == FDrawnWidth)
    return false;
  FDrawnRevision = revision;
  FDrawnRange = range;
  FDrawnWidth = width;
  for (int i = 0; i < FGraphs.size(); ++i) {
    const TPlotSeries &s = FStore->At(i);
    QCPGraph *g = FGraphs[i];
    const QPen pen(ToQColor(s.Color), std::max(1, s.Width));
    g->setVisible(s.Visible);
    g->setPen(pen);
    g->setName(s.Title);
    if (auto *item = legend->itemWithPlottable(g))
      item->setTextColor(s.Visible ? FLegendText : QColor(Qt::gray));
    bool banded = false;
    // Reduce fills FBuffer with each column's lows and FUpper with its highs, and its result says
    // whether to band. Unordered series are copied whole and never banded.
    if (s.Samples.Ordered())
      banded = s.Samples.Reduce(range.lower, range.upper, width, FBuffer, FUpper);
    else
      s.Samples.CopyAll(FBuffer);
    // A wide view draws the columns' extremes as a band (one stroke per
    // column); a narrow one draws every point as a line.
    TScopeBand *band = FBands[i];
    // Exactly one of band and graph shows a visible series.
    band->setVisible(s.Visible && banded);
    g->setVisible(s.Visible && !banded);
    if (banded) {
      band->setPen(pen);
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
    // The sorted flag lets QCustomPlot take ordered data as it is; unordered points are sorted by
    // x inside the graph, which dots do not mind.
    g->data()->set(FData, s.Samples.Ordered());
  }
  // Autoscale, or the automatic values switched by Ctrl + click, fits the value axis to the
  // visible plottables only.
  if (FAutoscale || FAutoValues)
    yAxis->rescale(true);
  UpdateMarkers();
  // A running plot moves points under a cursor that stands still: the
  // readout follows them.
  if (FCursor1.Active || FCursor2.Active) {
    ShowCursor(1);
    ShowCursor(2);
    UpdateReadout();
  }
  return true;
}

void TScopeChart::RefreshAndReplot(bool immediate)
{
  Refresh();
  // immediate repaints at once; otherwise the replot waits for the event loop.
  replot(immediate ? rpImmediateRefresh : rpQueuedReplot);
}

// --- cursors ---------------------------------------------------------------------

int TScopeChart::FirstShownSeries() const
{
  if (!FStore)
    return -1;
  for (int i = 0; i < FStore->Count(); ++i)
    if (FStore->At(i).Visible)
      return i;
  return -1;
}

// Wraps around the visible series in either direction and returns -1 only when none is visible.
// With four series where 1 and 3 are visible, stepping back from 1 gives 3; with one visible
// series it returns that series itself.
int TScopeChart::NextShownSeries(int s, bool next) const
{
  if (!FStore || FStore->Count() == 0)
    return -1;
  const int n = FStore->Count();
  if (next) {
    for (int i = s + 1; i < n; ++i)
      if (FStore->At(i).Visible)
        return i;
    return FirstShownSeries();
  }
  // min(s, n) lets an s of n or more start from the last series.
  for (int i = std::min(s, n) - 1; i >= 0; --i)
    if (FStore->At(i).Visible)
      return i;
  for (int i = n - 1; i >= 0; --i)
    if (FStore->At(i).Visible)
      return i;
  return -1;
}

// Returns the index of the point whose x is closest to x, or -1 for a bad or empty series.
qsizetype TScopeChart::NearestIndex(int series, double x) const
{
  if (!FStore || series < 0 || series >= FStore->Count())
    return -1;
  const TSampleSeries &s = FStore->At(series).Samples;
  const qsizetype n = s.Count();
  if (n == 0)
    return -1;
  if (s.Ordered()) {
    // The found point is compared with the one before it; on equal distance the earlier point
    // wins.
    const qsizetype i = std::min(s.LowerBound(x), n - 1);
    if (i > 0 && std::abs(s.X(i - 1) - x) <= std::abs(s.X(i) - x))
      return i - 1;
    return i;
  }
  // Unordered points are scanned one by one; the first of equally close points wins.
  qsizetype best = 0;
  for (qsizetype i = 1; i < n; ++i)
    if (std::abs(s.X(i) - x) < std::abs(s.X(best) - x))
      best = i;
  return best;
}

void TScopeChart::PlaceCursor(int n, int series, qsizetype index)
{
  TScopeCursor &c = CursorRef(n);
  c.Active = true;
  c.Series = series;
  c.Index = index;
  // The first cursor placed becomes the one that keys move.
  if (FCurrent == 0)
    FCurrent = n;
  ShowCursor(n);
  UpdateReadout();
  replot(rpQueuedReplot);
}

void TScopeChart::CursorsOff()
{
  // Clearing both and redisplaying them hides the items and empties the readout.
  FCursor1 = TScopeCursor();
  FCursor2 = TScopeCursor();
  FCurrent = 0;
  ShowCursor(1);
  ShowCursor(2);
  UpdateReadout();
}

void TScopeChart::ShowCursor(int n)
{
  const TScopeCursor &c = CursorRef(n);
  TCursorItems &items = ItemsOf(n);
  // The cursor is hidden unless its series and index still exist, since the store may have shrunk
  // since it was placed.
  const bool valid = c.Active && FStore && c.Series >= 0 && c.Series < FStore->Count() && c.Series < FGraphs.size()
                     && c.Index >= 0 && c.Index < FStore->At(c.Series).Samples.Count();
  if (!valid) {
    items.Line->setVisible(false);
    items.Circle->setVisible(false);
    return;
  }
  const TSampleSeries &s = FStore->At(c.Series).Samples;
  QCPGraph *g = FGraphs[c.Series];
  const double x = s.X(c.Index), y = s.Y(c.Index);
  // Placed on the series' own axes and clipped to its rect, so a digital series' cursor stays in
  // the strip.
  items.Line->point1->setAxes(g->keyAxis(), g->valueAxis());
  items.Line->point2->setAxes(g->keyAxis(), g->valueAxis());
  items.Line->setClipAxisRect(g->keyAxis()->axisRect());
  // Two points at the same x, at values 0 and 1, define the infinite vertical line.
  items.Line->point1->setCoords(x, 0);
  items.Line->point2->setCoords(x, 1);
  items.Line->setVisible(!std::isnan(x));
  items.Circle->position->setAxes(g->keyAxis(), g->valueAxis());
  items.Circle->setClipAxisRect(g->keyAxis()->axisRect());
  items.Circle->position->setCoords(x, y);
  items.Circle->setVisible(!std::isnan(x) && !std::isnan(y));
}

void TScopeChart::UpdateReadout()
{
  const QLocale locale;
  // Formats one cursor as '[title] x: ..., y: ...', with the title right-aligned in 15 characters,
  // x with no decimals and y with two; y stays '---' when it is missing or NaN.
  auto part = [&](int n, const QString &xName, const QString &yName) {
    const TScopeCursor &c = CursorRef(n);
    QString title, x, y = QStringLiteral("---");
    if (FStore && c.Series >= 0 && c.Series < FStore->Count()) {
      const TPlotSeries &s = FStore->At(c.Series);
      title = s.Title;
      if (c.Index >= 0 && c.Index < s.Samples.Count()) {
        x = locale.toString(s.Samples.X(c.Index), 'f', 0);
        if (!std::isnan(s.Samples.Y(c.Index)))
          y = locale.toString(s.Samples.Y(c.Index), 'f', 2);
      }
    }
    return QLatin1Char('[') + title.rightJustified(15) + QStringLiteral("] ") + xName + QStringLiteral(": ") + x
           + QStringLiteral(", ") + yName + QStringLiteral(": ") + y;
  };
  auto value = [&](int n, bool wantX) {
    const TScopeCursor &c = CursorRef(n);
    if (!FStore || c.Series < 0 || c.Series >= FStore->Count() || c.Index < 0
        || c.Index >= FStore->At(c.Series).Samples.Count())
      return std::numeric_limits<double>::quiet_NaN();
    const TSampleSeries &s = FStore->At(c.Series).Samples;
    return wantX ? s.X(c.Index) : s.Y(c.Index);
  };
  QString text;
  const QString blanks(10, QLatin1Char(' '));
  // With both cursors, the two parts are followed by their differences, cursor 2 minus cursor 1.
  if (FCursor1.Active && FCursor2.Active) {
    const double dx = value(2, true) - value(1, true), dy = value(2, false) - value(1, false);
    text = part(1, QStringLiteral("x1"), QStringLiteral("y1")) + blanks + part(2, QStringLiteral("x2"), QStringLiteral("y2"))
           + blanks + QStringLiteral("dx: ") + locale.toString(dx, 'f', 0) + QStringLiteral(", dy: ")
           + (std::isnan(dy) ? QStringLiteral("---") : locale.toString(dy, 'f', 2));
  } else if (FCursor1.Active || FCursor2.Active) {
    text = part(FCursor1.Active ? 1 : 2, QStringLiteral("x"), QStringLiteral("y"));
  }
  // ReadoutChanged fires only when the text changes.
  if (text != FReadout) {
    FReadout = text;
    emit ReadoutChanged(text);
  }
}

void TScopeChart::CursorCommand()
{
  // There is nothing to place a cursor on while series 0 is empty.
  if (!FStore || FStore->Count() == 0 || FStore->At(0).Samples.IsEmpty())
    return;
  // Each call advances one step. With no cursor, cursor 1 goes to the middle of the first visible
  // series and follows the mouse. With one, it stops and cursor 2 starts on the same point,
  // following. With two, both go off.
  if (!FCursor1.Active && !FCursor2.Active) {
    const int s = FirstShownSeries();
    if (s < 0)
      return;
    FCursor1 = {true, true, s, FStore->At(s).Samples.Count() / 2};
    FCurrent = 1;
  } else if (FCursor1.Active && !FCursor2.Active) {
    FCursor1.Following = false;
    FCursor2 = {true, true, FCursor1.Series, FCursor1.Index};
    FCurrent = 2;
  } else {
    CursorsOff();
  }
  ShowCursor(1);
  ShowCursor(2);
  UpdateReadout();
  replot(rpQueuedReplot);
}

void TScopeChart::FollowMouse(const QPointF &pos)
{
  bool moved = false;
  for (int n = 1; n <= 2; ++n) {
    TScopeCursor &c = CursorRef(n);
    if (!c.Active || !c.Following || c.Series < 0 || c.Series >= FGraphs.size())
      continue;
    // The mouse's pixel x is read on the series' own time axis, so strip series work too.
    const qsizetype i = NearestIndex(c.Series, FGraphs[c.Series]->keyAxis()->pixelToCoord(pos.x()));
    if (i >= 0 && i != c.Index) {
      c.Index = i;
      ShowCursor(n);
      moved = true;
    }
  }
  if (moved) {
    UpdateReadout();
    replot(rpQueuedReplot);
  }
}

// Returns true for every listed key, even when there is no cursor to move, so these keys with Alt
// never reach QCustomPlot's own handling.
bool TScopeChart::CursorKey(int key)
{
  static const int keys[] = {Qt::Key_Return, Qt::Key_Enter, Qt::Key_PageUp, Qt::Key_PageDown, Qt::Key_End,
                             Qt::Key_Home,   Qt::Key_Left,  Qt::Key_Right,  Qt::Key_Up,       Qt::Key_Down};
  if (std::find(std::begin(keys), std::end(keys), key) == std::end(keys))
    return false;
  if (FCurrent == 0 || !CursorRef(FCurrent).Active)
    return true;
  if (!FStore || FStore->Count() == 0) {
    CursorsOff();
    replot(rpQueuedReplot);
    return true;
  }
  TScopeCursor &c = CursorRef(FCurrent);
  // A cursor whose series vanished moves to the first visible series, or to series 0.
  if (c.Series < 0 || c.Series >= FStore->Count()) {
    c.Series = std::max(0, FirstShownSeries());
    c.Index = 0;
  }
  const TSampleSeries &s = FStore->At(c.Series).Samples;
  const qsizetype n = s.Count();
  if (n > 0) {
    // The series may have lost points since the index was set.
    c.Index = std::clamp<qsizetype>(c.Index, 0, n - 1);
    const QCPRange view = FGraphs.value(c.Series) ? FGraphs[c.Series]->keyAxis()->range() : xAxis->range();
    switch (key) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      if (FCursor1.Active && FCursor2.Active) {
        c.Following = false;
        // 3 - FCurrent swaps 1 and 2, and following moves to the other cursor.
        FCurrent = 3 - FCurrent;
        CursorRef(FCurrent).Following = true;
      }
      break;
    // Page keys step 10 points and wrap to the other end: with 25 points, PageUp from 5 lands on
    // 24 and PageDown from 20 lands on 0.
    case Qt::Key_PageUp: c.Index = c.Index - 10 < 0 ? n - 1 : c.Index - 10; break;
    case Qt::Key_PageDown: c.Index = c.Index + 10 > n - 1 ? 0 : c.Index + 10; break;
    case Qt::Key_Left: c.Index = c.Index == 0 ? n - 1 : c.Index - 1; break;
    case Qt::Key_Right: c.Index = c.Index == n - 1 ? 0 : c.Index + 1; break;
    case Qt::Key_End:
    case Qt::Key_Home: {
      // The first or last point inside the time axis's range.
      qsizetype first = -1, last = -1;
      if (s.Ordered()) {
        // The ++ then -- leaves last on the point at view.upper when LowerBound lands exactly on
        // it, and one before where it landed otherwise.
        first = s.LowerBound(view.lower);
        last = s.LowerBound(view.upper);
        if (last < n && s.X(last) <= view.upper)
          ++last;
        --last;
        // With no point inside the view, the index stays where it is.
        if (first >= n || last < first)
          first = last = -1;
      } else {
        for (qsizetype i = 0; i < n; ++i)
          if (view.contains(s.X(i))) {
            first = first < 0 ? i : first;
            last = i;
          }
      }
      if (first >= 0)
        c.Index = key == Qt::Key_Home ? first : last;
      break;
    }
    case Qt::Key_Up:
    case Qt::Key_Down: {
      const int other = NextShownSeries(c.Series, key == Qt::Key_Up);
      if (other >= 0) {
        const double x = s.X(c.Index);
        c.Series = other;
        // On the other series the cursor takes the point nearest the same x; max(0, ...) keeps an
        // empty series from giving -1.
        c.Index = std::max<qsizetype>(0, NearestIndex(other, x));
      }
      break;
    }
    default: break;
    }
  }
  ShowCursor(1);
  ShowCursor(2);
  UpdateReadout();
  replot(rpQueuedReplot);
  return true;
}

// --- keys ------------------------------------------------------------------------

namespace {
// The number pad's digits act as the keys printed on them.
int PadKey(int key, Qt::KeyboardModifiers modifiers)
{
  // Keypad digits arrive with KeypadModifier; only those are mapped, so the main row's digits stay
  // digits.
  if (!(modifiers & Qt::KeypadModifier))
    return key;
  switch (key) {
  case Qt::Key_9: return Qt::Key_PageUp;
  case Qt::Key_3: return Qt::Key_PageDown;
  case Qt::Key_1: return Qt::Key_End;
  case Qt::Key_7: return Qt::Key_Home;
  case Qt::Key_6: return Qt::Key_Right;
  case Qt::Key_4: return Qt::Key_Left;
  case Qt::Key_8: return Qt::Key_Up;
  case Qt::Key_2: return Qt::Key_Down;
  default: return key;
  }
}
} // namespace

bool TScopeChart::ScrollKey(int key)
{
  // Page keys move the values by a whole view height, Home and End move the time by a whole view
  // width, and arrows move by a tenth: with x at 0..10000, Right gives 1000..11000.
  const QCPRange x = xAxis->range(), y = yAxis->range();
  const double wx = x.size(), wy = y.size();
  switch (key) {
  case Qt::Key_PageUp: yAxis->setRange(y.lower + wy, y.upper + wy); break;
  case Qt::Key_PageDown: yAxis->setRange(y.lower - wy, y.upper - wy); break;
  case Qt::Key_End: xAxis->setRange(x.lower + wx, x.upper + wx); break;
  case Qt::Key_Home: xAxis->setRange(x.lower - wx, x.upper - wx); break;
  case Qt::Key_Right: xAxis->setRange(x.lower + wx / 10, x.upper + wx / 10); break;
  case Qt::Key_Left: xAxis->setRange(x.lower - wx / 10, x.upper - wx / 10); break;
  case Qt::Key_Up: yAxis->setRange(y.lower + wy / 10, y.upper + wy / 10); break;
  case Qt::Key_Down: yAxis->setRange(y.lower - wy / 10, y.upper - wy / 10); break;
  default: return false;
  }
  RefreshAndReplot();
  return true;
}

bool TScopeChart::HandleKey(int key, Qt::KeyboardModifiers modifiers)
{
  // The keypad modifier is dropped after mapping so that the exact comparisons below see only
  // Control, Shift and Alt.
  key = PadKey(key, modifiers);
  modifiers &= ~Qt::KeypadModifier;
  if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier) && (key == Qt::Key_Up || key == Qt::Key_Down)) {
    StatisticsStep(key == Qt::Key_Up);
    return true;
  }
  if (modifiers == Qt::ControlModifier)
    return ScrollKey(key);
  if (modifiers == Qt::AltModifier)
    return CursorKey(key);
  // Any other combination returns false and goes to QCustomPlot.
  return false;
}

// --- legend, statistics, themes, markers -------------------------------------------

void TScopeChart::LegendCommand()
{
  // Cycles hidden, bottom, right, then hidden again.
  SetLegendPlace(FLegendPlace == LegendHidden   ? LegendBottom
                 : FLegendPlace == LegendBottom ? LegendRight
                                                : LegendHidden);
}

void TScopeChart::SetLegendPlace(TLegendPlace place)
{
  FLegendPlace = place;
  ApplyLegendLook();
  emit LegendPlaceChanged(place);
  replot(rpQueuedReplot);
}

void TScopeChart::ApplyLegendLook()
{
  legend->setVisible(FLegendPlace != LegendHidden);
  // At the right, the legend is one column (no wrap, rows first); at the bottom it fills rows five
  // entries wide. Inset 0 of the main rect holds the legend.
  if (FLegendPlace == LegendRight) {
    legend->setWrap(0);
    legend->setFillOrder(QCPLayoutGrid::foRowsFirst, true);
    FMainRect->insetLayout()->setInsetAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
  } else {
    legend->setWrap(5);
    legend->setFillOrder(QCPLayoutGrid::foColumnsFirst, true);
    FMainRect->insetLayout()->setInsetAlignment(0, Qt::AlignBottom | Qt::AlignHCenter);
  }
}

bool TScopeChart::SetStatisticsShown(bool shown)
{
  // Hiding, or showing with nothing to show, hides the box. The result says whether the request
  // took effect, so a refused show returns false and emits StatisticsHidden.
  if (!shown || !FStore || FStore->Count() == 0 || FirstShownSeries() < 0) {
    if (FStatistics)
      FStatistics->setVisible(false);
    FStatTimer.stop();
    replot(rpQueuedReplot);
    if (shown)
      emit StatisticsHidden();
    return !shown;
  }
  // The box is made on first show, and SetTheme then gives it the theme's colours.
  if (!FStatistics) {
    FStatistics = new QCPItemText(this);
    FStatistics->setLayer(QStringLiteral("overlay"));
    FStatistics->setSelectable(false);
    FStatistics->position->setType(QCPItemPosition::ptAxisRectRatio);
    FStatistics->position->setAxisRect(FMainRect);
    // Its top-left corner sits 15 % across and 5 % down the values' rect.
    FStatistics->position->setCoords(0.15, 0.05);
    FStatistics->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    FStatistics->setTextAlignment(Qt::AlignLeft);
    FStatistics->setPadding(QMargins(8, 6, 8, 6));
    FStatistics->setClipToAxisRect(false);
    SetTheme(FTheme);
  }
  // A statistics series that vanished or was hidden moves to the first visible one.
  if (FStatSeries < 0 || FStatSeries >= FStore->Count() || !FStore->At(FStatSeries).Visible)
    FStatSeries = FirstShownSeries();
  FStatistics->setVisible(true);
  RefreshStatistics();
  // From now on RefreshStatistics runs once a second.
  FStatTimer.start();
  replot(rpQueuedReplot);
  return true;
}

void TScopeChart::StatisticsStep(bool next)
{
  if (!StatisticsShown())
    return;
  const int s = NextShownSeries(FStatSeries, next);
  // With no visible series left, the box closes and the hide is signalled here, because
  // SetStatisticsShown(false) does not emit.
  if (s < 0) {
    SetStatisticsShown(false);
    emit StatisticsHidden();
    return;
  }
  FStatSeries = s;
  RefreshStatistics();
  replot(rpQueuedReplot);
}

void TScopeChart::RefreshStatistics()
{
  if (!StatisticsShown() || !FStore || FStatSeries < 0 || FStatSeries >= FStore->Count())
    return;
  const TPlotSeries &s = FStore->At(FStatSeries);
  // The text is computed from the whole sample series, not from the reduced buffers.
  FStatistics->setText(::StatisticsText(s.Title, ComputeStatistics(s.Samples)));
}

void TScopeChart::SetTheme(TTheme theme)
{
  FTheme = theme;
  const bool dark = theme == ThemeDark;
  const QColor back = dark ? QColor(0x20, 0x24, 0x28) : QColor(Qt::white);
  const QColor plot = dark ? QColor(0x14, 0x17, 0x1a) : QColor(Qt::white);
  const QColor fore = dark ? QColor(0xdc, 0xdc, 0xdc) : QColor(Qt::black);
  const QColor grid = dark ? QColor(0x3c, 0x41, 0x48) : QColor(0xc8, 0xc8, 0xc8);
  setBackground(back);
  // Both rects and every axis on them, shown or not, take the colours; grids are dotted, with a
  // solid zero line.
  for (QCPAxisRect *rect : {FMainRect, FDigitalRect}) {
    rect->setBackground(plot);
    for (QCPAxis *axis : rect->axes()) {
      axis->setBasePen(QPen(fore));
      axis->setTickPen(QPen(fore));
      axis->setSubTickPen(QPen(fore));
      axis->setTickLabelColor(fore);
      axis->setLabelColor(fore);
      axis->grid()->setPen(QPen(grid, 0, Qt::DotLine));
      axis->grid()->setZeroLinePen(QPen(grid, 0, Qt::SolidLine));
    }
  }
  FLegendText = fore;
  legend->setBrush(dark ? QColor(0x28, 0x2c, 0x31, 230) : QColor(255, 255, 255, 230));
  legend->setBorderPen(QPen(fore));
  legend->setTextColor(fore);
  if (FStatistics) {
    // The box lets the lines show through it (60 % transparent).
    FStatistics->setBrush(dark ? QColor(0x28, 0x2c, 0x31, 102) : QColor(255, 255, 255, 102));
    FStatistics->setColor(fore);
    FStatistics->setPen(QPen(fore));
  }
  // These are the same marker colours that UpdateMarkers uses for new markers.
  const QColor mark = dark ? QColor(0xe0, 0xb0, 0x40) : QColor(0x80, 0x50, 0x00);
  for (QCPItemStraightLine *l : std::as_const(FMarkerLines))
    l->setPen(QPen(mark, 0, Qt::DashLine));
  for (QCPItemText *t : std::as_const(FMarkerLabels))
    t->setColor(mark);
  // Forces a redraw so that Refresh sets the legend's text colours again.
  FDrawnRevision = ~quint64(0);
  replot(rpQueuedReplot);
}

void TScopeChart::UpdateMarkers()
{
  const size_t count = FStore ? FStore->Markers().size() : 0;
  // Markers are rebuilt only when their count differs from the count shown; Rebuild's ~0 forces
  // it.
  if (count == FMarkersShown)
    return;
  for (QCPItemStraightLine *l : std::as_const(FMarkerLines))
    removeItem(l);
  for (QCPItemText *t : std::as_const(FMarkerLabels))
    removeItem(t);
  FMarkerLines.clear();
  FMarkerLabels.clear();
  FMarkersShown = count;
  const QColor mark = FTheme == ThemeDark ? QColor(0xe0, 0xb0, 0x40) : QColor(0x80, 0x50, 0x00);
  QFont small = font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  for (size_t k = 0; k < count; ++k) {
    const TPlotMarker &m = FStore->Markers()[k];
    auto *line = new QCPItemStraightLine(this);
    line->setSelectable(false);
    line->setPen(QPen(mark, 0, Qt::DashLine));
    // In plot coordinates on xAxis and yAxis, this gives a vertical line at the marker's x.
    line->point1->setCoords(m.X, 0);
    line->point2->setCoords(m.X, 1);
    auto *label = new QCPItemText(this);
    label->setSelectable(false);
    label->setClipToAxisRect(true);
    // x is in plot coordinates and y is a fraction of the rect's height, so label tops sit at 1 %,
    // 5.5 %, 10 % and 14.5 %, repeating every four markers.
    label->position->setTypeX(QCPItemPosition::ptPlotCoords);
    label->position->setTypeY(QCPItemPosition::ptAxisRectRatio);
    label->position->setAxes(xAxis, yAxis);
    label->position->setAxisRect(FMainRect);
    // Neighbouring labels step down so that close ones stay readable.
    label->position->setCoords(m.X, 0.01 + double(k % 4) * 0.045);
    label->setPositionAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setPadding(QMargins(3, 0, 0, 0));
    label->setFont(small);
    label->setColor(mark);
    label->setText(m.Label);
    FMarkerLines << line;
    FMarkerLabels << label;
  }
}
