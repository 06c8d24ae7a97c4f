// "Create Template" in the main window: the environment's lookup with its
// message, the files under the templates folder, the folder shown.
#include "MainWindowSupport.h"

#include "app/main/PlcCommands.h"
#include "platform/AppParams.h"
#include "project/Project.h"

#include <QAction>
#include <QFile>

namespace {

class PlcCommandsTest : public MainWindowFixture {
protected:
  void MakeProject()
  {
    TZEMOInfo info;
    info.SetSeries(QStringLiteral("ZEMO4"));
    Objects->Project().SetZEMO(info);
    Objects->Project().SetName(QStringLiteral("Mill"));
    TConnectionHeader *header = Objects->Project().FindConnectionHeader(ctAnalogInput, 40);
    ASSERT_NE(header, nullptr);
    header->SetName(QStringLiteral("Pressure"));
    Form->EnableProjectActions(true);
  }
};

TEST_F(PlcCommandsTest, CreatesTheTemplateAndShowsItsFolder)
{
  Build(false);
  MakeProject();
  QList<QUrl> shown;
  Form->Plc().SetFolderOpener([&shown](const QUrl &url) {
    shown << url;
    return true;
  });
  const QString base = Dir.filePath(QStringLiteral("templates"));
  Form->Plc().SetBaseDirectory(base);
  QAction *command = Form->Action(TMainAction::ProgramTemplate);
  ASSERT_TRUE(command->isEnabled());
  EXPECT_EQ(command->statusTip(), QStringLiteral("Compose a program template"));

  command->trigger();
  EXPECT_EQ(Answers.Warnings, QStringList{QStringLiteral("OpenPCS not properly installed!")});
  EXPECT_TRUE(shown.isEmpty());

  const QString install = Dir.filePath(QStringLiteral("opcs"));
  App->Params().SetOpenPcsInstallDir(install);
  App->Params().SetOpenPcsToolsDir(install);
  Answers.Warnings.clear();
  command->trigger();
  EXPECT_EQ(Answers.Warnings, QStringList{QStringLiteral("OpenPCS not properly installed (Module QUORPLC not found)!")});
  EXPECT_FALSE(QFileInfo::exists(base));

  QDir().mkpath(install + QStringLiteral("/MODULES"));
  QFile module(install + QStringLiteral("/MODULES/quor.ini"));
  ASSERT_TRUE(module.open(QIODevice::WriteOnly));
  module.close();
  Answers.Warnings.clear();
  command->trigger();
  EXPECT_TRUE(Answers.Warnings.isEmpty()) << Answers.Warnings.join('\n').toStdString();
  QFile program(base + QStringLiteral("/Mill/Mill.POE"));
  ASSERT_TRUE(program.open(QIODevice::ReadOnly));
  const QByteArray text = program.readAll();
  EXPECT_TRUE(text.startsWith("PROGRAM Mill\r\n"));
  EXPECT_TRUE(text.contains("\tPressure AT %IW")) << text.constData();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(QDir(shown[0].toLocalFile()).absolutePath(), QDir(base + QStringLiteral("/Mill")).absolutePath());
}

} // namespace
