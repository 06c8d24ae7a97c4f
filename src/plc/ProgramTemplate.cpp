#include "plc/ProgramTemplate.h"

#include "model/ConnectionType.h"
#include "plc/FileBatch.h"
#include "plc/IecNames.h"
#include "plc/OpcsFiles.h"
#include "plc/OpcsInstallation.h"
#include "plc/ProgBase.h"
#include "project/ConnectionHeader.h"
#include "project/Project.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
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
  QString name = IecName(projectName.trimmed(), QStringLiteral("P"));
  if (name.isEmpty()) {
    // The system makes the name unique among its temporary files.
    QTemporaryFile file(QDir(QDir::tempPath()).filePath(QStringLiteral("ZXXXXXXX")));
    if (file.open())
      name = IecName(QFileInfo(file.fileName()).completeBaseName().left(8), QStringLiteral("P"));
    if (name.isEmpty())
      name = QStringLiteral("ZEMO");
  }
  return name;
}

namespace {

// The file in a template's folder that names the project it was made for.
const QString OwnerFile = QStringLiteral("ZEMOVT.TXT");

QByteArray OwnerText(const QString &projectName) { return projectName.trimmed().toUtf8() + "\r\n"; }

// A folder made for another project whose name gives the same program name
// is not ours; one without the file (made by hand, or before the file was
// written) is taken, as its program is never replaced unasked.
bool BelongsToAnother(const QString &folder, const QString &projectName)
{
  QFile owner(QDir(folder).filePath(OwnerFile));
  if (!owner.open(QIODevice::ReadOnly))
    return false;
  return owner.readAll() != OwnerText(projectName);
}

} // namespace

QString TemplateFolderName(const QString &baseDirectory, const QString &projectName)
{
  const QString name = TemplateProgramName(projectName);
  QString candidate = name;
  for (int number = 2; BelongsToAnother(QDir(baseDirectory).filePath(candidate), projectName); ++number)
    candidate = QStringLiteral("%1_%2").arg(name).arg(number);
  return candidate;
}

QString ProgramDiffersText(const QString &programFile)
{
  return QCoreApplication::translate("ProgramTemplate", "%1 holds a program that differs from the template.")
    .arg(QDir::toNativeSeparators(programFile));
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
  program.Name = TemplateFolderName(setup.BaseDirectory, project.Name());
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
  // The program the PLC programmer has worked on since is not lost unasked.
  TPoeFile &poe = files->Poe();
  QFile existing(poe.Path());
  const bool existed = existing.exists();
  const QByteArray before = existing.open(QIODevice::ReadOnly) ? existing.readAll() : QByteArray();
  poe.SetLines(program.Text(parameters));
  if (existed && poe.Bytes() != before && !setup.ReplaceProgram) {
    result.ProgramDiffers = true;
    result.ProgramFile = poe.Path();
    result.Error = ProgramDiffersText(poe.Path());
    return result;
  }
  TFileBatch withProject;
  withProject.Add(poe.Path(), poe.Bytes());
  withProject.Add(QDir(files->ProjectDirectory()).filePath(OwnerFile), OwnerText(project.Name()));
  if (!files->WriteAll(&result.Error, withProject))
    return result;
  result.Ok = true;
  result.ProjectDirectory = files->ProjectDirectory();
  result.ProgramFile = poe.Path();
  return result;
}
