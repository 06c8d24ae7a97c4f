// The project file: layout, round trips, older files, read-only files,
// recognising project files, failed saves.
#include "ProjectTestSupport.h"
#include "platform/AppParams.h"
#include "tagstream/BelBinaryError.h"

#include <QFile>

#include <gtest/gtest.h>

#include <csignal>
#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// An unreadable file gives empty bytes, which differ from any saved content.
QByteArray ReadAll(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT inside a void helper only leaves the helper; the calling test goes on.
void WriteAll(const QString &fileName, const QByteArray &bytes)
{
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// A failed load is recorded but not fatal; FindChild's result is returned either way.
TBelBinaryTag *ProjectTag(TBelBinaryStreamData &stream, const QString &fileName)
{
  EXPECT_EQ(stream.LoadFromFile(fileName), rrRead);
  return stream.FindChild(QStringLiteral("Project"));
}

// Everything a project keeps, as text, for comparing two projects.
QStringList Facts(const TProject &p, const TParameters &parameters)
{
  // Dates carry milliseconds, so a round trip that lost them would show in the comparison.
  QStringList facts = {p.Name(), p.Description(), p.PcdFileName(), p.PceVarsFileName(), p.BloadHFileName(),
                       p.BslFileName(), p.ZEMO().Series(), p.ZEMO().Extensions(), p.Creator(),
                       p.CreatedOn().toString(Qt::ISODateWithMs), p.Changer(),
                       p.ChangedOn().toString(Qt::ISODateWithMs)};
  for (qsizetype m = 0; m < p.Modules().Count(); ++m) {
    const TModule *module = p.Modules().Items(m);
    facts << QStringLiteral("module ") + module->Name();
    for (qsizetype h = 0; h < module->Count(); ++h) {
      const TConnectionHeader *hd = module->Items(h);
      facts << QStringList({hd->PinInfo().PinName(), QString::number(hd->PinInfo().Channel()), hd->Name(),
                            hd->Device(), hd->Remark(), hd->VarName(), QString::number(hd->CType()), hd->CUnit(),
                            hd->IsDefault() ? "default" : "changed"})
                   .join(QLatin1Char('|'));
    }
  }
  // Scope lines and watches share TScopeLines, so one loop lists both. Each list starts with its
  // count, so two lists of different length cannot line up by chance.
  for (const TScopeLines *lines : {static_cast<const TScopeLines *>(&p.ScopeLines()), static_cast<const TScopeLines *>(&p.Watches())}) {
    facts << QStringLiteral("lines %1").arg(lines->Count());
    for (int i = 0; i < lines->Count(); ++i) {
      const TScopeLine *l = lines->Items(i);
      facts << QStringLiteral("%1 %2 %3 %4 %5").arg(ParamTypeName(l->ParamType())).arg(l->Channel()).arg(l->Color())
                   .arg(l->Active()).arg(l->XAxis());
    }
  }
  // Every user parameter and Vadida name is listed, empty or not, so a name stored under the wrong
  // number also shows.
  for (int no = 0; no < TParameters::UserParameterCount; ++no)
    facts << parameters.GetUserParameter(no)->Name();
  for (int no = 0; no < TParameters::VadidaCount; ++no)
    facts << parameters.GetVadida(no)->Name();
  for (const TProjectWindow &w : p.Windows())
    facts << QStringLiteral("%1 %2 %3 %4 %5 %6").arg(w.ClassName).arg(*w.Left).arg(*w.Top).arg(*w.Height)
                 .arg(*w.Width).arg(w.WindowState);
  return facts;
}

// A project that uses every stored fact.
void FillProject(TProjectFixture &f)
{
  f.MakeZemo4WithBoard();
  TProject &p = *f.Project;
  p.SetName(QStringLiteral("Press 7"));
  p.SetDescription(QStringLiteral("Hall B \u00fcber"));
  p.SetPcdFileName(QStringLiteral("C:\\plc\\press.pcd"));
  p.SetBloadHFileName(QStringLiteral("BLOAD.H"));
  p.SetBslFileName(QStringLiteral("PROG.BSL"));
  TModule *zemo = p.Modules().Items(0);
  // Item 3 gets every changeable field, item 4 only a chosen variable name, and item 5 only a
  // remark; item 1 of the second module gets a name.
  zemo->Items(3)->SetName(QStringLiteral("Valve 1 (A)"));
  zemo->Items(3)->SetDevice(QStringLiteral("Cylinder"));
  zemo->Items(3)->SetCType(2);
  zemo->Items(3)->SetCUnit(QStringLiteral("mA"));
  zemo->Items(3)->SetRemark(QStringLiteral("main"));
  zemo->Items(4)->SetVarName(QStringLiteral("VAL_B"));
  zemo->Items(5)->SetRemark(QStringLiteral("only a remark"));
  p.Modules().Items(1)->Items(1)->SetName(QStringLiteral("Door"));
  f.Parameters.GetUserParameter(0)->SetName(QStringLiteral("Speed limit"));
  // Number 126 is the highest user parameter the loader takes, as the older-file test shows, so
  // the top of the range is stored too.
  f.Parameters.GetUserParameter(126)->SetName(QStringLiteral("Last"));
  f.Parameters.GetVadida(49)->SetName(QStringLiteral("V49"));
  p.ScopeLines().AppendLine(ptAnaRamp, 40);
  p.ScopeLines().AppendLine(ptCurrMeas, 1);
  // The second scope line gets a colour and the X axis, so these values are stored and read back.
  p.ScopeLines().Items(1)->SetColor(255);
  p.ScopeLines().Items(1)->SetXAxis(true);
  p.Watches().AppendLine(ptUBat, -1);
  p.Watches().Items(0)->SetActive(false);
  // The clock moves on an hour and the user changes before MarkChanged, so Changer and ChangedOn
  // differ from Creator and CreatedOn.
  f.Clock = f.Clock.addSecs(3600);
  f.User = QStringLiteral("editor");
  p.MarkChanged();
  // The second window has a negative Left and a maximised state, so signed values and the state
  // code go through the file.
  p.SetWindows({{QStringLiteral("TViewPins"), 10, 20, 300, 400, TProjectWindow::wsNormal},
                {QStringLiteral("TViewScope"), -5, 0, 200, 640, TProjectWindow::wsMaximized}});
}

} // namespace

TEST(ProjectFile, FreshProjectWritesExactlyTheListedLayout)
{
  // Saved once with and once without the window setting: the Windows child is expected only when
  // SaveLastWindowSettings is on.
  for (const bool windows : {true, false}) {
    SCOPED_TRACE(windows);
    TProjectFixture f;
    TAppParams settings(f.File(QStringLiteral("settings.ini")));
    ASSERT_TRUE(settings.SetSaveLastWindowSettings(windows));
    TProjectSetup setup;
    setup.Parameters = &f.Parameters;
    setup.Settings = &settings;
    // A fixed user name and clock make Creator and CreatedOn known in advance.
    setup.UserName = [] { return QStringLiteral("tester"); };
    setup.Now = [&f] { return f.Clock; };
    TProject project(setup);
    const QString fileName = f.File(QStringLiteral("fresh.qxv"));
    ASSERT_TRUE(project.SaveToFile(fileName));

    // The same file built attribute by attribute.
    TBelBinaryStreamData expected;
    expected.SetHeaderText(QStringLiteral("QUOR ZEMO VT Project"));
    TBelBinaryTag *tag = expected.AddChild(QStringLiteral("Project"));
    tag->AddWideString(QStringLiteral("Name"), QString());
    tag->AddWideString(QStringLiteral("Description"), QString());
    tag->AddWideString(QStringLiteral("ZEMOSeries"), QStringLiteral("Unknown"));
    tag->AddWideString(QStringLiteral("Creator"), QStringLiteral("tester"));
    tag->AddDateTime(QStringLiteral("CreatedOn"), f.Clock);
    // An unchanged project writes the four file names as empty strings, in this order after
    // CreatedOn.
    for (const char *name : {"PcdFile", "PceVarsFile", "BloadHFile", "BslFile"})
      tag->AddWideString(QString::fromLatin1(name), QString());
    // The parameter file is stored as one string, with each line followed by QChar(3).
    QString parameterText;
    for (const QString &line : f.Parameters.ParamFile().List())
      parameterText += line + QChar(3);
    tag->AddWideString(QStringLiteral("ParameterFile"), parameterText);
    // These children are written even when empty; a fresh project has no Changer, ChangedOn or
    // ZEMOExtensions attributes.
    for (const char *name : {"UserParameterNames", "VadidaNames", "Modules", "ScopeLines", "Watches"})
      tag->AddChild(QString::fromLatin1(name));
    if (windows)
      tag->AddChild(QStringLiteral("Windows"));

    TBelBinaryStreamData written;
    ASSERT_EQ(written.LoadFromBytes(ReadAll(fileName)), rrRead);
    // The description comparison gives a readable failure; the byte comparison then catches
    // anything the description leaves out, header included.
    EXPECT_EQ(DescribeTag(written), DescribeTag(expected));
    EXPECT_EQ(written.HeaderText(), QStringLiteral("QUOR ZEMO VT Project"));
    EXPECT_EQ(ReadAll(fileName), expected.SaveToBytes());
  }
}

TEST(ProjectFile, PinTagsCarryOnlyWhatDiffersFromTheCatalogue)
{
  TProjectFixture f;
  FillProject(f);
  const QString fileName = f.File(QStringLiteral("pins.qxv"));
  ASSERT_TRUE(f.Project->SaveToFile(fileName));
  TBelBinaryStreamData stream;
  const TBelBinaryTag *project = ProjectTag(stream, fileName);
  ASSERT_NE(project, nullptr);
  const TBelBinaryTag *zemo = project->FindChild(QStringLiteral("Modules"))->Child(0);
  EXPECT_EQ(zemo->GetString(QStringLiteral("Name"), QString()), QStringLiteral("ZEMO4"));

  struct TCase {
    int Index;
    QStringList Lines;
  } cases[] = {
    {0, {"<Pin>", "Pin/ZEMO:WideString=ZEMO4", "Pin/Con:WideString=X30", "Pin/Pin:Int64=1",
         "Pin/VarName:WideString=GND", "Pin/IsDefault:Boolean=true"}},
    {3, {"<Pin>", "Pin/ZEMO:WideString=ZEMO4", "Pin/Con:WideString=X1", "Pin/Pin:Int64=2",
         "Pin/Name:WideString=Valve 1 (A)", "Pin/Device:WideString=Cylinder", "Pin/Type:Int64=2",
         "Pin/Unit:WideString=mA", "Pin/Remark:WideString=main", "Pin/VarName:WideString=Valve_1__A_",
         "Pin/IsDefault:Boolean=false"}},
    {4, {"<Pin>", "Pin/ZEMO:WideString=ZEMO4", "Pin/Con:WideString=X1", "Pin/Pin:Int64=3",
         "Pin/VarName:WideString=VAL_B", "Pin/IsDefault:Boolean=false"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Index);
    const TBelBinaryTag *pin = zemo->Child(c.Index);
    const QStringList lines = DescribeTag(*pin);
    const QStringList &expected = c.Lines;
    EXPECT_EQ(lines, expected);
  }
  // The order of the attributes is checked as well, not just their presence.
  const QStringList lineAttributes = {"ParamType", "Channel", "Color", "Active", "X-Axis"};
  const TBelBinaryTag *scope = project->FindChild(QStringLiteral("ScopeLines"));
  ASSERT_EQ(scope->ChildCount(), 2);
  EXPECT_EQ(AttributeNames(*scope->Child(1)), lineAttributes);
  // Colour is written as a string and ParamType by its enumerator name.
  EXPECT_EQ(DescribeTag(*scope->Child(1)),
            QStringList({"<Line>", "Line/ParamType:WideString=ptCurrMeas", "Line/Channel:Int64=1",
                         "Line/Color:WideString=255", "Line/Active:Boolean=true", "Line/X-Axis:Boolean=true"}));
  // Only named parameters get a child, each carrying its number.
  EXPECT_EQ(DescribeTag(*project->FindChild(QStringLiteral("UserParameterNames"))),
            QStringList({"<UserParameterNames>", "UserParameterNames/<UserParam>",
                         "UserParameterNames/UserParam/No:Int64=0", "UserParameterNames/UserParam/Name:WideString=Speed limit",
                         "UserParameterNames/<UserParam>", "UserParameterNames/UserParam/No:Int64=126",
                         "UserParameterNames/UserParam/Name:WideString=Last"}));
  EXPECT_EQ(DescribeTag(*project->FindChild(QStringLiteral("VadidaNames"))),
            QStringList({"<VadidaNames>", "VadidaNames/<Vadida>", "VadidaNames/Vadida/No:Int64=49",
                         "VadidaNames/Vadida/Name:WideString=V49"}));
  EXPECT_EQ(DescribeTag(*project->FindChild(QStringLiteral("Windows"))->Child(1)),
            QStringList({"<Window>", "Window/Class:WideString=TViewScope", "Window/Left:Int64=-5",
                         "Window/Top:Int64=0", "Window/Height:Int64=200", "Window/Width:Int64=640",
                         "Window/WindowState:Int64=2"}));
  // A changed project also writes ZEMOExtensions, Changer and ChangedOn, in this order among the
  // other attributes.
  EXPECT_EQ(AttributeNames(*project),
            QStringList({"Name", "Description", "ZEMOSeries", "ZEMOExtensions", "Creator", "CreatedOn", "Changer",
                         "ChangedOn", "PcdFile", "PceVarsFile", "BloadHFile", "BslFile", "ParameterFile"}));
  EXPECT_EQ(ChildNames(*project), QStringList({"UserParameterNames", "VadidaNames", "Modules", "ScopeLines",
                                               "Watches", "Windows"}));
}

TEST(ProjectFile, SavedAndLoadedProjectGivesBackEveryStoredFact)
{
  TProjectFixture source;
  FillProject(source);
  const QString fileName = source.File(QStringLiteral("round.qxv"));
  ASSERT_TRUE(source.Project->SaveToFile(fileName));
  EXPECT_TRUE(source.Project->IsSaved());
  EXPECT_EQ(source.Project->Filename(), fileName);

  TProjectFixture target;
  // The target gets a name first, so a load that kept earlier state would show in the facts.
  target.Project->SetName(QStringLiteral("before"));
  ASSERT_TRUE(target.Project->LoadFromFile(fileName));
  EXPECT_EQ(Facts(*target.Project, target.Parameters), Facts(*source.Project, source.Parameters));
  EXPECT_EQ(target.Project->Filename(), fileName);
  EXPECT_TRUE(target.Project->IsSaved());
  EXPECT_TRUE(target.Project->HasWindowList());
  // Loading a complete file raises no prompt.
  EXPECT_TRUE(target.Prompts.Messages.isEmpty()) << target.Prompts.Messages.join('\n').toStdString();

  // Loading derives nothing the next save would write differently.
  const QString again = target.File(QStringLiteral("again.qxv"));
  ASSERT_TRUE(target.Project->SaveToFile(again));
  EXPECT_EQ(ReadAll(again), ReadAll(fileName));

  // A variable name the name gave stays derived; one the user chose stays.
  TModule *zemo = target.Project->Modules().Items(0);
  zemo->Items(3)->SetName(QStringLiteral("Valve 2"));
  // "Valve 2" becomes Valve_2, because item 3's stored variable name was derived from its name.
  EXPECT_EQ(zemo->Items(3)->VarName(), QStringLiteral("Valve_2"));
  zemo->Items(4)->SetName(QStringLiteral("Other"));
  EXPECT_EQ(zemo->Items(4)->VarName(), QStringLiteral("VAL_B"));
}

TEST(ProjectFile, OlderAndSparseFilesLoadWithTheirDefaults)
{
  TProjectFixture f;
  const QString fileName = f.File(QStringLiteral("old.qxv"));
  WriteProjectFile(fileName, [](TBelBinaryTag &project) {
    project.AddWideString(QStringLiteral("ZEMOSeries"), QStringLiteral("ZEMO4"));
    TBelBinaryTag *users = project.AddChild(QStringLiteral("SpecialParameter"))->AddChild(QStringLiteral("UserParams"));
    // Numbers 127 and -1 lie outside the names kept; the checks below only confirm that 2 and 126
    // load.
    const std::pair<int, const char *> names[] = {{2, "Two"}, {127, "Out of range"}, {-1, "None"}, {126, "Last"}};
    for (const auto &[no, name] : names) {
      TBelBinaryTag *child = users->AddChild(QStringLiteral("UserParam"));
      child->AddInt64(QStringLiteral("No"), no);
      child->AddWideString(QStringLiteral("Name"), QString::fromLatin1(name));
    }
    TBelBinaryTag *module = project.AddChild(QStringLiteral("Modules"))->AddChild(QStringLiteral("Module"));
    module->AddWideString(QStringLiteral("Name"), QStringLiteral("ZEMO4"));
    TBelBinaryTag *pin = module->AddChild(QStringLiteral("Pin"));
    pin->AddWideString(QStringLiteral("ZEMO"), QStringLiteral("ZEMO4"));
    pin->AddWideString(QStringLiteral("Con"), QStringLiteral("X1"));
    pin->AddInt64(QStringLiteral("Pin"), 23);
    // The pin has no IsDefault, so it loads as a default pin; the stored name is kept as
    // StoredName while Name gives the catalogue default.
    pin->AddWideString(QStringLiteral("Name"), QStringLiteral("Stored but default"));
    TBelBinaryTag *lines = project.AddChild(QStringLiteral("ScopeLines"));
    // 25 lines are written and 20 are kept: the first 20, channels 0 to 19.
    for (int i = 0; i < 25; ++i) {
      TBelBinaryTag *line = lines->AddChild(QStringLiteral("Line"));
      line->AddInt64(QStringLiteral("Channel"), i);
    }
    // An unknown ParamType loads as ptUnknown, a colour that is not a number as NoColor, and a
    // missing channel as -1.
    TBelBinaryTag *odd = project.AddChild(QStringLiteral("Watches"))->AddChild(QStringLiteral("Line"));
    odd->AddWideString(QStringLiteral("ParamType"), QStringLiteral("ptNoSuchKind"));
    odd->AddWideString(QStringLiteral("Color"), QStringLiteral("red"));
    odd->AddBoolean(QStringLiteral("Active"), true);
  });
  ASSERT_TRUE(f.Project->LoadFromFile(fileName));
  TProject &p = *f.Project;

  EXPECT_EQ(f.Parameters.GetUserParameter(2)->Name(), QStringLiteral("Two"));
  EXPECT_EQ(f.Parameters.GetUserParameter(126)->Name(), QStringLiteral("Last"));
  EXPECT_EQ(p.ZEMO().Series(), QStringLiteral("ZEMO4"));

  ASSERT_EQ(p.Modules().Count(), 1);
  const TConnectionHeader *header = p.Modules().Items(0)->Items(0);
  EXPECT_TRUE(header->IsDefault()) << "a pin without IsDefault is a default pin";
  EXPECT_EQ(header->PinInfo(), *f.Catalogue.FindPin(QStringLiteral("ZEMO4"), QStringLiteral("X1"), 23));
  EXPECT_EQ(header->StoredName(), QStringLiteral("Stored but default"));
  EXPECT_EQ(header->Name(), header->PinInfo().DefaultName());

  EXPECT_EQ(p.ScopeLines().Count(), 20);
  EXPECT_EQ(p.ScopeLines().Items(19)->Channel(), 19);
  EXPECT_EQ(p.ScopeLines().Items(0)->ParamType(), ptUnknown);
  EXPECT_EQ(p.ScopeLines().Items(0)->Color(), TScopeLine::NoColor);
  // A line without Active loads as inactive; the watch below, which sets it, loads as active.
  EXPECT_FALSE(p.ScopeLines().Items(0)->Active());

  ASSERT_EQ(p.Watches().Count(), 1);
  EXPECT_EQ(p.Watches().Items(0)->ParamType(), ptUnknown);
  EXPECT_EQ(p.Watches().Items(0)->Channel(), -1);
  EXPECT_EQ(p.Watches().Items(0)->Color(), TScopeLine::NoColor);
  EXPECT_TRUE(p.Watches().Items(0)->Active());

  EXPECT_FALSE(p.HasWindowList()) << "the main window then opens the channels view";
  EXPECT_EQ(p.Creator(), QString());
  // A file just loaded counts as saved even when it was in an older form.
  EXPECT_TRUE(p.IsSaved());
  EXPECT_TRUE(f.Prompts.Messages.isEmpty());
}

TEST(ProjectFile, PinMissingFromTheCatalogueKeepsItsPlaceForTheNextSave)
{
  TProjectFixture f;
  const QString fileName = f.File(QStringLiteral("foreign.qxv"));
  WriteProjectFile(fileName, [](TBelBinaryTag &project) {
    TBelBinaryTag *module = project.AddChild(QStringLiteral("Modules"))->AddChild(QStringLiteral("Module"));
    module->AddWideString(QStringLiteral("Name"), QStringLiteral("ZEMO16"));
    TBelBinaryTag *pin = module->AddChild(QStringLiteral("Pin"));
    pin->AddWideString(QStringLiteral("ZEMO"), QStringLiteral("ZEMO16"));
    pin->AddWideString(QStringLiteral("Con"), QStringLiteral("X9"));
    pin->AddInt64(QStringLiteral("Pin"), 4);
    pin->AddWideString(QStringLiteral("Name"), QStringLiteral("Pump"));
    // ZEMO16 X9 pin 4 is not in the catalogue, so loading prompts "PinInfo not found" once and
    // keeps the stored name.
    pin->AddBoolean(QStringLiteral("IsDefault"), false);
  });
  ASSERT_TRUE(f.Project->LoadFromFile(fileName));
  EXPECT_EQ(f.Prompts.Messages, QStringList({"PinInfo not found"}));
  const TConnectionHeader *header = f.Project->Modules().Items(0)->Items(0);
  EXPECT_EQ(header->Name(), QStringLiteral("Pump"));
  EXPECT_FALSE(header->PinFromCatalogue());

  const QString again = f.File(QStringLiteral("foreign2.qxv"));
  ASSERT_TRUE(f.Project->SaveToFile(again));
  TBelBinaryStreamData stream;
  const TBelBinaryTag *pin = ProjectTag(stream, again)->FindChild(QStringLiteral("Modules"))->Child(0)->Child(0);
  // The save writes the pin's ZEMO, Con and Pin again, with Name, VarName and IsDefault, so its
  // place survives the next load.
  EXPECT_EQ(AttributeNames(*pin), QStringList({"ZEMO", "Con", "Pin", "Name", "VarName", "IsDefault"}));
  EXPECT_EQ(pin->GetString(QStringLiteral("Con"), QString()), QStringLiteral("X9"));
}

TEST(ProjectFile, ReadOnlyFileOpensReadOnlyAndIsNotOverwritten)
{
  TProjectFixture f;
  FillProject(f);
  const QString fileName = f.File(QStringLiteral("locked.qxv"));
  ASSERT_TRUE(f.Project->SaveToFile(fileName));
  const QByteArray before = ReadAll(fileName);
  // The write bits are taken away, so the next load opens the file read-only.
  ASSERT_TRUE(QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::ReadGroup));

  TProjectFixture other;
  ASSERT_TRUE(other.Project->LoadFromFile(fileName));
  EXPECT_TRUE(other.Project->IsReadOnly());
  other.Project->SetName(QStringLiteral("changed"));
  other.Project->MarkChanged();
  // The save refuses with a message, leaves the bytes as they were and keeps the project unsaved.
  EXPECT_FALSE(other.Project->SaveToFile(fileName));
  EXPECT_EQ(other.Prompts.Messages, QStringList({QStringLiteral("File %1 is readonly. Not written!").arg(fileName)}));
  EXPECT_EQ(ReadAll(fileName), before);
  EXPECT_FALSE(other.Project->IsSaved());

  // Reset clears the read-only state.
  other.Project->Reset();
  EXPECT_FALSE(other.Project->IsReadOnly());
  // Write access is given back to the owner at the end.
  QFile::setPermissions(fileName, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(ProjectFile, IsProjectFileWantsAnUndamagedStreamThatCallsItselfAProject)
{
  TProjectFixture f;
  const QString good = f.File(QStringLiteral("good.qxv"));
  ASSERT_TRUE(f.Project->SaveToFile(good));
  const QByteArray bytes = ReadAll(good);
  const auto withHeader = [&f](const char *name, const QString &header) {
    const QString fileName = f.File(QString::fromLatin1(name));
    WriteProjectFile(fileName, [](TBelBinaryTag &) {}, header);
    return fileName;
  };
  const auto withBytes = [&f](const char *name, const QByteArray &content) {
    const QString fileName = f.File(QString::fromLatin1(name));
    WriteAll(fileName, content);
    return fileName;
  };
  // A file counts only when its stream loads in full and its header marks it as a project. The two
  // passing headers end in Project, and one that only starts with Project fails. A cut-off stream,
  // plain text, an empty file, a missing file and a folder all fail.
  const std::pair<QString, bool> cases[] = {
    {good, true},
    {withHeader("other.qxv", QStringLiteral("Any old Project")), true},
    {withHeader("early.qxv", QStringLiteral("Project of mine")), false},
    {withHeader("config.qxc", QStringLiteral("QUOR ZEMO VT CONFIG")), false},
    {withBytes("short.qxv", bytes.left(bytes.size() - 3)), false},
    {withBytes("text.qxv", QByteArray("QUOR ZEMO VT Project, honestly")), false},
    {withBytes("empty.qxv", QByteArray()), false},
    {f.File(QStringLiteral("missing.qxv")), false},
    {f.Dir.path(), false},
  };
  for (const auto &[fileName, expected] : cases) {
    SCOPED_TRACE(fileName.toStdString());
    EXPECT_EQ(TProject::IsProjectFile(fileName), expected);
  }

  // Not a project file: nothing changes.
  f.Project->SetName(QStringLiteral("mine"));
  // A failed load keeps the name and filename of the project that was there before.
  EXPECT_FALSE(f.Project->LoadFromFile(f.File(QStringLiteral("short.qxv"))));
  EXPECT_EQ(f.Project->Name(), QStringLiteral("mine"));
  EXPECT_EQ(f.Project->Filename(), good);
}

TEST(ProjectFile, FailedSaveLeavesTheOldFileAndTheProjectAsTheyWere)
{
  TProjectFixture f;
  FillProject(f);
  const QString fileName = f.File(QStringLiteral("precious.qxv"));
  ASSERT_TRUE(f.Project->SaveToFile(fileName));
  const QByteArray before = ReadAll(fileName);

  f.Project->SetName(QStringLiteral("renamed"));
  f.Project->Modules().Items(0)->Items(7)->SetRemark(QStringLiteral("new remark"));
  ASSERT_FALSE(f.Project->IsSaved());
#ifdef Q_OS_UNIX
  // A disk that fills up half way through: no file may grow beyond a few bytes.
  rlimit old{};
  // The old limit is kept so it can be restored whatever the save does.
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  // With SIGXFSZ ignored, going over the size limit makes the write fail instead of ending the
  // process.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit tiny = old;
  // 64 bytes is less than the filled project needs, so the save must fail part-way through.
  tiny.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &tiny), 0);
  bool raised = false;
  try {
    // The save is expected to end in an EBelBinaryError, not in a false return.
    f.Project->SaveToFile(fileName);
  } catch (const EBelBinaryError &) {
    raised = true;
  }
  // Limit and handler are restored before the checks, so later writes in this test are not cut
  // short.
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_TRUE(raised);
  EXPECT_EQ(ReadAll(fileName), before);
  EXPECT_FALSE(f.Project->IsSaved());
  EXPECT_EQ(QDir(f.Dir.path()).entryList(QDir::Files), QStringList({"precious.qxv"})) << "no temporary file left";
#endif

  // A save into a folder that does not exist also throws, and the project keeps its old filename
  // and its unsaved state.
  EXPECT_THROW(f.Project->SaveToFile(f.File(QStringLiteral("missing/folder.qxv"))), EBelBinaryError);
  EXPECT_EQ(f.Project->Filename(), fileName);
  EXPECT_FALSE(f.Project->IsSaved());
}
