/*
 * Builds the main window's QActions from one static table of command rows, then re-applies each
 * row's enabling rule to a state snapshot. The constructor walks the table once, creates each
 * action with the window as parent and stores it at the slot of its enumeration value, so
 * Action(id) is a direct array index. UpdateEnabled walks the same table again. Unavailable forces
 * a row off, otherwise the rule decides, and developer-only rows are hidden from everyone else.
 * The dial caption and the work-offline check follow the link. A static assertion checks the row
 * count and a per-row assertion checks each row's position.
 */
#include "app/main/MainActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QKeySequence>
#include <QSignalBlocker>
#include <QStyle>
#include <QWidget>

namespace {

// Each row names one rule and Enabled maps it to fields of TMainActionState, so a new rule needs a
// case there as well; without one it falls through to disabled.
enum class TRule {
  Project,      // while a project is open
  Always,
  Unsaved,      // while the project has unsaved changes
  Online,       // while the controller can be talked to
  Offline,      // while the user works offline: the offline parameter files
  Developer,    // while a project is open, and always for the developer
  Modem,        // while a modem answers on the port
};

// SP_CustomBase serves as the marker for no icon: the constructor compares against it and skips
// setIcon, so such actions have no icon at all.
constexpr QStyle::StandardPixmap NoIcon = QStyle::SP_CustomBase;

// One command's static description. Name becomes the QAction's object name. Caption and Hint are
// untranslated source texts marked for the translator with QT_TR_NOOP.
struct TActionRow {
  TMainAction Id;
  const char *Name;
  const char *Caption;
  // None, the default-constructed combination, means no shortcut is set.
  QKeyCombination Shortcut;
  // Null: the caption without its accelerator.
  const char *Hint;
  QStyle::StandardPixmap Icon;
  // Decides enabling together with Unavailable; see Enabled.
  TRule Rule;
  // No window of its own to open yet: off whatever the rule says.
  bool Unavailable;
  // Shown to the developer account only.
  bool DeveloperOnly;
};

// A default QKeyCombination compares equal to None, and the constructor reads that as no shortcut.
constexpr QKeyCombination None{};
// Ctrl(Qt::Key_N) gives Ctrl+N; keys with other modifiers, such as Shift+F1 for context help, are
// written out in full in the table.
constexpr QKeyCombination Ctrl(Qt::Key key) { return QKeyCombination(Qt::CTRL, key); }

using A = TMainAction;
using S = QStyle;

// In the order of the enumeration.
const TActionRow Rows[] = {
  {A::FileNew, "AcFileNew", QT_TR_NOOP("&New"), Ctrl(Qt::Key_N), QT_TR_NOOP("Make new project"), S::SP_FileIcon, TRule::Always, false, false},
  {A::FileOpen, "AcFileOpen", QT_TR_NOOP("&Open"), Ctrl(Qt::Key_O), QT_TR_NOOP("Open project"), S::SP_DialogOpenButton, TRule::Always, false, false},
  {A::FileSave, "AcFileSave", QT_TR_NOOP("&Save"), Ctrl(Qt::Key_S), QT_TR_NOOP("Save project"), S::SP_DialogSaveButton, TRule::Unsaved, false, false},
  {A::FileSaveAs, "AcFileSaveAs", QT_TR_NOOP("Save &as..."), None, QT_TR_NOOP("Save project under a new name"), NoIcon, TRule::Project, false, false},
  {A::Properties, "AcProperties", QT_TR_NOOP("Properties"), None, QT_TR_NOOP("Project properties"), S::SP_FileDialogInfoView, TRule::Project, false, false},
  {A::Print, "AcPrint", QT_TR_NOOP("Print"), Ctrl(Qt::Key_P), nullptr, S::SP_FileDialogDetailedView, TRule::Project, false, false},
  {A::Preview, "AcPreview", QT_TR_NOOP("Preview"), None, nullptr, S::SP_FileDialogContentsView, TRule::Project, false, false},
  {A::PrintPDF, "AcPrintPDF", QT_TR_NOOP("Print PDF"), None, nullptr, S::SP_DriveFDIcon, TRule::Project, false, false},
  {A::ExportExcel, "AcExportExcel", QT_TR_NOOP("Export to Excel"), None, QT_TR_NOOP("Export to Excel"), S::SP_FileDialogListView, TRule::Project, false, false},
  {A::FileExit, "AcFileExit", QT_TR_NOOP("&Exit"), None, nullptr, NoIcon, TRule::Always, false, false},
  {A::EditCut, "AcEditCut", QT_TR_NOOP("&Cut"), Ctrl(Qt::Key_X), nullptr, NoIcon, TRule::Project, false, false},
  {A::EditCopy, "AcEditCopy", QT_TR_NOOP("&Copy"), Ctrl(Qt::Key_C), nullptr, NoIcon, TRule::Project, false, false},
  {A::EditPaste, "AcEditPaste", QT_TR_NOOP("&Paste"), Ctrl(Qt::Key_V), nullptr, NoIcon, TRule::Project, false, false},
  {A::ViewPins, "AcViewPins", QT_TR_NOOP("&Pin Configuration"), None, nullptr, S::SP_DirIcon, TRule::Project, false, false},
  {A::ViewChannels, "AcViewChannels", QT_TR_NOOP("&Channels per Type"), None, nullptr, S::SP_FileDialogListView, TRule::Project, false, false},
  {A::ViewNames, "AcViewNames", QT_TR_NOOP("Configuration &Names"), None, nullptr, NoIcon, TRule::Project, false, false},
  {A::ViewScope, "AcViewScope", QT_TR_NOOP("&Oscilloscope"), None, nullptr, S::SP_ComputerIcon, TRule::Project, false, false},
  {A::ViewWatches, "AcViewWatches", QT_TR_NOOP("&Watches"), None, nullptr, S::SP_FileDialogContentsView, TRule::Project, false, false},
  {A::TerminalParamImport, "AcTerminalParamImport", QT_TR_NOOP("&Import Parameter"), None, nullptr, NoIcon, TRule::Offline, false, false},
  {A::TerminalParamExport, "AcTerminalParamExport", QT_TR_NOOP("&Export Parameter"), None, nullptr, NoIcon, TRule::Offline, false, false},
  {A::TerminalOpenControl, "AcTerminalOpenControl", QT_TR_NOOP("&Terminal (old)"), Ctrl(Qt::Key_T), nullptr, NoIcon, TRule::Always, false, false},
  {A::ProgramTemplate, "AcProgramTemplate", QT_TR_NOOP("Create Template"), None, QT_TR_NOOP("Compose a program template"), NoIcon, TRule::Project, false, false},
  {A::ToolsPinEditor, "AcToolsPinEditor", QT_TR_NOOP("Pin &Configuration"), None, nullptr, NoIcon, TRule::Developer, false, true},
  {A::ToolsFirmware, "AcToolsFirmware", QT_TR_NOOP("&Firmware Upload"), None, nullptr, NoIcon, TRule::Always, false, false},
  {A::ToolsOptions, "AcToolsOptions", QT_TR_NOOP("&Options..."), None, nullptr, NoIcon, TRule::Always, false, false},
  {A::WebUpdate, "AcWebUpdate", QT_TR_NOOP("WebUpdate"), None, QT_TR_NOOP("Ask the update source whether a newer version exists"), NoIcon, TRule::Always, false, false},
  {A::WindowCascade, "AcWindowCascade", QT_TR_NOOP("&Cascade"), None, nullptr, S::SP_TitleBarNormalButton, TRule::Project, false, false},
  {A::WindowTileHorizontal, "AcWindowTileHorizontal", QT_TR_NOOP("Tile hori&zontal"), None, nullptr, S::SP_ToolBarVerticalExtensionButton, TRule::Project, false, false},
  {A::WindowTileVertical, "AcWindowTileVertical", QT_TR_NOOP("Tile &vertical"), None, nullptr, S::SP_ToolBarHorizontalExtensionButton, TRule::Project, false, false},
  {A::WindowMinimizeAll, "AcWindowMinimizeAll", QT_TR_NOOP("M&inimize all"), None, nullptr, NoIcon, TRule::Project, false, false},
  {A::WindowArrangeAll, "AcWindowArrangeAll", QT_TR_NOOP("A&rrange all"), None, nullptr, NoIcon, TRule::Project, false, false},
  {A::WindowClose, "AcWindowClose", QT_TR_NOOP("&Close Window"), None, nullptr, NoIcon, TRule::Project, false, false},
  // Help is most wanted before anything works: with no project, no link.
  {A::HelpContents, "AcHelpContents", QT_TR_NOOP("Co&ntent"), QKeyCombination(Qt::Key_F1), QT_TR_NOOP("The manual, at the page of the window you work in"), S::SP_DialogHelpButton, TRule::Always, false, false},
  {A::HelpContext, "AcHelpContext", QT_TR_NOOP("&Context"), QKeyCombination(Qt::SHIFT, Qt::Key_F1), QT_TR_NOOP("Click a control to see what it does"), NoIcon, TRule::Always, false, false},
  {A::HelpAbout, "AcHelpAbout", QT_TR_NOOP("&About..."), None, nullptr, NoIcon, TRule::Always, false, false},
  {A::HelpSendInfo, "AcHelpSendInfo", QT_TR_NOOP("Send Bug Report"), None, nullptr, NoIcon, TRule::Always, false, false},
  {A::Dial, "AcDial", QT_TR_NOOP("Dial"), None, nullptr, NoIcon, TRule::Modem, false, false},
  {A::MakeParamTestfile, "AcMakeParamTestfile", QT_TR_NOOP("Make Param Testfile"), None, nullptr, NoIcon, TRule::Project, false, true},
  // The engine's work-offline switch: closing the port is working offline.
  {A::WorkOffline, "AcWorkOffline", QT_TR_NOOP("Work off&line"), None, QT_TR_NOOP("Work offline (close the port)"), S::SP_MediaPause, TRule::Always, false, false},
  {A::TerminalUpload, "AcTerminalUpload", QT_TR_NOOP("Parameter PC -> ZEMO"), Ctrl(Qt::Key_U), nullptr, NoIcon, TRule::Online, false, false},
  {A::TerminalDownload, "AcTerminalDownload", QT_TR_NOOP("Parameter ZEMO -> PC (qxf)"), Ctrl(Qt::Key_D), nullptr, NoIcon, TRule::Online, false, false},
  {A::TerminalDownloadTxt, "AcTerminalDownloadTxt", QT_TR_NOOP("Parameter ZEMO -> PC (txt)"), None, nullptr, NoIcon, TRule::Online, false, false},
  {A::TerminalSaveToEE, "AcTerminalSaveToEE", QT_TR_NOOP("Save to &EE"), None, nullptr, NoIcon, TRule::Online, false, false},
  {A::TerminalReset, "AcTerminalReset", QT_TR_NOOP("&Reset ZEMO"), None, nullptr, NoIcon, TRule::Online, false, false},
  {A::TerminalTransmitBin, "AcTerminalTransmitBin", QT_TR_NOOP("PLC-Binary PC -> ZEMO"), None, nullptr, NoIcon, TRule::Online, false, false},
  {A::TerminalReceiveBin, "AcTerminalReceiveBin", QT_TR_NOOP("PLC-Binary ZEMO -> PC"), None, nullptr, NoIcon, TRule::Online, false, false},
};
// Together with the per-row assertion in the constructor, this keeps FActions complete: a row
// added without its enumerator, or an enumerator without its row, stops the build.
static_assert(std::size(Rows) == MainActionCount, "one table row per command");

// Maps a rule to the state. For example, Developer is true with a project open or for the
// developer account, so with ProjectOpen false and Developer true the pin editor still enables.
// Unsaved is the inverse of ProjectSaved, so FileSave enables even without a project while
// ProjectSaved is false.
bool Enabled(TRule rule, const TMainActionState &state)
{
  switch (rule) {
  case TRule::Project: return state.ProjectOpen;
  case TRule::Always: return true;
  case TRule::Unsaved: return !state.ProjectSaved;
  case TRule::Online: return state.Online;
  case TRule::Offline: return state.WorkOffline;
  case TRule::Developer: return state.ProjectOpen || state.Developer;
  case TRule::Modem: return state.ModemPresent;
  }
  // Reached only for a value outside the enumeration, which then counts as disabled.
  return false;
}

} // namespace

// Every action gets the window as its QObject parent, so the window owns and deletes them;
// FActions only holds the pointers.
TMainActions::TMainActions(QWidget *window)
{
  QStyle *style = window->style();
  for (const TActionRow &row : Rows) {
    // The row index must equal the enumerator value, because the action is stored under that value
    // and Action(id) finds it there.
    Q_ASSERT(&row - Rows == int(row.Id));
    auto *action = new QAction(QString::fromLatin1(row.Caption), window);
    action->setObjectName(QLatin1String(row.Name));
    // Rows without a shortcut skip setShortcut entirely.
    if (row.Shortcut != None)
      action->setShortcut(QKeySequence(row.Shortcut));
    // Without a hint, the caption serves with every ampersand removed: "&New" gives "New", "Save
    // &as..." gives "Save as...". The hint text is untranslated here, like the caption.
    const QString hint = row.Hint ? QString::fromLatin1(row.Hint) : QString::fromLatin1(row.Caption).remove(QLatin1Char('&'));
    // The same text becomes both the status-bar tip and the tooltip.
    action->setStatusTip(hint);
    action->setToolTip(hint);
    if (row.Icon != NoIcon)
      action->setIcon(style->standardIcon(row.Icon));
    // Stored by enumerator so that UpdateEnabled and Action reach the same pointer.
    FActions[std::size_t(row.Id)] = action;
  }
  // Work-offline is the only checkable action: UpdateEnabled sets its check from the state, and
  // its triggered(bool) carries the user's new check to the window.
  Action(TMainAction::WorkOffline)->setCheckable(true);
  // The help keys work in every window of the program, not only here.
  Action(TMainAction::HelpContents)->setShortcutContext(Qt::ApplicationShortcut);
  Action(TMainAction::HelpContext)->setShortcutContext(Qt::ApplicationShortcut);
}

// Copies the pointers in enumeration order.
QList<QAction *> TMainActions::All() const
{
  return QList<QAction *>(FActions.begin(), FActions.end());
}

// Recomputes every action from scratch on each call, so it can follow any change of project, link
// or modem state without tracking what changed.
void TMainActions::UpdateEnabled(const TMainActionState &state)
{
  for (const TActionRow &row : Rows) {
    QAction *action = Action(row.Id);
    // Unavailable wins over the rule, so such a row stays disabled whatever the state.
    action->setEnabled(!row.Unavailable && Enabled(row.Rule, state));
    // Visibility is set only for developer-only rows; all other rows keep whatever visibility they
    // already have.
    if (row.DeveloperOnly)
      action->setVisible(state.Developer);
  }
  // One command makes the call and ends it.
  QAction *dial = Action(TMainAction::Dial);
  // The caption is chosen untranslated and looked up in the TMainForm translation context, so the
  // Dial row's table caption is replaced in either case.
  const QString caption = state.ModemConnected ? QStringLiteral(QT_TR_NOOP("HangUp")) : QStringLiteral(QT_TR_NOOP("Dial"));
  // The text is rewritten only when it differs, so repeated updates with an unchanged modem state
  // leave caption and tips alone.
  if (dial->text() != QCoreApplication::translate("TMainForm", caption.toLatin1().constData())) {
    dial->setText(QCoreApplication::translate("TMainForm", caption.toLatin1().constData()));
    // Status tip and tooltip follow the new caption, since the Dial row has no hint of its own.
    dial->setStatusTip(dial->text());
    dial->setToolTip(dial->text());
  }
  QAction *offline = Action(TMainAction::WorkOffline);
  // The blocker suppresses the action's signals while the check is mirrored from the state, so
  // handlers listening to toggled do not react to this update.
  const QSignalBlocker block(offline);
  offline->setChecked(state.WorkOffline);
}
