/*
 * Holds the open project. It owns its modules, scope lines, watches, change journal and snapshots,
 * and it acts as the parameter set's header source and change recorder while it lives. MarkChanged
 * records who changed the project and when, then clears the saved flag. Reset and the file
 * functions set the saved flag again through MarkSaved, and SavedChanged reports each setting. The
 * clock, user name and prompts come from TProjectSetup, so each one can be replaced.
 */
#include "project/Project.h"
#include "platform/UserName.h"
#include "catalogue/Configuration.h"
#include "model/Parameters.h"
#include "platform/UserPrompts.h"

#include <QCoreApplication>
#include <QLocale>

namespace {

QString Translate(const char *text)
{
  return QCoreApplication::translate("ProjectData", text);
}

} // namespace

TProject::TProject(const TProjectSetup &setup)
  : FSetup(setup)
  , FZEMO(std::make_unique<TZEMOInfo>())
  , FModules(std::make_unique<TModules>(setup.Catalogue, this))
  , FScopeLines(std::make_unique<TScopeLines>(this))
  , FWatches(std::make_unique<TWatchIdxs>(this))
  , FJournal(std::make_unique<TChangeJournal>())
{
  // An injected clock also stamps the journal entries, so tests see one time source.
  if (FSetup.Now)
    FJournal->SetClock(FSetup.Now);
  if (FSetup.Parameters) {
    // While the project lives, the parameter set finds its headers, scope lines and change
    // recorder here; the destructor undoes this.
    FSetup.Parameters->SetConnectionHeaders(this);
    FSetup.Parameters->SetScopeLines(FScopeLines.get());
    FSetup.Parameters->SetChangeRecorder(FJournal.get());
  }
  // The journal is kept in the project file: a change recorded is a change
  // of the project.
  connect(FJournal.get(), &TChangeJournal::EntryAdded, this, [this] { MarkChanged(); });
  // Reset comes last, so the new project starts saved, with no changer, and the parameter set
  // holds its defaults.
  Reset();
}

TProject::~TProject()
{
  if (FSetup.Parameters) {
    FSetup.Parameters->SetConnectionHeaders(nullptr);
    FSetup.Parameters->SetScopeLines(nullptr);
    // The recorder is cleared only when it is still this journal, so a recorder set in the
    // meantime by someone else is kept.
    if (FSetup.Parameters->ChangeRecorder() == FJournal.get())
      FSetup.Parameters->SetChangeRecorder(nullptr);
  }
}

void TProject::SetCatalogue(const TConfiguration *catalogue)
{
  FSetup.Catalogue = catalogue;
  FModules->SetCatalogue(catalogue);
}

QString TProject::UserName() const
{
  return FSetup.UserName ? FSetup.UserName() : UserDisplayName();
}

QDateTime TProject::Now() const
{
  return FSetup.Now ? FSetup.Now() : QDateTime::currentDateTime();
}

void TProject::Warn(const QString &text) const
{
  if (FSetup.Prompts)
    FSetup.Prompts->Warning(text);
}

QString TProject::Created() const
{
  // Example: a short locale date-time, a blank, then the creator's name.
  return QLocale().toString(FCreatedOn, QLocale::ShortFormat) + QLatin1Char(' ') + FCreator;
}

QString TProject::Changed() const
{
  // An empty changer means nothing has changed since the reset or load.
  if (FChanger.isEmpty())
    return Translate("no changes");
  return QLocale().toString(FChangedOn, QLocale::ShortFormat) + QLatin1Char(' ') + FChanger;
}

void TProject::SetSaved(bool saved)
{
  FSaved = saved;
  // Emitted even when the flag had that value already.
  emit SavedChanged(saved);
}

void TProject::MarkChanged()
{
  FChanger = UserName();
  FChangedOn = Now();
  SetSaved(false);
}

void TProject::MarkSaved()
{
  SetSaved(true);
}

void TProject::Reset()
{
  FZEMO->Clear();
  // Creator and creation time are new even though name and description stay.
  FCreator = UserName();
  FCreatedOn = Now();
  FScopeLines->SetCount(0);
  FWatches->SetCount(0);
  FModules->Clear();
  FJournal->Clear();
  FSnapshots.Clear();
  if (FSetup.Parameters)
    FSetup.Parameters->LoadDefaults();
  FFilename.clear();
  FPceVarsFileName.clear();
  FPcdFileName.clear();
  FIsReadOnly = false;
  // Last: the steps above report changes of their own.
  FChanger.clear();
  FChangedOn = QDateTime();
  MarkSaved();
}

void TProject::SetZEMO(const TZEMOInfo &info)
{
  // The reset comes first, so earlier modules and information never mix with the new controller's.
  Reset();
  const TConfiguration *catalogue = FSetup.Catalogue;
  // A controller of unknown model has no catalogue device to look for.
  if (info.GetPartCode(0) > 0) {
    const QString series = info.Series();
    // Without a catalogue the device is none and the warning follows.
    TConfigDevice *device = catalogue ? catalogue->FindDevice(series) : nullptr;
    if (device)
      FModules->AddModuleFromDevice(device);
    else
      Warn(Translate("Configuration of '") + series + Translate("' not found!\r\nProject can't be created properly!"));
  }
  // Slots 1 to 3 are the extension boards; a part code of 0 or less means an empty slot.
  for (int slot = 1; slot <= 3; ++slot) {
    if (info.GetPartCode(slot) <= 0)
      continue;
    const QString name = info.GetPartName(slot);
    TConfigDevice *device = catalogue ? catalogue->FindDevice(name) : nullptr;
    if (device)
      FModules->AddModuleFromDevice(device);
    else
      Warn(Translate("Configuration of of Extension '") + name
           + Translate("' not found!\r\nProject can't be created properly!"));
  }
  // Taken over after the reset, which would otherwise clear it.
  FZEMO->Assign(info);
}

TConnectionHeader *TProject::FindConnectionHeader(TConnectionType type, int channel)
{
  // The frequency inputs share their terminals with digital inputs; the
  // PLC address tells which digital input a frequency pin also is.
  QString digitalAddress;
  // Example: channel 10 gives "%IB1.2" (10 / 8 = 1, 10 % 8 = 2); a negative channel searches for
  // exact matches only.
  if (type == ctDigitalInput && channel >= 0)
    digitalAddress = QStringLiteral("%IB%1.%2").arg(channel / 8).arg(channel % 8);
  for (qsizetype m = 0; m < FModules->Count(); ++m) {
    const TModule *module = FModules->Items(m);
    for (qsizetype h = 0; h < module->Count(); ++h) {
      TConnectionHeader *header = module->Items(h);
      const TPinInfo &pin = header->PinInfo();
      // Both tests run for each header in turn, so the first header that fits either way wins.
      if (pin.ConnectionType() == type && pin.Channel() == channel)
        return header;
      if (!digitalAddress.isEmpty() && pin.ConnectionType() == ctFrequencyInput
          && pin.PLCAddress() == digitalAddress)
        return header;
    }
  }
  return nullptr;
}

TConnectionHeader *TProject::FindConnectionHeaderAt(const QString &place)
{
  // An empty place never matches, even against a header whose place is empty.
  if (place.isEmpty())
    return nullptr;
  for (qsizetype m = 0; m < FModules->Count(); ++m) {
    const TModule *module = FModules->Items(m);
    for (qsizetype h = 0; h < module->Count(); ++h)
      if (module->Items(h)->PinPlace() == place)
        return module->Items(h);
  }
  return nullptr;
}

void TProject::RefreshPins()
{
  // Without a catalogue the pins stay as they are.
  if (!FSetup.Catalogue)
    return;
  for (qsizetype m = 0; m < FModules->Count(); ++m) {
    const TModule *module = FModules->Items(m);
    for (qsizetype h = 0; h < module->Count(); ++h) {
      TConnectionHeader *header = module->Items(h);
      // Only headers whose pin came from the catalogue are refreshed; pins that the file placed
      // itself stay.
      if (header->PinFromCatalogue())
        header->RefreshPin(*FSetup.Catalogue);
    }
  }
}
