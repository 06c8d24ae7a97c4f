#pragma once
// What the main window needs of the open project. The main window works on
// this and not on the project class itself so that its commands, the close
// query and the caption can be built and tested while the project's own
// persistence evolves; ProjectDocument.cpp binds it to TProject.

#include <QString>

#include <functional>
#include <memory>

class IUserPrompts;
class TAppParams;
class TConfiguration;
class TParameters;
class TZEMOInfo;

class IProjectDocument {
public:
  using TSavedHandler = std::function<void(bool saved)>;

  virtual ~IProjectDocument() = default;

  virtual QString Name() const = 0;
  virtual void SetName(const QString &name) = 0;
  virtual QString Description() const = 0;
  virtual void SetDescription(const QString &text) = 0;
  virtual QString FileName() const = 0;
  virtual bool IsReadOnly() const = 0;
  virtual QString Created() const = 0;
  virtual QString Changed() const = 0;
  // The controller the project is for.
  virtual const TZEMOInfo &ZEMO() const = 0;

  // True when nothing changed since the last load, save or new project.
  virtual bool IsSaved() const = 0;
  virtual void MarkSaved() = 0;
  virtual void MarkChanged() = 0;
  // Called with the saved flag whenever it changes (drives the Save command).
  virtual void SetOnSavedChange(TSavedHandler handler) = 0;

  // A new project for that controller: modules from the catalogue, the
  // parameter set to its defaults.
  virtual void NewProject(const TZEMOInfo &info, const QString &name, const QString &description) = 0;
  virtual bool IsProjectFile(const QString &fileName) const = 0;
  // False when the file is refused (not a project, read-only); errors while
  // reading or writing throw the file format's own exceptions.
  virtual bool LoadFromFile(const QString &fileName) = 0;
  virtual bool SaveToFile(const QString &fileName) = 0;
};

// The project of the program; none when this build has no project model.
std::unique_ptr<IProjectDocument> MakeProjectDocument(TConfiguration &configuration, TParameters &parameters,
                                                      IUserPrompts &prompts, const TAppParams &settings);
