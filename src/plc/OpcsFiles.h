#pragma once
// The files of one project of the PLC programming environment: the
// environment's own settings (in its installation folder) where the project
// is registered, the project's files, its resource files, the program source
// and the variable list the environment's dump tool extracts from a compiled
// program.
//
// All ini files are read when the object is made (a missing file is empty)
// and written only by WriteAll; each is replaced as a whole only after it
// was written completely.

#include "plc/FileBatch.h"
#include "plc/IniFile.h"

#include <QString>
#include <QStringList>

#include <array>
#include <memory>

// One program source file of the environment, held as lines.
class TPoeFile {
public:
  // Reads the file when it exists.
  explicit TPoeFile(const QString &path);
  QString Path() const { return FPath; }
  const QStringList &Lines() const { return FLines; }
  void SetLines(const QStringList &lines) { FLines = lines; }
  // Every line followed by CR LF, 8-bit text.
  QByteArray Bytes() const;
  // Replaces the file only when completely written.
  bool Save(QString *error = nullptr) const;

private:
  QString FPath;
  QStringList FLines;
};

// The variable list of a compiled program, one variable per line (the
// parameter set reads it into its PLC variables).
class TPceVarsFile {
public:
  // Reads the file when it exists.
  explicit TPceVarsFile(const QString &path);
  QString Path() const { return FPath; }
  const QStringList &Lines() const { return FLines; }

private:
  QString FPath;
  QStringList FLines;
};

enum class TOpcsFile {
  Brw,          // BRW.INI, installation folder
  PvProjekt,    // PVPROJEK.SYS, installation folder
  WorkB,        // WORKB.INI, installation folder
  KisPoeEd,     // KISPOEED.INI, installation folder
  Modules,      // MODULES\MODULES.INI, installation folder
  ProjectIni,   // project.ini, project folder
  NameIni,      // <name>.INI, project folder
  NameVar,      // <name>.VAR, project folder
  NameGen,      // <name>.GEN, project folder
  UserType,     // USERTYPE.TYP, project folder
  ResourceIni,  // RESOURCE.INI, resource folder
  ResourceMak,  // RESOURCE.MAK, resource folder
};
constexpr int OpcsFileCount = int(TOpcsFile::ResourceMak) + 1;

class TOpenPCSFiles {
public:
  // The project name under the base folder, with the environment installed
  // in installDir. None, with the message in error, when the base folder or
  // the project's resource folder cannot be used, the environment lacks our
  // controller's module, or one of its files cannot be read; then nothing
  // has been written.
  static std::unique_ptr<TOpenPCSFiles> Create(const QString &baseDirectory, const QString &projectName,
                                               const QString &installDir, QString *error);

  // Writes the project's files, with the files withProject holds (the
  // program), all or none; then registers the project in the environment
  // as its recent and current project. False with the message when a file
  // cannot be written.
  bool WriteAll(QString *error = nullptr, TFileBatch withProject = TFileBatch());

  // Starts the environment's dump tool on a compiled program without
  // waiting for it; the variable list it writes is "pcevars.txt" beside the
  // program file. None when the tool cannot be started.
  static std::unique_ptr<TPceVarsFile> DumpVariables(const QString &toolsDir, const QString &pcdFile);

  // Folders with their trailing separator, in native form.
  QString ProjectDirectory() const { return FProjectDir; }
  QString ResourceDirectory() const { return FResourceDir; }
  QString InstallationDirectory() const { return FInstallDir; }
  QString ProjectName() const { return FName; }

  TIniFile &File(TOpcsFile which) { return FFiles[std::size_t(which)]; }
  const TIniFile &File(TOpcsFile which) const { return FFiles[std::size_t(which)]; }
  TPoeFile &Poe() { return *FPoe; }
  TPceVarsFile &PceVars() { return *FPceVars; }

  static QString DirectoryInvalidText(const QString &directory);
  static QString ModuleMissingText();

private:
  TOpenPCSFiles() = default;

  // The registration rules of the environment's recent list and project list.
  void RegisterProject(const QString &varPath);
  void RegisterModule();

  QString FName;
  QString FProjectDir;
  QString FResourceDir;
  QString FInstallDir;
  std::array<TIniFile, OpcsFileCount> FFiles;
  std::unique_ptr<TPoeFile> FPoe;
  std::unique_ptr<TPceVarsFile> FPceVars;
};
