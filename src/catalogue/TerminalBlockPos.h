#pragma once
// Where a terminal block sits on the housing drawing and in which direction
// its pin numbers run. Both are stored in the catalogue file by ordinal, so
// the order of the values is fixed.

#include <cstdint>

enum TTerminalBlockPos : std::uint8_t {
  tbUndefined, tbLeftTop, tbLeftCenter, tbLeftBottom, tbRightTop, tbRightCenter,
  tbRightBottom, tbTopLeft, tbTopCenter, tbTopRight, tbBottomLeft, tbBottomCenter,
  tbBottomRight
};

constexpr int TerminalBlockPosCount = tbBottomRight + 1;

enum TTerminalBlockDirection : std::uint8_t {
  tdUndefined, tdTopDown, tdBottomUp, tdLeftRight, tdRightLeft
};

constexpr int TerminalBlockDirectionCount = tdRightLeft + 1;
