// The main window's help commands (F1, Shift+F1) and its update check.
#include "MainWindowSupport.h"

#include "LocalHttpServer.h"
#include "QtPrinters.h"

#include "app/Busy.h"
#include "app/CrashDialog.h"
#include "app/PortListDialog.h"
#include "app/Splash.h"
#include "app/Translation.h"
#include "app/main/Commissioning.h"
#include "app/main/CommissioningCommands.h"
#include "app/main/CompareWindow.h"
#include "app/main/HelpTopics.h"
#include "app/main/JournalView.h"
#include "app/main/OptionsPage.h"
#include "app/main/ProjectProperties.h"
#include "app/main/NewProjectWizard.h"
#include "app/main/StatusBar.h"
#include "app/main/WebUpdateCommand.h"
#include "app/views/ViewTermChannels.h"
#include "cli/CliCommon.h"
#include "app/comm/CommWindow.h"
#include "app/comm/DialDialog.h"
#include "frames/ConnectionFrame.h"
#include "frames/CopySettingsDialog.h"
#include "model/Parameters.h"
#include "monitor/ViewScope.h"
#include "platform/AppParams.h"
#include "platform/AppPaths.h"
#include "widgets/HelpBook.h"
#include "widgets/HelpWindow.h"
#include "widgets/WhatsThisHints.h"

#include <QAction>
#include <QComboBox>
#include <QDockWidget>
#include <QProgressDialog>
#include <QFile>
#include <QApplication>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QWhatsThis>

#include <optional>

namespace {

// Helpers that open the windows and dialogs the help tests need. Each helper returns null when its
// window cannot be had, so the test can assert on the result.
class HelpTest : public MainWindowFixture {
protected:
  TViewTermChannels *Channels()
  {
    QMdiSubWindow *window = Form->OpenView(TChildWindow::Channels);
    // qobject_cast gives null when the sub-window holds some other widget type.
    return window ? qobject_cast<TViewTermChannels *>(window->widget()) : nullptr;
  }
  TCompareWindow *Compare()
  {
    QMdiSubWindow *window = Form->OpenView(TChildWindow::Compare);
    return window ? qobject_cast<TCompareWindow *>(window->widget()) : nullptr;
  }
  // The journal's window, shown.
  QDockWidget *JournalDock()
  {
    QDockWidget *dock = Form->Commissioning().JournalDock();
    // The dock is shown so that its children count as visible to Controls and can take focus.
    dock->show();
    return dock;
  }
  // The snapshot name dialog of Tools > Take snapshot; the as-found read
  // after the detection has to end first.
  QInputDialog *SnapshotDialog()
  {
    // Waits for the link first, then for the as-found read to end. If either wait times out, the
    // helper returns null.
    if (!WaitConnected() || !WaitFor([this] { return !Form->Commissioning().Commissioning().Reading(); }))
      return nullptr;
    // A dialog closed earlier may still exist while it waits for deletion, so the first visible
    // dialog with that name is taken.
    Form->Commissioning().TakeSnapshotAction()->trigger();
    // One closed before may wait for its deletion.
    for (QInputDialog *dialog : Form->findChildren<QInputDialog *>(QStringLiteral("SnapshotNameDialog")))
      if (dialog->isVisible())
        return dialog;
    return nullptr;
  }
  void FocusAndPressF1(QWidget *widget)
  {
    // Focus only reaches a widget in the active window, so the window is activated first. The wait
    // covers the focus change arriving later, and the key press is then sent to the widget itself.
    QApplication::setActiveWindow(widget->window());
    widget->setFocus();
    ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == widget; }));
    QTest::keyClick(widget, Qt::Key_F1);
  }
};

// Compares the local file path, which ignores the fragment: a URL ending
// "help/en/editing.html#channels" matches "help/en/editing.html", and the fragment is checked on
// its own.
bool EndsWith(const QUrl &url, const QString &tail) { return url.toLocalFile().endsWith(tail); }

// Every command of the menu bar, submenus included (not the submenus'
// own entries).
QList<QAction *> MenuCommands(const QList<QAction *> &actions)
{
  // Each submenu is replaced by its entries, recursively, and separators are dropped. For example,
  // "Open", a separator and a "Recent" submenu with two entries yield three commands.
  QList<QAction *> commands;
  for (QAction *action : actions) {
    if (action->isSeparator())
      continue;
    if (action->menu() != nullptr)
      commands << MenuCommands(action->menu()->actions());
    else
      commands << action;
  }
  return commands;
}

// The anchor of the page's URL is an id in the page.
bool HasAnchor(const QUrl &url)
{
  // A URL without a fragment counts as having its anchor. Otherwise the file must be readable and
  // contain the literal text id="fragment"; a single-quoted id does not count.
  if (!url.hasFragment())
    return true;
  QFile file(url.toLocalFile());
  return file.open(QIODevice::ReadOnly) && file.readAll().contains("id=\"" + url.fragment().toUtf8() + "\"");
}

// The text of a menu entry as the menu shows it, without "...".
QString Shown(QString text)
{
  // For example, "&Save as..." becomes "Save as". Only a trailing "..." is cut, and simplified()
  // collapses whitespace. Both sides of the comparison pass through this function, so they are
  // normalised alike.
  text.remove(QLatin1Char('&'));
  if (text.endsWith(QLatin1String("...")))
    text.chop(3);
  return text.simplified();
}

// The menu bar's entry reached by the path ("File", "Save as"); null when
// there is none.
QAction *MenuEntry(QMenuBar *bar, const QStringList &path)
{
  QList<QAction *> level = bar->actions();
  QAction *found = nullptr;
  // Each step of the path is matched within the current level. When several entries match, the
  // last one wins.
  for (const QString &step : path) {
    found = nullptr;
    for (QAction *action : level) {
      if (!action->isSeparator() && Shown(action->text()) == Shown(step))
        found = action;
    }
    if (found == nullptr)
      return nullptr;
    // An entry without a menu leaves an empty level, so any further step in the path finds nothing
    // and the function returns null.
    level = found->menu() ? found->menu()->actions() : QList<QAction *>();
  }
  return found;
}

// Every hint-bearing control of a commissioning window: its buttons and
// fields, and the labels that tell its state.
QList<QWidget *> Controls(QWidget *window)
{
  QList<QWidget *> controls;
  // isVisibleTo skips hidden widgets and children of hidden parents, whether or not the window
  // itself is shown.
  for (QWidget *w : window->findChildren<QWidget *>()) {
    if (!w->isVisibleTo(window))
      continue;
    // QAbstractItemView covers both tables and trees. Labels are included because the state labels
    // carry hints too.
    if (qobject_cast<QAbstractButton *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w)
        || qobject_cast<QAbstractItemView *>(w) || qobject_cast<QLabel *>(w))
      controls << w;
  }
  return controls;
}

} // namespace

TEST_F(HelpTest, EveryPageTheWindowsNameExistsInBothLanguages)
{
  for (const QString &language : {QStringLiteral("en"), QStringLiteral("de")}) {
    const THelpBook book({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, language);
    // The book must report the language that was asked for, which rules out a silent fallback to
    // the other language.
    ASSERT_EQ(book.language(), language);
    // Every page name THelpTopics can return must resolve to a valid URL. When the name has an
    // anchor, that id must be present in the file.
    for (const QString &page : THelpTopics::Pages()) {
      const QUrl url = book.pageUrl(page);
      ASSERT_TRUE(url.isValid()) << (language + QLatin1Char('/') + page).toStdString();
      if (url.hasFragment()) {
        QFile file(url.toLocalFile());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_TRUE(file.readAll().contains("id=\"" + url.fragment().toUtf8() + "\""))
          << (language + QLatin1Char('/') + page).toStdString();
      }
    }
  }
}

TEST_F(HelpTest, EachWindowHasItsPage)
{
  Build();
  TViewTermChannels *channels = Channels();
  ASSERT_NE(channels, nullptr);
  // Selecting the power supply item makes CurrentFrame return the editor frame for it.
  channels->Tree()->setCurrentItem(channels->ItemOf(Objects->Parameters().PowerSupply()));
  TConnectionFrame *frame = channels->CurrentFrame();
  ASSERT_NE(frame, nullptr);
  QMdiSubWindow *scope = Form->OpenView(TChildWindow::Scope);
  ASSERT_NE(scope, nullptr);
  const struct {
    const char *Name;
    QWidget *Widget;
    const char *Page;
  } cases[] = {
    {"channels tree", channels->Tree(), "editing.html#channels"},
    {"editor frame inside the view", frame, "editing.html#fields"},
    {"oscilloscope", scope->widget(), "scope.html"},
    {"status bar", Form->Status(), "troubleshooting.html#status"},
    {"main window", Form->MdiArea(), "main-window.html"},
    {"nothing", nullptr, "index.html"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(THelpTopics::PageFor(c.Widget), QString::fromLatin1(c.Page)) << c.Name;
}

TEST_F(HelpTest, EveryWindowHasItsOwnPage)
{
  Build();
  // Project actions are enabled so that the compare and configuration-names views can be opened.
  Form->EnableProjectActions(true);
  TCompareWindow *compare = Compare();
  ASSERT_NE(compare, nullptr);
  QMdiSubWindow *names = Form->OpenView(TChildWindow::ConfigurationNames);
  ASSERT_NE(names, nullptr);
  Form->ShowOptions();
  Form->ShowProjectProperties();
  ASSERT_NE(Form->Options(), nullptr);
  ASSERT_NE(Form->PropertiesDialog(), nullptr);
  // These dialogs live on the stack with the form as parent. They only need to exist while PageFor
  // is asked about them.
  TAboutBox about(TSplashInfo{}, Form.get());
  TBusy busy;
  TPortListDialog ports({}, QStringLiteral("COM1"), Form.get());
  TCrashDialog crash(TCrashTexts::Untranslated(), QStringLiteral("test"), QStringLiteral("report"), Dir.path(),
                     QStringLiteral("support@example.com"), Form.get());
  TCopySettingsDialog copy(Objects->Parameters(), *Objects->Parameters().GetPropValve(0), Form.get());
  QMdiSubWindow *pinEditor = Form->OpenView(TChildWindow::PinEditor);
  ASSERT_NE(pinEditor, nullptr);
  // Without an update source the check answers at once.
  App->Params().SetUpdateUrl(QString());
  Form->Action(TMainAction::WebUpdate)->trigger();
  ASSERT_TRUE(WaitFor([&] { return Form->WebUpdate().Message() != nullptr; }));
  const struct {
    const char *Name;
    QWidget *Widget;
    const char *Page;
  } cases[] = {
    {"compare window", compare, "commissioning.html#compare"},
    {"compare window's filter", compare->Filter(), "commissioning.html#compare"},
    {"journal's filter", Form->Commissioning().Journal()->FilterEdit(), "commissioning.html#journal"},
    {"journal's table", Form->Commissioning().Journal()->Table(), "commissioning.html#journal"},
    {"configuration names", names->widget(), "editing.html#names"},
    {"options", Form->Options(), "options.html"},
    {"project properties", Form->PropertiesDialog(), "new-project.html#properties"},
    {"dial dialog", Form->DialDialog(), "terminal.html#dial"},
    {"new-project wizard", Form->Wizard(), "new-project.html"},
    {"about box", &about, "main-window.html#about"},
    {"busy window", &busy, "main-window.html#busy"},
    {"port list", ports.PortName(), "getting-started.html#port"},
    {"bug report", &crash, "main-window.html#bugreport"},
    {"copying a valve's settings", &copy, "editing.html#copy"},
    {"pin configuration editor", pinEditor->widget(), "editing.html#pineditor"},
    {"communication window", Form->CommWindow(), "terminal.html"},
    {"update check's answer", Form->WebUpdate().Message(), "update.html"},
    {"main window", Form->MdiArea(), "main-window.html"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(THelpTopics::PageFor(c.Widget), QString::fromLatin1(c.Page)) << c.Name;
  // Options and project properties are the form's own windows, so the windows this test opened are
  // closed at the end.
  Form->Options()->close();
  Form->PropertiesDialog()->close();
}

TEST_F(HelpTest, EveryCommandOfTheMainWindowHasAPageInBothLanguages)
{
  Build();
  // The menus' own entries: a recent project, and the window list with a
  // child window open.
  Form->Recent().Add(Dir.filePath(QStringLiteral("machine.qxv")));
  ASSERT_NE(Channels(), nullptr);
  emit Form->WindowMenu()->aboutToShow();
  QList<QAction *> commands = MenuCommands(Form->menuBar()->actions());
  // The tool bars' commands as well.
  for (int id = 0; id < MainActionCount; ++id)
    if (!commands.contains(Form->Action(TMainAction(id))))
      commands << Form->Action(TMainAction(id));
  // Every TMainAction is in the list once, so at least nine more commands must have come from the
  // menus.
  ASSERT_GE(commands.size(), MainActionCount + 9);
  const THelpBook books[] = {THelpBook({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, QStringLiteral("en")),
                             THelpBook({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, QStringLiteral("de"))};
  for (QAction *command : commands) {
    // The name combines the object name and the text, so a failure points at one command.
    const std::string name = (command->objectName() + QStringLiteral(" \"") + command->text() + QLatin1Char('"')).toStdString();
    const QString page = THelpTopics::PageForCommand(command);
    ASSERT_FALSE(page.isEmpty()) << "no page for " << name;
    for (const THelpBook &book : books) {
      const QUrl url = book.pageUrl(page);
      // The page has to resolve, anchor included, in both the English and the German book.
      EXPECT_TRUE(url.isValid() && HasAnchor(url)) << name << ": " << book.language().toStdString() << '/' << page.toStdString();
    }
  }
}

TEST_F(HelpTest, TheManualNamesMenuCommandsAsTheMenusShowThem)
{
  Build();
  // "<b>File &gt; Save as...</b>": a command by its menu path.
  const QRegularExpression bold(QStringLiteral("<b>([^<]*)</b>"));
  for (const QString &language : {QStringLiteral("en"), QStringLiteral("de")}) {
    // The menus are switched to the book's language, so German pages are checked against German
    // menu texts.
    ASSERT_TRUE(App->Translation().SwitchTo(language));
    const THelpBook book({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, language);
    int paths = 0;
    for (const QString &page : book.pages()) {
      QFile file(book.pageUrl(page).toLocalFile());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      const QString html = QString::fromUtf8(file.readAll());
      for (auto it = bold.globalMatch(html); it.hasNext();) {
        const QString text = it.next().captured(1).simplified();
        if (!text.contains(QLatin1String(" &gt; ")))
          continue;
        ++paths;
        QStringList path = text.split(QStringLiteral(" &gt; "));
        for (QString &step : path)
          step.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&gt;"), QLatin1String(">"));
        EXPECT_NE(MenuEntry(Form->menuBar(), path), nullptr) << (language + QLatin1Char('/') + page + QStringLiteral(": ") + path.join(QStringLiteral(" > "))).toStdString();
      }
    }
    // At least 40 paths per language, so a parse that finds none cannot pass.
    EXPECT_GE(paths, 40) << language.toStdString();
  }
  // English again, for the tests that follow.
  App->Translation().SwitchTo(QStringLiteral("en"));
}

TEST_F(HelpTest, TheCliPageListsEveryExitCode)
{
  for (const QString &language : {QStringLiteral("en"), QStringLiteral("de")}) {
    const THelpBook book({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, language);
    for (int code = 0; code < ExitCodeCount; ++code) {
      // Each code from 0 up to ExitCodeCount minus one needs its own anchor; code 3, for example,
      // needs "cli.html#exit-3", in both languages.
      const QUrl url = book.pageUrl(QStringLiteral("cli.html#exit-%1").arg(code));
      EXPECT_TRUE(url.isValid() && HasAnchor(url)) << language.toStdString() << ": exit code " << code;
    }
  }
}

TEST_F(HelpTest, F1OpensThePageOfTheFocusedWindow)
{
  Build();
  TViewTermChannels *channels = Channels();
  ASSERT_NE(channels, nullptr);
  // Help needs neither a project nor a link.
  EXPECT_TRUE(Form->Action(TMainAction::HelpContents)->isEnabled());
  EXPECT_TRUE(Form->Action(TMainAction::HelpContext)->isEnabled());
  Form->activateWindow();
  // The key press only reaches the tree once its window is active and the tree actually has focus.
  QApplication::setActiveWindow(Form.get());
  channels->Tree()->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == channels->Tree(); }));
  QTest::keyClick(channels->Tree(), Qt::Key_F1);
  THelpWindow *help = Form->HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  // The file and the fragment are checked separately, because EndsWith ignores the fragment.
  EXPECT_TRUE(EndsWith(help->currentUrl(), QStringLiteral("help/en/editing.html"))) << help->currentUrl().toString().toStdString();
  EXPECT_EQ(help->currentUrl().fragment(), QStringLiteral("channels"));

  // In German the same window shows the German page.
  ASSERT_TRUE(App->Translation().SwitchTo(QStringLiteral("de")));
  // The same page name opened after the switch must give the German file. Only the file path is
  // checked here.
  Form->ShowHelp(QStringLiteral("scope.html#watches"));
  ASSERT_NE(Form->HelpWindow(), nullptr);
  EXPECT_TRUE(EndsWith(Form->HelpWindow()->currentUrl(), QStringLiteral("help/de/scope.html")));
  // Back to English.
  App->Translation().SwitchTo(QStringLiteral("en"));
}

TEST_F(HelpTest, F1InTheModalWizardOpensItsPageAboveIt)
{
  Build();
  TNewProjectWizard *wizard = Form->Wizard();
  // While the wizard is application-modal, only it and its children take input. The help window
  // therefore has to be parented to the wizard to be usable.
  wizard->setWindowModality(Qt::ApplicationModal);
  wizard->show();
  QApplication::setActiveWindow(wizard);
  ASSERT_TRUE(WaitFor([&] { return QApplication::activeModalWidget() == wizard && wizard->isActiveWindow(); }));
  QTest::keyClick(wizard, Qt::Key_F1);
  THelpWindow *help = Form->HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  // Only windows of the modal dialog take input while it is open.
  EXPECT_EQ(help->parentWidget(), wizard);
  EXPECT_TRUE(EndsWith(help->currentUrl(), QStringLiteral("help/en/new-project.html")))
    << help->currentUrl().toString().toStdString();
  wizard->hide();
  // Once the wizard is hidden, the same help window is reused and moves back under the main
  // window.
  Form->ShowHelp(QStringLiteral("index.html"));
  EXPECT_EQ(Form->HelpWindow(), help);
  EXPECT_EQ(help->parentWidget(), Form.get());
}

TEST_F(HelpTest, F1InTheCommissioningWindowsAndDialogsOpensTheirPages)
{
  Build();
  TCompareWindow *compare = Compare();
  ASSERT_NE(compare, nullptr);
  // The snapshot dialog and the options are opened once here, which also lets the as-found read
  // finish before the cases run. Each case then opens its window again through its Open function.
  QInputDialog *snapshot = SnapshotDialog();
  ASSERT_NE(snapshot, nullptr);
  snapshot->reject();
  Form->ShowOptions();
  ASSERT_NE(Form->Options(), nullptr);
  Form->Options()->hide();
  const struct {
    const char *Name;
    // A function rather than a pointer, so each window is opened right before its F1. The snapshot
    // dialog rejected earlier must be opened again.
    std::function<QWidget *()> Open;
    const char *Page;
  } cases[] = {
    {"compare window's filter", [&] { return compare->Filter(); }, "commissioning.html#compare"},
    {"compare window's table", [&] { return compare->Table(); }, "commissioning.html#compare"},
    {"journal's filter", [&] { return JournalDock()->findChild<QLineEdit *>(QStringLiteral("JournalFilter")); },
     "commissioning.html#journal"},
    {"journal's table", [&] { return Form->Commissioning().Journal()->Table(); }, "commissioning.html#journal"},
    // Window-modal dialogs: the main window's own F1 cannot reach them.
    {"snapshot name", [&] { return SnapshotDialog()->findChild<QLineEdit *>(); }, "commissioning.html#snapshots"},
    {"options", [&] {
       Form->ShowOptions();
       // The cast makes the lambda return a QWidget pointer.
       return static_cast<QWidget *>(Form->Options()->CommPort());
     },
     "options.html"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QWidget *widget = c.Open();
    ASSERT_NE(widget, nullptr);
    FocusAndPressF1(widget);
    THelpWindow *help = Form->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QString page = QString::fromLatin1(c.Page);
    // For "commissioning.html#compare", the file is "commissioning.html" and the fragment
    // "compare". For "options.html", the second section is empty, which matches a URL without a
    // fragment.
    EXPECT_TRUE(EndsWith(help->currentUrl(), QStringLiteral("help/en/") + page.section(QLatin1Char('#'), 0, 0)))
      << help->currentUrl().toString().toStdString();
    EXPECT_EQ(help->currentUrl().fragment(), page.section(QLatin1Char('#'), 1));
    // The help window and the case's own window are hidden so the next case can take focus. The
    // main window stays open.
    help->hide();
    if (widget->window() != Form.get())
      widget->window()->hide();
  }
}

TEST_F(HelpTest, F1OverAnEntryOfAnOpenMenuOpensThePageOfThatCommand)
{
  Build();
  // The menu is found through the compare action. The result is null when the action is in no menu
  // or when its first associated object is not a QMenu.
  QMenu *tools = Form->Commissioning().CompareAction()->associatedObjects().isEmpty()
                   ? nullptr
                   : qobject_cast<QMenu *>(Form->Commissioning().CompareAction()->associatedObjects().constFirst());
  ASSERT_NE(tools, nullptr);
  tools->popup(Form->mapToGlobal(QPoint(20, 20)));
  ASSERT_TRUE(WaitFor([&] { return QApplication::activePopupWidget() == tools; }));
  // With an entry active in the open popup, F1 must show the help for that entry's command, not
  // for the window underneath.
  tools->setActiveAction(Form->Commissioning().CompareAction());
  QTest::keyClick(tools, Qt::Key_F1);
  THelpWindow *help = Form->HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(EndsWith(help->currentUrl(), QStringLiteral("help/en/commissioning.html"))) << help->currentUrl().toString().toStdString();
  EXPECT_EQ(help->currentUrl().fragment(), QStringLiteral("compare"));
  // The popup is closed so it does not keep grabbing input in later steps.
  tools->close();
}

TEST_F(HelpTest, TheWizardsHelpButtonOpensItsPageInTheProgramsLanguage)
{
  Build();
  const struct {
    const char *Language;
    const char *Caption;
    const char *Page;
  } cases[] = {
    {"en", "&Help", "help/en/new-project.html"},
    {"de", "&Hilfe", "help/de/new-project.html"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Language);
    // The language is switched before the wizard is fetched, so its captions, mnemonic included,
    // are already in that language.
    ASSERT_TRUE(App->Translation().SwitchTo(QLatin1String(c.Language)));
    TNewProjectWizard *wizard = Form->Wizard();
    wizard->show();
    QPushButton *button = wizard->HelpButton();
    EXPECT_TRUE(button->isEnabled());
    EXPECT_EQ(button->text(), QString::fromUtf8(c.Caption));
    button->click();
    THelpWindow *help = Form->HelpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    EXPECT_TRUE(EndsWith(help->currentUrl(), QLatin1String(c.Page))) << help->currentUrl().toString().toStdString();
    wizard->hide();
  }
  // Back to English.
  App->Translation().SwitchTo(QStringLiteral("en"));
}

TEST_F(HelpTest, ShiftF1AnswersOnEveryControlOfTheCommissioningWindowsInTheirLanguage)
{
  Build();
  TCompareWindow *compare = Compare();
  ASSERT_NE(compare, nullptr);
  // The warning label is shown so it counts among the visible controls that need a hint.
  compare->Warning()->show();
  QDockWidget *journal = JournalDock();
  // The hints of each window in English, then in German: every control has
  // one, and none is left in English.
  QHash<QString, QString> english;
  for (const QString &language : {QStringLiteral("en"), QStringLiteral("de")}) {
    ASSERT_TRUE(App->Translation().SwitchTo(language));
    // The snapshot dialog is rejected at the end of each round, so it is opened again for each
    // language.
    QInputDialog *snapshot = SnapshotDialog();
    ASSERT_NE(snapshot, nullptr);
    const struct {
      const char *Name;
      QWidget *Window;
    } windows[] = {{"compare window", compare}, {"journal", journal}, {"snapshot name", snapshot}};
    for (const auto &w : windows) {
      const QList<QWidget *> controls = Controls(w.Window);
      // At least three controls per window, so an empty search cannot pass.
      EXPECT_GE(controls.size(), 3) << w.Name;
      for (int i = 0; i < controls.size(); ++i) {
        QWidget *control = controls[i];
        const QString key = QLatin1String(w.Name) + QLatin1Char(' ') + QString::number(i);
        const std::string name = key.toStdString() + ": " + control->metaObject()->className() + ' '
                                 + control->objectName().toStdString() + " (" + language.toStdString() + ')';
        const QString hint = TWhatsThisHints::HintOf(control);
        EXPECT_FALSE(hint.isEmpty()) << name;
        // Qt's own buttons (a dock's float and close) speak Qt's catalogue.
        if (control->objectName().startsWith(QLatin1String("qt_")))
          continue;
        // The English hints are stored. Each German hint must differ from the English one under
        // the same key, because a hint left untranslated would be equal to it.
        if (language == QLatin1String("en"))
          english.insert(key, hint);
        else
          EXPECT_NE(hint, english.value(key)) << name << ": " << hint.toStdString();
      }
    }
    snapshot->reject();
  }
  App->Translation().SwitchTo(QStringLiteral("en"));
}

TEST_F(HelpTest, ShiftF1AnswersWithTheTranslatedHints)
{
  Build();
  ASSERT_TRUE(App->Translation().SwitchTo(QStringLiteral("de")));
  // The context help command enters What's This mode. The hint of the contents command must then
  // be in the current language.
  Form->Action(TMainAction::HelpContext)->trigger();
  EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
  EXPECT_EQ(Form->Action(TMainAction::HelpContents)->whatsThis(),
            QStringLiteral("Das Handbuch, auf der Seite des Fensters, in dem Sie arbeiten (F1)"));
  // The mode is left before the language switch and entered again afterwards.
  QWhatsThis::leaveWhatsThisMode();
  App->Translation().SwitchTo(QStringLiteral("en"));
  Form->Action(TMainAction::HelpContext)->trigger();
  EXPECT_EQ(Form->Action(TMainAction::HelpContents)->whatsThis(),
            QStringLiteral("The manual, at the page of the window you work in (F1)"));
  QWhatsThis::leaveWhatsThisMode();
}

// A local HTTP server serves as the update source. Its answers are set per path, and its request
// count shows whether the program contacted it.
class WebUpdateTest : public MainWindowFixture {
protected:
  TUpdateResult RunCheck()
  {
    std::optional<TUpdateResult> answer;
    const QMetaObject::Connection c =
      QObject::connect(&Form->WebUpdate(), &TWebUpdateCommand::Answered, [&](const TUpdateResult &r) { answer = r; });
    EXPECT_TRUE(Form->Action(TMainAction::WebUpdate)->isEnabled());
    Form->Action(TMainAction::WebUpdate)->trigger();
    EXPECT_TRUE(WaitFor([&] { return answer.has_value(); }, 15000));
    QObject::disconnect(c);
    // If no answer arrived in 15 seconds, a default result is returned, which the caller's outcome
    // checks will reject.
    return answer.value_or(TUpdateResult{});
  }
  TLocalHttpServer Server;
};

TEST_F(WebUpdateTest, TellsEachAnswerAndOffersOnlyTheDownloadPage)
{
  ASSERT_TRUE(Server.Listen());
  Build();
  QList<QUrl> opened;
  // The opener records each URL and reports success, so no real browser is started.
  Form->WebUpdate().SetUrlOpener([&](const QUrl &url) {
    opened << url;
    return true;
  });

  // No source configured.
  App->Params().SetUpdateUrl(QString());
  EXPECT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::NotConfigured));
  ASSERT_NE(Form->WebUpdate().Message(), nullptr);
  EXPECT_TRUE(Form->WebUpdate().Message()->text().startsWith(QStringLiteral("No update source is configured.")));
  // With no source configured, no request ever reaches the server.
  EXPECT_EQ(Server.Requests(), 0);

  // Up to date.
  const QByteArray running = TAppPaths::programVersion().toLatin1();
  // A manifest naming the running version must be reported as up to date.
  Server.SetAnswer(QStringLiteral("/same.json"),
                   {200, "{\"version\":\"" + running + "\",\"notes\":{},\"download\":\"https://example.com/\",\"sha256\":\"\"}"});
  App->Params().SetUpdateUrl(Server.Url(QStringLiteral("/same.json")));
  EXPECT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::UpToDate));
  EXPECT_EQ(Form->WebUpdate().Message()->text(), QStringLiteral("ZEMO VT %1 is up to date.").arg(QString::fromLatin1(running)));

  // A newer version: its notes, and a button for the download page.
  Server.SetAnswer(QStringLiteral("/new.json"),
                   {200, "{\"version\":\"99.1\",\"notes\":{\"en\":\"Faster scope.\",\"de\":\"Schneller.\"},"
                         "\"download\":\"https://example.com/zemovt/\",\"sha256\":\"" + QByteArray(64, 'F') + "\"}"});
  App->Params().SetUpdateUrl(Server.Url(QStringLiteral("/new.json")));
  EXPECT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::NewerAvailable));
  QMessageBox *box = Form->WebUpdate().Message();
  ASSERT_NE(box, nullptr);
  EXPECT_TRUE(box->text().startsWith(QStringLiteral("Version 99.1 is available")));
  EXPECT_TRUE(box->text().contains(QStringLiteral("Faster scope.")));
  EXPECT_TRUE(box->detailedText().contains(QString(64, QLatin1Char('f'))));
  auto *open = box->findChild<QPushButton *>(QStringLiteral("OpenDownloadPage"));
  ASSERT_NE(open, nullptr);
  // The check alone opens nothing; only the button click does.
  EXPECT_TRUE(opened.isEmpty());
  // The busy indicator has to be gone before the click.
  EXPECT_TRUE(WaitFor([&] { return Form->WebUpdate().Busy() == nullptr; }));
  open->click();
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/zemovt/"))});

  // Errors end with their message; the German notes in German.
  ASSERT_TRUE(App->Translation().SwitchTo(QStringLiteral("de")));
  // The notes are picked by the program's language, so the German notes are returned after the
  // switch.
  EXPECT_EQ(RunCheck().Notes, QStringLiteral("Schneller."));
  Server.SetAnswer(QStringLiteral("/bad.json"), {200, "not json"});
  App->Params().SetUpdateUrl(Server.Url(QStringLiteral("/bad.json")));
  EXPECT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::BadManifest));
  EXPECT_TRUE(Form->WebUpdate().Message()->text().startsWith(QStringLiteral("Die Update-Quelle hat keine gültige")));
  EXPECT_EQ(Form->WebUpdate().Message()->icon(), QMessageBox::Warning);
  App->Translation().SwitchTo(QStringLiteral("en"));
  // With the server closed, the request cannot connect and the result is a network error.
  Server.Close();
  EXPECT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::NetworkError));
  EXPECT_TRUE(Form->WebUpdate().Message()->text().startsWith(QStringLiteral("The update source could not be reached")));
  // Across all checks in this test, only the one button click opened a URL.
  EXPECT_EQ(opened.size(), 1);
}

// What a manifest says is never markup: a link in its notes is shown as text
// and nobody can click it into the desktop's opener. A download page without
// encryption opens only when the user says yes to the question.
TEST_F(WebUpdateTest, HostileNotesAreTextAndAnUnencryptedPageIsAskedFor)
{
  ASSERT_TRUE(Server.Listen());
  Build();
  QList<QUrl> opened;
  Form->WebUpdate().SetUrlOpener([&](const QUrl &url) {
    opened << url;
    return true;
  });
  // Notes containing HTML links to a local file and to a download.
  const QByteArray notes = "Fixed.<br><a href='file:///tmp/evil.sh'>Run the fix</a> <a href='https://x.example/setup.exe'>setup</a>";
  Server.SetAnswer(QStringLiteral("/evil.json"),
                   {200, "{\"version\":\"99.2\",\"notes\":{\"en\":\"" + notes + "\"},"
                         "\"download\":\"http://example.com/zemovt/\",\"sha256\":\"" + QByteArray(64, 'a') + "\"}"});
  App->Params().SetUpdateUrl(Server.Url(QStringLiteral("/evil.json")));
  const TUpdateResult result = RunCheck();
  ASSERT_EQ(int(result.Outcome), int(TUpdateOutcome::NewerAvailable));
  EXPECT_TRUE(result.Unencrypted);
  QMessageBox *box = Form->WebUpdate().Message();
  ASSERT_NE(box, nullptr);
  // The notes appear exactly as sent, tags included, so they are shown as plain text.
  EXPECT_TRUE(box->text().contains(QString::fromLatin1(notes)));
  EXPECT_TRUE(box->text().contains(QStringLiteral("without encryption")));
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  for (QLabel *label : box->findChildren<QLabel *>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    // AutoText counts as rich text when Qt::mightBeRichText says so. No label that renders markup
    // may hold a link.
    const bool rendersMarkup = label->textFormat() == Qt::RichText
                               || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    EXPECT_FALSE(rendersMarkup && label->text().contains(QStringLiteral("<a")));
  }

  // The page is plain http: a question first, and No opens nothing.
  auto *open = box->findChild<QPushButton *>(QStringLiteral("OpenDownloadPage"));
  ASSERT_NE(open, nullptr);
  open->click();
  ASSERT_TRUE(WaitFor([&] { return Form->WebUpdate().Question() && Form->WebUpdate().Question()->isVisible(); }));
  // No is the default button, so pressing Enter opens nothing.
  EXPECT_EQ(Form->WebUpdate().Question()->defaultButton(), Form->WebUpdate().Question()->button(QMessageBox::No));
  Form->WebUpdate().Question()->button(QMessageBox::No)->click();
  EXPECT_TRUE(WaitFor([&] { return Form->WebUpdate().Question() == nullptr; }));
  EXPECT_TRUE(opened.isEmpty());
  // The message closed with the click: a new check brings it back.
  ASSERT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::NewerAvailable));
  open = Form->WebUpdate().Message()->findChild<QPushButton *>(QStringLiteral("OpenDownloadPage"));
  ASSERT_NE(open, nullptr);
  open->click();
  ASSERT_TRUE(WaitFor([&] { return Form->WebUpdate().Question() && Form->WebUpdate().Question()->isVisible(); }));
  Form->WebUpdate().Question()->button(QMessageBox::Yes)->click();
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("http://example.com/zemovt/"))});
}

// A check that takes its time shows that it runs, can be cancelled, and a
// second start says that one is running rather than doing nothing.
TEST_F(WebUpdateTest, ARunningCheckShowsItselfAndSaysSoOnASecondStart)
{
  ASSERT_TRUE(Server.Listen());
  Build();
  TLocalHttpServer::TAnswer silent;
  // The server holds the request and never answers, so the check stays running.
  silent.Silent = true;
  Server.SetAnswer(QStringLiteral("/silent.json"), silent);
  App->Params().SetUpdateUrl(Server.Url(QStringLiteral("/silent.json")));
  std::optional<TUpdateResult> answer;
  QObject::connect(&Form->WebUpdate(), &TWebUpdateCommand::Answered, [&](const TUpdateResult &r) { answer = r; });
  Form->Action(TMainAction::WebUpdate)->trigger();
  ASSERT_TRUE(Form->WebUpdate().IsRunning());
  ASSERT_NE(Form->WebUpdate().Busy(), nullptr);
  EXPECT_TRUE(Form->WebUpdate().Busy()->isVisible());

  // A second start while the first check runs only shows a message. There is at most one request,
  // since the first may not have arrived yet.
  Form->Action(TMainAction::WebUpdate)->trigger();
  ASSERT_NE(Form->WebUpdate().Message(), nullptr);
  EXPECT_EQ(Form->WebUpdate().Message()->text(), QStringLiteral("An update check is already running."));
  EXPECT_EQ(Server.Requests() <= 1, true);

  auto *cancel = Form->WebUpdate().Busy()->findChild<QPushButton *>();
  ASSERT_NE(cancel, nullptr);
  // Cancelling ends the check at once. After 200 ms of pumping the event loop, Answered must still
  // not have fired, because a cancelled check answers nothing.
  cancel->click();
  EXPECT_FALSE(Form->WebUpdate().IsRunning());
  EXPECT_TRUE(WaitFor([&] { return Form->WebUpdate().Busy() == nullptr; }));
  Pump(200);
  EXPECT_FALSE(answer.has_value());
}
