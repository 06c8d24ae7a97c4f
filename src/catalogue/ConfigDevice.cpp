/*
 * Keeps a device's name, internal name, series and owned terminal blocks, and keeps the blocks'
 * copies of the device name in step. SetName passes the name to every block, which passes it on to
 * its pins, and AddTerminalBlock hands the current name to each new block.
 */
#include "catalogue/ConfigDevice.h"

#include <QCoreApplication>
#include <utility>

TConfigDevice::~TConfigDevice() = default;

void TConfigDevice::SetName(const QString &value)
{
  FName = value;
  for (const auto &block : FBlocks)
    block->SetDeviceName(value);
}

TConfigTerminalBlock *TConfigDevice::Items(qsizetype index) const
{
  return index >= 0 && index < Count() ? FBlocks[std::size_t(index)].get() : nullptr;
}

qsizetype TConfigDevice::IndexOf(const TConfigTerminalBlock *block) const
{
  for (qsizetype i = 0; i < Count(); ++i) {
    if (FBlocks[std::size_t(i)].get() == block)
      return i;
  }
  return -1;
}

TConfigTerminalBlock *TConfigDevice::AddTerminalBlock()
{
  // A new block takes the name now; later renames reach it through SetName.
  FBlocks.push_back(std::make_unique<TConfigTerminalBlock>(FName));
  return FBlocks.back().get();
}

bool TConfigDevice::Delete(qsizetype index)
{
  if (index < 0 || index >= Count())
    return false;
  // Destroying the unique_ptr frees the block and its pins, so pointers held to them are no longer
  // valid.
  FBlocks.erase(FBlocks.begin() + index);
  return true;
}

void TConfigDevice::Clear()
{
  FBlocks.clear();
}

TConfigTerminalBlock *TConfigDevice::FindTerminalBlock(const QString &name) const
{
  for (const auto &block : FBlocks) {
    if (block->Name() == name)
      return block.get();
  }
  return nullptr;
}

void TConfigDevice::CopyFrom(const TConfigDevice &source)
{
  if (&source == this)
    return;
  Clear();
  // Named first, so the copied blocks and pins carry the new name.
  SetName(QCoreApplication::translate("TConfigDevice", "Copy of ") + source.FName);
  FInternalName = source.FInternalName;
  FSeries = source.FSeries;
  for (const auto &block : source.FBlocks)
    AddTerminalBlock()->CopyFrom(*block);
}

void TConfigDevice::MoveBlock(const TConfigTerminalBlock *block, TMoveDirection direction)
{
  const qsizetype from = IndexOf(block);
  if (from < 0)
    return;
  const qsizetype to = direction == TMoveDirection::Up ? from - 1 : from + 1;
  if (to < 0 || to >= Count())
    return;
  // Swapping the owning pointers changes the places but not the blocks, so their addresses stay
  // valid.
  std::swap(FBlocks[std::size_t(from)], FBlocks[std::size_t(to)]);
}
