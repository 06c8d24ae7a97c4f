#pragma once
// Where a PLC variable lies in the controller's memory, as the scope and the
// watches read it.

#include <QList>

class TPceVar;

// The controller's memory: segments of 64 KB, named by a byte and addressed
// by a 16-bit offset. A line of the variable list whose variable lies outside
// it is refused when read, as a line with too few fields is (empty name, all
// numbers 0).
constexpr int PceVarMaxSegment = 0xFF;
constexpr int PceVarMaxOffset = 0xFFFF;

// The offsets the variable is read from, one per watch slot it takes: its
// offset, and for types 4 and 10 the second half (2 or 1 bytes further).
QList<int> PceVarSlotOffsets(const TPceVar &var);
