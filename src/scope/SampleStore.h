#pragma once
// The points of the plot, one series per plotted value, kept apart from the
// chart: an hour at 20 Hz is 72,000 points a series, more than a chart can
// draw point by point in a frame. Appending is cheap (fixed-size chunks, no
// copying when the series grows), and a min/max summary per block of points
// lets a view of the whole hour be reduced to a few points per pixel column
// without visiting every point.

#include <QString>
#include <array>
#include <memory>
#include <vector>

struct TPlotPoint {
  double X;
  double Y;
};

class TSampleSeries {
public:
  static constexpr int ChunkBits = 12;
  static constexpr qsizetype ChunkSize = qsizetype(1) << ChunkBits;
  static constexpr int BlockBits = 4;
  static constexpr qsizetype BlockSize = qsizetype(1) << BlockBits;

  // A NaN y (or x) is a gap in the line.
  void Append(double x, double y);
  void Clear();
  qsizetype Count() const { return FCount; }
  bool IsEmpty() const { return FCount == 0; }
  double X(qsizetype i) const { return FChunks[size_t(i >> ChunkBits)]->X[size_t(i & (ChunkSize - 1))]; }
  double Y(qsizetype i) const { return FChunks[size_t(i >> ChunkBits)]->Y[size_t(i & (ChunkSize - 1))]; }
  // Whether x never decreased (time runs on; an X-Y plot need not).
  bool Ordered() const { return FOrdered; }
  // The largest x so far (NaN-free); NaN while there is none.
  double MaxX() const;
  // First index whose x is at least x (ordered series only).
  qsizetype LowerBound(double x) const;

  // What to draw for the x range lo..hi on `columns` pixel columns. With few
  // points: every point into `low` (one either side of the range too, so
  // lines run to the edges), `high` empty, false. Otherwise per column its
  // lowest value into `low` and its highest into `high`, at the column's
  // middle (a NaN after a column that holds a gap), true: the band between
  // them is what a line through every point would cover. Ordered series only.
  bool Reduce(double lo, double hi, int columns, std::vector<TPlotPoint> &low, std::vector<TPlotPoint> &high) const;
  // Every point, in order.
  void CopyAll(std::vector<TPlotPoint> &out) const;

  // What the series takes in memory, in bytes.
  qsizetype MemoryBytes() const;

private:
  struct TChunk {
    std::array<double, ChunkSize> X;
    std::array<double, ChunkSize> Y;
  };
  struct TBlock {
    double XLast;
    float Min, Max;
    bool Gap;
  };

  std::vector<std::unique_ptr<TChunk>> FChunks;
  std::vector<TBlock> FBlocks;
  qsizetype FCount = 0;
  bool FOrdered = true;
  double FMaxX = 0;
  bool FHasMax = false;
};

// One series of the plot with what is drawn for it.
struct TPlotSeries {
  QString Title;
  // A colour value as the project stores it (0x00BBGGRR).
  int Color = 0;
  bool Visible = true;
  // Line width in pixels.
  int Width = 1;
  // Drawn as steps on the strip of digital inputs.
  bool Digital = false;
  TSampleSeries Samples;
};

// Something done to the controller while the plot ran (a parameter written,
// the EEPROM saved, a reset), shown as a labelled line at its time.
struct TPlotMarker {
  double X;
  QString Label;
};

class TSampleStore {
public:
  std::vector<std::unique_ptr<TPlotSeries>> &Series() { return FSeries; }
  const std::vector<std::unique_ptr<TPlotSeries>> &Series() const { return FSeries; }
  int Count() const { return int(FSeries.size()); }
  TPlotSeries &At(int i) const { return *FSeries[size_t(i)]; }
  TPlotSeries &Add(const QString &title, int color, bool digital);
  void Clear()
  {
    FSeries.clear();
    FMarkers.clear();
    ++FRevision;
  }
  // Points and markers go; the series stay.
  void ClearPoints();
  const std::vector<TPlotMarker> &Markers() const { return FMarkers; }
  void AddMarker(double x, const QString &label)
  {
    FMarkers.push_back({x, label});
    ++FRevision;
  }
  // Counts every change, so a view knows whether to draw again.
  quint64 Revision() const { return FRevision; }
  void Touch() { ++FRevision; }
  qsizetype MemoryBytes() const;

private:
  std::vector<std::unique_ptr<TPlotSeries>> FSeries;
  std::vector<TPlotMarker> FMarkers;
  quint64 FRevision = 0;
};
