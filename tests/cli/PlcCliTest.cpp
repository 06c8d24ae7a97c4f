// plc-template and pcevars through the real program.
#include "QtPrinters.h"
#include "SimProcess.h"
#include "catalogue/Configuration.h"
#include "model/Parameters.h"
#include "model/UserParameter.h"
#include "platform/AppParams.h"
#include "project/Project.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The fixture builds a fake OpenPCS install, a saved ZEMO4 project and a target folder, all under
// one temporary Dir per test.
class PlcCli : public ::testing::Test {
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    // The module file with a [QUORPLC] section is what a valid install needs; without it,
    // plc-template reports that the module is missing.
    Write(Install + "/MODULES/quor.ini", "[QUORPLC]\r\n");
    // A ZEMO4 project with a named analog input and a named user parameter.
    TConfiguration catalogue(QStringLiteral(ZEMO_SOURCE_DATA_DIR "/config.qxc"));
    TParameters parameters;
    TProjectSetup setup;
    setup.Catalogue = &catalogue;
    setup.Parameters = &parameters;
    // The catalogue and parameters are locals declared before the project, so they outlive it
    // within SetUp.
    TProject project(setup);
    TZEMOInfo info;
    info.SetSeries(QStringLiteral("ZEMO4"));
    project.SetZEMO(info);
    project.SetName(QStringLiteral("Press 7"));
    // Analog input 40 is named, so the template declares it under that name at the pin's PLC
    // address.
    TConnectionHeader *pressure = project.FindConnectionHeader(ctAnalogInput, 40);
    ASSERT_NE(pressure, nullptr);
    pressure->SetName(QStringLiteral("Pressure"));
    Address = pressure->PinInfo().PLCAddress();
    ASSERT_FALSE(Address.isEmpty());
    // User parameter 5 is named, and the program's text block shows it as CHANNEL 105 with the
    // name padded to 16 characters.
    parameters.GetUserParameter(5)->SetName(QStringLiteral("Max lift"));
    ASSERT_TRUE(project.SaveToFile(Project));
  }

  // Every run gets 60 s and uses Dir as its folder, where SettingsFile lies, so settings written
  // by a test reach the CLI.
  TRunResult Run(const QStringList &args) { return RunCli(args, 60000, Dir.path()); }
  // Parent folders are created first; a failed open stops only this helper, not the calling test.
  static void Write(const QString &path, const QByteArray &bytes)
  {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  // A missing or unreadable file gives an empty string; Latin-1 keeps each byte as one character,
  // so CRLFs and exact content can be compared.
  static QString Text(const QString &path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
  }
  QString SettingsFile() const { return Dir.filePath(QStringLiteral("config/QUOR Vendral/ZEMO VT/ZemoVT.ini")); }

  QTemporaryDir Dir;
  // Dir is declared before these paths, so it already exists when they are built from it.
  const QString Project = Dir.filePath(QStringLiteral("machine.qxv"));
  const QString Install = Dir.filePath(QStringLiteral("opcs"));
  const QString Base = Dir.filePath(QStringLiteral("ZEMO"));
  QString Address;
};

TEST_F(PlcCli, TemplateWritesTheEnvironmentsProjectAndRegistersItOnce)
{
  TRunResult r = Run({"plc-template", Project, Base, "--opcs-dir", Install});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // The project name "Press 7" becomes "Press_7" for the folder, the program and every file name.
  const QString folder = Base + "/Press_7/";
  EXPECT_TRUE(r.Out.contains("program: " + folder + "Press_7.POE")) << r.Out.toStdString();

  const QString program = Text(folder + "Press_7.POE");
  EXPECT_TRUE(program.startsWith("PROGRAM Press_7\r\nVAR\r\n")) << program.toStdString();
  EXPECT_TRUE(program.contains("\tPressure AT " + Address + ":\tINT;\t(* Pressure -> ")) << program.toStdString();
  EXPECT_TRUE(program.contains("\tini:\tBOOL;\t(* initial (runonce) *)\r\n"));
  EXPECT_TRUE(program.contains("\ttxt:\tDISP_TXT;\t(* FBlock disp.text *)\r\n"));
  EXPECT_TRUE(program.contains("    if not ini then\r\n        ini := 1;\r\n        (* Parameter Texts / Texte *)\r\n"
                               "        txt(CHANNEL := 105, OFFSET := 0, PUT_INFO := 'Max lift        ' );\r\n"
                               "    end_if;\r\n"))
    << program.toStdString();
  EXPECT_TRUE(program.endsWith("END_PROGRAM\r\n"));

  const QString var = Text(folder + "Press_7.VAR");
  for (const char *section : {"[DATPARAM_INFO]", "[FORMS]", "[LIBRARY]", "[TYPEDEF]", "[MAKEFILE]", "[PROGRAM]",
                              "[ST_PROGRAM]", "[DIRECT_GLOBAL]", "[PRINTOPTIONS]"})
    EXPECT_TRUE(var.contains(section)) << section;
  // The .VAR file registers exactly one program file, named without its extension.
  EXPECT_TRUE(var.contains("[PROGRAM]\r\nCOUNT=1\r\nFILE0=\\Press_7\r\n")) << var.toStdString();
  EXPECT_TRUE(Text(folder + "Press_7.INI").contains("[TREE_VIEW_NODES]\r\nCount=15\r\n0=0\r\n"));
  EXPECT_TRUE(Text(folder + "Press_7.GEN").contains("[LIBRARY]\r\nCOUNT=1\r\n"));
  EXPECT_TRUE(QFileInfo::exists(folder + "USERTYPE.TYP"));
  EXPECT_TRUE(Text(folder + "$ENV$/RESOURCE/RESOURCE.MAK").contains("HARDWARE=QUORPLC\r\n"));
  EXPECT_TRUE(Text(Install + "/MODULES/MODULES.INI").contains("Module2=QUORPLC\r\nQUORPLC=quor.ini\r\n"));
  EXPECT_TRUE(Text(Install + "/KISPOEED.INI").contains("[POE_SETTINGS]\r\nINSTR_MODE=3\r\n"));
  const QString registered = folder + "Press_7.VAR";
  EXPECT_TRUE(Text(Install + "/BRW.INI").contains("[Recent File List]\r\nFile1=" + registered + "\r\n"));
  const QString projects = "[PROJECTS]\r\nPROJECT0=" + registered + "\r\n\r\n[LAST_PROJECT]\r\nActualProject=" + registered + "\r\n";
  // PVPROJEK.SYS is compared whole: the project is both listed and set as the last project.
  EXPECT_EQ(Text(Install + "/PVPROJEK.SYS"), projects);

  // A second run is idempotent: the registry files are unchanged, BRW.INI names the project once,
  // and an unedited program is rewritten byte for byte.
  r = Run({"plc-template", Project, Base, "--opcs-dir", Install});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(Text(Install + "/PVPROJEK.SYS"), projects);
  EXPECT_EQ(Text(Install + "/BRW.INI").count(registered), 1);
  EXPECT_EQ(Text(folder + "Press_7.POE"), program);
}

TEST_F(PlcCli, TemplateNeedsTheEnvironment)
{
  // With neither --opcs-dir nor a folder in the settings, the run fails with exit code 1.
  TRunResult r = Run({"plc-template", Project, Base});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("OpenPCS not properly installed!")) << r.Err.toStdString();

  // A folder without the module fails the same way, and nothing is created under Base.
  r = Run({"plc-template", Project, Base, "--opcs-dir", Dir.filePath("nothing")});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("OpenPCS not properly installed (Module QUORPLC not found)!")) << r.Err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Base));

  // The settings name the environment where no folder is given.
  {
    // The inner block ends the settings object's life before the CLI runs, then the run finds the
    // install through these two entries.
    TAppParams settings(SettingsFile());
    ASSERT_TRUE(settings.SetOpenPcsToolsDir(Install));
    ASSERT_TRUE(settings.SetOpenPcsInstallDir(Install));
  }
  // With --json the result is an array with one object per generated project.
  r = Run({"--json", "plc-template", Project, Base});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QJsonArray json = QJsonDocument::fromJson(r.Out.toUtf8()).array();
  ASSERT_EQ(json.size(), 1) << r.Out.toStdString();
  EXPECT_EQ(json[0].toObject()["name"].toString(), QStringLiteral("Press_7"));
  EXPECT_TRUE(QFileInfo::exists(json[0].toObject()["programFile"].toString()));

  // Usage errors all end with exit code 2 and a "zemovt-cli: " prefix: a missing base folder,
  // --opcs-dir without a value, a missing project, and pcevars with no file or a missing one.
  for (const QStringList &args : {QStringList{"plc-template", Project}, QStringList{"plc-template", Project, Base, "--opcs-dir"},
                                  QStringList{"plc-template", Dir.filePath("none.qxv"), Base}, QStringList{"pcevars"},
                                  QStringList{"pcevars", Dir.filePath("none.txt")}}) {
    r = Run(args);
    EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
    EXPECT_TRUE(r.Err.startsWith("zemovt-cli: ")) << r.Err.toStdString();
  }
}

TEST_F(PlcCli, VariableListAsJson)
{
  const QString file = Dir.filePath("pcevars.txt");
  // Tab-separated rows: the blank line is skipped, " Text " is trimmed and its extra fields become
  // texts, and the two-field line still counts as a variable.
  Write(file, "Speed\tMain\t4\t4\t1\t2\t100\t7\t8\t%MD3.100\r\n"
              "\r\n"
              " Text \tMain\t22\t2\t1\t3\t40\t0\t0\t%MW3.40\tone\ttwo\tthree\r\n"
              "short\tline\r\n");
  const TRunResult r = Run({"pcevars", file});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QJsonObject json = QJsonDocument::fromJson(r.Out.toUtf8()).object();
  EXPECT_EQ(json["count"].toInt(), 3);
  const QJsonArray vars = json["variables"].toArray();
  ASSERT_EQ(vars.size(), 3);
  const QJsonObject speed = vars[0].toObject();
  EXPECT_EQ(speed["name"].toString(), QStringLiteral("Speed"));
  EXPECT_EQ(speed["prog"].toString(), QStringLiteral("Main"));
  EXPECT_EQ(speed["typeCode"].toInt(), 4);
  EXPECT_EQ(speed["sizeOf"].toInt(), 4);
  EXPECT_EQ(speed["seg"].toInt(), 2);
  EXPECT_EQ(speed["offs"].toInt(), 100);
  EXPECT_EQ(speed["address"].toString(), QStringLiteral("%MD3.100"));
  EXPECT_EQ(speed["watchSlots"].toInt(), 2);
  EXPECT_FALSE(speed.contains("texts"));
  const QJsonObject text = vars[1].toObject();
  EXPECT_EQ(text["channel"].toInt(), 1);
  EXPECT_EQ(text["name"].toString(), QStringLiteral("Text"));
  EXPECT_EQ(text["texts"].toArray(), (QJsonArray{"one", "two", "three"}));
  EXPECT_EQ(text["watchSlots"].toInt(), 1);
  // The short line gives an empty name; channels follow the position among the kept lines, so it
  // is channel 2 after "Text" on channel 1.
  EXPECT_EQ(vars[2].toObject()["name"].toString(), QString());
  EXPECT_EQ(vars[2].toObject()["channel"].toInt(), 2);
}

TEST_F(PlcCli, TemplateKeepsAProgramThatWasWorkedOn)
{
  TRunResult r = Run({"plc-template", Project, Base, "--opcs-dir", Install});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QString poe = Base + "/Press_7/Press_7.POE";
  const QString program = Text(poe);
  // Appending one line makes the program differ from what the template would write, which marks it
  // as worked on.
  Write(poe, (program + "    Pressure := 0;\r\n").toLatin1());
  const QString edited = Text(poe);

  r = Run({"plc-template", Project, Base, "--opcs-dir", Install});
  // The edited program is left untouched; the error names its native path and points to --force.
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains(QDir::toNativeSeparators(poe))) << r.Err.toStdString();
  EXPECT_TRUE(r.Err.contains("--force")) << r.Err.toStdString();
  EXPECT_EQ(Text(poe), edited);

  // --force replaces the edited program with the template again.
  r = Run({"plc-template", Project, Base, "--opcs-dir", Install, "--force"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(Text(poe), program);
}

TEST_F(PlcCli, VariableListsAreTextOfTheirOwnKind)
{
  // Random bytes are no list of variables.
  QByteArray noise;
  // A fixed seed with the common rand() constants gives the same 200 KiB every run; the top byte
  // of each state is the most varied part.
  quint32 seed = 28;
  for (int i = 0; i < 200 * 1024; ++i) {
    seed = seed * 1103515245u + 12345u;
    noise += char(seed >> 24);
  }
  const QString random = Dir.filePath("random.bin");
  Write(random, noise);
  TRunResult r = Run({"pcevars", random});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("is not a variable list")) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.isEmpty());

  // A folder is a usage error (exit code 2), not a content error.
  r = Run({"pcevars", "."});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_TRUE(r.Err.contains("is a folder")) << r.Err.toStdString();

  // The environment writes the Windows code page: 0x80 is the euro sign.
  const QString list = Dir.filePath("pcevars.txt");
  Write(list, "Preis\x80\tMain\t3\t2\t1\t2\t10\t0\t0\t%MW3.10\r\n");
  // The name is decoded from the Windows code page and printed as UTF-8 in the JSON.
  r = Run({"pcevars", list});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QJsonObject json = QJsonDocument::fromJson(r.Out.toUtf8()).object();
  EXPECT_EQ(json["variables"].toArray()[0].toObject()["name"].toString(), QString::fromUtf8("Preis\xe2\x82\xac"));
}

#ifndef Q_OS_WIN
// On non-Windows systems a leading "//" is kept as written in the output, while the files land in
// the same folder as with Base.
TEST_F(PlcCli, APathWithTwoLeadingSlashesIsKept)
{
  // Not a network path here: the same folder, named as the user named it.
  const QString base = QLatin1Char('/') + Base;
  const TRunResult r = Run({"plc-template", Project, base, "--opcs-dir", Install});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains("project: " + base + "/Press_7/")) << r.Out.toStdString();
  EXPECT_TRUE(QFileInfo::exists(Base + "/Press_7/Press_7.POE"));
}
#endif

} // namespace
