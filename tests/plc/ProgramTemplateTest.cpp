#include "../project/ProjectTestSupport.h"
#include "plc/IniFile.h"
#include "plc/ProgramTemplate.h"
#include "platform/AppParams.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {

QString ReadText(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

TConnectionHeader *HeaderFor(TProject &project, TConnectionType type, int channel)
{
  TConnectionHeader *header = project.FindConnectionHeader(type, channel);
  EXPECT_NE(header, nullptr) << int(type) << "/" << channel;
  return header;
}

TEST(ProgramTemplate, ProgramNames)
{
  EXPECT_EQ(TemplateProgramName("Press 7"), QStringLiteral("Press_7"));
  EXPECT_EQ(TemplateProgramName("..\\..\\x"), QStringLiteral("______x"));
  EXPECT_EQ(TemplateProgramName("7up"), QStringLiteral("P7up"));
  for (const char *blank : {"", "   "}) {
    const QString name = TemplateProgramName(blank);
    EXPECT_FALSE(name.isEmpty());
    EXPECT_LE(name.size(), 8) << name.toStdString();
  }
}

TEST(ProgramTemplate, LookUpFollowsTheSettingsOrTheGivenFolder)
{
  TProjectFixture f;
  TAppParams settings(f.File("ZemoVT.ini"));
  TTemplateSetup setup;
  QString error;
#ifndef Q_OS_WIN
  EXPECT_FALSE(LookUpEnvironment(&settings, QString(), setup, &error));
  EXPECT_EQ(error, QStringLiteral("OpenPCS not properly installed!"));
  settings.SetOpenPcsToolsDir(f.File("tools"));
  error.clear();
  EXPECT_FALSE(LookUpEnvironment(&settings, QString(), setup, &error));
  EXPECT_EQ(error, QStringLiteral("OpenPCS not properly installed!"));
  settings.SetOpenPcsInstallDir(f.File("opcs"));
  ASSERT_TRUE(LookUpEnvironment(&settings, QString(), setup, &error));
  EXPECT_EQ(setup.ToolsDir, f.File("tools/"));
  EXPECT_EQ(setup.InstallDir, f.File("opcs/"));
#endif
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
  EXPECT_EQ(QDir::fromNativeSeparators(result.ProgramFile), f.File("ZEMO/Press_7/Press_7.POE"));
  EXPECT_EQ(QDir::fromNativeSeparators(result.ProjectDirectory), f.File("ZEMO/Press_7/"));

  const QString text = ReadText(result.ProgramFile);
  const QString door = HeaderFor(*f.Project, ctDigitalInput, 25)->Header();
  EXPECT_TRUE(text.startsWith("PROGRAM Press_7\r\nVAR\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\tDoor AT %IB3.1:\tBOOL;\t(* Door -> " + door + " *)\r\n")) << text.toStdString();
  EXPECT_TRUE(text.contains("\tp1 AT %IW112.0:\tINT;\t(* Pressure -> ")) << text.toStdString();
  EXPECT_TRUE(text.contains("\tsetp_Lift:\tINT;\t(* Setpoint for Lift -> ")) << text.toStdString();
  EXPECT_TRUE(text.contains("\tovr_Lift:\tINT;")) << text.toStdString();
  EXPECT_TRUE(text.contains("        txt(CHANNEL := 105, OFFSET := 0, PUT_INFO := 'Max lift        ' );\r\n"));
  EXPECT_TRUE(text.endsWith("END_PROGRAM\r\n"));
  // Every unchanged pin stays out.
  EXPECT_EQ(text.count(" AT "), 2) << text.toStdString();

  const QString var = QDir::toNativeSeparators(f.File("ZEMO/Press_7/Press_7.VAR"));
  TIniFile brw(f.File("opcs/BRW.INI"));
  ASSERT_TRUE(brw.Load());
  EXPECT_EQ(brw.Value("Recent File List", "File1"), var);
}

} // namespace
