#pragma once
// The main window's commands: one table says what each is called, its
// caption, shortcut, hint and icon, and by which rule it is enabled; the
// rules are applied in one place from the state the window reports.

#include <QList>

#include <array>

class QAction;
class QWidget;

enum class TMainAction {
  FileNew, FileOpen, FileSave, FileSaveAs, Properties, Print, Preview, PrintPDF, ExportExcel, FileExit,
  EditCut, EditCopy, EditPaste,
  ViewPins, ViewChannels, ViewNames, ViewScope, ViewWatches,
  TerminalParamImport, TerminalParamExport, TerminalOpenControl, ProgramTemplate,
  ToolsPinEditor, ToolsFirmware, ToolsOptions, WebUpdate,
  WindowCascade, WindowTileHorizontal, WindowTileVertical, WindowMinimizeAll, WindowArrangeAll, WindowClose,
  HelpContents, HelpContext, HelpAbout, HelpSendInfo,
  Dial, MakeParamTestfile, WorkOffline,
  TerminalUpload, TerminalDownload, TerminalDownloadTxt, TerminalSaveToEE, TerminalReset,
  TerminalTransmitBin, TerminalReceiveBin,
};
constexpr int MainActionCount = int(TMainAction::TerminalReceiveBin) + 1;

// What the enabled rules look at.
struct TMainActionState {
  // A project was made or opened.
  bool ProjectOpen = false;
  bool ProjectSaved = true;
  // The link is usable and the user does not work offline.
  bool Online = false;
  bool WorkOffline = false;
  // The user logged on is the developer account of the settings.
  bool Developer = false;
  // A modem answers on the port; a call through it is up.
  bool ModemPresent = false;
  bool ModemConnected = false;
};

class TMainActions {
public:
  // The actions belong to the window: it translates them with its texts.
  explicit TMainActions(QWidget *window);

  QAction *Action(TMainAction id) const { return FActions[std::size_t(id)]; }
  QList<QAction *> All() const;
  // Enables every command by its rule, shows the developer's entries to the
  // developer only, and checks work-offline as the link has it.
  void UpdateEnabled(const TMainActionState &state);

private:
  std::array<QAction *, MainActionCount> FActions{};
};
