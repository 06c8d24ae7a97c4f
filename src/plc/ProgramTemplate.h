#pragma once
// "Create Template": the open project's pins become the declarations of a
// new PLC program, which goes into a new project of the PLC programming
// environment, ready to be opened there.

#include <QString>

class TAppParams;
class TParameters;
class TProject;
class TProgram;

struct TTemplateSetup {
  // Where the environment's projects are made.
  QString BaseDirectory;
  // The environment's installation and program folders, as looked up.
  QString InstallDir;
  QString ToolsDir;
  // A program file that differs from the template is replaced only when
  // the user said so.
  bool ReplaceProgram = false;
};

struct TTemplateResult {
  bool Ok = false;
  // The message for the user when not Ok.
  QString Error;
  // Not Ok because the program file holds another program (ProgramFile).
  bool ProgramDiffers = false;
  QString Name;
  QString ProjectDirectory;
  QString ProgramFile;
};

// The folder under the user's documents where templates go.
QString DefaultTemplateBaseDirectory();

// The program's name from the project's: a name the environment takes as
// a program and a folder name (see IecName; a leading digit gets a "P"
// before it); for a project without a name a short unique one of at most
// eight characters.
QString TemplateProgramName(const QString &projectName);

// The program's and its folder's name under the base folder: the program
// name, with "_2", "_3" ... after it where the folder was made for another
// project whose name gives the same program name.
QString TemplateFolderName(const QString &baseDirectory, const QString &projectName);

// The message when the program file holds another program.
QString ProgramDiffersText(const QString &programFile);

// The declarations of every assigned pin of the project (types in order,
// channels 0..63).
void AddProjectPins(TProgram &program, TProject &project);

// Looks the environment up: its program folder, then its installation
// folder (installDir when given instead of the lookup); false with the
// message when one is missing.
bool LookUpEnvironment(const TAppParams *settings, const QString &installDir, TTemplateSetup &setup, QString *error);

// The whole command after the lookup: the program, the environment's
// project under the base folder, the program file. Nothing is written when
// the project cannot be made or its program file holds another program
// (unless setup.ReplaceProgram).
TTemplateResult CreateTemplate(TProject &project, const TParameters *parameters, const TTemplateSetup &setup);
