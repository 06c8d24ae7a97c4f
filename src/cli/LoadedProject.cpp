/*
 * Builds the catalogue first, then a project pointed at it and at the struct's own parameter set.
 * It then loads a file into that project once the file exists and passes the project-file check.
 */
#include "LoadedProject.h"

#include "CliCommon.h"

#include <QFileInfo>

TLoadedProject::TLoadedProject(const TAppPaths &paths)
  : Catalogue(paths)
{
  TProjectSetup setup;
  setup.Catalogue = &Catalogue;
  setup.Parameters = &Parameters;
  Project = std::make_unique<TProject>(setup);
}

int LoadProject(const QString &command, const QString &fileName, TLoadedProject &loaded)
{
  if (!QFileInfo(fileName).isFile())
    return Fail(ExitUsage, QStringLiteral("%1: %2 does not exist.").arg(command, fileName));
  if (!TProject::IsProjectFile(fileName) || !loaded.Project->LoadFromFile(fileName))
    return Fail(ExitUsage, QStringLiteral("%1: %2 is not a project file.").arg(command, fileName));
  return -1;
}
