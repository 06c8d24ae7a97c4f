/*
 * Records round trips in a ring of the last History slots and turns the slowest into a wait:
 * slowest 40 ms, wire 30 ms and margin 100 give max(120, 160) = 160 from For, then the ceiling
 * caps it.
 */
#include "AnswerWait.h"

#include <algorithm>

void TAnswerWait::Record(int roundTripMs)
{
  FTrips[size_t(FNext)] = std::max(0, roundTripMs);
  FNext = (FNext + 1) % History;
  FCount = std::min(FCount + 1, History);
}

void TAnswerWait::Clear()
{
  FCount = 0;
  FNext = 0;
}

int TAnswerWait::For(int wireMs) const
{
  int slowest = 0;
  for (int i = 0; i < FCount; ++i)
    slowest = std::max(slowest, FTrips[size_t(i)]);
  return std::min(FCeiling, std::max(3 * slowest, 2 * wireMs + FMargin));
}
