// A new project for a controller described on the command line, as the
// new-project wizard makes one.
#include "CliCommands.h"
#include "LoadedProject.h"
#include "model/ZEMOInfo.h"
#include "project/Project.h"
#include "tagstream/BelBinaryError.h"

#include <QFileInfo>

// OUT is the first plain argument; a second plain argument or an unknown flag is a usage error.
// --series is required.
int CmdProjectNew(const TArgs &a)
{
  QString out, series, extensions, name, description;
  bool haveSeries = false;
  for (int i = 0; i < a.Rest.size(); ++i) {
    const QString &s = a.Rest[i];
    // Takes the argument after an option and advances i past it; it returns false when the option
    // is the last argument.
    auto value = [&](QString &target) {
      if (i + 1 >= a.Rest.size())
        return false;
      target = a.Rest[++i];
      return true;
    };
    bool ok = true;
    // haveSeries is true only when --series had a value, so "--series" given last still counts as
    // missing.
    if (s == QLatin1String("--series"))
      ok = haveSeries = value(series);
    else if (s == QLatin1String("--extensions"))
      ok = value(extensions);
    else if (s == QLatin1String("--name"))
      ok = value(name);
    else if (s == QLatin1String("--description"))
      ok = value(description);
    else if (!s.startsWith(QLatin1String("--")) && out.isEmpty())
      out = s;
    else
      ok = false;
    if (!ok)
      return Fail(ExitUsage, "project-new needs OUT --series NAME [--extensions \"A B\"] [--name T] [--description T].");
  }
  if (out.isEmpty() || !haveSeries)
    return Fail(ExitUsage, "project-new needs OUT --series NAME [--extensions \"A B\"] [--name T] [--description T].");

  TZEMOInfo info;
  info.SetSeries(series);
  // A series code of 0 is taken to mean the name is not a known model.
  if (info.SeriesCode() == 0)
    return Fail(ExitUsage, QStringLiteral("%1 is not a controller model.").arg(series));
  info.SetExtensions(extensions);
  // Every word must have named a board; the text rules drop unknown ones silently.
  const QStringList asked = extensions.split(' ', Qt::SkipEmptyParts);
  // Compares word counts. "A B X" with X unknown leaves two words in Extensions against three
  // asked, so it is rejected. No --extensions gives 0 against 0 and passes.
  if (info.Extensions().split(' ', Qt::SkipEmptyParts).size() != asked.size())
    return Fail(ExitUsage, QStringLiteral("\"%1\" is not a combination of extension boards.").arg(extensions));

  const TAppPaths paths(ToolDataRoots());
  TLoadedProject made(paths);
  TProject &project = *made.Project;
  project.SetZEMO(info);
  // Without --name, the name is the file's complete base name: "plant.v2.prj" gives "plant.v2".
  project.SetName(name.isEmpty() ? QFileInfo(out).completeBaseName() : name);
  project.SetDescription(description);
  // A false return and an EBelBinaryError both end with ExitFailed; only the exception carries a
  // reason.
  try {
    if (!project.SaveToFile(out))
      return Fail(ExitFailed, QStringLiteral("%1 cannot be written.").arg(out));
  } catch (const EBelBinaryError &e) {
    return Fail(ExitFailed, QStringLiteral("%1 cannot be written: %2").arg(out, e.Message()));
  }
  return ExitOk;
}
