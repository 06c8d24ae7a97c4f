/*
 * Keeps the project's modules and, within each module, its connection headers, both owned through
 * unique_ptr so that the raw pointers handed out stay valid until Clear. Every module and header
 * shares the catalogue pointer and change marker given to TModules. AddModuleFromDevice builds a
 * module from a catalogue device by walking its terminal blocks and pins. HeadersOfBlock and
 * BlockNames group the headers by terminal block.
 */
#include "project/Module.h"
#include "catalogue/ConfigDevice.h"
#include "project/ChangeMarker.h"

TModule::TModule(const TConfiguration *catalogue, IChangeMarker *marker)
  : FCatalogue(catalogue)
  , FMarker(marker)
{
}

TModule::~TModule() = default;

TConnectionHeader *TModule::Items(qsizetype index) const
{
  // Out of range gives null rather than an exception.
  if (index < 0 || index >= Count())
    return nullptr;
  return FHeaders[std::size_t(index)].get();
}

TConnectionHeader *TModule::AddHeader()
{
  // A bare header, which LoadHeader later points at its pin.
  FHeaders.push_back(std::make_unique<TConnectionHeader>(FCatalogue, ctUndefined, -1, FMarker));
  if (FMarker)
    FMarker->MarkChanged();
  return FHeaders.back().get();
}

TConnectionHeader *TModule::AddHeaderForPin(const TPinInfo &pin)
{
  // The header reports its own arrival (its default flag is set).
  FHeaders.push_back(std::make_unique<TConnectionHeader>(pin, FMarker));
  return FHeaders.back().get();
}

QList<TConnectionHeader *> TModule::HeadersOfBlock(const QString &block, bool onlyChanged) const
{
  QList<TConnectionHeader *> result;
  for (const auto &header : FHeaders) {
    // With onlyChanged, headers still at their default are left out; without it, every header on
    // the block counts.
    if (header->PinInfo().TerminalBlock() == block && !(onlyChanged && header->IsDefault()))
      result.append(header.get());
  }
  return result;
}

QStringList TModule::BlockNames(bool onlyChanged) const
{
  QStringList result;
  for (const auto &header : FHeaders) {
    if (onlyChanged && header->IsDefault())
      continue;
    const QString block = header->PinInfo().TerminalBlock();
    // Linear search keeps the first-seen order, so the cost grows with the square of the block
    // count.
    if (!result.contains(block))
      result.append(block);
  }
  return result;
}

TModules::TModules(const TConfiguration *catalogue, IChangeMarker *marker)
  : FCatalogue(catalogue)
  , FMarker(marker)
{
}

TModules::~TModules() = default;

TModule *TModules::Items(qsizetype index) const
{
  if (index < 0 || index >= Count())
    return nullptr;
  return FModules[std::size_t(index)].get();
}

TModule *TModules::AddModule()
{
  FModules.push_back(std::make_unique<TModule>(FCatalogue, FMarker));
  if (FMarker)
    FMarker->MarkChanged();
  return FModules.back().get();
}

qsizetype TModules::IndexOfModule(const QString &name) const
{
  for (std::size_t i = 0; i < FModules.size(); ++i) {
    if (FModules[i]->Name() == name)
      return qsizetype(i);
  }
  return -1;
}

TModule *TModules::AddModuleFromDevice(const TConfigDevice *device)
{
  // A device whose module already exists gets no second module, so a device name appears at most
  // once through this path.
  if (!device || IndexOfModule(device->Name()) >= 0)
    return nullptr;
  TModule *module = AddModule();
  module->SetName(device->Name());
  for (qsizetype b = 0; b < device->Count(); ++b) {
    const TConfigTerminalBlock *block = device->Items(b);
    for (qsizetype p = 0; p < block->Count(); ++p)
      module->AddHeaderForPin(*block->Items(p));
  }
  return module;
}

// Does not mark the project changed.
void TModules::Clear()
{
  FModules.clear();
}
