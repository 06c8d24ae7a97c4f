#pragma once
// The oscilloscope's chart: one line per series of the sample store, digital
// inputs as steps on a strip of their own below the values, gaps where the
// store has NaN. The chart never holds the whole plot: on each refresh it
// takes from the store what the visible range needs at the chart's width
// (every point of a 10-second window, a min/max pair per pixel column of an
// hour), so drawing costs the same however long the plot has run.

#include "ScopeBand.h"
#include "scope/SampleStore.h"

#include <QElapsedTimer>
#include <QTimer>
#include <qcustomplot.h>
#include <vector>

class TScopeChart : public QCustomPlot {
  Q_OBJECT
public:
  static constexpr double WindowMs = 10000;
  static constexpr double LeadMs = 500;

  explicit TScopeChart(QWidget *parent = nullptr);
  ~TScopeChart() override;

  // The store drawn; the chart makes its lines anew whenever the store's
  // series change.
  void SetStore(const TSampleStore *store);
  // A live plot: the time axis follows the newest point.
  void SetLive(bool live) { FLive = live; }
  bool Live() const { return FLive; }
  // Paused, the chart stands still while the store goes on filling.
  void SetPaused(bool paused);
  bool Paused() const { return FPaused; }

  // Left and bottom axes follow the data.
  void SetAutoscale(bool on);
  bool Autoscale() const { return FAutoscale; }
  // The original ranges: values -1000..1000, the last ten seconds (or 0..10000).
  void OriginalScale();
  // Undoes the mouse zooms, back to the range before the first.
  void ZoomOut();
  bool Zoomed() const { return !FZoomStack.empty(); }

  // Takes what changed in the store and the visible range into the lines;
  // true when anything was taken. Redrawing is left to the caller.
  bool Refresh();
  // Refresh, then draw at once (or queued, in a window).
  void RefreshAndReplot(bool immediate = false);
  // Draws the lines on a timer while shown (the packet handler never draws).
  void StartRefreshing(int intervalMs = 50);
  void StopRefreshing() { FTimer.stop(); }

  QCPAxis *DigitalAxis() const { return FDigitalRect->axis(QCPAxis::atLeft); }
  bool DigitalStripShown() const { return FDigitalRect->visible(); }
  QCPGraph *SeriesGraph(int i) const { return FGraphs.value(i); }
  int GraphCount() const { return FGraphs.size(); }

  static QColor ToQColor(int color);
  static int FromQColor(const QColor &color);

protected:
  // Ctrl + drag zooms into a rectangle; a plain drag scrolls.
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;

private:
  void Rebuild();
  void FollowNewest();
  void ShowDigitalStrip(bool on);

  const TSampleStore *FStore = nullptr;
  QCPAxisRect *FDigitalRect = nullptr;
  QCPLayoutGrid *FStripRow = nullptr;
  QList<QCPGraph *> FGraphs;
  // Per series what a wide view draws instead of its line: per pixel column
  // the stroke from its lowest to its highest value.
  QList<TScopeBand *> FBands;
  const void *FBuiltFor = nullptr;
  size_t FBuiltCount = 0;
  quint64 FDrawnRevision = ~quint64(0);
  QCPRange FDrawnRange;
  int FDrawnWidth = 0;
  bool FLive = false;
  bool FPaused = false;
  bool FAutoscale = false;
  std::vector<std::pair<QCPRange, QCPRange>> FZoomStack;
  QTimer FTimer;
  std::vector<TPlotPoint> FBuffer, FUpper;
  QVector<QCPGraphData> FData;
};
