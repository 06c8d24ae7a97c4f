// The sample store: cheap appends across its chunks, and the reduction of a
// wide view to a few points per pixel column that keeps every peak and gap.
#include "scope/SampleStore.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

TEST(SampleSeries, KeepsEveryPointAcrossChunks)
{
  TSampleSeries s;
  const qsizetype n = 3 * TSampleSeries::ChunkSize + 17;
  for (qsizetype i = 0; i < n; ++i)
    s.Append(i * 20.0, double(i % 1000));
  ASSERT_EQ(s.Count(), n);
  EXPECT_DOUBLE_EQ(s.X(n - 1), (n - 1) * 20.0);
  EXPECT_DOUBLE_EQ(s.Y(TSampleSeries::ChunkSize), double(TSampleSeries::ChunkSize % 1000));
  EXPECT_TRUE(s.Ordered());
  EXPECT_DOUBLE_EQ(s.MaxX(), (n - 1) * 20.0);
  EXPECT_EQ(s.LowerBound(100), 5);
  EXPECT_EQ(s.LowerBound(101), 6);
  s.Append(0, 1);
  EXPECT_FALSE(s.Ordered()) << "an X-Y plot goes back and forth";
  s.Clear();
  EXPECT_TRUE(s.IsEmpty());
}

TEST(SampleSeries, ReductionKeepsPeaksAndGapsAndStaysSmall)
{
  const double nan = std::numeric_limits<double>::quiet_NaN();
  TSampleSeries s;
  const int n = 72000;
  for (int i = 0; i < n; ++i) {
    double y = std::sin(i / 500.0) * 800;
    if (i == 12345)
      y = 3000; // one spike
    if (i == 40000)
      y = nan; // one gap
    s.Append(i * 50.0, y);
  }
  std::vector<TPlotPoint> low, high;
  const int columns = 800;
  ASSERT_TRUE(s.Reduce(0, n * 50.0, columns, low, high));
  ASSERT_EQ(low.size(), high.size());
  EXPECT_LE(low.size(), size_t(columns + 3));
  double top = -1e9, bottom = 1e9;
  int gaps = 0;
  for (size_t i = 0; i < low.size(); ++i) {
    if (std::isnan(low[i].Y)) {
      ++gaps;
      EXPECT_TRUE(std::isnan(high[i].Y));
    } else {
      top = std::max(top, high[i].Y);
      bottom = std::min(bottom, low[i].Y);
      EXPECT_LE(low[i].Y, high[i].Y);
    }
    if (i > 0)
      EXPECT_LE(low[i - 1].X, low[i].X) << "points stay in x order";
  }
  EXPECT_DOUBLE_EQ(top, 3000) << "a single spike survives the reduction";
  EXPECT_NEAR(bottom, -800, 0.01);
  EXPECT_EQ(gaps, 1);

  // A narrow view has fewer points than columns: every point, and the one before it.
  EXPECT_FALSE(s.Reduce(1000, 2000, columns, low, high));
  EXPECT_TRUE(high.empty());
  ASSERT_EQ(low.size(), size_t(22));
  EXPECT_DOUBLE_EQ(low.front().X, 950);
  EXPECT_DOUBLE_EQ(low.back().X, 2000);
}

} // namespace
