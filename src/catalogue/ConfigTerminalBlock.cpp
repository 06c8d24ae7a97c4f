/*
 * Owns a block's pins and keeps four fields on each pin equal to the block's. Each setter writes
 * the block's value, then the same value onto every pin, and AddPin stamps a new pin with all
 * four. CopyFrom relies on that order: it clears first so the setters touch no pins, then lets
 * AddPin stamp the copied pins.
 */
#include "catalogue/ConfigTerminalBlock.h"

#include <utility>

// The block starts with no name, an undefined position and direction, and no pins.
TConfigTerminalBlock::TConfigTerminalBlock(const QString &deviceName)
  : FDeviceName(deviceName)
{
}

TConfigTerminalBlock::~TConfigTerminalBlock() = default;

void TConfigTerminalBlock::SetDeviceName(const QString &value)
{
  FDeviceName = value;
  for (const auto &pin : FPins)
    pin->SetDevice(value);
}

void TConfigTerminalBlock::SetName(const QString &value)
{
  FName = value;
  for (const auto &pin : FPins)
    pin->SetTerminalBlock(value);
}

void TConfigTerminalBlock::SetPosition(TTerminalBlockPos value)
{
  FPosition = value;
  for (const auto &pin : FPins)
    pin->SetPosition(value);
}

void TConfigTerminalBlock::SetDirection(TTerminalBlockDirection value)
{
  FDirection = value;
  for (const auto &pin : FPins)
    pin->SetDirection(value);
}

TPinInfo *TConfigTerminalBlock::Items(qsizetype index) const
{
  return index >= 0 && index < Count() ? FPins[std::size_t(index)].get() : nullptr;
}

qsizetype TConfigTerminalBlock::IndexOf(const TPinInfo *pin) const
{
  for (qsizetype i = 0; i < Count(); ++i) {
    if (FPins[std::size_t(i)].get() == pin)
      return i;
  }
  return -1;
}

TPinInfo *TConfigTerminalBlock::AddPin()
{
  auto pin = std::make_unique<TPinInfo>();
  // The four block values are set before the pin joins the list.
  pin->SetDevice(FDeviceName);
  pin->SetTerminalBlock(FName);
  pin->SetPosition(FPosition);
  pin->SetDirection(FDirection);
  FPins.push_back(std::move(pin));
  return FPins.back().get();
}

bool TConfigTerminalBlock::Delete(qsizetype index)
{
  if (index < 0 || index >= Count())
    return false;
  FPins.erase(FPins.begin() + index);
  return true;
}

void TConfigTerminalBlock::Clear()
{
  FPins.clear();
}

void TConfigTerminalBlock::CopyFrom(const TConfigTerminalBlock &source)
{
  if (&source == this)
    return;
  Clear();
  SetName(source.FName);
  SetPosition(source.FPosition);
  SetDirection(source.FDirection);
  // Each copy keeps this block's device name, which AddPin gives it, not the source's. The other
  // fields are copied one by one, so a field added to TPinInfo is not copied until it is listed
  // here.
  for (const auto &from : source.FPins) {
    TPinInfo *pin = AddPin();
    pin->SetPin(from->Pin());
    pin->SetConnectionType(from->ConnectionType());
    pin->SetChannel(from->Channel());
    pin->SetPLCAddress(from->PLCAddress());
    pin->SetConnectionData(from->ConnectionData());
    pin->SetConnectionDataParam(from->ConnectionDataParam());
    pin->SetNameId(from->NameId());
    pin->SetNameParam(from->NameParam());
    pin->SetNoteId(from->NoteId());
    pin->SetNoteParam(from->NoteParam());
  }
}

void TConfigTerminalBlock::MovePin(const TPinInfo *pin, TMoveDirection direction)
{
  const qsizetype from = IndexOf(pin);
  if (from < 0)
    return;
  // Example: the last pin of a block of 3 pins is at index 2; moving it Down gives 3, which is out
  // of range, so nothing moves.
  const qsizetype to = direction == TMoveDirection::Up ? from - 1 : from + 1;
  if (to < 0 || to >= Count())
    return;
  // Swapping the owning pointers keeps every pin's address, which projects refer to.
  std::swap(FPins[std::size_t(from)], FPins[std::size_t(to)]);
}

TPinInfo *TConfigTerminalBlock::FindPin(int number) const
{
  // With duplicate numbers, the earlier pin in block order wins.
  for (const auto &pin : FPins) {
    if (pin->Pin() == number)
      return pin.get();
  }
  return nullptr;
}
