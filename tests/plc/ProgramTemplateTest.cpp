/*
 * Tests the template step that writes a PLC program and a project for the development environment.
 * TemplateProgramName and IecName turn free text into names the PLC language accepts, and
 * IsIecName checks them. LookUpEnvironment finds the installation through settings or a given
 * folder. CreateTemplate writes the .POE program under BaseDirectory and records the .VAR file in
 * the installation's BRW.INI. The fixtures build a ZEMO4 project in a temporary folder and create
 * an empty MODULES/quor.ini, without which CreateTemplate fails and writes nothing. Later tests
 * cover rewriting an edited program, folder name clashes, installations that cannot be written,
 * and names that could break the declaration block.
 */
#include "../project/ProjectTestSupport.h"
#include "plc/IecNames.h"
#include "plc/IniFile.h"
#include "plc/ProgramTemplate.h"
#include "platform/AppParams.h"

#include <QFile>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include <gtest/gtest.h>

namespace {

// Reads the whole file as Latin-1. A file that cannot be opened reads as an empty string, so the
// text comparisons fail instead of the test run stopping.
QString ReadText(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

// Uses a non-fatal EXPECT, so the test goes on and the caller gets whatever the lookup returned,
// even null.
TConnectionHeader *HeaderFor(TProject &project, TConnectionType type, int channel)
{
  TConnectionHeader *header = project.FindConnectionHeader(type, channel);
  EXPECT_NE(header, nullptr) << int(type) << "/" << channel;
  return header;
}

TEST(ProgramTemplate, ProgramNames)
{
  // A space becomes an underscore, a path keeps only its last part, a leading digit gets a P, a
  // reserved word gets P_, and umlauts are spelled out ("Prüfstand Ä" becomes Pruefstand_Ae).
  EXPECT_EQ(TemplateProgramName("Press 7"), QStringLiteral("Press_7"));
  EXPECT_EQ(TemplateProgramName("..\\..\\x"), QStringLiteral("x"));
  EXPECT_EQ(TemplateProgramName("7up"), QStringLiteral("P7up"));
  EXPECT_EQ(TemplateProgramName("END_PROGRAM"), QStringLiteral("P_END_PROGRAM"));
  EXPECT_EQ(TemplateProgramName("Pr\u00fcfstand \u00c4"), QStringLiteral("Pruefstand_Ae"));
  // Text with nothing usable in it must still give a valid, non-empty name of at most 8
  // characters.
  for (const char *blank : {"", "   ", "_", "??"}) {
    const QString name = TemplateProgramName(blank);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 8) << name.toStdString();
    EXPECT_TRUE(IsIecName(name)) << name.toStdString();
  }
}

TEST(ProgramTemplate, IecNamesAreMendedConservatively)
{
  const struct {
    const char *Text;
    const char *Name;
  } cases[] = {
    {"Pressure", "Pressure"},
    {"p1", "p1"},
    {"Tank_1_Level", "Tank_1_Level"},
    {"(temperatur Tank 1)", "temperatur_Tank_1"},
    {"\xc3\x84u\xc3\x9f" "ere T\xc3\xbcr", "Aeussere_Tuer"},
    {"Caf\xc3\xa9", "Cafe"},
    {"_hidden", "hidden"},
    {"a__b_", "a_b"},
    {"1st", "v1st"},
    {"VAR", "v_VAR"},
    {"end_program", "v_end_program"},
    {"int", "v_int"},
    {"DISP_TXT", "v_DISP_TXT"},
    {"two\nlines", "two_lines"},
    {"???", ""},
  };
  for (const auto &c : cases) {
    const QString name = IecName(QString::fromUtf8(c.Text), QStringLiteral("v"));
    EXPECT_EQ(name, QString::fromUtf8(c.Name)) << c.Text;
    if (!name.isEmpty())
      EXPECT_TRUE(IsIecName(name)) << c.Text;
  }
  // Leading, trailing or doubled underscores, a leading digit, reserved words in any case, blanks
  // and non-ASCII letters are all rejected.
  for (const char *invalid : {"_a", "a_", "a__b", "1a", "VAR", "Var", "a b", "\xc3\xa4"})
    EXPECT_FALSE(IsIecName(QString::fromUtf8(invalid))) << invalid;
}

TEST(ProgramTemplate, LookUpFollowsTheSettingsOrTheGivenFolder)
{
  TProjectFixture f;
  TAppParams settings(f.File("ZemoVT.ini"));
  TTemplateSetup setup;
  QString error;
#ifndef Q_OS_WIN
  // Without folders in the settings the lookup fails with the installation message. Setting only
  // the tools folder is not enough; both must be set.
  EXPECT_FALSE(LookUpEnvironment(&settings, QString(), setup, &error));
  EXPECT_EQ(error, QStringLiteral("OpenPCS not properly installed!"));
  settings.SetOpenPcsToolsDir(f.File("tools"));
  error.clear();
  EXPECT_FALSE(LookUpEnvironment(&settings, QString(), setup, &error));
  EXPECT_EQ(error, QStringLiteral("OpenPCS not properly installed!"));
  settings.SetOpenPcsInstallDir(f.File("opcs"));
  ASSERT_TRUE(LookUpEnvironment(&settings, QString(), setup, &error));
  // Folders found through the settings come back with a trailing slash.
  EXPECT_EQ(setup.ToolsDir, f.File("tools/"));
  EXPECT_EQ(setup.InstallDir, f.File("opcs/"));
#endif
  // Given a folder and no settings, that folder serves as both install and tools directory.
  ASSERT_TRUE(LookUpEnvironment(nullptr, f.File("given"), setup, &error));
  EXPECT_EQ(QDir::fromNativeSeparators(setup.InstallDir), f.File("given/"));
  EXPECT_EQ(setup.ToolsDir, setup.InstallDir);
}

TEST(ProgramTemplate, WritesTheEnvironmentsProjectWithTheProgram)
{
  TProjectFixture f;
  f.MakeZemo4WithBoard();
  f.Project->SetName("Press 7");
  TConnectionHeader *analog = HeaderFor(*f.Project, ctAnalogInput, 44);
  analog->SetName("Pressure");
  analog->SetVarName("p1");
  HeaderFor(*f.Project, ctPropValve, 4)->SetName("Lift");
  HeaderFor(*f.Project, ctDigitalInput, 25)->SetName("Door");
  f.Parameters.GetUserParameter(5)->SetName("Max lift");

  TTemplateSetup setup;
  setup.BaseDirectory = f.File("ZEMO");
  setup.InstallDir = f.File("opcs");
  setup.ToolsDir = setup.InstallDir;
  // Before MODULES/quor.ini exists, CreateTemplate refuses, names the missing module and creates
  // nothing under BaseDirectory.
  TTemplateResult result = CreateTemplate(*f.Project, &f.Parameters, setup);
  EXPECT_FALSE(result.Ok);
  EXPECT_EQ(result.Error, QStringLiteral("OpenPCS not properly installed (Module QUORPLC not found)!"));
  EXPECT_FALSE(QFileInfo::exists(setup.BaseDirectory));

  QDir().mkpath(f.File("opcs/MODULES"));
  QFile module(f.File("opcs/MODULES/quor.ini"));
  ASSERT_TRUE(module.open(QIODevice::WriteOnly));
  module.close();
  result = CreateTemplate(*f.Project, &f.Parameters, setup);
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();
  EXPECT_EQ(result.Name, QStringLiteral("Press_7"));
  // The program goes to BaseDirectory/<name>/<name>.POE, with <name> taken from
  // TemplateProgramName of the project name.
  EXPECT_EQ(QDir::fromNativeSeparators(result.ProgramFile), f.File("ZEMO/Press_7/Press_7.POE"));
  EXPECT_EQ(QDir::fromNativeSeparators(result.ProjectDirectory), f.File("ZEMO/Press_7/"));

  const QString text = ReadText(result.ProgramFile);
  const QString door = HeaderFor(*f.Project, ctDigitalInput, 25)->Header();
  // Lines in the written file end with CR LF.
  EXPECT_TRUE(text.startsWith("PROGRAM Press_7\r\nVAR\r\n")) << text.toStdString();
  // Door on digital input 25 has no chosen variable name, so its name is declared as it is, with
  // the comment "name -> header".
  EXPECT_TRUE(text.contains("\tDoor AT %IB3.1:\tBOOL;\t(* Door -> " + door + " *)\r\n")) << text.toStdString();
  // p1 is the variable name set by hand on analog input 44, so it replaces the name Pressure in
  // the declaration.
  EXPECT_TRUE(text.contains("\tp1 AT %IW112.0:\tINT;\t(* Pressure -> ")) << text.toStdString();
  EXPECT_TRUE(text.contains("\tsetp_Lift:\tINT;\t(* Setpoint for Lift -> ")) << text.toStdString();
  EXPECT_TRUE(text.contains("\tovr_Lift:\tINT;")) << text.toStdString();
  EXPECT_TRUE(text.contains("        txt(CHANNEL := 105, OFFSET := 0, PUT_INFO := 'Max lift        ' );\r\n"));
  EXPECT_TRUE(text.endsWith("END_PROGRAM\r\n"));
  // Every unchanged pin stays out.
  EXPECT_EQ(text.count(" AT "), 2) << text.toStdString();

  // The environment's recent file list gets the project's .VAR file as File1, with native
  // separators.
  const QString var = QDir::toNativeSeparators(f.File("ZEMO/Press_7/Press_7.VAR"));
  TIniFile brw(f.File("opcs/BRW.INI"));
  ASSERT_TRUE(brw.Load());
  EXPECT_EQ(brw.Value("Recent File List", "File1"), var);
}

// The environment's project for a ZEMO4 with one named pin, set up with an
// installation that has our module.
struct TTemplateFixture : TProjectFixture {
  // Shared by the tests below, which may change it, such as ReplaceProgram, before calling Create.
  TTemplateSetup Setup;

  TTemplateFixture()
  {
    MakeZemo4WithBoard();
    Project->SetName("Presse Linie 3");
    HeaderFor(*Project, ctDigitalInput, 25)->SetName("Door");
    Setup.BaseDirectory = File("ZEMO");
    Setup.InstallDir = File("opcs");
    Setup.ToolsDir = Setup.InstallDir;
    QDir().mkpath(File("opcs/MODULES"));
    QFile module(File("opcs/MODULES/quor.ini"));
    // The empty module file is enough for CreateTemplate's installation check to pass.
    EXPECT_TRUE(module.open(QIODevice::WriteOnly));
  }
  TTemplateResult Create() { return CreateTemplate(*Project, &Parameters, Setup); }
};

TEST(ProgramTemplate, AProgramThatDiffersIsReplacedOnlyWhenAsked)
{
  TTemplateFixture f;
  TTemplateResult result = f.Create();
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();
  const QString program = ReadText(result.ProgramFile);

  // The same template again is no change; nothing to ask.
  result = f.Create();
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();

  // Appending a line makes the file on disk differ from the template the next call would write.
  QFile file(result.ProgramFile);
  ASSERT_TRUE(file.open(QIODevice::Append));
  file.write("    Door := NOT Door;\r\n");
  file.close();
  const QString edited = ReadText(result.ProgramFile);
  // Without ReplaceProgram the call fails, sets ProgramDiffers, names the file in the message and
  // leaves the edited file unchanged.
  result = f.Create();
  EXPECT_FALSE(result.Ok);
  EXPECT_TRUE(result.ProgramDiffers);
  EXPECT_TRUE(result.Error.contains(QDir::toNativeSeparators(result.ProgramFile))) << result.Error.toStdString();
  EXPECT_EQ(ReadText(result.ProgramFile), edited);

  // With ReplaceProgram set, the edit is overwritten by exactly the text first written.
  f.Setup.ReplaceProgram = true;
  result = f.Create();
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();
  EXPECT_EQ(ReadText(result.ProgramFile), program);
}

TEST(ProgramTemplate, NamesThatGiveTheSameFolderGetTheirOwn)
{
  TTemplateFixture f;
  const TTemplateResult first = f.Create();
  ASSERT_TRUE(first.Ok) << first.Error.toStdString();
  EXPECT_EQ(first.Name, QStringLiteral("Presse_Linie_3"));

  // "Presse-Linie 3" also maps to Presse_Linie_3, but that folder belongs to the other project
  // name, so the second gets the suffix _2. The suffix is also used as the program name.
  f.Project->SetName("Presse-Linie 3");
  const TTemplateResult second = f.Create();
  ASSERT_TRUE(second.Ok) << second.Error.toStdString();
  EXPECT_EQ(second.Name, QStringLiteral("Presse_Linie_3_2"));
  EXPECT_NE(second.ProjectDirectory, first.ProjectDirectory);
  EXPECT_TRUE(ReadText(second.ProgramFile).startsWith("PROGRAM Presse_Linie_3_2\r\n"));

  // Each finds its own folder again.
  f.Project->SetName("Presse Linie 3");
  // Switching back to either project name finds that name's folder again rather than making a
  // third.
  EXPECT_EQ(f.Create().ProjectDirectory, first.ProjectDirectory);
  f.Project->SetName("Presse-Linie 3");
  EXPECT_EQ(f.Create().ProjectDirectory, second.ProjectDirectory);
}

TEST(ProgramTemplate, AnInstallationThatCannotBeWrittenLeavesNothingWritten)
{
  // One of the environment's files cannot be replaced: a folder stands in
  // its place (which holds for any user, the super-user too), or, for an
  // ordinary user, the installation folder is write-protected.
  for (const bool protect : {false, true}) {
    TTemplateFixture f;
    if (protect) {
#ifdef Q_OS_UNIX
      if (geteuid() == 0)
        continue; // the super-user writes into write-protected folders
#endif
      QFile::setPermissions(f.File("opcs"), QFile::ReadOwner | QFile::ExeOwner);
    } else {
      // A folder named BRW.INI takes the place of the file CreateTemplate must rewrite.
      QDir().mkpath(f.File("opcs/BRW.INI"));
    }
    const TTemplateResult result = f.Create();
    // Write access is given back right after Create, before anything is checked.
    QFile::setPermissions(f.File("opcs"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(result.Ok) << protect;
    EXPECT_TRUE(result.Error.contains("BRW.INI")) << result.Error.toStdString();
    // A failed call leaves no BaseDirectory and no file in the installation folder. A folder named
    // BRW.INI is not counted, because the list takes only files.
    EXPECT_FALSE(QFileInfo::exists(f.Setup.BaseDirectory)) << protect;
    EXPECT_EQ(QDir(f.File("opcs")).entryList(QDir::Files | QDir::Hidden).size(), 0) << protect;
  }
}

TEST(ProgramTemplate, DeclaredNamesAreNamesOfTheLanguage)
{
  TTemplateFixture f;
  // Parentheses are dropped and ü is spelled ue, so "(Tür offen)" is declared as Tuer_offen.
  HeaderFor(*f.Project, ctDigitalInput, 25)->SetName(QString::fromUtf8("(T\xc3\xbcr offen)"));
  TConnectionHeader *analog = HeaderFor(*f.Project, ctAnalogInput, 44);
  analog->SetName("Pressure");
  // A variable name holding a newline and END_VAR is mended into p_END_VAR, so it cannot start a
  // line of its own in the block.
  analog->SetVarName("p\nEND_VAR");
  const TTemplateResult result = f.Create();
  ASSERT_TRUE(result.Ok) << result.Error.toStdString();
  const QString text = ReadText(result.ProgramFile);
  EXPECT_TRUE(text.contains("\tTuer_offen AT %IB3.1:\tBOOL;")) << text.toStdString();
  EXPECT_TRUE(text.contains("\tp_END_VAR AT %IW112.0:\tINT;")) << text.toStdString();
  // One END_VAR closes the one block.
  EXPECT_EQ(text.count("END_VAR"), 2) << text.toStdString();
  // The other END_VAR counted above is the one inside p_END_VAR.
  EXPECT_EQ(text.count("\r\nEND_VAR\r\n"), 1) << text.toStdString();
}

} // namespace
