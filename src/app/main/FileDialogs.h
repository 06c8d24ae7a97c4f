#pragma once
// The program's file dialogs: what each one offers (filters), the extension
// a name typed without one gets, and whether it saves. Commands take their
// dialog from here and add only the proposed name, so that what the user is
// offered is stated in one place; the service asks the user and keeps the
// folder the dialogs start in.

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;
class TZEMOInfo;

enum class TFileDialog {
  ProjectOpen,    // a project file, or anything
  ProjectSave,    // a project file
  ParameterOpen,  // a parameter file to import: transfer or text file
  ParameterSave,  // a parameter file to export: the extension picks the format
  UploadOpen,     // anything the controller takes: transfer, binary, text file
  TextOpen,       // text files only (firmware without binary transfers)
  TextSave,       // the controller's parameters as text
  TransferOpen,   // an image for the controller: transfer or binary file
  TransferSave,   // an image from the controller
  PdfSave,        // the wiring report as PDF
  ExcelSave,      // the pin assignment as a worksheet: the extension picks the format
  DefaultParamOpen, // the parameter file a new parameter set starts from: text or anything
  PcdOpen,        // the compiled PLC program of the project
  PceVarsOpen,    // the PLC program's list of variables
};

struct TFileDialogDescription {
  TFileDialog Dialog = TFileDialog::ProjectOpen;
  // Translated, in Qt's form "Name (*.ext)"; the first one is selected.
  QStringList Filters;
  // Without the dot.
  QString DefaultSuffix;
  // A save dialog asks before it overwrites a file.
  bool Save = false;
};

// One dialog as a command asks for it.
struct TFileDialogRequest : TFileDialogDescription {
  QString Folder;    // where it starts
  QString Proposal;  // the proposed file (full path); empty: none
  // The filter the user left selected; empty: the first one.
  QString SelectedFilter;
};

class TFileDialogs {
public:
  static TFileDialogDescription Describe(TFileDialog dialog);
  // The dialog's own title, translated; empty where the system's does.
  static QString Title(TFileDialog dialog);
  static TFileDialogRequest Request(TFileDialog dialog, const QString &folder, const QString &proposal = QString());

  // The chosen name as the command uses it: a name typed without extension
  // gets the dialog's own, except that an open dialog takes an existing file
  // as it is.
  static QString Completed(const TFileDialogDescription &description, const QString &chosen);
  // The same with the extension of the filter the user selected.
  static QString Completed(const TFileDialogRequest &request, const QString &chosen);
  // "ext" of a filter "Name (*.ext)"; empty for any other filter.
  static QString FilterSuffix(const QString &filter);

  // What a download from the controller proposes: "parameter-<project>-<resource>"
  // for the parameters, "<project>-<resource>" for the PLC program, names
  // of the controller's PLC program, and the extension given (without dot).
  static QString ParameterProposal(const TZEMOInfo &info, const QString &suffix);
  static QString ProgramProposal(const TZEMOInfo &info);
};

// Every window asks for files through the one service of the run (the
// context's), so that all dialogs share the last-used folder.
class TFileDialogService {
public:
  // Asked instead of a file dialog (tests): the dialog as the command asks
  // for it; returns the chosen file, empty for Cancel, and may set the
  // selected filter as the user would.
  using THook = std::function<QString(TFileDialogRequest &request)>;

  // The last-used folder starts as "ZEMO VT" in the documents folder, made
  // if it is missing.
  TFileDialogService();

  // The chosen file, completed with the dialog's extension; empty for Cancel.
  QString Ask(TFileDialog dialog, const QString &proposal = QString());

  QString LastFolder() const { return FLastFolder; }
  void SetLastFolder(const QString &folder) { FLastFolder = folder; }

  // The parameter import shares its open dialog with the upload, which
  // leaves it offering text files only.
  TFileDialog ImportDialog() const { return FImportTextOnly ? TFileDialog::TextOpen : TFileDialog::ParameterOpen; }
  void UploadAsked() { FImportTextOnly = true; }

  // The window the dialogs belong to.
  void SetParentWindow(QWidget *window);
  void SetHook(THook hook) { FHook = std::move(hook); }

private:
  QString FLastFolder;
  bool FImportTextOnly = false;
  QPointer<QWidget> FParent;
  THook FHook;
};
