#pragma once
// How long to wait for the controller's answer to a request that may be sent
// again. A fixed wait long enough for the slowest controller makes every lost
// answer on a noisy line cost seconds; this one follows the round trips the
// line has shown lately and never undercuts the request's own wire time.

#include <array>

class TAnswerWait {
public:
  static constexpr int History = 20;

  // `ceilingMs`: the longest wait, the one a last attempt always gets;
  // `marginMs`: what is added to twice the wire time.
  TAnswerWait(int ceilingMs, int marginMs) : FCeiling(ceilingMs), FMargin(marginMs) {}

  void Record(int roundTripMs);
  // A new line rate or another line: the old round trips say nothing.
  void Clear();
  // max(3 x the slowest of the last round trips, 2 x wire time + margin),
  // at most the ceiling.
  int For(int wireMs) const;
  int Ceiling() const { return FCeiling; }

private:
  int FCeiling;
  int FMargin;
  std::array<int, History> FTrips{};
  int FCount = 0;
  int FNext = 0;
};
