// The statistics box's figures, by their usual definitions, gaps left out.
#include "scope/ScopeStatistics.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

constexpr double Gap = std::numeric_limits<double>::quiet_NaN();

struct TStatisticsCase {
  const char *Name;
  std::vector<TPlotPoint> Points;
  TSeriesStatistics Expected;
};

TEST(ScopeStatistics, FiguresFollowTheirDefinitions)
{
  // Count, Maximum, Minimum, Range, Average, Median, Mode, StdDeviation, Variance, RMS, Correlation
  const std::vector<TStatisticsCase> cases{
    {"empty", {}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"only gaps", {{0, Gap}, {1, Gap}}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"one value", {{0, 5}}, {1, 5, 5, 0, 5, 5, 5, 0, 0, 5, 0}},
    {"rising, even count", {{0, 1}, {1, 2}, {2, 3}, {3, 4}},
     {4, 4, 1, 3, 2.5, 2.5, 1, std::sqrt(5.0 / 3), 5.0 / 3, std::sqrt(7.5), 1}},
    {"falling, odd count", {{0, 3}, {1, 1}, {2, -1}}, {3, 3, -1, 4, 1, 1, -1, 2, 4, std::sqrt(11.0 / 3), -1}},
    {"gap and repeats", {{0, 2}, {10, Gap}, {20, 2}, {30, 5}, {40, -1}},
     {4, 5, -1, 6, 2, 2, 2, std::sqrt(6.0), 6, std::sqrt(8.5), -30 / std::sqrt(875.0 * 18)}},
    {"constant", {{0, 7}, {5, 7}, {9, 7}}, {3, 7, 7, 0, 7, 7, 7, 0, 0, 7, 0}},
  };
  // Worked example for "gap and repeats": the NaN at X=10 is dropped, leaving X = 0,20,30,40 and Y
  // = 2,2,5,-1. The mean is 2, the sample variance is 18/3 = 6, the RMS is sqrt(34/4), and the
  // correlation is -30/sqrt(875*18), from the X and Y deviation sums. A tie for the mode goes to
  // the smallest value, and a single value gives zero spread.
  for (const TStatisticsCase &c : cases) {
    SCOPED_TRACE(c.Name);
    const TSeriesStatistics s = ComputeStatistics(c.Points);
    const TSeriesStatistics &e = c.Expected;
    EXPECT_EQ(s.Count, e.Count);
    EXPECT_DOUBLE_EQ(s.Maximum, e.Maximum);
    EXPECT_DOUBLE_EQ(s.Minimum, e.Minimum);
    EXPECT_DOUBLE_EQ(s.Range, e.Range);
    EXPECT_DOUBLE_EQ(s.Average, e.Average);
    EXPECT_DOUBLE_EQ(s.Median, e.Median);
    EXPECT_DOUBLE_EQ(s.Mode, e.Mode);
    // Figures that come from square roots are compared within a tolerance, not exactly.
    EXPECT_NEAR(s.StdDeviation, e.StdDeviation, 1e-12);
    EXPECT_NEAR(s.Variance, e.Variance, 1e-12);
    EXPECT_NEAR(s.RootMeanSquare, e.RootMeanSquare, 1e-12);
    EXPECT_NEAR(s.Correlation, e.Correlation, 1e-12);
  }
}

TEST(ScopeStatistics, TextListsTheFiguresUnderTheTitle)
{
  TSampleSeries series;
  for (int i = 0; i < 4; ++i)
    series.Append(i * 20.0, i + 1);
  // The values are 1 to 4 at X = 0, 20, 40, 60. The text is the title, a blank line and then the
  // figures, fifteen lines in all.
  const QStringList lines = StatisticsText("Supply", ComputeStatistics(series)).split('\n');
  ASSERT_EQ(lines.size(), 15);
  EXPECT_EQ(lines[0], "Supply");
  EXPECT_EQ(lines[1], "");
  EXPECT_EQ(lines[2], "Number of values: 4");
  EXPECT_TRUE(lines[9].startsWith("Median:")) << lines[9].toStdString();
  // The median 2.5 is printed with two decimals and the current locale's separator, so either form
  // passes.
  EXPECT_TRUE(lines[9].endsWith("2.50") || lines[9].endsWith("2,50")) << lines[9].toStdString();
  EXPECT_TRUE(lines[14].startsWith("Correlation:"));
}

} // namespace
