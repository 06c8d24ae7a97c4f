/*
 * Tests the OpcsInstallation path helpers and TOpenPCSFiles. TOpenPCSFiles creates a project
 * folder under a base folder, and WriteAll writes the project files and updates the settings files
 * in the installation folder. TEnvironment builds a temporary installation with the module file
 * under MODULES, plus an empty base folder. The tests write starting settings files, run Create
 * and WriteAll, and read the results back with TIniFile. Create makes only the folders and writes
 * no project file. Running WriteAll a second time leaves the already updated lists unchanged byte
 * for byte.
 */
#include "QtPrinters.h"
#include "TestWait.h"
#include "plc/OpcsFiles.h"
#include "plc/OpcsInstallation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives empty bytes for a missing file, so byte comparisons fail instead of stopping the test.
QByteArray ReadBytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Creates the parent folders first. Its ASSERT returns only from this helper, so a failed open
// does not stop the calling test by itself.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// Uses EXPECT because the function returns a value; a failed load still hands back an object that
// looks empty.
TIniFile ReadIni(const QString &path)
{
  TIniFile ini(path);
  EXPECT_TRUE(ini.Load());
  return ini;
}

// An installation folder with our module, and a base folder for projects.
struct TEnvironment {
  // Install and Base are built from Dir in declaration order, so Dir must stay declared first.
  QTemporaryDir Dir;
  QString Install = Dir.filePath("opcs");
  QString Base = Dir.filePath("projects");

  // The module file written here is what separates this installation from the empty one that
  // Create refuses.
  TEnvironment() { WriteBytes(Install + "/MODULES/quor.ini", "[Module]\r\n"); }

  // Returns null after recording a failed expectation with the error text, so callers can stop
  // early.
  std::unique_ptr<TOpenPCSFiles> Create(const QString &name = QStringLiteral("Press7"))
  {
    QString error;
    auto files = TOpenPCSFiles::Create(Base, name, Install, &error);
    EXPECT_TRUE(files) << error.toStdString();
    return files;
  }
  // Writes the project and gives the path the environment knows it by.
  QString WriteProject(const QString &name = QStringLiteral("Press7"))
  {
    auto files = Create(name);
    if (!files)
      return QString();
    QString error;
    EXPECT_TRUE(files->WriteAll(&error)) << error.toStdString();
    // Built with native separators, the same way the settings files store the project path, so
    // tests can compare the two directly.
    return QDir::toNativeSeparators(files->ProjectDirectory() + name + ".VAR");
  }
};

TEST(OpcsInstallation, PathParts)
{
  // DirectoryPart keeps everything up to the last backslash or drive colon. A bare file name gives
  // an empty string.
  EXPECT_EQ(OpcsInstallation::DirectoryPart(R"(C:\OPCS\bin\srv.dll)"), QStringLiteral(R"(C:\OPCS\bin\)"));
  EXPECT_EQ(OpcsInstallation::DirectoryPart("D:srv.dll"), QStringLiteral("D:"));
  EXPECT_EQ(OpcsInstallation::DirectoryPart("srv.dll"), QString());

  // The first DLL with a folder whose name matches in full, ignoring case, wins, and its own
  // folder is returned. A folder whose name only starts with the match and has one more character
  // is passed over, as is a later match on another drive.
  EXPECT_EQ(OpcsInstallation::InstallDirFromSharedDlls({"C:/Windows/x.dll", "C:/Tools/openpcs.4230/a.dll",
                                                        "C:/Program Files/OpenPCS.423/bin.dll", "D:/openpcs.423/b.dll"}),
            QStringLiteral("C:/Program Files/OpenPCS.423/"));
  EXPECT_EQ(OpcsInstallation::InstallDirFromSharedDlls({R"(C:\openpcs.423\sub\c.dll)"}), QStringLiteral(R"(C:\openpcs.423\sub\)"));
  EXPECT_EQ(OpcsInstallation::InstallDirFromSharedDlls({"C:/Windows/x.dll"}), QString());

  // MapNetworkPath replaces a mapped server and share with its drive. The match ignores case and
  // only counts a whole share name: \\srv\shared stays as it is, and so do other servers and local
  // paths.
  const QList<QPair<QString, QString>> drives{{R"(\\srv\data)", "Z:"}, {R"(\\srv\share)", "Y:"}};
  struct {
    const char *Path;
    const char *Mapped;
  } const cases[] = {
    {R"(\\srv\share\ZEMO)", "Y:/ZEMO"},
    {R"(\\SRV\Share)", "Y:"},
    {R"(\\srv\shared\ZEMO)", R"(\\srv\shared\ZEMO)"},
    {R"(\\other\share\ZEMO)", R"(\\other\share\ZEMO)"},
    {R"(C:\ZEMO)", R"(C:\ZEMO)"},
  };
  // Both sides are compared with forward slashes, so either separator style passes.
  for (const auto &c : cases)
    EXPECT_EQ(QDir::fromNativeSeparators(OpcsInstallation::MapNetworkPath(c.Path, drives)),
              QDir::fromNativeSeparators(c.Mapped))
      << c.Path;
}

TEST(OpenPCSFiles, RefusesWithoutInstallationOrUsableFolders)
{
  TEnvironment env;
  QString error;
  // Error texts are checked word for word. An installation without the module is refused before
  // the base folder is created.
  EXPECT_FALSE(TOpenPCSFiles::Create(env.Base, "P", QString(), &error));
  EXPECT_EQ(error, QStringLiteral("OpenPCS not properly installed!"));

  EXPECT_FALSE(TOpenPCSFiles::Create(env.Base, "P", env.Dir.filePath("empty"), &error));
  EXPECT_EQ(error, QStringLiteral("OpenPCS not properly installed (Module QUORPLC not found)!"));
  EXPECT_FALSE(QFileInfo::exists(env.Base)) << "nothing is made before the installation is known";

  WriteBytes(env.Dir.filePath("afile"), "x");
  // The base folder would lie under a plain file, so it cannot be made, and the error names it.
  EXPECT_FALSE(TOpenPCSFiles::Create(env.Dir.filePath("afile/sub"), "P", env.Install, &error));
  EXPECT_EQ(error, QStringLiteral("Directory %1 invalid!").arg(env.Dir.filePath("afile/sub")));

  // Names that climb out with .., contain a separator, or are empty are all refused as directory
  // errors. The check on up then shows nothing was created next to the base folder.
  for (const char *name : {"../up", "a/b", "..", ""}) {
    EXPECT_FALSE(TOpenPCSFiles::Create(env.Base, name, env.Install, &error)) << name;
    EXPECT_TRUE(error.startsWith("Directory ")) << name;
  }
  EXPECT_FALSE(QFileInfo::exists(env.Dir.filePath("up")));
}

TEST(OpenPCSFiles, WritesTheProjectWithEverySection)
{
  TEnvironment env;
  // BRW.INI starts with keys of its own, to show that WriteAll adds its settings while keeping
  // everything else.
  WriteBytes(env.Install + "/BRW.INI", "[Window]\r\nLeft=10\r\n[SETTING]\r\nOwn=keep\r\n");
  auto files = env.Create();
  ASSERT_TRUE(files);
  const QString project = QDir::toNativeSeparators(env.Base + "/Press7/");
  EXPECT_EQ(files->ProjectDirectory(), project);
  EXPECT_EQ(files->ResourceDirectory(), QDir::toNativeSeparators(project + "$ENV$/RESOURCE/"));
  EXPECT_TRUE(QFileInfo(files->ResourceDirectory()).isDir());
  // Create has made the resource folder by now, but the project files only appear once WriteAll
  // runs.
  EXPECT_FALSE(QFileInfo::exists(project + "Press7.VAR")) << "nothing written before WriteAll";
  ASSERT_TRUE(files->WriteAll());

  const TIniFile ini = ReadIni(project + "Press7.INI");
  EXPECT_EQ(ini.Keys("TREE_VIEW_NODES").size(), 32);
  EXPECT_EQ(ini.Value("TREE_VIEW_NODES", "Count"), QStringLiteral("15"));
  EXPECT_EQ(ini.Value("TREE_VIEW_NODES", "30"), QStringLiteral("0"));

  const TIniFile var = ReadIni(project + "Press7.VAR");
  // The section order is part of the expected output, so TIniFile must keep the order in which
  // sections were written.
  EXPECT_EQ(var.Sections(),
            (QStringList{"DATPARAM_INFO", "FORMS", "LIBRARY", "TYPEDEF", "MAKEFILE", "PROGRAM", "FUNCTIONBLOCK",
                         "FUNCTION", "SFC_PROGRAM", "CFC_PROGRAM", "CFC_FUNCTIONBLOCK", "CFC_FUNCTION", "LD_PROGRAM",
                         "LD_FUNCTIONBLOCK", "LD_FUNCTION", "ST_PROGRAM", "ST_FUNCTIONBLOCK", "ST_FUNCTION",
                         "IL_FUNCTIONBLOCK", "IL_FUNCTION", "ASPECT", "DOCUMENTATION", "GLOBAL", "DIRECT_GLOBAL",
                         "PRINTOPTIONS"}));
  EXPECT_EQ(var.Value("DATPARAM_INFO", "Version"), QStringLiteral("4.0"));
  EXPECT_EQ(var.Value("DATPARAM_INFO", "SeparateGen"), QStringLiteral("1"));
  EXPECT_EQ(var.Value("LIBRARY", "FILE0"), QStringLiteral(R"(\LIB\SFCLIB\SFCLIB.VAR)"));
  EXPECT_EQ(var.Value("TYPEDEF", "FILE0"), QStringLiteral(R"(\USERTYPE)"));
  EXPECT_EQ(var.Value("MAKEFILE", "FILE0"), QStringLiteral(R"(\$ENV$\RESOURCE\RESOURCE)"));
  EXPECT_EQ(var.Value("MAKEFILE", "ACTIVE"), QStringLiteral(R"(\$ENV$\RESOURCE\RESOURCE.MAK)"));
  EXPECT_EQ(var.Value("PROGRAM", "FILE0"), QStringLiteral(R"(\Press7)"));
  EXPECT_EQ(var.Value("DIRECT_GLOBAL", "COUNT"), QStringLiteral("0"));
  EXPECT_EQ(var.Value("PRINTOPTIONS", "Printtemplate"), QDir::toNativeSeparators(env.Install + "/FORM1.WMF"));

  const TIniFile gen = ReadIni(project + "Press7.GEN");
  EXPECT_EQ(gen.Value("LIBRARY", "COUNT"), QStringLiteral("1"));
  EXPECT_TRUE(QFileInfo::exists(project + "USERTYPE.TYP"));

  const TIniFile mak = ReadIni(files->ResourceDirectory() + "RESOURCE.MAK");
  EXPECT_EQ(mak.Keys("INFORMATION"), (QStringList{"CONFIG", "HARDWARE", "SECONDHARDWARE", "PACK_SOURCE", "TYPE",
                                                 "OPERATINGNUMBER", "OPTIMIZE", "CONNECTION"}));
  EXPECT_EQ(mak.Value("INFORMATION", "HARDWARE"), QStringLiteral("QUORPLC"));
  EXPECT_EQ(mak.Value("INFORMATION", "TYPE"), QStringLiteral("3"));
  EXPECT_EQ(mak.Value("INFORMATION", "CONNECTION"), QStringLiteral("quor_com1"));
  EXPECT_TRUE(mak.HasKey("IO_EXTERNALS", "FILE"));
  EXPECT_EQ(mak.Value("TASKS", "COUNT"), QStringLiteral("0"));

  const QString varPath = QDir::toNativeSeparators(project + "Press7.VAR");
  const TIniFile brw = ReadIni(env.Install + "/BRW.INI");
  EXPECT_EQ(brw.Value("Recent File List", "File1"), varPath);
  EXPECT_EQ(brw.Value("Window", "Left"), QStringLiteral("10"));
  EXPECT_EQ(brw.Value("SETTING", "Own"), QStringLiteral("keep"));
  EXPECT_EQ(brw.Value("SETTING", "DisableST"), QStringLiteral("1"));
  EXPECT_EQ(brw.Value("SETTING", "NewResourceName"), QStringLiteral("Resource"));
  EXPECT_EQ(brw.Value("SETTING", "NewResourceHardware"), QStringLiteral("QUORPLC"));
  EXPECT_EQ(brw.Value("SETTING", "NewResourceConnection"), QStringLiteral("quor_com1"));

  const TIniFile sys = ReadIni(env.Install + "/PVPROJEK.SYS");
  EXPECT_EQ(sys.Value("PROJECTS", "PROJECT0"), varPath);
  EXPECT_EQ(sys.Value("LAST_PROJECT", "ActualProject"), varPath);

  const TIniFile modules = ReadIni(env.Install + "/MODULES/MODULES.INI");
  // Without a MODULES.INI at the start, a list of two modules is written, this module being the
  // second, mapped to its module file.
  EXPECT_EQ(modules.Keys("Modules"), (QStringList{"Module1", "SmartPLC", "Module2", "QUORPLC", "count"}));
  EXPECT_EQ(modules.Value("Modules", "count"), QStringLiteral("2"));
  EXPECT_EQ(modules.Value("Modules", "Module2"), QStringLiteral("QUORPLC"));
  EXPECT_EQ(modules.Value("Modules", "QUORPLC"), QStringLiteral("quor.ini"));

  const TIniFile editor = ReadIni(env.Install + "/KISPOEED.INI");
  EXPECT_EQ(editor.Value("POE_SETTINGS", "INSTR_MODE"), QStringLiteral("3"));
  EXPECT_EQ(editor.Value("STDTOOLBAR", "VISIBLE"), QStringLiteral("1"));
  EXPECT_EQ(editor.Value("KOPTOOLBAR", "VISIBLE"), QStringLiteral("0"));
}

TEST(OpenPCSFiles, RecentListMovesTheProjectToTheTop)
{
  struct {
    const char *What;
    QStringList Before;
    QStringList After;
  } const cases[] = {
    {"third entry is the project", {"a", "b", "PROJECT", "d"}, {"PROJECT", "a", "b", "d"}},
    {"not listed: all move down, last lost", {"a", "b", "c", "d"}, {"PROJECT", "a", "b", "c"}},
    {"already first", {"PROJECT", "b"}, {"PROJECT", "b"}},
  };
  for (const auto &c : cases) {
    TEnvironment env;
    const QString project = QDir::toNativeSeparators(env.Base + "/Press7/Press7.VAR");
    QByteArray brw = "[Recent File List]\r\n";
    for (int i = 0; i < c.Before.size(); ++i) {
      // The project is listed in lower case to show the match ignores case; File1 afterwards holds
      // the native spelling.
      const QString value = c.Before[i] == "PROJECT" ? project.toLower() : c.Before[i];
      brw += QStringLiteral("File%1=%2\r\n").arg(i + 1).arg(value).toLatin1();
    }
    WriteBytes(env.Install + "/BRW.INI", brw);
    env.WriteProject();
    const TIniFile after = ReadIni(env.Install + "/BRW.INI");
    QStringList values;
    for (const QString &key : after.Keys("Recent File List")) {
      const QString value = after.Value("Recent File List", key);
      values << (value.compare(project, Qt::CaseInsensitive) == 0 ? QStringLiteral("PROJECT") : value);
    }
    EXPECT_EQ(values, c.After) << c.What;
    EXPECT_EQ(after.Value("Recent File List", "File1"), project) << c.What;
  }
}

TEST(OpenPCSFiles, ProjectListGetsTheProjectOnce)
{
  TEnvironment env;
  WriteBytes(env.Install + "/PVPROJEK.SYS", "[PROJECTS]\r\nPROJECT0=a\r\nPROJECT1=b\r\nPROJECT2=c\r\n");
  const QString project = env.WriteProject();
  TIniFile sys = ReadIni(env.Install + "/PVPROJEK.SYS");
  // The project is appended as PROJECT3 after the three existing entries.
  EXPECT_EQ(sys.Keys("PROJECTS"), (QStringList{"PROJECT0", "PROJECT1", "PROJECT2", "PROJECT3"}));
  EXPECT_EQ(sys.Value("PROJECTS", "PROJECT3"), project);

  const QByteArray once = ReadBytes(env.Install + "/PVPROJEK.SYS");
  const QByteArray brwOnce = ReadBytes(env.Install + "/BRW.INI");
  env.WriteProject();
  // A second WriteAll finds the project already present and leaves both files byte for byte
  // unchanged.
  EXPECT_EQ(ReadBytes(env.Install + "/PVPROJEK.SYS"), once);
  EXPECT_EQ(ReadBytes(env.Install + "/BRW.INI"), brwOnce);

  // Where the numbers have a gap the next free one is taken, not a used one.
  WriteBytes(env.Install + "/PVPROJEK.SYS", "[PROJECTS]\r\nPROJECT0=a\r\nPROJECT2=c\r\n");
  env.WriteProject();
  sys = ReadIni(env.Install + "/PVPROJEK.SYS");
  // With PROJECT0 and PROJECT2, counting the two entries would give PROJECT2 and overwrite c. The
  // project lands on PROJECT3 instead.
  EXPECT_EQ(sys.Value("PROJECTS", "PROJECT2"), QStringLiteral("c"));
  EXPECT_EQ(sys.Value("PROJECTS", "PROJECT3"), project);
}

TEST(OpenPCSFiles, ModuleListKeepsWhatItHas)
{
  TEnvironment env;
  const QByteArray listed = "[Modules]\r\ncount=2\r\nModule1=SmartPLC\r\nModule2=QUORPLC\r\nQUORPLC=quor.ini\r\n";
  WriteBytes(env.Install + "/MODULES/MODULES.INI", listed);
  env.WriteProject();
  // A list that already names the module is left exactly as it was.
  EXPECT_EQ(ReadBytes(env.Install + "/MODULES/MODULES.INI"), listed);

  WriteBytes(env.Install + "/MODULES/MODULES.INI",
             "[Modules]\r\ncount=2\r\nModule1=SmartPLC\r\nSmartPLC=smartplc.ini\r\nModule2=Other\r\nOther=o.ini\r\n");
  env.WriteProject();
  const TIniFile modules = ReadIni(env.Install + "/MODULES/MODULES.INI");
  // Otherwise the module is added under the next number and count is raised by one: count 2
  // becomes 3, with Module3 holding this module and its file entry added after.
  EXPECT_EQ(modules.Value("Modules", "count"), QStringLiteral("3"));
  EXPECT_EQ(modules.Value("Modules", "Module2"), QStringLiteral("Other"));
  EXPECT_EQ(modules.Value("Modules", "Module3"), QStringLiteral("QUORPLC"));
  EXPECT_EQ(modules.Value("Modules", "QUORPLC"), QStringLiteral("quor.ini"));
}

TEST(OpenPCSFiles, ProgramAndVariableFilesAreLines)
{
  TEnvironment env;
  WriteBytes(env.Base + "/Press7/Press7.POE", "old\r\n");
  WriteBytes(env.Base + "/Press7/$ENV$/RESOURCE/pcevars.txt", "a\tb\r\nc\n");
  auto files = env.Create();
  ASSERT_TRUE(files);
  // Lines are split on CRLF or on LF alone, and the line breaks are not kept in the text.
  EXPECT_EQ(files->Poe().Lines(), QStringList{"old"});
  EXPECT_EQ(files->PceVars().Lines(), (QStringList{"a\tb", "c"}));
  files->Poe().SetLines({"PROGRAM P", "END_PROGRAM"});
  ASSERT_TRUE(files->Poe().Save());
  // Save writes CRLF after every line, including the last.
  EXPECT_EQ(ReadBytes(files->Poe().Path()), QByteArray("PROGRAM P\r\nEND_PROGRAM\r\n"));
}

#ifndef Q_OS_WIN
TEST(OpenPCSFiles, DumpToolRunsBesideTheCompiledProgram)
{
  QTemporaryDir dir;
  const QString tools = dir.filePath("tools with blank");
  // The tool writes its arguments into the variable list it is asked for.
  WriteBytes(tools + "/pcddump32", "#!/bin/sh\nprintf '%s|' \"$@\" > pcevars.part && mv pcevars.part \"$4\"\n");
  // The tool has to be executable for DumpVariables to start it.
  QFile::setPermissions(tools + "/pcddump32", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  const QString pcd = dir.filePath("plc/my prog.PCD");
  WriteBytes(pcd, "pcd");

  // The blanks in both the tool folder and the program name check that each path reaches the tool
  // as one argument.
  auto vars = TOpenPCSFiles::DumpVariables(tools, pcd);
  ASSERT_TRUE(vars);
  // The variable list lies beside the compiled program, and the tool is started in that folder:
  // the script's relative output name ends up there.
  EXPECT_EQ(vars->Path(), dir.filePath("plc/pcevars.txt"));
  // DumpVariables returns before the tool has finished, hence the wait for the file.
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(vars->Path()); }, 30000));
  EXPECT_EQ(ReadBytes(vars->Path()), ("-t|-e|" + pcd + "|pcevars.txt|pceSegs.txt|pceData.txt|").toUtf8());

  // A tools folder without the tool gives null.
  EXPECT_FALSE(TOpenPCSFiles::DumpVariables(dir.filePath("none"), pcd));
}
#endif

} // namespace
