#pragma once
// The project commands: new, open, save, save as, the question before the
// project is replaced or the program ends, the offline parameter files and
// the command line. They work on the context's project and ask through the
// prompts and the file-dialog service; the window showing the project is
// told what changed.

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <functional>

class IUserPrompts;
class TCommunication;
class TFileDialogService;
class TMainContext;
class TNewProjectWizard;
class TProject;
class TRecentFiles;
class TZEMOInfo;

// What the project commands need from the window that shows the project.
class IProjectView {
public:
  virtual ~IProjectView() = default;
  // Runs the new-project wizard: the wizard when the user finished it, null
  // for Cancel.
  virtual const TNewProjectWizard *AskNewProject() = 0;
  // A project was made or opened: caption and commands follow it.
  virtual void ProjectOpened() = 0;
  // A new project was made (after ProjectOpened): the place to show it.
  virtual void ProjectCreated() {}
  // The project was saved, perhaps under a new name: the caption follows it.
  virtual void ProjectSaved() = 0;
  // Before a save: the open views go into the project, which keeps them.
  virtual void StoreViews() {}
  // After a project was read from its file: the views it keeps are opened.
  virtual void RestoreViews() {}
  virtual void CloseChildWindows() = 0;
  // A project handed over by a second start brings the window to the front.
  virtual void BringToFront() = 0;
  // While an opened project's controller description becomes the live one,
  // the change is not the attached controller's.
  virtual void TakingOverController(bool active) = 0;
  // A firmware file named on the command line goes to the upload wizard.
  virtual void UploadFirmware(const QString &imageFile) = 0;
  // The link was usable at its last change.
  virtual bool Connected() const = 0;
  // What must be read from the attached controller before its project goes
  // (its parameters as left). False while that is being read: retry is
  // called once it has arrived or failed, to close again.
  virtual bool ReadyToClose(const std::function<void()> &retry)
  {
    (void)retry;
    return true;
  }
};

class TProjectCommands {
  Q_DECLARE_TR_FUNCTIONS(TProjectCommands)
public:
  TProjectCommands(TMainContext &context, IUserPrompts &prompts, TFileDialogService &dialogs, TRecentFiles &recent,
                   IProjectView &view);

  void FileNew();
  // A new project for that controller, without a file yet.
  void CreateProject(const QString &name, const QString &description, const TZEMOInfo &info);
  void FileOpen();
  bool OpenProject(const QString &fileName);
  void FileSave();
  void FileSaveAs();
  // The name Save as proposes.
  QString SaveAsProposal() const;
  // True when the project may be replaced or the program may end; the
  // child windows are closed then. With a retry, the attached controller's
  // set as left is read first: then false, and retry is called when the
  // read has ended, to try the close again.
  bool CloseQuery(const std::function<void()> &retry = {});

  // The parameter set from and to files, without the controller.
  void ImportParameterFile();
  void ExportParameterFile();
  void MakeParamTestFile();

  // At start (handedOver false) and from a second start (true).
  void HandleCommandLine(const QStringList &args, const QString &workingDir, bool handedOver);

private:
  // A firmware file handed over by a second start: the project goes first.
  void CloseForFirmwareUpload(const QString &imageFile);
  void StartFirmwareUpload(const QString &imageFile);
  // Export and the test file: the dialog proposes the last parameter file
  // with the export extension; afterwards, also after Cancel, the last-used
  // folder is the folder of the dialog's name.
  QString AskExportFile();

  TMainContext &FContext;
  TProject &FProject;
  TCommunication &FEngine;
  IUserPrompts &FPrompts;
  TFileDialogService &FDialogs;
  TRecentFiles &FRecent;
  IProjectView &FView;
  // The parameter file last imported or exported: the export's proposal.
  QString FTextFileName;
};
