/*
 * Carries out the project commands on the context's project and communication: new, open, save,
 * save as, parameter import and export, firmware upload and command-line handling. Every command
 * that replaces the project first passes CloseQuery with a retry that calls the same command
 * again, because the view may first need to read from the attached controller. Successful opens
 * and saves add the file to the recent list; an open that fails removes it. FTextFileName links
 * import and export, so the export proposes the last parameter file.
 */
#include "app/main/ProjectCommands.h"

#include "app/main/FileDialogs.h"
#include "app/main/MainContext.h"
#include "app/main/NewProjectWizard.h"
#include "app/main/RecentFiles.h"
#include "comm/Communication.h"
#include "model/Parameters.h"
#include "platform/AppParams.h"
#include "platform/CommandLine.h"
#include "platform/UserPrompts.h"
#include "project/Project.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <stdexcept>

TProjectCommands::TProjectCommands(TMainContext &context, IUserPrompts &prompts, TFileDialogService &dialogs,
                                   TRecentFiles &recent, IProjectView &view)
  : FContext(context)
  , FProject(context.Project())
  , FEngine(context.Communication())
  , FPrompts(prompts)
  , FDialogs(dialogs)
  , FRecent(recent)
  , FView(view)
{
}

bool TProjectCommands::CloseQuery(const std::function<void()> &retry)
{
  // Without a retry, which is the default, the view is not asked. With a retry, the view may put
  // the close off; retry later runs the whole command again.
  if (retry && !FView.ReadyToClose(retry))
    return false;
  bool allowed = true;
  if (!FProject.IsSaved()) {
    // Any answer other than Yes or No, Cancel included, reaches the default branch and keeps the
    // project.
    switch (FPrompts.Question(tr("Projectfile not saved. Save now?"),
                              {TPromptButton::Yes, TPromptButton::No, TPromptButton::Cancel}, TPromptKind::Warning)) {
    case TPromptButton::Yes:
      FileSave();
      // A save that did not happen (dialog cancelled, file refused) must not
      // let the unsaved project go.
      allowed = FProject.IsSaved();
      break;
    case TPromptButton::No:
      break;
    default:
      allowed = false;
      break;
    }
  }
  // Child windows close only when the project may go.
  if (allowed)
    FView.CloseChildWindows();
  return allowed;
}

void TProjectCommands::FileNew()
{
  if (!CloseQuery([this] { FileNew(); }))
    return;
  // CloseQuery has already run here, so a wizard cancelled at this point leaves the old project
  // with its child windows closed.
  const TNewProjectWizard *wizard = FView.AskNewProject();
  if (!wizard)
    return;
  CreateProject(wizard->ProjectName(), wizard->ProjectDescription(), wizard->ZEMOInfo());
}

void TProjectCommands::CreateProject(const QString &name, const QString &description, const TZEMOInfo &info)
{
  // The project is cleared by taking the new controller; name and
  // description survive that, so they may come first.
  FProject.SetName(name);
  FProject.SetDescription(description);
  FProject.SetZEMO(info);
  // Marked saved, so CloseQuery does not ask about a project that has not changed yet.
  FProject.MarkSaved();
  FView.ProjectOpened();
  FView.ProjectCreated();
}

void TProjectCommands::FileOpen()
{
  const QString file = FDialogs.Ask(TFileDialog::ProjectOpen);
  if (!file.isEmpty())
    OpenProject(file);
}

bool TProjectCommands::OpenProject(const QString &fileName)
{
  // The file is checked before CloseQuery, so a missing file or one that is not a project never
  // closes the current project.
  const bool exists = QFileInfo(fileName).isFile();
  bool opened = false;
  if (exists && TProject::IsProjectFile(fileName)) {
    if (!CloseQuery([this, fileName] { OpenProject(fileName); }))
      return false;
    // Every exception from loading is caught, so the wait cursor is always restored.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
      opened = FProject.LoadFromFile(fileName);
    } catch (...) {
      opened = false;
    }
    QApplication::restoreOverrideCursor();
    if (opened) {
      FDialogs.SetLastFolder(QFileInfo(fileName).absolutePath());
      // Loading a project never raises the device check.
      FView.TakingOverController(true);
      FEngine.ZEMOInfo()->Assign(FProject.ZEMO());
      FView.TakingOverController(false);
      if (FView.Connected())
        FEngine.DetectNewZEMO();
      FRecent.Add(fileName);
      FProject.MarkSaved();
      FView.ProjectOpened();
      FView.RestoreViews();
    }
  }
  // Both kinds of failure warn and drop the file from the recent list. An open that CloseQuery
  // refused returned earlier and keeps its entry.
  if (!opened) {
    FPrompts.Warning(exists ? tr("File is not project file: %1").arg(fileName) : tr("File not available: %1").arg(fileName));
    FRecent.Remove(fileName);
  }
  return opened;
}

void TProjectCommands::FileSave()
{
  // A name of only whitespace counts as no name; read-only projects also go through Save as.
  if (FProject.Filename().trimmed().isEmpty() || FProject.IsReadOnly()) {
    FileSaveAs();
    return;
  }
  bool saved = false;
  // The open views are written into the project before it goes to the file.
  FView.StoreViews();
  try {
    saved = FProject.SaveToFile(FProject.Filename());
  } catch (const std::exception &error) {
    // After an exception saved stays false, so the recent list and caption are left as they were.
    FPrompts.Warning(QString::fromLocal8Bit(error.what()));
  }
  if (!saved)
    return;
  FRecent.Add(FProject.Filename());
  FView.ProjectSaved();
}

QString TProjectCommands::SaveAsProposal() const
{
  QString base;
  if (!FProject.Filename().isEmpty()) {
    const QFileInfo info(FProject.Filename());
    // completeBaseName drops only the last suffix: /p/a.b.qxv gives /p/a.b.
    base = QDir(info.absolutePath()).filePath(info.completeBaseName());
  } else if (!FProject.Name().isEmpty()) {
    base = QDir(FDialogs.LastFolder()).filePath(FProject.Name());
  } else {
    base = QDir(FDialogs.LastFolder()).filePath(QStringLiteral("ZEMO Project"));
  }
  const QString ext = QStringLiteral(".qxv");
  QString proposal = base + ext;
  // Existing files are not proposed: if Plant.qxv exists, Plant 1.qxv, then Plant 2.qxv, and so
  // on.
  for (int n = 1; QFileInfo::exists(proposal); ++n)
    proposal = base + QLatin1Char(' ') + QString::number(n) + ext;
  return proposal;
}

void TProjectCommands::FileSaveAs()
{
  const QString file = FDialogs.Ask(TFileDialog::ProjectSave, SaveAsProposal());
  if (file.isEmpty())
    return;
  FView.StoreViews();
  try {
    FProject.SaveToFile(file);
  } catch (const std::exception &error) {
    FPrompts.Warning(QString::fromLocal8Bit(error.what()));
  }
  if (!FProject.Filename().isEmpty()) {
    FRecent.Add(FProject.Filename());
    FView.ProjectSaved();
  }
}

void TProjectCommands::ImportParameterFile()
{
  const QString file = FDialogs.Ask(FDialogs.ImportDialog());
  if (file.isEmpty() || !QFileInfo(file).isFile())
    return;
  // Refusals left from earlier are drained first, so the list below holds only this load's
  // refusals.
  FContext.Parameters().TakeRefusals();
  try {
    FContext.Parameters().LoadFromFile(file);
  } catch (const std::exception &) {
    FPrompts.Warning(tr("Not parameter file: %1\r\nReset to default!").arg(file));
  }
  // Settings outside their limits were not written; the controller keeps
  // its own values for them.
  if (const QStringList refused = FContext.Parameters().TakeRefusals(); !refused.isEmpty())
    FPrompts.Warning(tr("These values lie outside their limits and were not written:\r\n%1").arg(refused.join(QStringLiteral("\r\n"))));
  // The folder and the export proposal follow the chosen file even when loading failed.
  FDialogs.SetLastFolder(QFileInfo(file).absolutePath());
  FTextFileName = file;
}

QString TProjectCommands::AskExportFile()
{
  QString proposal = FTextFileName;
  if (!proposal.isEmpty()) {
    const QFileInfo info(proposal);
    // Example: after importing /x/set.txt the dialog proposes /x/set with the ParameterSave
    // default suffix.
    proposal = QDir(info.absolutePath()).filePath(info.completeBaseName() + QLatin1Char('.') +
                                                  TFileDialogs::Describe(TFileDialog::ParameterSave).DefaultSuffix);
  }
  const QString file = FDialogs.Ask(TFileDialog::ParameterSave, proposal);
  // The dialog keeps its name after Cancel: the proposal.
  const QString name = file.isEmpty() ? proposal : file;
  if (!name.isEmpty()) {
    FDialogs.SetLastFolder(QFileInfo(name).absolutePath());
    FTextFileName = name;
  }
  // Callers get the dialog's answer, which is empty on Cancel, and then do nothing.
  return file;
}

void TProjectCommands::ExportParameterFile()
{
  const QString file = AskExportFile();
  if (file.isEmpty())
    return;
  try {
    FContext.Parameters().SaveToFile(file);
  } catch (const std::exception &error) {
    FPrompts.Warning(QString::fromLocal8Bit(error.what()));
  }
}

void TProjectCommands::MakeParamTestFile()
{
  const QString file = AskExportFile();
  if (!file.isEmpty())
    FContext.Parameters().MakeTestFile(file);
}

void TProjectCommands::CloseForFirmwareUpload(const QString &imageFile)
{
  // Runs again through the retry when the controller must first be read.
  if (CloseQuery([this, imageFile] { CloseForFirmwareUpload(imageFile); }))
    StartFirmwareUpload(imageFile);
}

void TProjectCommands::StartFirmwareUpload(const QString &imageFile)
{
  FEngine.FileLog(QStringLiteral("Firmware upload requested"), imageFile);
  FView.UploadFirmware(imageFile);
}

void TProjectCommands::HandleCommandLine(const QStringList &args, const QString &workingDir, bool handedOver)
{
  const TCommandLineAction action = ParseCommandLine(args, workingDir);
  switch (action.Kind) {
  case TCommandLineAction::caOpenProject:
    // OpenProject asks about unsaved changes itself before it replaces the
    // project.
    if (handedOver)
      FView.BringToFront();
    OpenProject(action.FileName);
    return;
  case TCommandLineAction::caFirmwareUpload:
    // No last project is re-opened: the program is there for the upload.
    if (handedOver)
      CloseForFirmwareUpload(action.FileName);
    else
      StartFirmwareUpload(action.FileName);
    return;
  case TCommandLineAction::caNone:
    break;
  }
  // A second start without a file changes nothing. Only the first start may reopen the last
  // project.
  if (handedOver)
    return;
  const QStringList recent = FRecent.Files();
  // Only the newest recent entry is tried, and only if it still exists, so a missing file gives no
  // warning and stays in the list.
  if (FContext.Params().StartLastOpened() && !recent.isEmpty() && QFileInfo(recent.constFirst()).isFile())
    OpenProject(recent.constFirst());
}
