#include "plc/ProgramTemplate.h"

#include "model/ConnectionType.h"
#include "plc/OpcsFiles.h"
#include "plc/OpcsInstallation.h"
#include "plc/ProgBase.h"
#include "project/ConnectionHeader.h"
#include "project/Project.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryFile>

QString DefaultTemplateBaseDirectory()
{
  QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (documents.isEmpty())
    documents = QDir::homePath();
  return QDir::toNativeSeparators(QDir(documents).filePath(QStringLiteral("ZEMO")));
}

QString TemplateProgramName(const QString &projectName)
{
  QString name = TConnectionHeader::MakeVarName(projectName.trimmed());
  if (name.isEmpty()) {
    // The system makes the name unique among its temporary files.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("ZXXXXXXX")));
    if (file.open())
      name = QFileInfo(file.fileName()).completeBaseName().left(8);
    if (name.isEmpty())
      name = QStringLiteral("ZEMO");
  }
  if (name.at(0).isDigit())
    name.prepend(QLatin1Char('P'));
  return name;
}

void AddProjectPins(TProgram &program, TProject &project)
{
  for (int type = 0; type < ConnectionTypeCount; ++type)
    for (int channel = 0; channel < 64; ++channel) {
      const TConnectionHeader *header = project.FindConnectionHeader(TConnectionType(type), channel);
      if (header && !header->IsDefault())
        program.Vars().AddFromHeader(TVarSource::From(*header));
    }
}

bool LookUpEnvironment(const TAppParams *settings, const QString &installDir, TTemplateSetup &setup, QString *error)
{
  if (installDir.trimmed().isEmpty()) {
    setup.ToolsDir = OpcsInstallation::ToolsDirectory(settings, error);
    if (setup.ToolsDir.isEmpty())
      return false;
    setup.InstallDir = OpcsInstallation::InstallationDirectory(settings, error);
    return !setup.InstallDir.isEmpty();
  }
  // A folder named for the run: its programs are where the settings say,
  // or in it.
  setup.InstallDir = OpcsInstallation::WithSeparator(installDir.trimmed());
  setup.ToolsDir = OpcsInstallation::ToolsDirectory(settings, nullptr);
  if (setup.ToolsDir.isEmpty())
    setup.ToolsDir = setup.InstallDir;
  return true;
}

TTemplateResult CreateTemplate(TProject &project, const TParameters *parameters, const TTemplateSetup &setup)
{
  TTemplateResult result;
  TProgram program;
  program.Name = TemplateProgramName(project.Name());
  result.Name = program.Name;
  AddProjectPins(program, project);

  if (setup.ToolsDir.isEmpty()) {
    result.Error = OpcsInstallation::NotInstalledText();
    return result;
  }
  std::unique_ptr<TOpenPCSFiles> files =
    TOpenPCSFiles::Create(setup.BaseDirectory, program.Name, setup.InstallDir, &result.Error);
  if (!files)
    return result;
  if (!files->WriteAll(&result.Error))
    return result;
  files->Poe().SetLines(program.Text(parameters));
  if (!files->Poe().Save(&result.Error))
    return result;
  result.Ok = true;
  result.ProjectDirectory = files->ProjectDirectory();
  result.ProgramFile = files->Poe().Path();
  return result;
}
