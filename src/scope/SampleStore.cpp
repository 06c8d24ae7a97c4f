/*
 * Keeps each series' points in heap chunks of 4096 x and 4096 y values, which are not moved when
 * the series grows, and beside them one summary per 16 points: the block's last x, the float
 * minimum and maximum of its y, and whether it holds a gap. Append fills chunk and summary
 * together and tracks whether x has stayed non-decreasing. LowerBound and Reduce depend on that
 * order, and Reduce reads the summaries to skip whole blocks. TSampleStore owns its series through
 * pointers and counts each change in a revision number.
 */
#include "SampleStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

void TSampleSeries::Append(double x, double y)
{
  // The high bits of the count give the chunk and its low twelve bits give the slot, so at count
  // 4100 the point goes to chunk 1, slot 4, and a new chunk is made only when the count reaches a
  // multiple of 4096.
  const size_t chunk = size_t(FCount >> ChunkBits);
  if (chunk == FChunks.size())
    FChunks.push_back(std::make_unique<TChunk>());
  const size_t at = size_t(FCount & (ChunkSize - 1));
  FChunks[chunk]->X[at] = x;
  FChunks[chunk]->Y[at] = y;

  const bool gap = std::isnan(y) || std::isnan(x);
  // Every 16th point opens a block with an empty range (min +inf, max -inf). A block holding only
  // gaps keeps that range, which readers detect with Min <= Max.
  if ((FCount & (BlockSize - 1)) == 0)
    FBlocks.push_back({x, std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), false});
  TBlock &b = FBlocks.back();
  b.XLast = x;
  if (gap) {
    b.Gap = true;
  } else {
    // The summary keeps y as float, so a band built from whole blocks is rounded to float, while
    // points read one by one stay double.
    b.Min = std::min(b.Min, float(y));
    b.Max = std::max(b.Max, float(y));
  }
  if (!std::isnan(x)) {
    // An equal x keeps the series ordered; only a step back clears the flag, and nothing but Clear
    // sets it again.
    if (FHasMax && x < FMaxX)
      FOrdered = false;
    if (!FHasMax || x > FMaxX)
      FMaxX = x;
    FHasMax = true;
  } else {
    // Nothing can be placed by an x that is missing.
    FOrdered = false;
  }
  ++FCount;
}

void TSampleSeries::Clear()
{
  FChunks.clear();
  FBlocks.clear();
  FCount = 0;
  FOrdered = true;
  // FMaxX keeps its old value; with FHasMax false, MaxX returns NaN and the next Append overwrites
  // it.
  FHasMax = false;
}

qsizetype TSampleSeries::LowerBound(double x) const
{
  qsizetype lo = 0, hi = FCount;
  while (lo < hi) {
    const qsizetype mid = lo + (hi - lo) / 2;
    if (X(mid) < x)
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

double TSampleSeries::MaxX() const { return FHasMax ? FMaxX : NaN; }

bool TSampleSeries::Reduce(double lo, double hi, int columns, std::vector<TPlotPoint> &low,
                           std::vector<TPlotPoint> &high) const
{
  low.clear();
  high.clear();
  if (FCount == 0 || !(hi > lo))
    return false;
  columns = std::max(columns, 1);
  // One point either side of the range is taken in, clamped to the ends of the series.
  const qsizetype first = std::max<qsizetype>(0, LowerBound(lo) - 1);
  const qsizetype last = std::min(FCount, LowerBound(hi) + 1);
  // At two points per column or fewer (500 columns, up to 1000 points) every point is handed out
  // unreduced.
  if (last - first <= 2 * qsizetype(columns)) {
    for (qsizetype i = first; i < last; ++i)
      low.push_back({X(i), Y(i)});
    return false;
  }
  const double width = (hi - lo) / columns;
  if (last - first >= 4 * BlockSize * qsizetype(columns)) {
    // Many blocks to a column (the whole hour in view): blocks go whole to
    // the column of their last point. A block spans at most a quarter of a
    // column, so nothing is drawn more than a quarter pixel from its place,
    // and the points themselves are never visited.
    const qsizetype firstBlock = first >> BlockBits, lastBlock = (last - 1) >> BlockBits;
    const double perWidth = 1 / width;
    qsizetype b = firstBlock;
    while (b <= lastBlock) {
      // A group is placed by its first block's last x, and later blocks join while their last x is
      // short of that column's end; the first block always joins, so b always advances. With lo 0,
      // hi 1000 and 10 columns, a block ending at 250 lands in column 2, which ends at 300.
      const double column = std::floor((FBlocks[size_t(b)].XLast - lo) * perWidth);
      const double columnEnd = lo + (column + 1) * width;
      const double xFirst = X(b << BlockBits);
      float ylo = std::numeric_limits<float>::infinity(), yhi = -ylo;
      bool gap = false;
      qsizetype e = b;
      for (; e <= lastBlock; ++e) {
        const TBlock &k = FBlocks[size_t(e)];
        if (e > b && !(k.XLast < columnEnd))
          break;
        gap = gap || k.Gap;
        ylo = std::min(ylo, k.Min);
        yhi = std::max(yhi, k.Max);
      }
      // The pair sits midway between the group's first x and its last x.
      const double xMid = (xFirst + FBlocks[size_t(e - 1)].XLast) / 2;
      if (ylo <= yhi) {
        low.push_back({xMid, double(ylo)});
        high.push_back({xMid, double(yhi)});
      }
      if (gap) {
        low.push_back({xMid, NaN});
        high.push_back({xMid, NaN});
      }
      b = e;
    }
    return true;
  }
  // One pass in order through the points, whole blocks through their
  // summary: a binary search per column would miss the cache at every step.
  qsizetype i = first;
  while (i < last) {
    // The column is set by the first point not yet taken, and that point is always taken, so i
    // advances on every pass.
    const double columnEnd = lo + (std::floor((X(i) - lo) / width) + 1) * width;
    const double xFirst = X(i);
    double ylo = std::numeric_limits<double>::infinity(), yhi = -ylo;
    bool gap = false;
    auto one = [&](qsizetype k) {
      const double y = Y(k);
      if (std::isnan(y)) {
        gap = true;
      } else {
        ylo = std::min(ylo, y);
        yhi = std::max(yhi, y);
      }
    };
    // The points of one block lie in one chunk: walk them by pointer.
    auto singles = [&](qsizetype &j) {
      // The walk stops at the end of j's block or at last, whichever comes first: from j = 35 the
      // stop is 48.
      const qsizetype stop = std::min(last, (j | (BlockSize - 1)) + 1);
      const TChunk &c = *FChunks[size_t(j >> ChunkBits)];
      const qsizetype base = j & ~(ChunkSize - 1);
      qsizetype k = j - base;
      const qsizetype end = stop - base;
      while (k < end && c.X[size_t(k)] < columnEnd)
        one(base + k++);
      j = base + k;
    };
    qsizetype j = i;
    one(j++);
    if (j < last && (j & (BlockSize - 1)) != 0)
      singles(j);
    // A block is taken through its summary only from a block start and only when it ends at or
    // before last, so no point outside first..last is counted.
    while (j + BlockSize <= last && (j & (BlockSize - 1)) == 0) {
      const TBlock &b = FBlocks[size_t(j >> BlockBits)];
      if (!(b.XLast < columnEnd))
        break;
      gap = gap || b.Gap;
      if (b.Min <= b.Max) {
        ylo = std::min(ylo, double(b.Min));
        yhi = std::max(yhi, double(b.Max));
      }
      j += BlockSize;
    }
    // After the whole blocks, the points of the next block that still fall short of columnEnd.
    if (j < last)
      singles(j);
    const double xMid = (xFirst + X(j - 1)) / 2;
    if (ylo <= yhi) {
      low.push_back({xMid, ylo});
      high.push_back({xMid, yhi});
    }
    if (gap) {
      low.push_back({xMid, NaN});
      high.push_back({xMid, NaN});
    }
    i = j;
  }
  return true;
}

void TSampleSeries::CopyAll(std::vector<TPlotPoint> &out) const
{
  out.clear();
  out.reserve(size_t(FCount));
  for (qsizetype i = 0; i < FCount; ++i)
    out.push_back({X(i), Y(i)});
}

qsizetype TSampleSeries::MemoryBytes() const
{
  // Chunks count in full even when partly filled, and the summaries by capacity, so this is memory
  // reserved rather than used.
  return qsizetype(FChunks.size() * sizeof(TChunk) + FBlocks.capacity() * sizeof(TBlock));
}

// The series is held by pointer, so the returned reference stays valid as more series are added,
// until Clear removes it.
TPlotSeries &TSampleStore::Add(const QString &title, int color, bool digital)
{
  auto s = std::make_unique<TPlotSeries>();
  s->Title = title;
  s->Color = color;
  s->Digital = digital;
  FSeries.push_back(std::move(s));
  ++FRevision;
  return *FSeries.back();
}

void TSampleStore::ClearPoints()
{
  for (auto &s : FSeries)
    s->Samples.Clear();
  FMarkers.clear();
  ++FRevision;
}

qsizetype TSampleStore::MemoryBytes() const
{
  qsizetype n = 0;
  for (const auto &s : FSeries)
    n += s->Samples.MemoryBytes();
  // Markers are not counted.
  return n;
}
