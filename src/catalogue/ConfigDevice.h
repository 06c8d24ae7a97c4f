#pragma once
// A controller model or extension board of the catalogue with its terminal
// blocks in order. The device name is the one projects look the device up
// by; a "/" of a model name is held as "_" ("ZEMO4/4" is "ZEMO4_4").

#include "catalogue/ConfigTerminalBlock.h"

class TConfigDevice {
public:
  TConfigDevice() = default;
  TConfigDevice(const TConfigDevice &) = delete;
  TConfigDevice &operator=(const TConfigDevice &) = delete;
  ~TConfigDevice();

  QString Name() const { return FName; }
  // Renames the blocks' and pins' copies of the name as well.
  void SetName(const QString &value);
  QString InternalName() const { return FInternalName; }
  void SetInternalName(const QString &value) { FInternalName = value; }
  // The model text this device belongs to; empty: every model.
  QString Series() const { return FSeries; }
  void SetSeries(const QString &value) { FSeries = value; }

  qsizetype Count() const { return qsizetype(FBlocks.size()); }
  // None for an index out of range.
  TConfigTerminalBlock *Items(qsizetype index) const;
  qsizetype IndexOf(const TConfigTerminalBlock *block) const;

  // Appends a new, empty block that carries the device's name.
  TConfigTerminalBlock *AddTerminalBlock();
  // Removes and frees the block with its pins; false for an index out of range.
  bool Delete(qsizetype index);
  void Clear();
  // The first block with exactly that name, or none.
  TConfigTerminalBlock *FindTerminalBlock(const QString &name) const;

  // Clears this device and copies the other one's blocks and pins; the name
  // becomes the translated "Copy of " and the other's name, internal name
  // and series are taken over. Copying a device onto itself changes nothing.
  void CopyFrom(const TConfigDevice &source);
  // Moves the block one place towards the start (Up) or the end (Down); a
  // block already at that end, or not of this device, stays where it is.
  void MoveBlock(const TConfigTerminalBlock *block, TMoveDirection direction);

private:
  QString FName;
  QString FInternalName;
  QString FSeries;
  std::vector<std::unique_ptr<TConfigTerminalBlock>> FBlocks;
};
