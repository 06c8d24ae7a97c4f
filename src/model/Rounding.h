#pragma once
// Integer division rounded to the nearest integer, halves to the even
// neighbour, without going through floating point.

inline int DivRoundHalfEven(long long numerator, long long denominator)
{
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  long long q = numerator / denominator;
  long long r = numerator % denominator;
  if (r < 0) { // floor division
    --q;
    r += denominator;
  }
  if (2 * r > denominator || (2 * r == denominator && (q & 1) != 0))
    ++q;
  return int(q);
}
