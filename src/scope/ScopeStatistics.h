#pragma once
// The figures the oscilloscope's statistics box shows for one series. Gaps
// (NaN values) are left out; every figure is 0 for a series without values.
//
// Average, median (mean of the middle two for an even count), mode (the
// most frequent value, the smallest of equally frequent ones), standard
// deviation and variance of the sample (divided by n - 1), root mean square
// of the values, and Pearson's correlation of the values with their x.

#include "SampleStore.h"

#include <QString>
#include <vector>

struct TSeriesStatistics {
  qsizetype Count = 0;
  double Maximum = 0;
  double Minimum = 0;
  double Range = 0;
  double Average = 0;
  double Median = 0;
  double Mode = 0;
  double StdDeviation = 0;
  double Variance = 0;
  double RootMeanSquare = 0;
  double Correlation = 0;
};

TSeriesStatistics ComputeStatistics(const std::vector<TPlotPoint> &points);
TSeriesStatistics ComputeStatistics(const TSampleSeries &series);

// The box's text: the title, an empty line, then one figure a line.
QString StatisticsText(const QString &title, const TSeriesStatistics &s);
