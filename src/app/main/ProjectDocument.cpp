/*
 * Binds the main window's IProjectDocument interface to a TProject. TProjectDocument builds the
 * project from the catalogue, parameter set, prompts and settings it is given, and forwards each
 * call to it. While the document lives, the parameter set uses the project to look up connection
 * headers, and the destructor takes that link back. The class sits in an anonymous namespace, so
 * MakeProjectDocument is the only way to build one.
 */
#include "app/main/ProjectDocument.h"

#include "model/Parameters.h"
#include "project/Project.h"

namespace {

class TProjectDocument : public IProjectDocument {
public:
  TProjectDocument(TConfiguration &configuration, TParameters &parameters, IUserPrompts &prompts,
                   const TAppParams &settings)
    : FParameters(parameters)
  {
    // The setup holds only pointers, so the four objects must outlive the project and this
    // document.
    TProjectSetup setup;
    setup.Catalogue = &configuration;
    setup.Parameters = &parameters;
    setup.Prompts = &prompts;
    setup.Settings = &settings;
    FProject = std::make_unique<TProject>(setup);
    // Connections find the user's names for their pins in the project.
    FParameters.SetConnectionHeaders(FProject.get());
  }

  // The link is cleared in the body, which runs before FProject is destroyed, so the parameter set
  // is not left pointing at a freed project.
  ~TProjectDocument() override { FParameters.SetConnectionHeaders(nullptr); }

  QString Name() const override { return FProject->Name(); }
  void SetName(const QString &name) override { FProject->SetName(name); }
  QString Description() const override { return FProject->Description(); }
  void SetDescription(const QString &text) override { FProject->SetDescription(text); }
  QString FileName() const override { return FProject->Filename(); }
  bool IsReadOnly() const override { return FProject->IsReadOnly(); }
  QString Created() const override { return FProject->Created(); }
  QString Changed() const override { return FProject->Changed(); }
  const TZEMOInfo &ZEMO() const override { return FProject->ZEMO(); }
  bool IsSaved() const override { return FProject->IsSaved(); }
  void MarkSaved() override { FProject->MarkSaved(); }
  void MarkChanged() override { FProject->MarkChanged(); }
  void SetOnSavedChange(TSavedHandler handler) override { FProject->SetOnSavedChanged(std::move(handler)); }

  void NewProject(const TZEMOInfo &info, const QString &name, const QString &description) override
  {
    FProject->SetName(name);
    FProject->SetDescription(description);
    FProject->SetZEMO(info);
    // Marked saved last, so the three setters above leave a new project reported as unchanged.
    FProject->MarkSaved();
  }
  bool IsProjectFile(const QString &fileName) const override { return TProject::IsProjectFile(fileName); }
  bool LoadFromFile(const QString &fileName) override { return FProject->LoadFromFile(fileName); }
  bool SaveToFile(const QString &fileName) override { return FProject->SaveToFile(fileName); }

private:
  // Kept only to undo the connection-header link in the destructor; the referenced set must
  // outlive the document.
  TParameters &FParameters;
  std::unique_ptr<TProject> FProject;
};

} // namespace

std::unique_ptr<IProjectDocument> MakeProjectDocument(TConfiguration &configuration, TParameters &parameters,
                                                      IUserPrompts &prompts, const TAppParams &settings)
{
  return std::make_unique<TProjectDocument>(configuration, parameters, prompts, settings);
}
