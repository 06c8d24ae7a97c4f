#include "SampleStore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
}

void TSampleSeries::Append(double x, double y)
{
  const size_t chunk = size_t(FCount >> ChunkBits);
  if (chunk == FChunks.size())
    FChunks.push_back(std::make_unique<TChunk>());
  const size_t at = size_t(FCount & (ChunkSize - 1));
  FChunks[chunk]->X[at] = x;
  FChunks[chunk]->Y[at] = y;

  const bool gap = std::isnan(y) || std::isnan(x);
  if ((FCount & (BlockSize - 1)) == 0)
    FBlocks.push_back({std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(), false});
  TBlock &b = FBlocks.back();
  if (gap) {
    b.Gap = true;
  } else {
    b.Min = std::min(b.Min, float(y));
    b.Max = std::max(b.Max, float(y));
  }
  if (!std::isnan(x)) {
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

void TSampleSeries::ColumnExtent(qsizetype from, qsizetype to, double &lo, double &hi, bool &gap) const
{
  // Whole blocks through their summary, the ragged ends point by point. The
  // summary keeps floats; the values are 16-bit words, so nothing is lost
  // that a pixel could show.
  auto one = [&](qsizetype i) {
    const double y = Y(i);
    if (std::isnan(y)) {
      gap = true;
    } else {
      lo = std::min(lo, y);
      hi = std::max(hi, y);
    }
  };
  qsizetype i = from;
  while (i < to && (i & (BlockSize - 1)) != 0)
    one(i++);
  while (i + BlockSize <= to) {
    const TBlock &b = FBlocks[size_t(i >> BlockBits)];
    gap = gap || b.Gap;
    if (b.Min <= b.Max) {
      lo = std::min(lo, double(b.Min));
      hi = std::max(hi, double(b.Max));
    }
    i += BlockSize;
  }
  while (i < to)
    one(i++);
}

void TSampleSeries::Reduce(double lo, double hi, int columns, std::vector<TPlotPoint> &out) const
{
  out.clear();
  if (FCount == 0 || !(hi > lo))
    return;
  columns = std::max(columns, 1);
  const qsizetype first = std::max<qsizetype>(0, LowerBound(lo) - 1);
  const qsizetype last = std::min(FCount, LowerBound(hi) + 1);
  if (last - first <= 2 * qsizetype(columns)) {
    for (qsizetype i = first; i < last; ++i)
      out.push_back({X(i), Y(i)});
    return;
  }
  out.push_back({X(first), Y(first)});
  const double width = (hi - lo) / columns;
  qsizetype i = first + 1;
  const qsizetype end = last - 1;
  while (i < end) {
    const double columnEnd = lo + (std::floor((X(i) - lo) / width) + 1) * width;
    qsizetype j = std::min(end, LowerBound(columnEnd));
    if (j <= i)
      j = i + 1;
    double ylo = std::numeric_limits<double>::infinity(), yhi = -ylo;
    bool gap = false;
    ColumnExtent(i, j, ylo, yhi, gap);
    const double xMid = (X(i) + X(j - 1)) / 2;
    if (ylo <= yhi) {
      // Rising columns draw low then high, falling ones the other way, so the
      // line keeps its direction from column to column.
      const bool rising = std::isnan(Y(i)) || std::isnan(Y(j - 1)) || Y(i) <= Y(j - 1);
      out.push_back({xMid, rising ? ylo : yhi});
      if (yhi != ylo)
        out.push_back({xMid, rising ? yhi : ylo});
    }
    if (gap)
      out.push_back({xMid, NaN});
    i = j;
  }
  out.push_back({X(last - 1), Y(last - 1)});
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
  return qsizetype(FChunks.size() * sizeof(TChunk) + FBlocks.capacity() * sizeof(TBlock));
}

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
  ++FRevision;
}

qsizetype TSampleStore::MemoryBytes() const
{
  qsizetype n = 0;
  for (const auto &s : FSeries)
    n += s->Samples.MemoryBytes();
  return n;
}
