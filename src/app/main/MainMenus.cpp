/*
 * Builds the main window's menu bar and five tool bars from the shared command table, so a menu
 * item and a tool button for the same command are one QAction with one enabled state and shortcut.
 * Fill walks an entry list in order and adds either a separator or the command's action to a menu
 * or tool bar, and ToolBar makes a named bar. BuildMainMenus returns the Recent and Window menus
 * and the link indicator for later filling and updating.
 */
#include "app/main/MainMenus.h"

#include "app/main/MainActions.h"

#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QToolButton>

#include <initializer_list>

namespace {

using A = TMainAction;

// A separator where the list has no command.
struct TEntry {
  // A command converts to an entry implicitly, which lets the brace lists below mix commands with
  // the separator entry.
  TEntry(A action) : Action(action), Separator(false) {}
  // The default constructor is private, so Line() is the only way to get a separator; its Action
  // is left at FileNew but is never read.
  static TEntry Line() { return TEntry(); }
  A Action = A::FileNew;
  bool Separator = true;

private:
  TEntry() = default;
};

// A target that is neither a menu nor a tool bar is passed over silently.
void Fill(QWidget *target, const TMainActions &actions, std::initializer_list<TEntry> entries)
{
  for (const TEntry &entry : entries) {
    // addSeparator returns the new action but addAction returns void, so the cast gives both
    // branches of the conditional the same type.
    if (auto *menu = qobject_cast<QMenu *>(target))
      entry.Separator ? (void)menu->addSeparator() : menu->addAction(actions.Action(entry.Action));
    else if (auto *bar = qobject_cast<QToolBar *>(target))
      entry.Separator ? (void)bar->addSeparator() : bar->addAction(actions.Action(entry.Action));
  }
}

QToolBar *ToolBar(QMainWindow &window, const char *name, const char *title)
{
  QToolBar *toolBar = window.addToolBar(QString::fromLatin1(title));
  // QMainWindow::saveState tells tool bars apart by their object names, so each bar needs a unique
  // one.
  toolBar->setObjectName(QLatin1String(name));
  toolBar->setIconSize(QSize(20, 20));
  return toolBar;
}

} // namespace

TMainMenus BuildMainMenus(QMainWindow &window, const TMainActions &actions)
{
  TMainMenus menus;
  const TEntry line = TEntry::Line();
  QMenuBar *bar = window.menuBar();

  // QT_TR_NOOP only marks the text for the translation tools and yields it unchanged, so the menus
  // start out with the source text.
  QMenu *file = bar->addMenu(QStringLiteral(QT_TR_NOOP("&File")));
  Fill(file, actions, {A::FileNew, A::FileOpen, line, A::FileSave, A::FileSaveAs, line, A::Print, A::Properties, line});
  // The submenu lands after the Properties separator, so File reads: New, Open, Save, Save As,
  // Print, Properties, Recent Projects, Work Offline, Exit, with separators between.
  menus.Recent = file->addMenu(QStringLiteral(QT_TR_NOOP("&Recent Projects")));
  menus.Recent->setObjectName(QStringLiteral("MiFileRecentProjects"));
  Fill(file, actions, {A::WorkOffline, line, A::FileExit});

  Fill(bar->addMenu(QStringLiteral(QT_TR_NOOP("&Edit"))), actions, {A::EditCut, A::EditCopy, A::EditPaste});
  Fill(bar->addMenu(QStringLiteral(QT_TR_NOOP("&View"))), actions,
       {A::ViewPins, A::ViewChannels, A::ViewNames, line, A::ViewScope, A::ViewWatches});

  QMenu *connection = bar->addMenu(QStringLiteral(QT_TR_NOOP("&Connection")));
  Fill(connection->addMenu(QStringLiteral(QT_TR_NOOP("Parameter&files (offline)"))), actions,
       {A::TerminalParamImport, A::TerminalParamExport, A::MakeParamTestfile});
  Fill(connection, actions, {A::TerminalOpenControl, A::Dial, line, A::TerminalReset, A::TerminalSaveToEE});
  Fill(connection->addMenu(QStringLiteral(QT_TR_NOOP("Parameter (online)"))), actions,
       {A::TerminalDownload, A::TerminalDownloadTxt, A::TerminalUpload});
  Fill(connection->addMenu(QStringLiteral(QT_TR_NOOP("PLC Program (binary)"))), actions,
       {A::TerminalReceiveBin, A::TerminalTransmitBin});

  Fill(bar->addMenu(QStringLiteral(QT_TR_NOOP("Sequential Control"))), actions, {A::ProgramTemplate});
  Fill(bar->addMenu(QStringLiteral(QT_TR_NOOP("&Tools"))), actions,
       {A::ToolsPinEditor, A::ToolsFirmware, A::ToolsOptions, A::WebUpdate});

  // The trailing separator of this menu sets off whatever is appended after the window commands.
  menus.Window = bar->addMenu(QStringLiteral(QT_TR_NOOP("&Window")));
  menus.Window->setObjectName(QStringLiteral("WindowMenu"));
  Fill(menus.Window, actions, {A::WindowCascade, A::WindowTileHorizontal, A::WindowTileVertical, A::WindowMinimizeAll,
                               A::WindowArrangeAll, A::WindowClose, line});

  Fill(bar->addMenu(QStringLiteral(QT_TR_NOOP("&Help"))), actions,
       {A::HelpContents, A::HelpContext, line, A::HelpSendInfo, line, A::HelpAbout});

  // Each new bar is appended to the top area, so this call order sets the bars' default order.
  Fill(ToolBar(window, "HelpBar", QT_TR_NOOP("Help")), actions, {A::HelpContents});
  Fill(ToolBar(window, "StandardBar", QT_TR_NOOP("Standard")), actions,
       {A::FileNew, A::FileOpen, A::FileSave, line, A::Properties, line, A::Print, A::Preview, A::PrintPDF, A::ExportExcel});
  Fill(ToolBar(window, "ViewsBar", QT_TR_NOOP("Views")), actions,
       {A::ViewPins, A::ViewChannels, A::ViewScope, A::ViewWatches, line, A::WorkOffline});
  Fill(ToolBar(window, "WindowsBar", QT_TR_NOOP("Windows")), actions,
       {A::WindowTileVertical, A::WindowTileHorizontal, A::WindowCascade});

  QToolBar *connected = ToolBar(window, "ConnectedBar", QT_TR_NOOP("Connection"));
  // The button is parented to the tool bar, which owns it; addWidget below places it on the bar.
  menus.Connected = new QToolButton(connected);
  menus.Connected->setObjectName(QStringLiteral("TbConnected"));
  menus.Connected->setCheckable(true);
  menus.Connected->setChecked(true);
  menus.Connected->setToolButtonStyle(Qt::ToolButtonTextOnly);
  menus.Connected->setMinimumWidth(90);
  // The indicator is always shown pressed; a click only presses it again.
  QToolButton *indicator = menus.Connected;
  QObject::connect(indicator, &QToolButton::clicked, indicator, [indicator] { indicator->setChecked(true); });
  connected->addWidget(indicator);
  return menus;
}
