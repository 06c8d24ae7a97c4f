// The project file: a tag stream whose root holds one "Project" tag.
#include "catalogue/Configuration.h"
#include "model/Parameters.h"
#include "platform/AppParams.h"
#include "platform/UserPrompts.h"
#include "project/Project.h"
#include "tagstream/BelBinaryError.h"
#include "tagstream/BelBinaryStreamData.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Uses the same "ProjectData" context as Project.cpp, so both share their translations.
QString Translate(const char *text)
{
  return QCoreApplication::translate("ProjectData", text);
}

// A text attribute through its text form; the default when it is missing.
QString TextOf(const TBelBinaryTag &tag, const QString &name, const QString &defaultValue = QString())
{
  const TBelBinaryAttribute *attribute = tag.FindAttribute(name);
  // The text form is used whatever type the attribute has.
  return attribute ? TBelBinaryTag::GetText(attribute) : defaultValue;
}

// Whole numbers in the file are 64 bits; anything outside 32 bits is damage
// and reads as the default.
int IntOf(const TBelBinaryTag &tag, const QString &name, int defaultValue)
{
  // Example: a stored 3000000000 lies above the int maximum and reads as the default.
  const std::int64_t value = tag.GetInteger(name, defaultValue);
  if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return defaultValue;
  return int(value);
}

std::optional<int> OptionalIntOf(const TBelBinaryTag &tag, const QString &name)
{
  const TBelBinaryAttribute *attribute = tag.FindAttribute(name);
  // A missing or empty attribute means unset, not 0.
  if (!attribute || attribute->IsEmpty())
    return std::nullopt;
  bool ok = false;
  // Read through the text form, so text that does not parse as a number also reads as unset.
  const std::int64_t value = TBelBinaryTag::GetText(attribute).toLongLong(&ok);
  if (!ok || value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
    return std::nullopt;
  return int(value);
}

QString ParamTypeText(TParamTypes kind)
{
  const QString name = ParamTypeName(kind);
  // A kind without a name is written under ptUnknown's name, so the reader maps it back to
  // ptUnknown.
  return name.isEmpty() ? ParamTypeName(ptUnknown) : name;
}

} // namespace

bool TProject::FileIsReadOnly(const QString &fileName)
{
  const QFileInfo info(fileName);
  // A file that does not exist yet is not read-only, so a first save of that name goes ahead.
  if (!info.exists())
    return false;
  // The owner's write permission is this platform's read-only attribute;
  // a file the user may not write counts as read-only as well.
  return !(info.permissions() & QFileDevice::WriteOwner) || !info.isWritable();
}

bool TProject::IsProjectFile(const QString &fileName)
{
  if (!QFileInfo(fileName).isFile())
    return false;
  TBelBinaryStreamData stream;
  try {
    // Any result other than rrRead, as well as a stream error, means the file is no project.
    if (stream.LoadFromFile(fileName) != rrRead)
      return false;
  } catch (const EBelBinaryError &) {
    return false;
  }
  // Searches from index 7 on; the project header text has "Project" at index 13, so it passes,
  // while a header text with "Project" only within its first 7 characters does not.
  return stream.HeaderText().indexOf(QLatin1String("Project"), 7) >= 0;
}

bool TProject::WriteWindowList() const
{
  // Without application settings the window list is always written.
  return FSetup.Settings ? FSetup.Settings->SaveLastWindowSettings() : true;
}

void TProject::WriteLines(const TScopeLines &lines, TBelBinaryTag &tag)
{
  for (int i = 0; i < lines.Count(); ++i) {
    const TScopeLine *line = lines.Items(i);
    TBelBinaryTag *child = tag.AddChild(QStringLiteral("Line"));
    // The kind goes by name, not by number, so the file keeps its meaning if the enum order
    // changes.
    child->AddWideString(QStringLiteral("ParamType"), ParamTypeText(line->ParamType()));
    child->AddInt64(QStringLiteral("Channel"), line->Channel());
    // The colour is stored as text; LoadLines trims it and parses it back.
    child->AddWideString(QStringLiteral("Color"), QString::number(line->Color()));
    child->AddBoolean(QStringLiteral("Active"), line->Active());
    child->AddBoolean(QStringLiteral("X-Axis"), line->XAxis());
  }
}

void TProject::BuildTree(TBelBinaryTag &root) const
{
  TBelBinaryTag *project = root.AddChild(QStringLiteral("Project"));
  project->AddWideString(QStringLiteral("Name"), FName);
  project->AddWideString(QStringLiteral("Description"), FDescription);
  const QString series = FZEMO->Series();
  // Left out when empty; a missing attribute reads back as an empty text, so the value survives
  // the round trip.
  if (!series.isEmpty())
    project->AddWideString(QStringLiteral("ZEMOSeries"), series);
  const QString extensions = FZEMO->Extensions();
  if (!extensions.isEmpty())
    project->AddWideString(QStringLiteral("ZEMOExtensions"), extensions);
  // Each name goes with its date and is left out without it; the loader then keeps the date the
  // project already had.
  if (!FCreator.isEmpty()) {
    project->AddWideString(QStringLiteral("Creator"), FCreator);
    project->AddDateTime(QStringLiteral("CreatedOn"), FCreatedOn);
  }
  if (!FChanger.isEmpty()) {
    project->AddWideString(QStringLiteral("Changer"), FChanger);
    project->AddDateTime(QStringLiteral("ChangedOn"), FChangedOn);
  }
  project->AddWideString(QStringLiteral("PcdFile"), FPcdFileName);
  project->AddWideString(QStringLiteral("PceVarsFile"), FPceVarsFileName);
  project->AddWideString(QStringLiteral("BloadHFile"), FBloadHFileName);
  project->AddWideString(QStringLiteral("BslFile"), FBslFileName);
  // Empty when there is no parameter set.
  project->AddWideString(QStringLiteral("ParameterFile"),
                         FSetup.Parameters ? FSetup.Parameters->ParamFile().AsText() : QString());

  // Both name lists are always added, even empty and even without a parameter set.
  TBelBinaryTag *userNames = project->AddChild(QStringLiteral("UserParameterNames"));
  TBelBinaryTag *vadidaNames = project->AddChild(QStringLiteral("VadidaNames"));
  if (const TParameters *parameters = FSetup.Parameters) {
    for (int no = 0; no < TParameters::UserParameterCount; ++no) {
      const TUserParameter *parameter = parameters->GetUserParameter(no);
      const auto *header = parameter ? dynamic_cast<const TOwnConnectionHeader *>(parameter->ConnectionHeader()) : nullptr;
      // The parameter set's defaults clear the names, which already counts
      // as a change of the header; a name that is still the default one is
      // not worth keeping.
      if (!header || header->IsDefault() || header->Name() == header->DefaultName())
        continue;
      TBelBinaryTag *child = userNames->AddChild(QStringLiteral("UserParam"));
      child->AddInt64(QStringLiteral("No"), no);
      child->AddWideString(QStringLiteral("Name"), header->Name());
    }
    for (int no = 0; no < TParameters::VadidaCount; ++no) {
      const TVadida *vadida = parameters->GetVadida(no);
      if (!vadida)
        continue;
      const QString name = vadida->Name();
      // A vadida name is kept only when it is non-empty and not its header's default name.
      if (name.isEmpty() || name == vadida->ConnectionHeader()->DefaultName())
        continue;
      TBelBinaryTag *child = vadidaNames->AddChild(QStringLiteral("Vadida"));
      child->AddInt64(QStringLiteral("No"), no);
      child->AddWideString(QStringLiteral("Name"), name);
    }
  }

  // One Module tag per module in order, with one Pin tag per header; LoadProjectTag rebuilds them
  // in that order.
  TBelBinaryTag *modules = project->AddChild(QStringLiteral("Modules"));
  for (qsizetype m = 0; m < FModules->Count(); ++m) {
    const TModule *module = FModules->Items(m);
    TBelBinaryTag *moduleTag = modules->AddChild(QStringLiteral("Module"));
    moduleTag->AddWideString(QStringLiteral("Name"), module->Name());
    for (qsizetype h = 0; h < module->Count(); ++h) {
      const TConnectionHeader *header = module->Items(h);
      const TPinInfo &pin = header->PinInfo();
      TBelBinaryTag *pinTag = moduleTag->AddChild(QStringLiteral("Pin"));
      // The device, terminal block and pin number locate the catalogue pin on load; each is
      // written only when set.
      if (!pin.Device().isEmpty())
        pinTag->AddWideString(QStringLiteral("ZEMO"), pin.Device());
      if (!pin.TerminalBlock().isEmpty())
        pinTag->AddWideString(QStringLiteral("Con"), pin.TerminalBlock());
      // Pin numbers of 0 or less are left out; the loader then reads -1 and stores 0, which is
      // again left out on the next save.
      if (pin.Pin() > 0)
        pinTag->AddInt64(QStringLiteral("Pin"), pin.Pin());
      const QString effective = header->Name();
      // The test uses the effective name, but the stored name is written; a name equal to the
      // pin's default is left out, and the loader supplies that default when the attribute is
      // missing.
      if (!effective.isEmpty() && effective != pin.DefaultName())
        pinTag->AddWideString(QStringLiteral("Name"), header->StoredName());
      if (!header->Device().isEmpty())
        pinTag->AddWideString(QStringLiteral("Device"), header->Device());
      // Type 0 is left out and reads back as 0.
      if (header->CType() != 0)
        pinTag->AddInt64(QStringLiteral("Type"), header->CType());
      if (!header->CUnit().isEmpty())
        pinTag->AddWideString(QStringLiteral("Unit"), header->CUnit());
      if (!header->Remark().isEmpty())
        pinTag->AddWideString(QStringLiteral("Remark"), header->Remark());
      // Always written; LoadHeader decides whether it was derived or chosen.
      pinTag->AddWideString(QStringLiteral("VarName"), header->VarName());
      // Written every time; the loader takes true when it is missing.
      pinTag->AddBoolean(QStringLiteral("IsDefault"), header->IsDefault());
    }
  }

  // Scope lines and watches share the Line layout and the same loader.
  WriteLines(*FScopeLines, *project->AddChild(QStringLiteral("ScopeLines")));
  WriteLines(*FWatches, *project->AddChild(QStringLiteral("Watches")));

  // Readers that do not know the journal pass over it; a project without
  // changes keeps the plain layout.
  if (FJournal->Count() > 0)
    WriteJournal(*project->AddChild(QStringLiteral("ChangeJournal")));

  // When the settings turn the window list off, the Windows tag is missing, and the loader then
  // reports no window list.
  if (WriteWindowList()) {
    TBelBinaryTag *windows = project->AddChild(QStringLiteral("Windows"));
    for (const TProjectWindow &window : FWindows) {
      TBelBinaryTag *child = windows->AddChild(QStringLiteral("Window"));
      child->AddWideString(QStringLiteral("Class"), window.ClassName);
      // An unset coordinate is written as 0.
      child->AddInt64(QStringLiteral("Left"), window.Left.value_or(0));
      child->AddInt64(QStringLiteral("Top"), window.Top.value_or(0));
      child->AddInt64(QStringLiteral("Height"), window.Height.value_or(0));
      child->AddInt64(QStringLiteral("Width"), window.Width.value_or(0));
      child->AddInt64(QStringLiteral("WindowState"), window.WindowState);
    }
  }
}

void TProject::WriteJournal(TBelBinaryTag &tag) const
{
  for (const TJournalEntry &e : FJournal->Entries()) {
    // Renames carry the connection type, the channel, an optional pin place and the two names;
    // they have no outcome.
    if (e.IsRename()) {
      TBelBinaryTag *child = tag.AddChild(QStringLiteral("Rename"));
      child->AddDateTime(QStringLiteral("Time"), e.Time);
      child->AddInt64(QStringLiteral("Type"), int(e.NamedType));
      child->AddInt64(QStringLiteral("Channel"), e.Channel);
      if (!e.Place.isEmpty())
        child->AddWideString(QStringLiteral("Pin"), e.Place);
      child->AddWideString(QStringLiteral("Old"), e.OldName);
      child->AddWideString(QStringLiteral("New"), e.NewName);
      continue;
    }
    TBelBinaryTag *child = tag.AddChild(QStringLiteral("Change"));
    child->AddDateTime(QStringLiteral("Time"), e.Time);
    // The kind goes by name, as it does for scope lines.
    child->AddWideString(QStringLiteral("Kind"), ParamTypeText(e.Kind));
    child->AddInt64(QStringLiteral("Channel"), e.Channel);
    child->AddInt64(QStringLiteral("Old"), e.OldValue);
    child->AddInt64(QStringLiteral("New"), e.NewValue);
    // The outcome goes by word; LoadJournal maps it back by comparing it with VerifyStateWord.
    child->AddWideString(QStringLiteral("Outcome"), VerifyStateWord(e.Outcome));
    // Only outcomes that came with a read-back store the controller's value; the others read back
    // as 0.
    if (e.Outcome == TVerifyState::vsConfirmed || e.Outcome == TVerifyState::vsDiffers
        || e.Outcome == TVerifyState::vsAdjusted)
      child->AddInt64(QStringLiteral("Controller"), e.ControllerValue);
  }
}

void TProject::LoadJournal(const TBelBinaryTag *tag)
{
  QList<TJournalEntry> entries;
  if (tag) {
    for (qsizetype i = 0; i < tag->ChildCount(); ++i) {
      const TBelBinaryTag *child = tag->Child(i);
      TJournalEntry e;
      // Entries from the file never belong to the current session.
      e.ThisSession = false;
      e.Time = child->GetDateTime(QStringLiteral("Time"), QDateTime());
      if (child->Name() == QLatin1String("Rename")) {
        const int type = IntOf(*child, QStringLiteral("Type"), 0);
        // Types of ctUndefined or less, or ConnectionTypeCount and above, drop the entry rather
        // than make an invalid enum value.
        if (type <= int(ctUndefined) || type >= ConnectionTypeCount)
          continue;
        e.NamedType = TConnectionType(type);
        e.Channel = IntOf(*child, QStringLiteral("Channel"), 0);
        e.Place = TextOf(*child, QStringLiteral("Pin"));
        e.OldName = TextOf(*child, QStringLiteral("Old"));
        e.NewName = TextOf(*child, QStringLiteral("New"));
        e.Outcome = TVerifyState::vsNone;
        entries.append(e);
        continue;
      }
      // Tags of any other name are passed over.
      if (child->Name() != QLatin1String("Change"))
        continue;
      // A kind name this program does not know drops the entry.
      if (!ParamTypeFromName(TextOf(*child, QStringLiteral("Kind")), e.Kind))
        continue;
      e.Channel = IntOf(*child, QStringLiteral("Channel"), 0);
      e.OldValue = IntOf(*child, QStringLiteral("Old"), 0);
      e.NewValue = IntOf(*child, QStringLiteral("New"), 0);
      const QString word = TextOf(*child, QStringLiteral("Outcome"));
      // A change saved while it waited for its read-back never got one in
      // that session: it failed.
      e.Outcome = TVerifyState::vsFailed;
      // The words for confirmed, differs, offline and adjusted are kept; pending, failed, none or
      // an unknown word all read as failed.
      for (TVerifyState s : {TVerifyState::vsConfirmed, TVerifyState::vsDiffers, TVerifyState::vsOffline,
                             TVerifyState::vsAdjusted})
        if (word == VerifyStateWord(s))
          e.Outcome = s;
      e.ControllerValue = IntOf(*child, QStringLiteral("Controller"), 0);
      e.ThisSession = false;
      entries.append(e);
    }
  }
  // Replaces the whole journal; without a ChangeJournal tag the journal ends up empty.
  FJournal->Assign(entries);
}

bool TProject::SaveToFile(const QString &fileName)
{
  if (FileIsReadOnly(fileName)) {
    // The file name replaces the %s in the translated text.
    Warn(Translate("File %s is readonly. Not written!").replace(QLatin1String("%s"), fileName));
    return false;
  }
  // The snapshots first: a project file is never left pointing at a folder
  // that could not be written.
  try {
    // A snapshot error is raised again as EBelBinaryError, so callers of SaveToFile handle one
    // exception type.
    FSnapshots.Write(fileName);
  } catch (const EParameterFileError &e) {
    throw EBelBinaryError(e.Message());
  }
  TBelBinaryStreamData stream;
  stream.SetHeaderText(FileHeaderText);
  // The stream itself is the root tag, so Project becomes its child.
  BuildTree(stream);
  // Writes beside the old file and replaces it only when complete; a
  // failure raises and leaves the project and the old file as they were.
  stream.SaveToFile(fileName);
  // The name is taken and the project marked saved only after the write has succeeded; an
  // exception skips both.
  FFilename = fileName;
  MarkSaved();
  return true;
}

bool TProject::LoadFromFile(const QString &fileName)
{
  // The check loads the file once and the load below reads it again.
  if (!IsProjectFile(fileName))
    return false;
  TBelBinaryStreamData stream;
  try {
    if (stream.LoadFromFile(fileName) != rrRead)
      return false;
  } catch (const EBelBinaryError &) {
    // The file went away or became unreadable after the check.
    return false;
  }
  // Read-only is judged at load time and not checked again until a save.
  FIsReadOnly = FileIsReadOnly(fileName);
  // Without a Project tag nothing is replaced, yet the file name is taken and the project counts
  // as saved.
  if (const TBelBinaryTag *project = stream.FindChild(QStringLiteral("Project")))
    LoadProjectTag(*project);
  // Snapshots are read after the project tag, beside the same file name.
  FSnapshots.Read(fileName);
  FFilename = fileName;
  // Last, so the MarkChanged calls made while loading (every AddModule, for one) do not leave the
  // loaded project unsaved.
  MarkSaved();
  return true;
}

void TProject::LoadLines(TScopeLines &lines, const TBelBinaryTag &tag)
{
  const TBelBinaryTagList found = tag.FindAll(QStringLiteral("Line"), false);
  // Lines beyond Capacity are dropped; with fewer, the list shrinks to their number.
  lines.SetCount(int(std::min<qsizetype>(found.Count(), TScopeLines::Capacity)));
  for (int i = 0; i < lines.Count(); ++i) {
    const TBelBinaryTag &lineTag = *found[i];
    TScopeLine *line = lines.Items(i);
    TParamTypes kind = ptUnknown;
    // A missing or unknown kind name gives ptUnknown.
    if (!ParamTypeFromName(TextOf(lineTag, QStringLiteral("ParamType"), QStringLiteral("ptUnknown")), kind))
      kind = ptUnknown;
    line->SetParamType(kind);
    // A missing channel reads as -1.
    line->SetChannel(IntOf(lineTag, QStringLiteral("Channel"), -1));
    bool ok = false;
    const int color = TextOf(lineTag, QStringLiteral("Color")).trimmed().toInt(&ok);
    // Unparsable or missing colour text gives NoColor rather than 0.
    line->SetColor(ok ? color : TScopeLine::NoColor);
    line->SetActive(lineTag.GetBoolean(QStringLiteral("Active"), false));
    line->SetXAxis(lineTag.GetBoolean(QStringLiteral("X-Axis"), false));
  }
}

void TProject::LoadHeader(TConnectionHeader &header, const TBelBinaryTag &tag) const
{
  const QString device = TextOf(tag, QStringLiteral("ZEMO"));
  const QString block = TextOf(tag, QStringLiteral("Con"));
  const int number = IntOf(tag, QStringLiteral("Pin"), -1);
  // Without a catalogue, or when the catalogue has no such pin, the warning branch runs.
  const TPinInfo *pin = FSetup.Catalogue ? FSetup.Catalogue->FindPin(device, block, number) : nullptr;
  if (pin) {
    // The catalogue pin replaces the one the header was made with.
    header.SetPin(*pin, true);
  } else {
    Warn(Translate("PinInfo not found"));
    // The header keeps the pin it was made with, but remembers where the
    // file put it, so that saving again does not lose the assignment.
    TPinInfo own = header.PinInfo();
    own.SetDevice(device);
    own.SetTerminalBlock(block);
    // A missing pin number (-1) is stored as 0.
    own.SetPin(std::max(number, 0));
    header.SetPin(own, false);
  }
  TConnectionHeader::TStoredTexts texts;
  // A missing name falls back to the pin's default name, which matches BuildTree leaving default
  // names out.
  texts.Name = TextOf(tag, QStringLiteral("Name"), header.PinInfo().DefaultName());
  texts.Device = TextOf(tag, QStringLiteral("Device"));
  texts.CType = IntOf(tag, QStringLiteral("Type"), 0);
  texts.CUnit = TextOf(tag, QStringLiteral("Unit"));
  texts.Remark = TextOf(tag, QStringLiteral("Remark"));
  // The file holds the effective variable name. One that the name or the
  // default name gives anyway stays derived (it follows later renames); any
  // other one the user chose and keeps.
  const QString varName = TextOf(tag, QStringLiteral("VarName"));
  // Example: with name "Pump" and a stored VarName equal to MakeVarName("Pump"), VarName stays
  // unset and follows later renames; any other text is kept as the user's choice.
  if (varName != TConnectionHeader::MakeVarName(texts.Name)
      && varName != TConnectionHeader::MakeVarName(header.PinInfo().DefaultName()))
    texts.VarName = varName;
  header.LoadStored(texts);
  // Loaded last, after LoadStored, and true when missing, so a header written without the flag
  // counts as unchanged.
  header.SetIsDefault(tag.GetBoolean(QStringLiteral("IsDefault"), true));
}

void TProject::LoadProjectTag(const TBelBinaryTag &tag)
{
  FPcdFileName = TextOf(tag, QStringLiteral("PcdFile"));
  FPceVarsFileName = TextOf(tag, QStringLiteral("PceVarsFile"));
  FBloadHFileName = TextOf(tag, QStringLiteral("BloadHFile"));
  FBslFileName = TextOf(tag, QStringLiteral("BslFile"));
  // The variable file is loaded only when a name is given and a parameter set exists.
  if (!FPceVarsFileName.isEmpty() && FSetup.Parameters)
    FSetup.Parameters->LoadPceVars(FPceVarsFileName);

  const TBelBinaryTag *userNames = tag.FindChild(QStringLiteral("UserParameterNames"));
  // Without a UserParameterNames tag the names are looked for under SpecialParameter, in
  // UserParams.
  if (!userNames) {
    if (const TBelBinaryTag *special = tag.FindChild(QStringLiteral("SpecialParameter")))
      userNames = special->FindChild(QStringLiteral("UserParams"));
  }
  if (userNames && FSetup.Parameters) {
    for (const TBelBinaryTag *child : userNames->FindAll(QStringLiteral("UserParam"), false)) {
      const int no = IntOf(*child, QStringLiteral("No"), -1);
      // Numbers outside 0..UserParameterCount-1, or a missing No (-1), are skipped.
      if (TUserParameter *parameter = no >= 0 && no < TParameters::UserParameterCount ? FSetup.Parameters->GetUserParameter(no) : nullptr)
        parameter->SetName(TextOf(*child, QStringLiteral("Name")));
    }
  }

  if (const TBelBinaryTag *vadidaNames = tag.FindChild(QStringLiteral("VadidaNames")); vadidaNames && FSetup.Parameters) {
    for (const TBelBinaryTag *child : vadidaNames->FindAll(QStringLiteral("Vadida"), false)) {
      const int no = IntOf(*child, QStringLiteral("No"), -1);
      // The same range check for vadida numbers.
      if (TVadida *vadida = no >= 0 && no < TParameters::VadidaCount ? FSetup.Parameters->GetVadida(no) : nullptr)
        vadida->SetName(TextOf(*child, QStringLiteral("Name")));
    }
  }

  if (const TBelBinaryTag *modules = tag.FindChild(QStringLiteral("Modules"))) {
    // Modules are replaced only when the file has a Modules tag; otherwise the current ones stay.
    FModules->Clear();
    for (const TBelBinaryTag *moduleTag : modules->FindAll(QStringLiteral("Module"), false)) {
      TModule *module = FModules->AddModule();
      module->SetName(TextOf(*moduleTag, QStringLiteral("Name")));
      for (const TBelBinaryTag *pinTag : moduleTag->FindAll(QStringLiteral("Pin"), false))
        LoadHeader(*module->AddHeader(), *pinTag);
    }
  }

  // A list whose tag is missing keeps its current lines.
  if (const TBelBinaryTag *lines = tag.FindChild(QStringLiteral("ScopeLines")))
    LoadLines(*FScopeLines, *lines);
  if (const TBelBinaryTag *lines = tag.FindChild(QStringLiteral("Watches")))
    LoadLines(*FWatches, *lines);

  FName = TextOf(tag, QStringLiteral("Name"));
  FDescription = TextOf(tag, QStringLiteral("Description"));

  // Missing attributes read as empty text, so the series and extensions end up empty.
  FZEMO->SetSeries(TextOf(tag, QStringLiteral("ZEMOSeries")));
  FZEMO->SetExtensions(TextOf(tag, QStringLiteral("ZEMOExtensions")));

  FCreator = TextOf(tag, QStringLiteral("Creator"));
  // Read after the names, modules and lines, so the changer set by the MarkChanged calls those
  // steps make is replaced by the file's.
  FChanger = TextOf(tag, QStringLiteral("Changer"));
  // Without the attribute the date stays as it was.
  if (tag.FindAttribute(QStringLiteral("CreatedOn")))
    FCreatedOn = tag.GetDateTime(QStringLiteral("CreatedOn"), FCreatedOn);
  if (tag.FindAttribute(QStringLiteral("ChangedOn")))
    FChangedOn = tag.GetDateTime(QStringLiteral("ChangedOn"), FChangedOn);

  // Always called, so a file without a journal clears the current one.
  LoadJournal(tag.FindChild(QStringLiteral("ChangeJournal")));

  FWindows.clear();
  const TBelBinaryTag *windows = tag.FindChild(QStringLiteral("Windows"));
  // False tells the main window that the file gave no placements.
  FHasWindowList = windows != nullptr;
  if (windows) {
    for (const TBelBinaryTag *child : windows->FindAll(QStringLiteral("Window"), false)) {
      TProjectWindow window;
      window.ClassName = TextOf(*child, QStringLiteral("Class"));
      // Each coordinate may be unset independently of the others.
      window.Left = OptionalIntOf(*child, QStringLiteral("Left"));
      window.Top = OptionalIntOf(*child, QStringLiteral("Top"));
      window.Height = OptionalIntOf(*child, QStringLiteral("Height"));
      window.Width = OptionalIntOf(*child, QStringLiteral("Width"));
      const int state = IntOf(*child, QStringLiteral("WindowState"), TProjectWindow::wsNormal);
      // A state outside 0 to 2 reads as normal.
      window.WindowState = state >= TProjectWindow::wsNormal && state <= TProjectWindow::wsMaximized ? state : TProjectWindow::wsNormal;
      FWindows.append(window);
    }
  }
}
