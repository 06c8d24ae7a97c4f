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
#include <QPointer>
#include <QTimer>
#include <qcustomplot.h>
#include <vector>

// One of the two measuring cursors: a vertical line with a circle on a
// point of its series.
struct TScopeCursor {
  bool Active = false;
  // Moves with the mouse, snapping to the nearest point of its series.
  bool Following = false;
  int Series = -1;
  qsizetype Index = -1;
};

class TScopeChart : public QCustomPlot {
  Q_OBJECT
public:
  enum TLegendPlace { LegendHidden, LegendBottom, LegendRight };
  enum TTheme { ThemeLight, ThemeDark };

  static constexpr double WindowMs = 10000;
  static constexpr double LeadMs = 500;

  explicit TScopeChart(QWidget *parent = nullptr);
  ~TScopeChart() override;

  // The store drawn; the chart makes its lines anew whenever the store's
  // series change. The legend's boxes switch its series on and off.
  void SetStore(TSampleStore *store);
  TSampleStore *Store() const { return FStore; }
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

  // The cursor command's three steps: cursor 1 on, then cursor 2 beside it,
  // then both off. Nothing happens while the first series has no points.
  void CursorCommand();
  const TScopeCursor &Cursor(int n) const { return n == 2 ? FCursor2 : FCursor1; }
  // 0 none, 1 or 2.
  int CurrentCursor() const { return FCurrent; }
  // One line: the active cursors' series, x and y, and their distance.
  QString Readout() const { return FReadout; }
  // Puts a cursor on a point of a series (and makes it active).
  void PlaceCursor(int n, int series, qsizetype index);

  // Hidden, at the bottom, at the right, hidden again.
  void LegendCommand();
  TLegendPlace LegendPlace() const { return FLegendPlace; }
  void SetLegendPlace(TLegendPlace place);

  // The statistics box of one series, refreshed every second while shown.
  // Showing it without any series fails (false) and leaves it hidden.
  bool SetStatisticsShown(bool shown);
  bool StatisticsShown() const { return FStatistics && FStatistics->visible(); }
  int StatisticsSeries() const { return FStatSeries; }
  QString StatisticsText() const { return FStatistics ? FStatistics->text() : QString(); }
  // The next (or previous) shown series; none: the box is hidden.
  void StatisticsStep(bool next);

  // Title and sub-title above the chart and a foot below it, for printing
  // and pictures; all empty: none.
  void SetPrintTitles(const QString &title, const QString &subTitle, const QString &foot);

  void SetTheme(TTheme theme);
  TTheme Theme() const { return FTheme; }

  // The key tables: with Ctrl the axes scroll, with Alt the current cursor
  // moves, with Ctrl+Shift the statistics change series. True when taken.
  bool HandleKey(int key, Qt::KeyboardModifiers modifiers);

  // The next (previous) shown series after s, wrapping round; -1: none.
  int NextShownSeries(int s, bool next) const;
  int FirstShownSeries() const;

  QCPAxis *DigitalAxis() const { return FDigitalRect->axis(QCPAxis::atLeft); }
  bool DigitalStripShown() const { return FDigitalRect->visible(); }
  QCPGraph *SeriesGraph(int i) const { return FGraphs.value(i); }
  int GraphCount() const { return FGraphs.size(); }

  static QColor ToQColor(int color);
  static int FromQColor(const QColor &color);

signals:
  void ReadoutChanged(const QString &text);
  // The statistics box went away (no series left to show).
  void StatisticsHidden();
  void LegendPlaceChanged(TLegendPlace place);
  // The user switched a series on or off in the legend.
  void SeriesVisibilityChanged(int series);

protected:
  // Ctrl + drag zooms into a rectangle; a plain drag scrolls.
  void mousePressEvent(QMouseEvent *event) override;
  void mouseReleaseEvent(QMouseEvent *event) override;
  void mouseMoveEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;

private:
  struct TCursorItems {
    QCPItemStraightLine *Line = nullptr;
    QCPItemTracer *Circle = nullptr;
  };
  TScopeCursor &CursorRef(int n) { return n == 2 ? FCursor2 : FCursor1; }
  TCursorItems &ItemsOf(int n) { return n == 2 ? FCursorItems2 : FCursorItems1; }
  void ShowCursor(int n);
  void CursorsOff();
  void UpdateReadout();
  bool CursorKey(int key);
  bool ScrollKey(int key);
  qsizetype NearestIndex(int series, double x) const;
  void FollowMouse(const QPointF &pos);
  void RefreshStatistics();
  void UpdateMarkers();
  void ApplyLegendLook();
  void Rebuild();
  void FollowNewest();
  void ShowDigitalStrip(bool on);
  void Relayout();

  TSampleStore *FStore = nullptr;
  QCPAxisRect *FMainRect = nullptr;
  QCPAxisRect *FDigitalRect = nullptr;
  QCPTextElement *FTitleElement = nullptr;
  QCPTextElement *FFootElement = nullptr;
  QCPLayoutGrid *FStripRow = nullptr;
  QList<QCPGraph *> FGraphs;
  // Per series what a wide view draws instead of its line: per pixel column
  // the stroke from its lowest to its highest value.
  QList<TScopeBand *> FBands;
  TScopeBandCanvas FMainCanvas, FDigitalCanvas;
  const void *FBuiltFor = nullptr;
  size_t FBuiltCount = 0;
  quint64 FDrawnRevision = ~quint64(0);
  QCPRange FDrawnRange;
  int FDrawnWidth = 0;
  bool FLive = false;
  bool FPaused = false;
  bool FAutoscale = false;
  // The values' axis alone scales itself (Ctrl + click on it).
  bool FAutoValues = false;
  QColor FLegendText = Qt::black;
  std::vector<std::pair<QCPRange, QCPRange>> FZoomStack;
  QTimer FTimer;
  std::vector<TPlotPoint> FBuffer, FUpper;
  TScopeCursor FCursor1, FCursor2;
  TCursorItems FCursorItems1, FCursorItems2;
  int FCurrent = 0;
  QString FReadout;
  TLegendPlace FLegendPlace = LegendHidden;
  QCPItemText *FStatistics = nullptr;
  int FStatSeries = -1;
  QTimer FStatTimer;
  TTheme FTheme = ThemeLight;
  QList<QCPItemStraightLine *> FMarkerLines;
  QList<QCPItemText *> FMarkerLabels;
  size_t FMarkersShown = 0;
  QVector<QCPGraphData> FData;
};
