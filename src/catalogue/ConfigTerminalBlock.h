#pragma once
// A terminal block of a catalogue device: its name ("X1"), where it sits on
// the housing and in which direction its pins are numbered, and its pins in
// order. The block owns its pins; their addresses stay valid while they are
// in the block, because projects refer to catalogue pins by address.
//
// Every pin of a block carries the block's device name, name, position and
// direction; changing one of them on the block changes it on its pins, so
// the pins always say what a save and reload of the catalogue would give.

#include "catalogue/PinInfo.h"

#include <memory>
#include <vector>

enum class TMoveDirection { Up, Down };

class TConfigTerminalBlock {
public:
  explicit TConfigTerminalBlock(const QString &deviceName);
  TConfigTerminalBlock(const TConfigTerminalBlock &) = delete;
  TConfigTerminalBlock &operator=(const TConfigTerminalBlock &) = delete;
  ~TConfigTerminalBlock();

  QString DeviceName() const { return FDeviceName; }
  void SetDeviceName(const QString &value);
  QString Name() const { return FName; }
  void SetName(const QString &value);
  TTerminalBlockPos Position() const { return FPosition; }
  void SetPosition(TTerminalBlockPos value);
  TTerminalBlockDirection Direction() const { return FDirection; }
  void SetDirection(TTerminalBlockDirection value);

  qsizetype Count() const { return qsizetype(FPins.size()); }
  // None for an index out of range.
  TPinInfo *Items(qsizetype index) const;
  qsizetype IndexOf(const TPinInfo *pin) const;

  // Appends a new pin (no type, no channel) that carries the block's names,
  // position and direction.
  TPinInfo *AddPin();
  // Removes and frees the pin at that place; false for an index out of range.
  bool Delete(qsizetype index);
  void Clear();

  // Clears this block, then takes the other one's name, position and
  // direction and appends a copy of each of its pins (number, type, channel,
  // PLC address, text indexes and parameters). Copying a block onto itself
  // leaves it as it is.
  void CopyFrom(const TConfigTerminalBlock &source);
  // Moves the pin one place towards the start (Up) or the end (Down); a pin
  // already at that end, or not in this block, stays where it is.
  void MovePin(const TPinInfo *pin, TMoveDirection direction);

  // The first pin with that number, or none.
  TPinInfo *FindPin(int number) const;

private:
  QString FDeviceName;
  QString FName;
  TTerminalBlockPos FPosition = tbUndefined;
  TTerminalBlockDirection FDirection = tdUndefined;
  std::vector<std::unique_ptr<TPinInfo>> FPins;
};
