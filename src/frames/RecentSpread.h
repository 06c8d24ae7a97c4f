#pragma once
// The smallest and largest of the values seen in the last moment (a second
// by default): how much a live signal still moves. A point taught from a
// signal that is still moving is the commonest calibration mistake.

#include <QtGlobal>

#include <deque>
#include <utility>

class TRecentSpread {
public:
  explicit TRecentSpread(qint64 windowMs = 1000)
    : FWindowMs(windowMs)
  {
  }

  void Clear() { FSamples.clear(); }
  // nowMs: a monotonic time; values older than the window are forgotten.
  void Add(qint64 nowMs, int value)
  {
    FSamples.emplace_back(nowMs, value);
    Forget(nowMs);
  }
  // False while nothing was seen within the window.
  bool Range(qint64 nowMs, int &minValue, int &maxValue)
  {
    Forget(nowMs);
    if (FSamples.empty())
      return false;
    minValue = maxValue = FSamples.front().second;
    for (const auto &sample : FSamples) {
      minValue = qMin(minValue, sample.second);
      maxValue = qMax(maxValue, sample.second);
    }
    return true;
  }

private:
  void Forget(qint64 nowMs)
  {
    while (!FSamples.empty() && nowMs - FSamples.front().first > FWindowMs)
      FSamples.pop_front();
  }

  qint64 FWindowMs;
  std::deque<std::pair<qint64, int>> FSamples;
};
