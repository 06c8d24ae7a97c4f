/*
 * Maps widgets and menu actions to manual pages through two fixed tables. PageFor walks from the
 * given widget up through its parents and at each level scans Topics in order, matching by class
 * inheritance or object name; the first hit wins, otherwise the contents page. PageForCommand
 * looks up the action's object name in Commands, then the names of the objects the action is
 * associated with. Pages lists every page of both tables once.
 */
#include "app/main/HelpTopics.h"

#include <QAction>
#include <QStringList>
#include <QWidget>

namespace {

// Nearest window first: a frame inside a view wins over the view.
const THelpTopic Topics[] = {
  {"TConnectionFrame", "editing.html#fields"},
  {"TCopySettingsDialog", "editing.html#copy"},
  {"TUserParams", "editing.html#user"},
  {"TViewPins", "editing.html#pinview"},
  {"TViewTermChannels", "editing.html#channels"},
  {"TViewConfigurationNames", "editing.html#names"},
  {"TConfigPins", "editing.html#pineditor"},
  {"TViewScope", "scope.html"},
  {"TScopeProperties", "scope.html#properties"},
  {"TViewWatch", "scope.html#watches"},
  {"TCommWindow", "terminal.html"},
  {"TDialDialog", "terminal.html#dial"},
  {"TFirmwareWizard", "firmware.html"},
  {"TNewProjectWizard", "new-project.html"},
  {"TProjectProperties", "new-project.html#properties"},
  {"TPortListDialog", "getting-started.html#port"},
  {"TPrintPreview", "report.html"},
  {"TJournalView", "commissioning.html#journal"},
  {"TCompareWindow", "commissioning.html#compare"},
  {"SnapshotNameDialog", "commissioning.html#snapshots"},
  {"TOptionsPage", "options.html"},
  {"WebUpdateMessage", "update.html"},
  {"TAboutBox", "main-window.html#about"},
  {"TCrashDialog", "main-window.html#bugreport"},
  {"TBusy", "main-window.html#busy"},
  {"TqxStatusBar", "troubleshooting.html#status"},
  {"TMainForm", "main-window.html"},
};

// The main window's commands by the object names of their actions (or of
// the menu that makes them).
const THelpTopic Commands[] = {
  {"AcFileNew", "new-project.html#wizard"},
  {"AcFileOpen", "new-project.html#open"},
  {"MiFileRecentProjects", "new-project.html#open"},
  {"AcFileSave", "new-project.html#save"},
  {"AcFileSaveAs", "new-project.html#save"},
  {"AcProperties", "new-project.html#properties"},
  {"AcPrint", "report.html#print"},
  {"AcPreview", "report.html#print"},
  {"AcPrintPDF", "report.html#print"},
  {"AcExportExcel", "report.html#sheet"},
  {"AcWorkOffline", "getting-started.html#offline"},
  {"AcFileExit", "main-window.html#exit"},
  {"EditUndo", "commissioning.html#undo"},
  {"EditRedo", "commissioning.html#undo"},
  {"AcEditCut", "main-window.html#edit"},
  {"AcEditCopy", "main-window.html#edit"},
  {"AcEditPaste", "main-window.html#edit"},
  {"AcViewPins", "editing.html#pinview"},
  {"AcViewChannels", "editing.html#pinview"},
  {"AcViewNames", "editing.html#names"},
  {"AcViewScope", "scope.html#scope"},
  {"AcViewWatches", "scope.html#watches"},
  {"ViewJournal", "commissioning.html#journal"},
  {"AcTerminalParamImport", "parameter-files.html#offline"},
  {"AcTerminalParamExport", "parameter-files.html#offline"},
  {"AcMakeParamTestfile", "parameter-files.html#testfile"},
  {"AcTerminalOpenControl", "terminal.html"},
  {"AcDial", "terminal.html#dial"},
  {"AcTerminalReset", "eeprom.html#reset"},
  {"AcTerminalSaveToEE", "eeprom.html"},
  {"AcTerminalDownload", "parameter-files.html#online"},
  {"AcTerminalDownloadTxt", "parameter-files.html#online"},
  {"AcTerminalUpload", "parameter-files.html#online"},
  {"AcTerminalReceiveBin", "parameter-files.html#online"},
  {"AcTerminalTransmitBin", "parameter-files.html#online"},
  {"AcProgramTemplate", "template.html"},
  {"AcToolsPinEditor", "editing.html#pineditor"},
  {"AcToolsFirmware", "firmware.html"},
  {"AcToolsOptions", "options.html"},
  {"AcWebUpdate", "update.html"},
  {"ToolsCompare", "commissioning.html#compare"},
  {"ToolsTakeSnapshot", "commissioning.html#snapshots"},
  {"ToolsTakeAsLeft", "commissioning.html#snapshots"},
  {"ToolsNewCommissioning", "commissioning.html#snapshots"},
  {"ToolsCommissioningReport", "commissioning.html#report"},
  {"AcWindowCascade", "main-window.html#windows"},
  {"AcWindowTileHorizontal", "main-window.html#windows"},
  {"AcWindowTileVertical", "main-window.html#windows"},
  {"AcWindowMinimizeAll", "main-window.html#windows"},
  {"AcWindowArrangeAll", "main-window.html#windows"},
  {"AcWindowClose", "main-window.html#windows"},
  {"WindowMenu", "main-window.html#windows"},
  {"AcHelpContents", "main-window.html#help"},
  {"AcHelpContext", "main-window.html#help"},
  {"AcHelpSendInfo", "main-window.html#bugreport"},
  {"AcHelpAbout", "main-window.html#about"},
};

// Returned by PageFor when no window in the chain matches.
const QString ContentsPage = QStringLiteral("index.html");

QString CommandPage(const QString &name)
{
  for (const THelpTopic &topic : Commands) {
    // Exact, case-sensitive comparison; the first matching entry wins.
    if (name == QLatin1String(topic.Window))
      return QString::fromLatin1(topic.Page);
  }
  return QString();
}

} // namespace

QString THelpTopics::PageFor(const QWidget *widget)
{
  // Nearness decides before table order: a TConnectionFrame inside a TViewPins matches at the
  // frame's level, giving "editing.html#fields". Only within one widget does the earlier table
  // entry win, for instance when it inherits two listed classes.
  for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
    for (const THelpTopic &topic : Topics) {
      // inherits() follows the meta-object class chain, so subclasses of a listed class match; the
      // object-name test lets an entry name a single widget instead.
      if (w->inherits(topic.Window) || w->objectName() == QLatin1String(topic.Window))
        return QString::fromLatin1(topic.Page);
    }
  }
  // A null widget skips the loop and also gets the contents page.
  return ContentsPage;
}

QString THelpTopics::PageForCommand(const QAction *action)
{
  // Unlike PageFor, no match here means an empty page, not the contents page.
  if (action == nullptr)
    return QString();
  // The action's own name comes first; an entry a menu makes for itself has no listed name, but a
  // menu holding it, named "MiFileRecentProjects", gives "new-project.html#open".
  QString page = CommandPage(action->objectName());
  for (const QObject *holder : action->associatedObjects()) {
    // Once a page is found, later holders are passed over.
    if (page.isEmpty())
      page = CommandPage(holder->objectName());
  }
  return page;
}

QStringList THelpTopics::Pages()
{
  QStringList pages;
  // Topics come before Commands in the result.
  for (const THelpTopic &topic : Topics)
    pages << QString::fromLatin1(topic.Page);
  for (const THelpTopic &topic : Commands)
    pages << QString::fromLatin1(topic.Page);
  // Keeps the first occurrence, so a page such as "terminal.html", named in both tables, appears
  // once.
  pages.removeDuplicates();
  return pages;
}
