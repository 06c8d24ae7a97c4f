#pragma once
// The file dialogs of the main window: what each one offers (filters), the
// extension a name typed without one gets, and whether it saves. Commands
// take their dialog from here and add only the start folder and the
// proposed name, so that what the user is offered is stated in one place.

#include <QString>
#include <QStringList>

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
};

class TFileDialogs {
public:
  static TFileDialogDescription Describe(TFileDialog dialog);
  static TFileDialogRequest Request(TFileDialog dialog, const QString &folder, const QString &proposal = QString());

  // The chosen name as the command uses it: a name typed without extension
  // gets the dialog's own, except that an open dialog takes an existing file
  // as it is.
  static QString Completed(const TFileDialogDescription &description, const QString &chosen);

  // What a download from the controller proposes: "parameter-<project>-<resource>"
  // for the parameters, "<project>-<resource>" for the PLC program, names
  // of the controller's PLC program, and the extension given (without dot).
  static QString ParameterProposal(const TZEMOInfo &info, const QString &suffix);
  static QString ProgramProposal(const TZEMOInfo &info);
};
