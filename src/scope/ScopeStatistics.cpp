/*
 * Computes a series' figures with NaN Y values skipped throughout. A first pass collects Y, a
 * second sums the matching X, and a third sums deviations about both means. A sort of Y then gives
 * the minimum, maximum, median and mode. The series overload copies the points out and reuses the
 * vector version, and StatisticsText prints each figure with two decimals in the current locale.
 */
#include "ScopeStatistics.h"

#include <QCoreApplication>
#include <QLocale>

#include <algorithm>
#include <cmath>

TSeriesStatistics ComputeStatistics(const std::vector<TPlotPoint> &points)
{
  TSeriesStatistics s;
  std::vector<double> ys;
  ys.reserve(points.size());
  double sumX = 0, sumY = 0;
  for (const TPlotPoint &p : points)
    if (!std::isnan(p.Y)) {
      ys.push_back(p.Y);
      sumY += p.Y;
    }
  const qsizetype n = qsizetype(ys.size());
  s.Count = n;
  if (n == 0)
    return s;
  // Only points with a Y add their X, so both means divide by the same n.
  for (const TPlotPoint &p : points)
    if (!std::isnan(p.Y))
      sumX += p.X;
  const double meanX = sumX / double(n);
  s.Average = sumY / double(n);

  // Second pass about the means: steadier than sums of squares for values
  // far from zero.
  double sxx = 0, syy = 0, sxy = 0, squares = 0;
  for (const TPlotPoint &p : points) {
    if (std::isnan(p.Y))
      continue;
    const double dx = p.X - meanX, dy = p.Y - s.Average;
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
    squares += p.Y * p.Y;
  }
  // A single value gives variance 0 instead of dividing by zero.
  s.Variance = n > 1 ? syy / double(n - 1) : 0;
  s.StdDeviation = std::sqrt(s.Variance);
  s.RootMeanSquare = std::sqrt(squares / double(n));
  // A constant X or Y would divide by zero, so the correlation is then 0.
  s.Correlation = sxx > 0 && syy > 0 ? sxy / std::sqrt(sxx * syy) : 0;

  std::sort(ys.begin(), ys.end());
  s.Minimum = ys.front();
  s.Maximum = ys.back();
  s.Range = s.Maximum - s.Minimum;
  // Example: sorted 1, 3, 4, 8 gives (3 + 4) / 2 = 3.5; sorted 1, 3, 4 gives 3.
  s.Median = n % 2 ? ys[size_t(n / 2)] : (ys[size_t(n / 2 - 1)] + ys[size_t(n / 2)]) / 2;
  qsizetype best = 0;
  // Walks runs of equal sorted values; only a strictly longer run replaces Mode, so 2, 2, 5, 5, 7
  // gives 2.
  for (size_t i = 0; i < ys.size();) {
    size_t j = i;
    while (j < ys.size() && ys[j] == ys[i])
      ++j;
    if (qsizetype(j - i) > best) {
      best = qsizetype(j - i);
      s.Mode = ys[i];
    }
    i = j;
  }
  return s;
}

TSeriesStatistics ComputeStatistics(const TSampleSeries &series)
{
  std::vector<TPlotPoint> points;
  series.CopyAll(points);
  return ComputeStatistics(points);
}

QString StatisticsText(const QString &title, const TSeriesStatistics &s)
{
  const auto tr = [](const char *text) { return QCoreApplication::translate("TScopeStatistics", text); };
  const QLocale locale;
  const auto num = [&](double v) { return locale.toString(v, 'f', 2); };
  QStringList lines{title, QString()};
  lines << tr("Number of values: ") + locale.toString(s.Count);
  lines << tr("Maximum value: ") + num(s.Maximum);
  lines << tr("Minimum value: ") + num(s.Minimum);
  lines << QString();
  lines << tr("Range: ") + num(s.Range);
  lines << QString();
  lines << tr("Average: ") + num(s.Average);
  lines << tr("Median:") + QLatin1Char(' ') + num(s.Median);
  lines << tr("Mode:") + QLatin1Char(' ') + num(s.Mode);
  lines << tr("Std. Deviation:") + QLatin1Char(' ') + num(s.StdDeviation);
  lines << tr("Variance:") + QLatin1Char(' ') + num(s.Variance);
  lines << tr("Root Mean Square:") + QLatin1Char(' ') + num(s.RootMeanSquare);
  lines << tr("Correlation:") + QLatin1Char(' ') + num(s.Correlation);
  return lines.join(QLatin1Char('\n'));
}
