#pragma once
// A project file opened with the program's catalogue and a parameter set of
// its own (which takes the user parameter names the file keeps), for the
// commands that work on project files without a controller.

#include "catalogue/Configuration.h"
#include "model/Parameters.h"
#include "project/Project.h"

#include <memory>

struct TLoadedProject {
  explicit TLoadedProject(const TAppPaths &paths);
  TConfiguration Catalogue;
  TParameters Parameters;
  std::unique_ptr<TProject> Project;
};

// -1 when the project is loaded; otherwise the exit code after the message
// (the file is missing or no project file).
int LoadProject(const QString &command, const QString &fileName, TLoadedProject &loaded);
