// The project in memory: headers, modules, scope lines, finding headers,
// new projects for a controller.
#include "ProjectTestSupport.h"

#include <gtest/gtest.h>

namespace {

// Counts change notifications so a test can tell whether a header call notified its observers, and
// how many times; SetSubject is ignored.
class TCountingObserver : public IObserver {
public:
  // Number of SubjectChanged calls since the observer was attached or since a test last set it
  // back to zero.
  int Count = 0;
  void SetSubject(TConnection *, bool) override {}
  void SubjectChanged(const TSubjectChange &) override { ++Count; }
};

// The header of the ZEMO4 pin with that block and number.
TConnectionHeader *Pin(TProject &project, const char *block, int number)
{
  // Only the first module is searched, which MakeZemo4WithBoard fills with the ZEMO4; the module
  // check keeps the loop from running when there is no module.
  const TModule *module = project.Modules().Items(0);
  for (qsizetype i = 0; module && i < module->Count(); ++i) {
    TConnectionHeader *header = module->Items(i);
    // Block name and pin number must both match, and the first match in module order is returned.
    if (header->PinInfo().TerminalBlock() == QLatin1String(block) && header->PinInfo().Pin() == number)
      return header;
  }
  // Null when no pin matches; the tests assert on the result before they use it.
  return nullptr;
}

// Turns a header into one comparable string, "device block.pin" such as "ZEMO4 X1.24", so a find
// result checks against a literal; null gives "none".
QString Where(const TConnectionHeader *header)
{
  if (!header)
    return QStringLiteral("none");
  const TPinInfo &pin = header->PinInfo();
  return pin.Device() + QLatin1Char(' ') + pin.TerminalBlock() + QLatin1Char('.') + QString::number(pin.Pin());
}

} // namespace

// A stored name shows only while the default flag is clear and the name is not blank; a flagged
// header, or a name of spaces only or nothing, shows the pin's default name.
TEST(ProjectHeader, EffectiveNameFollowsDefaultFlagAndBlankNames)
{
  struct TCase {
    const char *Stored;
    bool IsDefault;
    bool ExpectDefaultName;
  } cases[] = {
    {"Pressure", false, false},
    {"Pressure", true, true},
    {"   ", false, true},
    {"", false, true},
  };
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  TConnectionHeader *header = Pin(*f.Project, "X1", 23);
  ASSERT_NE(header, nullptr);
  // All cases share one header, and each sets both the name and the flag, so nothing carries over
  // from the case before.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Stored);
    // The name is set before the flag because a setter given a different value clears the default
    // flag; setting the flag last makes it hold.
    header->SetName(QString::fromLatin1(c.Stored));
    header->SetIsDefault(c.IsDefault);
    EXPECT_EQ(header->Name(), c.ExpectDefaultName ? header->PinInfo().DefaultName() : QString::fromLatin1(c.Stored));
  }
}

// With no stored variable name, one is made from the effective name by putting one underscore in
// place of each character that is not kept. "Valve 1 (A)" gives "Valve_1__A_", and the emoji in
// "a😀b" gives one underscore even though it takes two UTF-16 units. A stored variable name is
// returned as it is.
TEST(ProjectHeader, VariableNameIsStoredOrMadeFromTheEffectiveName)
{
  struct TCase {
    QString Name;
    QString VarName;
    QString Expected;
  } cases[] = {
    {QStringLiteral("Valve 1 (A)"), QString(), QStringLiteral("Valve_1__A_")},
    {QStringLiteral("Druck\u00e4x"), QString(), QStringLiteral("Druck_x")},
    {QStringLiteral("a\U0001F600b"), QString(), QStringLiteral("a_b")},
    {QStringLiteral("Valve 1"), QStringLiteral("MyVar"), QStringLiteral("MyVar")},
  };
  // A header with no catalogue, so the name it shows is just the one set on it.
  TConnectionHeader header(nullptr, ctAnalogInput, 3);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    header.SetName(c.Name);
    header.SetVarName(c.VarName);
    EXPECT_EQ(header.VarName(), c.Expected);
  }
  // The made name keeps the length of "Valve 1 (A)": all 11 characters map to one character each.
  EXPECT_EQ(QStringLiteral("Valve_1__A_").size(), 11);
}

// A setter given the value already there leaves the default flag and the saved state alone. A
// different value clears the flag, marks the project unsaved, records the fixture's current user
// and clock as changer and change time, and emits SavedChanged(false).
TEST(ProjectHeader, SettersClearTheDefaultFlagOnlyWhenTheValueDiffers)
{
  using TSetter = std::function<void(TConnectionHeader &, bool other)>;
  // Each setter takes "other": false writes back the current value, true writes a different one.
  // Name and VarName write back the stored values, not the effective ones, so a false call changes
  // nothing.
  const std::pair<const char *, TSetter> setters[] = {
    {"Name", [](TConnectionHeader &h, bool o) { h.SetName(o ? QStringLiteral("Pump") : h.StoredName()); }},
    {"Device", [](TConnectionHeader &h, bool o) { h.SetDevice(o ? QStringLiteral("Sensor") : h.Device()); }},
    {"Remark", [](TConnectionHeader &h, bool o) { h.SetRemark(o ? QStringLiteral("left") : h.Remark()); }},
    {"VarName", [](TConnectionHeader &h, bool o) { h.SetVarName(o ? QStringLiteral("v") : h.StoredVarName()); }},
    {"CUnit", [](TConnectionHeader &h, bool o) { h.SetCUnit(o ? QStringLiteral("bar") : h.CUnit()); }},
    {"CType", [](TConnectionHeader &h, bool o) { h.SetCType(o ? 2 : h.CType()); }},
  };
  for (const auto &[name, set] : setters) {
    SCOPED_TRACE(name);
    // A new fixture for each setter, so a flag or saved state left by one setter cannot decide the
    // next.
    TProjectFixture f;
    f.MakeZemo4WithBoard();
    // SetZEMO adding modules counts as a change, so the project is marked saved before anything is
    // measured.
    f.Project->MarkSaved();
    TConnectionHeader *header = Pin(*f.Project, "X1", 4);
    ASSERT_TRUE(header->IsDefault());
    ASSERT_TRUE(f.Project->IsSaved());

    set(*header, false);
    EXPECT_TRUE(header->IsDefault());
    EXPECT_TRUE(f.Project->IsSaved());

    // The clock and user move before the real change, so the test sees that both are read when the
    // change happens, not when the project was made.
    f.Clock = f.Clock.addSecs(60);
    f.User = QStringLiteral("changer");
    set(*header, true);
    EXPECT_FALSE(header->IsDefault());
    EXPECT_FALSE(f.Project->IsSaved());
    EXPECT_EQ(f.Project->Changer(), QStringLiteral("changer"));
    EXPECT_EQ(f.Project->ChangedOn(), f.Clock);
    // SavedStates collects every SavedChanged signal, and the last one must report the project as
    // unsaved.
    EXPECT_EQ(f.SavedStates.last(), false);
  }
}

TEST(ProjectHeader, ResetToDefaultClearsTextsAndNotifiesOnlyWhenSomethingWasSet)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  f.Project->MarkSaved();
  TConnectionHeader *header = Pin(*f.Project, "X1", 19);
  TCountingObserver observer;
  header->Attach(&observer);

  // Resetting a header that was never touched sends no notification and leaves the project saved.
  header->ResetToDefault();
  EXPECT_EQ(observer.Count, 0);
  EXPECT_TRUE(f.Project->IsSaved());

  header->SetName(QStringLiteral("Speed"));
  header->SetDevice(QStringLiteral("Encoder"));
  header->SetRemark(QStringLiteral("r"));
  header->SetVarName(QStringLiteral("v"));
  header->SetCUnit(QStringLiteral("rpm"));
  header->SetCType(3);
  // The setup is marked saved and the counter zeroed, so only the effect of the second reset is
  // measured.
  f.Project->MarkSaved();
  observer.Count = 0;

  header->ResetToDefault();
  // Six fields are cleared, yet observers hear of it once.
  EXPECT_EQ(observer.Count, 1);
  EXPECT_TRUE(header->IsDefault());
  EXPECT_FALSE(f.Project->IsSaved());
  // After a reset the stored name holds the default name's text, the other texts are empty and
  // CType is 0.
  EXPECT_EQ(header->StoredName(), header->PinInfo().DefaultName());
  EXPECT_EQ(QStringList({header->Device(), header->Remark(), header->StoredVarName(), header->CUnit()}),
            QStringList({QString(), QString(), QString(), QString()}));
  EXPECT_EQ(header->CType(), 0);
  header->Detach(&observer);
}

// AssignFrom copies effective texts onto the target and keeps the target's pin. The source has no
// variable name of its own, so the target stores the one made from "Level". Assign instead copies
// the pin and the stored fields, the default flag among them.
TEST(ProjectHeader, AssignFromTakesEffectiveTextsAndAssignCopiesEverything)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  TConnectionHeader *source = Pin(*f.Project, "X1", 23);
  source->SetName(QStringLiteral("Level"));
  source->SetDevice(QStringLiteral("Tank"));
  source->SetRemark(QStringLiteral("top"));
  source->SetCType(4);
  source->SetCUnit(QStringLiteral("mm"));

  TConnectionHeader *target = Pin(*f.Project, "X1", 24);
  target->AssignFrom(*source);
  EXPECT_EQ(target->Name(), QStringLiteral("Level"));
  EXPECT_EQ(target->StoredVarName(), QStringLiteral("Level"));
  EXPECT_EQ(target->Device(), QStringLiteral("Tank"));
  EXPECT_EQ(target->Remark(), QStringLiteral("top"));
  EXPECT_EQ(target->CType(), 4);
  EXPECT_EQ(target->CUnit(), QStringLiteral("mm"));
  EXPECT_FALSE(target->IsDefault());
  // 41 is the analog channel of pin X1.24, the target here, as the find test also shows.
  EXPECT_EQ(target->PinInfo().Channel(), 41) << "AssignFrom keeps the pin";

  // A bare header, with undefined type and channel -1, to receive a full copy.
  TConnectionHeader copy(nullptr, ctUndefined, -1);
  copy.Assign(*source);
  EXPECT_EQ(copy.PinInfo(), source->PinInfo());
  EXPECT_EQ(copy.StoredName(), source->StoredName());
  EXPECT_EQ(copy.StoredVarName(), QString()) << "Assign copies the stored, not the effective, variable name";
  EXPECT_EQ(copy.IsDefault(), source->IsDefault());

  // The header a parameter keeps for itself hands over what it offers.
  TOwnConnectionHeader own(ctUserParameter, 5);
  own.SetName(QStringLiteral("Limit"));
  // A parameter's own header, which belongs to no module, can be the source of AssignFrom as well.
  target->AssignFrom(own);
  EXPECT_EQ(target->Name(), QStringLiteral("Limit"));
}

// The hint comes from the pin, given the effective variable name: an empty string while the name
// is the default. Header is the pin name and the default name joined by a space. PinLabel is pin
// number, " - ", then the name.
TEST(ProjectHeader, HintLabelAndHeaderText)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  TConnectionHeader *header = Pin(*f.Project, "X1", 20);
  const TPinInfo &pin = header->PinInfo();
  EXPECT_EQ(header->GetHint(), pin.GetHint(QString()));
  EXPECT_EQ(header->Header(), pin.PinName() + QLatin1Char(' ') + pin.DefaultName());

  header->SetName(QStringLiteral("Speed (1)"));
  // "Speed (1)" becomes "Speed__1_" under the variable-name rule before it goes into the hint.
  EXPECT_EQ(header->GetHint(), pin.GetHint(QStringLiteral("Speed__1_")));
  EXPECT_EQ(header->PinLabel(), QStringLiteral("20 - Speed (1)"));

  const TConnectionHeader bare(nullptr, ctUndefined, -1);
  EXPECT_EQ(bare.Header(), QString()) << "a pin without place and type has no header text";
}

// A type and channel the catalogue knows give a header with a copy of that pin, marked default and
// storing the pin's default name. A user-parameter type gives a header whose pin info it builds
// for itself.
TEST(ProjectHeader, MadeForTypeAndChannelTakesTheCataloguePinOrItsOwn)
{
  TProjectFixture f;
  const TConnectionHeader fromCatalogue(&f.Catalogue, ctAnalogInput, 42);
  EXPECT_TRUE(fromCatalogue.PinFromCatalogue());
  EXPECT_EQ(fromCatalogue.PinInfo(), *f.Catalogue.FindPin(ctAnalogInput, 42));
  EXPECT_TRUE(fromCatalogue.IsDefault());
  EXPECT_EQ(fromCatalogue.StoredName(), fromCatalogue.PinInfo().DefaultName());

  const TConnectionHeader own(&f.Catalogue, ctUserParameter, 7);
  EXPECT_FALSE(own.PinFromCatalogue());
  EXPECT_EQ(own.PinInfo(), TPinInfo(ctUserParameter, 7));
}

// SetCount clamps to 0..20: 25 becomes 20, -3 becomes 0, and the bounds themselves stay.
TEST(ProjectScopeLines, CountIsClamped)
{
  const std::pair<int, int> cases[] = {{19, 19}, {25, 20}, {-3, 0}, {0, 0}, {20, 20}};
  for (const auto &[set, expected] : cases) {
    TScopeLines lines;
    lines.SetCount(set);
    EXPECT_EQ(lines.Count(), expected) << set;
  }
}

TEST(ProjectScopeLines, AppendAndRemoveKeepTheOrderAndMarkTheProject)
{
  TProjectFixture f;
  IScopeLines &lines = f.Project->ScopeLines();
  // Four lines on channels 0 to 3; the first append already marks the project unsaved.
  for (int c = 0; c < 4; ++c)
    lines.AppendLine(ptAnaRamp, c);
  EXPECT_FALSE(f.Project->IsSaved());
  f.Project->MarkSaved();

  // Removing index 1 moves the later lines down and keeps their order, so the channels become 0,
  // 2, 3.
  lines.RemoveLine(1);
  EXPECT_FALSE(f.Project->IsSaved());
  ASSERT_EQ(lines.Count(), 3);
  EXPECT_EQ(QList<int>({lines.LineChannel(0), lines.LineChannel(1), lines.LineChannel(2)}), QList<int>({0, 2, 3}));
  // An appended line is active.
  EXPECT_TRUE(f.Project->ScopeLines().Items(2)->Active());

  // 22 more appends would make 25 lines; the count stops at Capacity instead.
  for (int c = 3; c < 25; ++c)
    lines.AppendLine(ptCurrMeas, c);
  EXPECT_EQ(lines.Count(), TScopeLines::Capacity);
}

TEST(ProjectScopeLines, SettersMarkTheProjectOnlyWhenTheValueDiffers)
{
  TProjectFixture f;
  TScopeLine *line = f.Project->Watches().Items(0);
  const std::function<void(bool)> setters[] = {
    [line](bool o) { line->SetParamType(o ? ptUBat : line->ParamType()); },
    [line](bool o) { line->SetChannel(o ? 4 : line->Channel()); },
    [line](bool o) { line->SetColor(o ? 255 : line->Color()); },
    [line](bool o) { line->SetActive(o ? !line->Active() : line->Active()); },
    [line](bool o) { line->SetXAxis(o ? !line->XAxis() : line->XAxis()); },
  };
  // Each setter first writes back its current value, which must leave the project saved, then a
  // different one, which must mark it unsaved.
  for (std::size_t i = 0; i < std::size(setters); ++i) {
    SCOPED_TRACE(i);
    f.Project->MarkSaved();
    setters[i](false);
    EXPECT_TRUE(f.Project->IsSaved());
    setters[i](true);
    EXPECT_FALSE(f.Project->IsSaved());
  }
  // The values of a line made by the default constructor.
  const TScopeLine fresh;
  EXPECT_EQ(fresh.ParamType(), ptUnknown);
  EXPECT_EQ(fresh.Channel(), -1);
  EXPECT_EQ(fresh.Color(), 536870911);
  EXPECT_FALSE(fresh.Active());
  EXPECT_FALSE(fresh.XAxis());
}

TEST(ProjectModules, ModuleFromDeviceHasOneDefaultHeaderPerPinInCatalogueOrder)
{
  TProjectFixture f;
  TModules &modules = f.Project->Modules();
  const TConfigDevice *device = f.Catalogue.FindDevice(QStringLiteral("ZEMO4"));
  TModule *module = modules.AddModuleFromDevice(device);
  ASSERT_NE(module, nullptr);
  EXPECT_FALSE(f.Project->IsSaved());

  // The expected order: blocks in device order, and pins in block order inside each block.
  QStringList expected, actual;
  for (qsizetype b = 0; b < device->Count(); ++b)
    for (qsizetype p = 0; p < device->Items(b)->Count(); ++p)
      expected << device->Items(b)->Items(p)->PinName();
  for (qsizetype h = 0; h < module->Count(); ++h) {
    actual << module->Items(h)->PinInfo().PinName();
    EXPECT_TRUE(module->Items(h)->IsDefault());
  }
  EXPECT_EQ(actual, expected);
  EXPECT_EQ(module->Name(), QStringLiteral("ZEMO4"));

  // Adding the same device again, or a null device, adds nothing and returns null. IndexOfModule
  // matches the name with case, so "zemo4" is not found.
  EXPECT_EQ(modules.AddModuleFromDevice(device), nullptr);
  EXPECT_EQ(modules.AddModuleFromDevice(nullptr), nullptr);
  EXPECT_EQ(modules.Count(), 1);
  EXPECT_EQ(modules.IndexOfModule(QStringLiteral("ZEMO4")), 0);
  EXPECT_EQ(modules.IndexOfModule(QStringLiteral("zemo4")), -1);
}

TEST(ProjectModules, BlocksAndTheirHeadersOptionallyOnlyChanged)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  TModule *module = f.Project->Modules().Items(0);
  // With false, every block in module order; with true, only blocks holding a changed header, and
  // there are none yet.
  EXPECT_EQ(module->BlockNames(false), QStringList({"X30", "X1", "X3"}));
  EXPECT_EQ(module->BlockNames(true), QStringList());
  EXPECT_EQ(module->HeadersOfBlock(QStringLiteral("X30"), false).size(), 2);

  Pin(*f.Project, "X3", 2)->SetRemark(QStringLiteral("relay"));
  Pin(*f.Project, "X1", 7)->SetName(QStringLiteral("m"));
  // One change in X1 and one in X3: X30 drops out and the order stays the same.
  EXPECT_EQ(module->BlockNames(true), QStringList({"X1", "X3"}));
  const QList<TConnectionHeader *> changed = module->HeadersOfBlock(QStringLiteral("X3"), true);
  ASSERT_EQ(changed.size(), 1);
  EXPECT_EQ(changed[0], Pin(*f.Project, "X3", 2));

  const qsizetype before = module->Count();
  // AddHeader appends a header with an undefined connection type.
  TConnectionHeader *added = module->AddHeader();
  EXPECT_EQ(module->Count(), before + 1);
  EXPECT_EQ(added->PinInfo().ConnectionType(), ctUndefined);
}

// A header is found by connection type and channel. A digital-input channel with no digital-input
// pin falls back to the frequency-input pin at that channel's address, and the base model is
// searched before the board.
TEST(ProjectFind, HeadersByTypeAndChannelWithTheFrequencyInputRule)
{
  struct TCase {
    TConnectionType Type;
    int Channel;
    const char *Expected;
  } cases[] = {
    {ctAnalogInput, 41, "ZEMO4 X1.24"},
    {ctDigitalInput, 0, "ZEMO4 X1.12"},
    {ctFrequencyInput, 2, "ZEMO4 X1.21"},
    // No digital-input pin 24 anywhere: the frequency pin at %IB3.0.
    {ctDigitalInput, 24, "ZEMO4 X1.19"},
    // The board has a digital-input pin 25, but the base model's frequency
    // pin at %IB3.1 comes first.
    {ctDigitalInput, 25, "ZEMO4 X1.20"},
    {ctDigitalInput, 27, "IPWM2 X6.1"},
    {ctPropValve, 4, "IPWM2 X5.1"},
    {ctAnalogInput, 47, "none"},
    {ctDigitalInput, 3, "none"},
  };
  TProjectFixture f;
  // Before SetZEMO the project has no modules, so nothing is found.
  EXPECT_EQ(f.Project->FindConnectionHeader(ctAnalogInput, 41), nullptr) << "no modules yet";
  f.MakeZemo4WithBoard();
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::to_string(c.Type) + "/" + std::to_string(c.Channel));
    EXPECT_EQ(Where(f.Project->FindConnectionHeader(c.Type, c.Channel)), QString::fromLatin1(c.Expected));
  }
}

// A parameter's caption comes from the project header of its pin: naming X1.25 changes analog
// input 42. Channel 0 has no header, and once the project is freed no parameter finds one.
TEST(ProjectFind, ConnectionsShowTheNamesOfTheProjectHeaders)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  Pin(*f.Project, "X1", 25)->SetName(QStringLiteral("Oil pressure"));
  EXPECT_EQ(f.Parameters.GetAnalogInput(42)->Caption(), QStringLiteral("Oil pressure"));
  EXPECT_EQ(f.Parameters.GetAnalogInput(0)->ConnectionHeader(), nullptr);
  f.Project.reset();
  EXPECT_EQ(f.Parameters.GetAnalogInput(42)->ConnectionHeader(), nullptr) << "a freed project is no source";
}

// SetZEMO builds a module for the series and one for each extension listed. A device missing from
// the catalogue adds a message and is skipped, while "Unknown" adds neither a module nor a
// message. The scope lines are cleared, the name is kept and the info is stored.
TEST(ProjectSetZEMO, ModulesForModelAndBoardsAndMessagesForMissingOnes)
{
  struct TCase {
    const char *Series;
    const char *Extensions;
    QStringList Modules;
    QStringList Messages;
  } cases[] = {
    {"ZEMO4", "", {"ZEMO4"}, {}},
    {"ZEMO4", "IPWM2", {"ZEMO4", "IPWM2"}, {}},
    {"ZEMO4", "IPWM2 POW2", {"ZEMO4", "IPWM2"},
     {"Configuration of of Extension 'POW2' not found!\r\nProject can't be created properly!"}},
    {"ZEMO16", "IPWM2", {"IPWM2"},
     {"Configuration of 'ZEMO16' not found!\r\nProject can't be created properly!"}},
    {"Unknown", "", {}, {}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Series) + " " + c.Extensions);
    TProjectFixture f;
    // A name and a scope line are set first, so the test can check which of them SetZEMO keeps.
    f.Project->SetName(QStringLiteral("kept"));
    f.Project->ScopeLines().AppendLine(ptUBat, -1);
    TZEMOInfo info;
    info.SetSeries(QString::fromLatin1(c.Series));
    info.SetExtensions(QString::fromLatin1(c.Extensions));
    info.SetSerialNo(1234);
    f.Project->SetZEMO(info);

    QStringList modules;
    for (qsizetype m = 0; m < f.Project->Modules().Count(); ++m)
      modules << f.Project->Modules().Items(m)->Name();
    EXPECT_EQ(modules, c.Modules);
    EXPECT_EQ(f.Prompts.Messages, c.Messages);
    EXPECT_EQ(f.Project->ZEMO().Series(), info.Series());
    EXPECT_EQ(f.Project->ZEMO().Extensions(), info.Extensions());
    EXPECT_EQ(f.Project->ZEMO().SerialNo(), 1234);
    EXPECT_EQ(f.Project->ScopeLines().Count(), 0);
    EXPECT_EQ(f.Project->Name(), QStringLiteral("kept"));
    // Every module added is a change not saved yet.
    EXPECT_EQ(f.Project->IsSaved(), c.Modules.isEmpty());
  }
}

TEST(ProjectReset, StartsAfreshButKeepsNameDescriptionAndFirmwareFiles)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  TProject &p = *f.Project;
  p.SetName(QStringLiteral("n"));
  p.SetDescription(QStringLiteral("d"));
  p.SetPcdFileName(QStringLiteral("a.pcd"));
  p.SetPceVarsFileName(QStringLiteral("pcevars.txt"));
  p.SetBloadHFileName(QStringLiteral("BLOAD.H"));
  p.SetBslFileName(QStringLiteral("PROG.BSL"));
  p.Watches().AppendLine(ptDigIn, 2);
  f.Parameters.GetUserParameter(3)->SetValue(77);
  // The clock and user move before Reset, so the creator and creation time must be the ones at
  // reset time.
  f.Clock = f.Clock.addDays(1);
  f.User = QStringLiteral("second");
  // Reset keeps the name, description, BLOAD.H and BSL file names and the read-only state. It
  // clears the PCD, PCE vars and project file names, the modules and the watches, puts the series
  // back to "Unknown", gives the parameters their defaults and ends saved.
  p.Reset();

  EXPECT_EQ(QStringList({p.Name(), p.Description(), p.BloadHFileName(), p.BslFileName()}),
            QStringList({"n", "d", "BLOAD.H", "PROG.BSL"}));
  EXPECT_EQ(QStringList({p.PcdFileName(), p.PceVarsFileName(), p.Filename()}), QStringList({"", "", ""}));
  EXPECT_EQ(p.Modules().Count(), 0);
  EXPECT_EQ(p.Watches().Count(), 0);
  EXPECT_EQ(p.ZEMO().Series(), QStringLiteral("Unknown"));
  EXPECT_EQ(p.Creator(), QStringLiteral("second"));
  EXPECT_EQ(p.CreatedOn(), f.Clock);
  EXPECT_EQ(p.Changer(), QString());
  // Changed reads "no changes" until MarkChanged records the current time and user.
  EXPECT_EQ(p.Changed(), QStringLiteral("no changes"));
  EXPECT_EQ(p.Created(), QLocale().toString(f.Clock, QLocale::ShortFormat) + QStringLiteral(" second"));
  EXPECT_NE(f.Parameters.GetUserParameter(3)->Value(), 77) << "the parameter set took its defaults";
  EXPECT_TRUE(p.IsSaved());
  EXPECT_EQ(f.SavedStates.last(), true);
  EXPECT_FALSE(p.IsReadOnly());

  p.MarkChanged();
  EXPECT_EQ(p.Changed(), QLocale().toString(f.Clock, QLocale::ShortFormat) + QStringLiteral(" second"));
}

// After the catalogue is edited, RefreshPins gives each header the new data of its catalogue pin
// and keeps its name; a header with no catalogue pin keeps the pin info it had.
TEST(ProjectModules, RefreshPinsTakesOverCatalogueChangesAndKeepsUnknownPins)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  TConnectionHeader *header = Pin(*f.Project, "X1", 23);
  header->SetName(QStringLiteral("Level"));
  TConnectionHeader *own = f.Project->Modules().Items(0)->AddHeader();
  const TPinInfo ownPin = own->PinInfo();

  // The catalogue is edited and reloaded: its old pins are gone.
  TPinInfo *pin = f.Catalogue.FindPin(QStringLiteral("ZEMO4"), QStringLiteral("X1"), 23);
  // The catalogue pin of X1.23 gets a new PLC address, and after RefreshPins the header of that
  // pin shows it.
  pin->SetPLCAddress(QStringLiteral("%IW200.0"));
  f.Project->RefreshPins();

  EXPECT_EQ(header->PinInfo().PLCAddress(), QStringLiteral("%IW200.0"));
  EXPECT_EQ(header->Name(), QStringLiteral("Level"));
  EXPECT_EQ(own->PinInfo(), ownPin);
}
