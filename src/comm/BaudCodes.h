#pragma once
// The controller's codes for its line rates (written to the baud-rate address).

#include <array>
#include <utility>

constexpr std::array<std::pair<int, int>, 8> BaudCodeTable{{
  {19200, 0}, {9600, 1}, {38400, 2}, {57600, 3}, {56000, 4}, {115200, 5}, {128000, 6}, {256000, 7},
}};

// Unlisted rates are sent as 19200's code, as the controller falls back to it.
constexpr int BaudToCode(int rate)
{
  for (const auto &[r, code] : BaudCodeTable)
    if (r == rate)
      return code;
  return 0;
}

constexpr int CodeToBaud(int code)
{
  for (const auto &[r, c] : BaudCodeTable)
    if (c == code)
      return r;
  return 19200;
}
