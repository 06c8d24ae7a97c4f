// The PLC programming environment's side without windows: the program
// template of a project file, and the variable list of a compiled program
// as the program reads it.
#include "CliCommands.h"
#include "LoadedProject.h"
#include "model/Parameters.h"
#include "model/PceVar.h"
#include "model/PceVarSlots.h"
#include "model/PceVarList.h"
#include "platform/AppParams.h"
#include "plc/ProgramTemplate.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <memory>

namespace {

// The settings file, or none when there is no settings folder.
std::unique_ptr<TAppParams> Settings(const TAppPaths &paths)
{
  // Any exception while reading the settings file gives a null pointer, so callers must accept
  // having no settings.
  try {
    return std::make_unique<TAppParams>(paths.settingsFile());
  } catch (...) {
    return nullptr;
  }
}

} // namespace

// Flags may come in any order. There must be exactly two plain arguments: the project file and the
// base directory. The project is loaded, the environment is looked up from the settings and the
// optional install folder, and then the template is created.
int CmdPlcTemplate(const TArgs &a)
{
  const QString usage = QStringLiteral("plc-template needs PROJECT DIR [--opcs-dir INSTALLDIR] [--force].");
  QStringList files;
  QString installDir;
  bool force = false;
  for (int i = 0; i < a.Rest.size(); ++i) {
    const QString &s = a.Rest[i];
    if (s == QLatin1String("--force")) {
      force = true;
    } else if (s == QLatin1String("--opcs-dir")) {
      // The value after --opcs-dir must not be blank. It is taken as it stands even when it starts
      // with "--", so "--opcs-dir --force" uses "--force" as the folder.
      if (i + 1 >= a.Rest.size() || a.Rest[i + 1].trimmed().isEmpty())
        return Fail(ExitUsage, usage);
      installDir = a.Rest[++i];
    } else if (s.startsWith(QLatin1String("--"))) {
      return Fail(ExitUsage, usage);
    } else {
      files << s;
    }
  }
  if (files.size() != 2)
    return Fail(ExitUsage, usage);

  const TAppPaths paths(ToolDataRoots());
  TLoadedProject loaded(paths);
  // LoadProject returns -1 on success, so any code of 0 or more is an exit code whose message has
  // already been printed.
  if (const int code = LoadProject(QStringLiteral("plc-template"), files[0], loaded); code >= 0)
    return code;

  // The pointer may be null; LookUpEnvironment receives it as it is through get().
  const std::unique_ptr<TAppParams> settings = Settings(paths);
  TTemplateSetup setup;
  // A path given whole stays as given: on Linux "//srv/share" is a path of
  // its own kind that cleaning it would turn into "/srv/share".
  setup.BaseDirectory = QDir::isAbsolutePath(files[1]) ? files[1] : QFileInfo(files[1]).absoluteFilePath();
  // Without --force, an existing program that differs is reported through ProgramDiffers instead
  // of being replaced.
  setup.ReplaceProgram = force;
  QString error;
  if (!LookUpEnvironment(settings.get(), installDir, setup, &error))
    return Fail(ExitFailed, error);
  const TTemplateResult result = CreateTemplate(*loaded.Project, &loaded.Parameters, setup);
  // ProgramDiffers is checked before Ok so that this case gets the hint about --force.
  if (result.ProgramDiffers)
    return Fail(ExitFailed, result.Error + QStringLiteral(" Add --force to replace it."));
  if (!result.Ok)
    return Fail(ExitFailed, result.Error);

  const QJsonObject json{{QStringLiteral("name"), result.Name},
                         {QStringLiteral("projectDirectory"), result.ProjectDirectory},
                         {QStringLiteral("programFile"), result.ProgramFile}};
  return PrintResult(a, QJsonArray{json},
                     {QStringLiteral("name: %1").arg(result.Name),
                      QStringLiteral("project: %1").arg(result.ProjectDirectory),
                      QStringLiteral("program: %1").arg(result.ProgramFile)});
}

// Accepts one existing, readable file that is not a folder and whose bytes pass IsPceVarList. It
// loads that file into a fresh parameter set and prints every variable as indented JSON, whether
// or not JSON output was asked for.
int CmdPceVars(const TArgs &a)
{
  if (a.Rest.size() != 1 || a.Rest[0].startsWith(QLatin1String("--")))
    return Fail(ExitUsage, QStringLiteral("pcevars needs FILE."));
  const QString file = a.Rest[0];
  const QFileInfo info(file);
  // The folder test comes first because a folder also exists, and it deserves its own message.
  if (info.isDir())
    return Fail(ExitUsage, QStringLiteral("pcevars: %1 is a folder, not a file.").arg(file));
  if (!info.exists())
    return Fail(ExitUsage, QStringLiteral("pcevars: %1 does not exist.").arg(file));
  // The whole file is read here only for the format check; LoadPceVars then opens it again by
  // name.
  QFile probe(file);
  if (!probe.open(QIODevice::ReadOnly))
    return Fail(ExitFailed, QStringLiteral("pcevars: %1 cannot be read: %2").arg(file, probe.errorString()));

  if (!IsPceVarList(probe.readAll()))
    return Fail(ExitFailed, QStringLiteral("pcevars: %1 is not a variable list.").arg(file));
  TParameters parameters;
  parameters.LoadPceVars(file);
  QJsonArray variables;
  for (int i = 0; i < parameters.PceVarCount(); ++i) {
    const TPceVar &v = *parameters.GetPceVar(i);
    // The keys field7 and field8 carry Extra1 and Extra2. watchSlots is the number of offsets
    // PceVarSlotOffsets gives for the variable.
    QJsonObject o{
      {QStringLiteral("channel"), v.Channel()},
      {QStringLiteral("name"), v.Name()},
      {QStringLiteral("prog"), v.Prog()},
      {QStringLiteral("typeCode"), v.TypeCode()},
      {QStringLiteral("sizeOf"), v.SizeOf()},
      {QStringLiteral("sof"), v.Sof()},
      {QStringLiteral("seg"), v.Seg()},
      {QStringLiteral("offs"), v.Offs()},
      {QStringLiteral("field7"), v.Extra1()},
      {QStringLiteral("field8"), v.Extra2()},
      {QStringLiteral("address"), v.Address()},
      {QStringLiteral("watchSlots"), int(PceVarSlotOffsets(v).size())},
    };
    // The texts key appears only for variables that have extra texts.
    if (!v.ExtraTexts().isEmpty())
      o.insert(QStringLiteral("texts"), QJsonArray::fromStringList(v.ExtraTexts()));
    variables.append(o);
  }
  const QJsonObject json{{QStringLiteral("file"), file},
                         {QStringLiteral("count"), variables.size()},
                         {QStringLiteral("variables"), variables}};
  // The JSON is written straight to stdout instead of through PrintResult, so this command's
  // output is always JSON.
  std::fputs(QJsonDocument(json).toJson(QJsonDocument::Indented).constData(), stdout);
  return ExitOk;
}
