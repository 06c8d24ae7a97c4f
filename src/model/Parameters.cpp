/*
 * Holds the controller's parameter set as connection objects (analog inputs, valves, ramps, user,
 * secret and other parameters, supplies) and keeps it in step with a TParameterFile line list.
 * ApplyFile copies file lines into the objects, and the Store functions copy objects back into
 * lines before a save. Dispatch routes each value received for an address to the object it belongs
 * to, dropping stale read-backs counted by ExpectReadBack. FContext is shared by every object, and
 * a TWriteGuard on it blocks controller writes while the set is built, reset, filled with defaults
 * or test values. The default file is read once at construction; a broken one is replaced by the
 * built-in standard set.
 */
#include "model/Parameters.h"
#include "model/PceVarList.h"

#include "model/ChangeJournal.h"
#include "model/Link.h"
#include "model/ZEMOInfo.h"
#include "platform/UserPrompts.h"
#include "tagstream/AnsiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopedValueRollback>

namespace {

// Lookup by position that never throws: a negative index or one at or past the end gives nullptr,
// e.g. index 5 in a list of five.
template <typename T>
T *At(const std::vector<std::unique_ptr<T>> &list, int index)
{
  return index >= 0 && index < int(list.size()) ? list[std::size_t(index)].get() : nullptr;
}

// Keeps only the low 16 bits and reads them as a signed word, so 0xFF00 (65280) becomes -256 and
// 40000 becomes -25536.
int Signed16(int value)
{
  return int(std::int16_t(std::uint16_t(unsigned(value) & 0xFFFFu)));
}

} // namespace

// Thrown from LoadDefaultFile when the user answers Abort to the write error prompt.
EStartupAborted::EStartupAborted()
  : std::runtime_error("start-up aborted: the default parameter file cannot be written")
{
}

// --- construction -------------------------------------------------------------

TParameters::TParameters(const TParametersSetup &setup, ILink *link)
{
  // Every connection object receives FContext, so it must be filled before any object is created.
  FContext.Link = link;
  FContext.Parameters = this;
  FContext.Unsaved = &FUnsaved;
  // Nothing that happens while the set is built may reach a controller.
  TWriteGuard guard(FContext);

  // Each object is created with its position as channel, which is what At relies on when a channel
  // is looked up.
  for (int c = 0; c < AnalogInputCount; ++c)
    FAnalogInputs.push_back(std::make_unique<TAnalogInput>(FContext, c));
  for (int c = 0; c < PropValveCount; ++c)
    FPropValves.push_back(std::make_unique<TPropValve>(FContext, c));
  for (int c = 0; c < DigitalInputCount; ++c)
    FDigitalInputs.push_back(std::make_unique<TDigitalInput>(FContext, c));
  for (int c = 0; c < FrequencyInputCount; ++c)
    FFrequencyInputs.push_back(std::make_unique<TFrequencyInput>(FContext, c));
  for (int c = 0; c < DigitalOutputCount; ++c)
    FDigitalOutputs.push_back(std::make_unique<TDigitalOutput>(FContext, c));
  for (int c = 0; c < RampCount; ++c)
    FRamps.push_back(std::make_unique<TRamp>(FContext, c));
  for (int c = 0; c < UserParameterCount; ++c)
    FUserParameters.push_back(std::make_unique<TUserParameter>(FContext, c));
  for (int c = 0; c < SecretParameterCount; ++c)
    FSecretParameters.push_back(std::make_unique<TSecretParameter>(FContext, c));
  for (int c = 0; c < VadidaCount; ++c)
    FVadidas.push_back(std::make_unique<TVadida>(FContext, c));
  FSensorSupply = std::make_unique<TSensorSupply>(FContext);
  FPowerSupply = std::make_unique<TPowerSupply>(FContext);
  // The scope command is offered to connections that have a header now.
  for (TConnection *connection : AllConnections())
    connection->ShowOnScope().SetEnabled(connection->ConnectionHeader() != nullptr);

  // Order matters: the default file must be loaded before SetParamFile copies it. The change
  // handler makes every later successful load of FParamFile push its values into the objects.
  LoadDefaultFile(setup);
  FParamFile.SetOnChange([this] { ApplyFile(); });
  SetParamFile(FDefaultFile);
  // Afterwards every setting holds UnknownValue and the file lines are rebuilt from them, so the
  // values applied just before do not survive.
  Reset(UnknownValue);
}

TParameters::~TParameters() = default;

// Absolute names, and setups without a writable folder, keep the path where the file was found. A
// relative name loses a leading "data/" and is placed in the writable folder: "data/a.txt" under
// folder D becomes D + "/a.txt".
QString TParameters::WritableDefaultFile(const TParametersSetup &setup, const QString &name,
                                         const QString &found) const
{
  QString relative = QDir::fromNativeSeparators(name);
  if (QDir::isAbsolutePath(relative) || setup.WritableDataDir.isEmpty())
    return found;
  if (relative.startsWith(QLatin1String("data/")))
    relative.remove(0, 5);
  // Everything the program writes goes to the user's data folder, which is
  // searched first the next time.
  return setup.WritableDataDir + QLatin1Char('/') + relative;
}

// Three outcomes: no finder or no file gives an empty default list, a readable file is used as it
// is, and a file that fails to load falls through to the standard set.
void TParameters::LoadDefaultFile(const TParametersSetup &setup)
{
  if (!setup.FindDataFile) {
    FDefaultFile.SetList({});
    return;
  }
  const QString name = setup.DefaultFileName;
  const QString found = setup.FindDataFile(name);
  // Stays the found path unless the standard set is written successfully below.
  FDefaultFileName = found;
  if (found.isEmpty()) {
    // No default file is no error: every default then reads -1.
    FDefaultFile.SetList({});
    return;
  }
  try {
    FDefaultFile.LoadFromFile(found);
    return;
  } catch (...) {
  }

  // A broken default file is replaced by the built-in standard set, on disk
  // too, so that the next start finds a good one.
  const QString target = WritableDefaultFile(setup, name, found);
  // Each pass restores the standard list in memory first. Retry repeats the write; a first
  // argument containing "bsl" in any case, a missing prompt object, Ignore or any other answer
  // keep the standard set in memory only.
  for (;;) {
    FDefaultFile.AssignStandardList();
    if (setup.FirstArgument.toLower().contains(QLatin1String("bsl")))
      return;
    try {
      // The writable folder may not exist yet on a first start.
      QDir().mkpath(QFileInfo(target).absolutePath());
      FDefaultFile.SaveToFile(target);
      FDefaultFileName = target;
      return;
    } catch (const EParameterFileError &) {
    }
    if (setup.Prompts == nullptr)
      return;
    const QString text =
      QCoreApplication::translate("TParameters", "An Error occured while writing standardfile.\r\nFilename: %1")
        .arg(QDir::toNativeSeparators(target));
    switch (setup.Prompts->Question(text, {TPromptButton::Abort, TPromptButton::Retry, TPromptButton::Ignore},
                                    TPromptKind::Error)) {
    case TPromptButton::Abort:
      throw EStartupAborted();
    case TPromptButton::Retry:
      continue;
    default:
      return;
    }
  }
}

// --- lookups --------------------------------------------------------------------

TAnalogInput *TParameters::GetAnalogInput(int channel) const { return At(FAnalogInputs, channel); }
TPropValve *TParameters::GetPropValve(int channel) const { return At(FPropValves, channel); }
TRamp *TParameters::GetRamp(int channel) const { return At(FRamps, channel); }
TDigitalOutput *TParameters::GetDigitalOutput(int channel) const { return At(FDigitalOutputs, channel); }
TFrequencyInput *TParameters::GetFrequencyInput(int index) const { return At(FFrequencyInputs, index); }
TUserParameter *TParameters::GetUserParameter(int channel) const { return At(FUserParameters, channel); }
TSecretParameter *TParameters::GetSecretParameter(int channel) const { return At(FSecretParameters, channel); }
TVadida *TParameters::GetVadida(int channel) const { return At(FVadidas, channel); }
TPceVar *TParameters::GetPceVar(int index) const { return At(FPceVars, index); }
TDigitalInput *TParameters::PlainDigitalInput(int channel) const { return At(FDigitalInputs, channel); }

// Channels from FirstDigitalInput up to FrequencyInputCount further are served by the frequency
// input objects, so the plain input at such a channel is never returned here; PlainDigitalInput
// returns it.
TDigitalInput *TParameters::GetDigitalInput(int channel) const
{
  const int first = TFrequencyInput::FirstDigitalInput;
  if (channel >= first && channel < first + FrequencyInputCount)
    return GetFrequencyInput(channel - first);
  return At(FDigitalInputs, channel);
}

// Collects every connection in a fixed order. The PCE variables are included only as far as
// LoadPceVars has filled them, so the constructor's loop sees none.
QList<TConnection *> TParameters::AllConnections() const
{
  QList<TConnection *> all;
  auto add = [&all](const auto &list) {
    for (const auto &item : list)
      all << item.get();
  };
  add(FAnalogInputs);
  add(FPropValves);
  add(FDigitalInputs);
  add(FFrequencyInputs);
  add(FDigitalOutputs);
  add(FRamps);
  add(FUserParameters);
  add(FSecretParameters);
  add(FVadidas);
  add(FPceVars);
  all << FSensorSupply.get() << FPowerSupply.get();
  return all;
}

// --- files ------------------------------------------------------------------------

void TParameters::SetParamFile(const TParameterFile &file)
{
  QStringList lines = file.List();
  if (lines.isEmpty())
    lines << QStringLiteral("-1");
  if (lines.first().startsWith(TParameterFile::Prefix))
    lines[0] = lines.first().mid(TParameterFile::Prefix.size());
  FParamFile.SetList(lines);
  ApplyFile();
}

void TParameters::LoadFromFile(const QString &fileName)
{
  // On success the change handler runs ApplyFile; when loading throws, the exception reaches the
  // caller and ApplyFile does not run.
  FParamFile.LoadFromFile(fileName);
}

void TParameters::SaveToFile(const QString &fileName)
{
  // The objects may hold edits not yet in the list, so they are stored first.
  StoreAll();
  FParamFile.SaveToFile(fileName);
}

// Relies on ptAnaTyp..ptAnaExp being consecutive kinds. Notification is locked so the many
// SetSetting calls end in a single NotifySelf.
void TParameters::ApplyAnalogInput(TAnalogInput &input, TParameterFile &file)
{
  input.SetRawValue(0);
  input.SetCompValue(0);
  input.LockNotify();
  for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
    input.SetSetting(TParamTypes(k), file.GetValue(TParamTypes(k), input.Channel()));
  input.UnlockNotify();
  input.NotifySelf();
}

void TParameters::ApplyPropValve(TPropValve &valve, TParameterFile &file)
{
  const int c = valve.Channel();
  valve.SetActivePLC(false);
  valve.LockNotify();
  int ampl = 0;
  int freq = 0;
  // One file word carries both dither amplitude and frequency.
  TPropValve::DecodeDither(file.GetValue(ptDither, c), ampl, freq);
  valve.SetDitherAmpl(ampl);
  valve.SetDitherFreq(freq);
  valve.SetIMax(file.GetValue(ptAMaxMa, c));
  valve.SetIMin(file.GetValue(ptAMinMa, c));
  valve.SetIPrep(file.GetValue(ptAIprMa, c));
  const int pair = file.GetValue(ptR20, c);
  // Two valves share one pair word: an odd channel reads the low byte, an even one the high byte.
  // For 0x1234, channel 3 gets 0x34 (52) and channel 2 gets 0x12 (18).
  valve.SetResistance(c % 2 != 0 ? (pair & 0xFF) : ((pair >> 8) & 0xFF));
  // Twin coil is on only when the word equals TwinCoilWord exactly; any other value, including -1,
  // means off.
  valve.SetTwinCoil(file.GetValue(ptDoub, c) == TPropValve::TwinCoilWord);
  valve.UnlockNotify();
  valve.NotifySelf();
}

// Only kinds that have file lines are applied; digital inputs and outputs, frequency inputs and
// the supplies are untouched.
void TParameters::ApplyFile()
{
  for (auto &input : FAnalogInputs)
    ApplyAnalogInput(*input, FParamFile);
  for (auto &valve : FPropValves)
    ApplyPropValve(*valve, FParamFile);
  for (auto &ramp : FRamps) {
    for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
      ramp->SetSetting(TParamTypes(k), FParamFile.GetValue(TParamTypes(k), ramp->Channel()));
    ramp->NotifySelf();
  }
  for (auto &p : FUserParameters)
    p->SetValue(FParamFile.GetValue(ptUserParam, p->Channel()));
  for (auto &p : FSecretParameters)
    p->SetValue(FParamFile.GetValue(ptSecretParam, p->Channel()));
  for (auto &p : FVadidas)
    p->SetValue(FParamFile.GetValue(ptVadida, p->Channel()));
}

void TParameters::StoreAnalogInput(const TAnalogInput &input)
{
  for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
    FParamFile.SetValue(TParamTypes(k), input.Channel(), input.Setting(TParamTypes(k)));
}

void TParameters::StorePropValve(const TPropValve &valve)
{
  const int c = valve.Channel();
  // The dither word goes in as a signed 16-bit value.
  FParamFile.SetValue(ptDither, c, Signed16(valve.DitherWord()));
  FParamFile.SetValue(ptAMaxMa, c, valve.IMax());
  FParamFile.SetValue(ptAMinMa, c, valve.IMin());
  FParamFile.SetValue(ptAIprMa, c, valve.IPrep());
  // The pair line holds both valves; each replaces only its own byte.
  const unsigned pair = unsigned(FParamFile.GetValue(ptR20, c)) & 0xFFFFu;
  const unsigned byte = unsigned(valve.Resistance()) & 0xFFu;
  // Worked case: pair 0x1234, channel 2 with resistance 0xAB gives 0xAB34 (43828), stored as
  // -21708; channel 3 with 0x56 gives 0x1256.
  const unsigned updated = c % 2 != 0 ? ((pair & 0xFF00u) | byte) : ((pair & 0x00FFu) | (byte << 8));
  FParamFile.SetValue(ptR20, c, Signed16(int(updated)));
  FParamFile.SetValue(ptDoub, c, valve.TwinCoil() ? TPropValve::TwinCoilWord : 0);
}

void TParameters::StoreRamp(const TRamp &ramp)
{
  for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
    FParamFile.SetValue(TParamTypes(k), ramp.Channel(), ramp.Setting(TParamTypes(k)));
}

// Both valves of a pair rewrite the same ptR20 line, but each keeps the other's byte, so their
// order does not matter.
void TParameters::StoreAll()
{
  for (const auto &input : FAnalogInputs)
    StoreAnalogInput(*input);
  for (const auto &valve : FPropValves)
    StorePropValve(*valve);
  for (const auto &ramp : FRamps)
    StoreRamp(*ramp);
  for (const auto &p : FUserParameters)
    FParamFile.SetValue(ptUserParam, p->Channel(), p->Value());
  for (const auto &p : FSecretParameters)
    FParamFile.SetValue(ptSecretParam, p->Channel(), p->Value());
  for (const auto &p : FVadidas)
    FParamFile.SetValue(ptVadida, p->Channel(), p->Value());
}

// Values come from FDefaultFile, not FParamFile; FParamFile is only updated by a later StoreAll.
// Ramps are set to -1 and user and secret parameter names are cleared.
void TParameters::LoadDefaults()
{
  // The defaults are the new project's starting point, not the connected
  // controller's: writing them would overwrite a configured machine.
  TWriteGuard guard(FContext);
  for (auto &input : FAnalogInputs)
    ApplyAnalogInput(*input, FDefaultFile);
  for (auto &valve : FPropValves)
    ApplyPropValve(*valve, FDefaultFile);
  for (auto &input : FDigitalInputs) {
    input->SetValue(false);
    input->SetAnalogValue(-1);
  }
  for (auto &ramp : FRamps) {
    for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
      ramp->SetSetting(TParamTypes(k), -1);
    ramp->NotifySelf();
  }
  for (auto &p : FUserParameters) {
    p->SetValue(FDefaultFile.GetValue(ptUserParam, p->Channel()));
    p->SetName(QString());
  }
  for (auto &p : FSecretParameters) {
    p->SetValue(FDefaultFile.GetValue(ptSecretParam, p->Channel()));
    p->SetName(QString());
  }
}

// Every setting becomes value, while FillNumbered leaves each line without an object holding its
// own line number. StoreAll then writes value into the lines the objects own. Notifications are
// sent only after everything is set, so observers never see a half-reset set.
void TParameters::Reset(int value)
{
  // Whatever was on its way is lost with the link.
  FReadBacksDue.clear();
  // Values become unknown when the link comes or goes; writing them to a
  // controller would destroy its settings.
  TWriteGuard guard(FContext);
  FParamFile.FillNumbered();
  for (auto &input : FAnalogInputs) {
    input->SetBlockRead(false);
    for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
      input->SetSetting(TParamTypes(k), value);
  }
  for (auto &valve : FPropValves) {
    valve->SetBlockRead(false);
    valve->SetDitherFreq(value);
    valve->SetDitherAmpl(value);
    valve->SetIMax(value);
    valve->SetIMin(value);
    valve->SetIPrep(value);
    valve->SetResistance(value);
    valve->SetTwinCoil(false);
    valve->SetPWM(false);
    valve->SetNormalDither(false);
  }
  for (auto &ramp : FRamps) {
    ramp->SetBlockRead(false);
    for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
      ramp->SetSetting(TParamTypes(k), value);
  }
  for (auto &p : FUserParameters) {
    p->SetBlockRead(false);
    p->SetValue(value);
  }
  for (auto &p : FSecretParameters) {
    p->SetBlockRead(false);
    p->SetValue(value);
  }
  for (auto &p : FVadidas)
    p->SetValue(value);
  StoreAll();
  // Unknown values have no history worth showing.
  for (TConnection *connection : AllConnections()) {
    if (auto *setting = dynamic_cast<TSettingConnection *>(connection))
      setting->ClearVerified();
  }
  for (auto &input : FAnalogInputs)
    input->NotifySelf();
  for (auto &valve : FPropValves)
    valve->NotifySelf();
  for (auto &ramp : FRamps)
    ramp->NotifySelf();
  for (auto &p : FUserParameters)
    p->NotifySelf();
  for (auto &p : FSecretParameters)
    p->NotifySelf();
  for (auto &p : FVadidas)
    p->NotifySelf();
}

// Each value encodes its kind and channel: the third analog kind on channel 5 gives 305, the first
// ramp kind on channel 7 gives 1907, user parameter 4 gives 29004. The objects keep these test
// values after the file is written.
void TParameters::MakeTestFile(const QString &fileName)
{
  // Test values are for the file only; the controller must never get them.
  TWriteGuard guard(FContext);
  FParamFile.FillNumbered();
  for (auto &input : FAnalogInputs) {
    const int c = input->Channel();
    for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
      input->SetSetting(TParamTypes(k), 100 * (k - ptAnaTyp + 1) + c);
    StoreAnalogInput(*input);
  }
  for (auto &valve : FPropValves) {
    const int c = valve->Channel();
    valve->SetDitherFreq(130 + c);
    valve->SetDitherAmpl(130 + c);
    valve->SetIMax(1400 + c);
    valve->SetIMin(1500 + c);
    valve->SetIPrep(1600 + c);
    valve->SetResistance(c);
    // Channels above 8 are written as twin coil.
    valve->SetTwinCoil(c > 8);
    StorePropValve(*valve);
  }
  for (auto &ramp : FRamps) {
    const int c = ramp->Channel();
    for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
      ramp->SetSetting(TParamTypes(k), 100 * (k - ptAnaRampPu + 19) + c);
    StoreRamp(*ramp);
  }
  for (auto &p : FUserParameters) {
    p->SetValue(29000 + p->Channel());
    FParamFile.SetValue(ptUserParam, p->Channel(), p->Value());
  }
  for (auto &p : FSecretParameters) {
    p->SetValue(30000 + p->Channel());
    FParamFile.SetValue(ptSecretParam, p->Channel(), p->Value());
  }
  for (auto &p : FVadidas) {
    p->SetValue(31000 + p->Channel());
    FParamFile.SetValue(ptVadida, p->Channel(), p->Value());
  }
  FParamFile.SaveToFile(fileName);
}

// Rejects any control byte other than tab, CR and LF. Accepts when some line has at least nine
// tabs, or when no line has visible content, so an empty or blank file passes; "a\tb" alone fails.
bool IsPceVarList(const QByteArray &bytes)
{
  for (const char b : bytes)
    if (static_cast<unsigned char>(b) < 0x20 && b != '\t' && b != '\r' && b != '\n')
      return false;
  bool anyLine = false;
  for (const QByteArray &line : bytes.split('\n')) {
    anyLine = anyLine || !line.trimmed().isEmpty();
    if (line.count('\t') >= 9)
      return true;
  }
  return !anyLine;
}

void TParameters::LoadPceVars(const QString &fileName)
{
  // A missing or unreadable file leaves the current variables as they are.
  if (!QFileInfo(fileName).isFile())
    return;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return;
  const QByteArray bytes = file.readAll();
  // Cleared before the check, so a file that is read but rejected leaves no variables at all.
  FPceVars.clear();
  if (!IsPceVarList(bytes))
    return;
  for (const QString &read : SplitTextLines(bytes)) {
    // The programming environment writes its lists in the Windows code
    // page, as our other files are; the lines are split as bytes.
    const QString line = TAnsiText::ToUnicode(read.toLatin1());
    // At most PceVarCapacity variables are read; the rest of the file is ignored.
    if (int(FPceVars.size()) >= PceVarCapacity)
      break;
    // Blank lines use no index, so each variable's index is its position in FPceVars.
    if (line.trimmed().isEmpty())
      continue;
    FPceVars.push_back(std::make_unique<TPceVar>(FContext, int(FPceVars.size()), line));
    FPceVars.back()->ShowOnScope().SetEnabled(true); // it has a header of its own
  }
}

// --- received values ----------------------------------------------------------------

void TParameters::EditOffline(const std::function<void()> &edit)
{
  // The previous flag is restored on both normal and exceptional exit, so nested calls keep the
  // outer state.
  const bool was = FContext.WritesSuppressed;
  FContext.WritesSuppressed = true;
  try {
    edit();
  } catch (...) {
    FContext.WritesSuppressed = was;
    throw;
  }
  FContext.WritesSuppressed = was;
}

IConnectionHeader *TParameters::FindHeader(TConnectionType type, int channel, const QString &place) const
{
  // User, secret and Vadida parameters carry their own headers; all other types are looked up
  // through FContext.Headers, by place when one is given, otherwise by type and channel, and give
  // nullptr without a provider.
  switch (type) {
  case ctUserParameter: {
    const TUserParameter *p = GetUserParameter(channel);
    return p ? p->ConnectionHeader() : nullptr;
  }
  case ctSecretParameter: {
    const TSecretParameter *p = GetSecretParameter(channel);
    return p ? p->ConnectionHeader() : nullptr;
  }
  case ctVadida: {
    const TVadida *p = GetVadida(channel);
    return p ? p->ConnectionHeader() : nullptr;
  }
  default:
    if (FContext.Headers == nullptr)
      return nullptr;
    return place.isEmpty() ? FContext.Headers->FindConnectionHeader(type, channel)
                           : FContext.Headers->FindConnectionHeaderAt(place);
  }
}

bool TParameters::RenameByUser(IConnectionHeader &header, const QString &name)
{
  return ::RenameByUser(header, name, FContext.Recorder);
}

void TParameters::AskForRefresh()
{
  // An empty change asks every connection to redraw from its current values.
  for (TConnection *connection : AllConnections())
    connection->Notify(TSubjectChange{});
}

void TParameters::ExpectReadBack(int address)
{
  // Counts writes per address. Written twice, the count is 2: the first read-back lowers it to 1
  // and is dropped, and the second reaches 0, erases the entry and is applied.
  ++FReadBacksDue[address];
}

void TParameters::Dispatch(int address, int value)
{
  // While a word was written more than once, every read-back but the last
  // shows an earlier state of it: taken, it would undo the later change (the
  // other half of a dither word, the partner's byte of a pair word, another
  // valve's bit).
  if (const auto due = FReadBacksDue.find(address); due != FReadBacksDue.end()) {
    if (--due.value() > 0)
      return;
    FReadBacksDue.erase(due);
  }
  TParamTypes kind = ptUnknown;
  int channel = 0;
  // Addresses that map to no parameter are ignored.
  if (!ParamFromAddress(address, kind, channel))
    return;
  const TUpdateElement element(kind, value, channel);
  // Receiving is true during delivery and is restored when the function leaves, even by an
  // exception.
  const QScopedValueRollback<bool> receiving(FContext.Receiving, true);
  auto to = [&element](TConnection *connection) {
    if (connection != nullptr)
      connection->ReceiveValue(element);
  };
  auto toAllValves = [&] {
    for (auto &valve : FPropValves)
      valve->ReceiveValue(element);
  };

  switch (kind) {
  case ptAnaTyp: case ptAnaMxxp: case ptAnaMxp: case ptAnaMnp: case ptAnaMnn: case ptAnaMxn:
  case ptAnaMxxn: case ptAnaPxp: case ptAnaPnp: case ptAnaNnp: case ptAnaNxp: case ptAnaExp:
  case ptAnaRamp: case ptAnaRaw:
    to(GetAnalogInput(channel));
    break;
  case ptErrorAICableBreak:
    // One cable-break word covers 16 inputs starting at channel; past the last input
    // GetAnalogInput gives nullptr, which to skips.
    for (int i = 0; i < 16; ++i)
      to(GetAnalogInput(channel + i));
    break;
  case ptDither: case ptAMaxMa: case ptAMinMa: case ptAIprMa: case ptR20: case ptDoub:
  case ptCurrSetP: case ptCurrMeas: case ptDitherAmp: case ptDitherFreq:
  case ptPvSetpointPercent: case ptPvOverridePercent: case ptPvSetPointOverRideRamp:
    to(GetPropValve(channel));
    break;
  case ptErrorPVRange: case ptErrorPVCableBreak: case ptErrorPVShortCircuit:
    // These error words are given to every valve, whatever channel was decoded.
    toAllValves();
    break;
  case ptAnaRampPu: case ptAnaRampPd: case ptAnaRampNu: case ptAnaRampNd: case ptAnaRampDi:
  case ptAnaRampPu2: case ptAnaRampPd2: case ptAnaRampNu2: case ptAnaRampNd2: case ptAnaRampDi2:
    to(GetRamp(channel));
    break;
  case ptUserParam:
    to(GetUserParameter(channel));
    break;
  case ptSecretParam:
    to(GetSecretParameter(channel));
    // The PWM and normal dither switches are secret parameters but are also held by each valve, so
    // those two channels reach every valve too.
    if (channel == TPropValve::PWMSecretChannel || channel == TPropValve::NormalDitherSecretChannel)
      toAllValves();
    break;
  case ptVadida:
    to(GetVadida(channel));
    break;
  case ptDigIn: case ptDigInAna:
    // Goes through GetDigitalInput so frequency channels reach the frequency input objects.
    to(GetDigitalInput(channel));
    break;
  case ptQTv: case ptQRelo: case ptQDfq: case ptDigOutRet: case ptErrorDOShortCircuit:
  case ptErrorDOPlacement:
    to(GetDigitalOutput(channel));
    break;
  case ptUPoti:
    to(FSensorSupply.get());
    break;
  case ptUBat:
    to(FPowerSupply.get());
    break;
  case ptFreqHertz: case ptFreqRpm: case ptFreqHertzSrc:
    to(GetFrequencyInput(channel));
    break;
  case ptEEMash: case ptSerialNo: case ptPLCCylesSec: case ptPLCOccupied: case ptPLCAvailable:
  case ptBaseDevice: case ptExtension1: case ptExtension2: case ptExtension3: case ptSwDay:
  case ptSwMonth: case ptSwYear: case ptPLCVersion: case ptPLCCreation: case ptPLCDownload:
    // Device information words are dropped when no device info object is set.
    if (FDeviceInfo != nullptr)
      FDeviceInfo->ApplyUpdate(element);
    break;
  default:
    break;
  }
}

// --- device values ----------------------------------------------------------------------

int TParameters::UPoti100() const { return FSensorSupply->UPoti100(); }
int TParameters::UBat100() const { return FPowerSupply->UBat100(); }

// An unknown channel reads as false.
bool TParameters::DigitalInput(int channel) const
{
  const TDigitalInput *input = GetDigitalInput(channel);
  return input != nullptr && input->Value();
}

// An unknown channel reads -1.
int TParameters::SecretParameter(int channel) const
{
  const TSecretParameter *p = GetSecretParameter(channel);
  return p != nullptr ? p->Value() : -1;
}
