/*
 * Keeps the project's scope lines (and, in the same form, its watch list) as a fixed set of line
 * objects that share one change marker. Each setter goes through Store, which reports to the
 * marker only when a value really changes. The list makes all Capacity lines at construction and
 * never frees or replaces them, so pointers from Items stay valid. Count says how many of them,
 * from the front, are in use: AppendLine fills the next free line before raising Count, and
 * RemoveLine moves the removed object behind the used ones before lowering it.
 */
#include "project/ScopeLines.h"
#include "project/ChangeMarker.h"

#include <algorithm>

// Writing and reporting only on a real difference keeps a repeated set of the same value from
// marking the project changed; a line made without a marker reports nothing.
template <class T> void TScopeLine::Store(T &field, T value)
{
  if (field == value)
    return;
  field = value;
  if (FMarker)
    FMarker->MarkChanged();
}

void TScopeLine::SetParamType(TParamTypes value) { Store(FParamType, value); }
void TScopeLine::SetChannel(int value) { Store(FChannel, value); }
void TScopeLine::SetColor(int value) { Store(FColor, value); }
void TScopeLine::SetActive(bool value) { Store(FActive, value); }
void TScopeLine::SetXAxis(bool value) { Store(FXAxis, value); }

// FMarker is not copied, so the line keeps reporting to its own marker, and each field that
// differs is reported once.
void TScopeLine::Assign(const TScopeLine &source)
{
  SetParamType(source.FParamType);
  SetChannel(source.FChannel);
  SetColor(source.FColor);
  SetActive(source.FActive);
  SetXAxis(source.FXAxis);
}

// A default-made line has no marker, so only this line's marker hears of the reset: ptUnknown,
// channel -1, NoColor, inactive, not the x axis.
void TScopeLine::ResetToInitial()
{
  const TScopeLine initial;
  Assign(initial);
}

TScopeLines::TScopeLines(IChangeMarker *marker)
  : FMarker(marker)
{
  // FLines is not resized after this; only the order of its pointers changes, so the line objects
  // themselves never move.
  FLines.reserve(Capacity);
  for (int i = 0; i < Capacity; ++i)
    FLines.push_back(std::make_unique<TScopeLine>(marker));
}

TScopeLines::~TScopeLines() = default;

void TScopeLines::SetCount(int value)
{
  // SetCount(-3) becomes 0, and a value above Capacity becomes Capacity.
  value = std::clamp(value, 0, Capacity);
  if (value == FCount)
    return;
  FCount = value;
  if (FMarker)
    FMarker->MarkChanged();
}

// The bound is Capacity, not Count, so lines that are not in use can still be reached and filled.
TScopeLine *TScopeLines::Items(int index) const
{
  if (index < 0 || index >= Capacity)
    return nullptr;
  return FLines[std::size_t(index)].get();
}

// An index out of range gives the same kind and channel (-1) as a freshly made line.
TParamTypes TScopeLines::LineKind(int index) const
{
  const TScopeLine *line = Items(index);
  return line ? line->ParamType() : ptUnknown;
}

int TScopeLines::LineChannel(int index) const
{
  const TScopeLine *line = Items(index);
  return line ? line->Channel() : -1;
}

// A full list ignores the call. The reused line keeps the colour and x-axis flag from its last
// use.
void TScopeLines::AppendLine(TParamTypes kind, int channel)
{
  if (FCount >= Capacity)
    return;
  TScopeLine *line = Items(FCount);
  line->SetParamType(kind);
  line->SetChannel(channel);
  line->SetActive(true);
  SetCount(FCount + 1);
}

void TScopeLines::RemoveLine(int index)
{
  // Only lines in use can be removed; other indexes are ignored.
  if (index < 0 || index >= FCount)
    return;
  // The removed line object goes behind the lines in use, so the others
  // keep their objects (and whatever points at them) and their order.
  std::rotate(FLines.begin() + index, FLines.begin() + index + 1, FLines.begin() + FCount);
  // With Count 4 and lines A B C D, removing index 1 gives A C D B and Count 3; B keeps its
  // settings beyond Count.
  SetCount(FCount - 1);
}
