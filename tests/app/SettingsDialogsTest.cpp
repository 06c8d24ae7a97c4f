// The options dialog, the project properties, the configuration names view
// and the catalogue editor, in the main window over the simulated controller.
#include "MainWindowSupport.h"

#include "app/main/OptionsPage.h"
#include "app/main/ProjectProperties.h"
#include "app/main/ProjectPropertiesFrame.h"
#include "app/views/ConfigPins.h"
#include "app/views/ViewConfigurationNames.h"
#include "catalogue/CatalogueFile.h"
#include "catalogue/Configuration.h"
#include "model/Parameters.h"
#include "platform/AppParams.h"
#include "platform/DesktopShortcut.h"
#include "project/ConnectionHeader.h"
#include "project/Project.h"

#include <QAction>
#include <QFile>
#include <QFileInfo>
#include <QCheckBox>
#include <QComboBox>
#include <QFontDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <tuple>

namespace {

// Fixture for the main-window tests of this file. It points the desktop and menu folders into the
// test's own folder, so shortcuts made through the options land there.
class SettingsDialogsTest : public MainWindowFixture {
protected:
  void SetUp() override
  {
    MainWindowFixture::SetUp();
    // The desktop and menu folders of this test alone.
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME"})
      FOldEnv.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    // Each variable's old value, and whether it was set at all, is saved first so TearDown can
    // restore or unset it.
    qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("xdg-config")).toUtf8());
    qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("xdg-data")).toUtf8());
    QDir().mkpath(Dir.filePath(QStringLiteral("xdg-config")));
    // user-dirs.dirs names the desktop folder; pointing it at desk keeps the shortcut test inside
    // the temporary folder.
    QFile dirs(Dir.filePath(QStringLiteral("xdg-config/user-dirs.dirs")));
    ASSERT_TRUE(dirs.open(QIODevice::WriteOnly));
    dirs.write(QByteArray("XDG_DESKTOP_DIR=\"") + Dir.filePath(QStringLiteral("desk")).toUtf8() + "\"\n");
  }

  void TearDown() override
  {
    MainWindowFixture::TearDown();
    // A variable that was not set before is removed again, not left set to an empty value.
    for (const auto &[name, value, set] : FOldEnv)
      set ? qputenv(name, value) : qunsetenv(name);
  }

  // Builds the main window, waits for the controller and creates a project. It then waits up to 20
  // seconds until the engine's queue is empty and no response is awaited, so each test starts with
  // the project's reads done.
  void MakeProject()
  {
    Build();
    ASSERT_TRUE(WaitConnected());
    Form->Projects().CreateProject(QStringLiteral("Names"), QStringLiteral("first"), *Engine().ZEMOInfo());
    ASSERT_TRUE(WaitFor([this] { return Engine().QueueCount() == 0 && !Engine().ResponseTimerRunning(); }, 20000));
  }

  TOptionsPage &OpenOptions()
  {
    Form->Action(TMainAction::ToolsOptions)->trigger();
    return *Form->Options();
  }

  struct TOldEnv {
    const char *Name;
    QByteArray Value;
    bool Set;
  };
  // The saved environment, one record per variable changed in SetUp.
  std::vector<TOldEnv> FOldEnv;
};

// Each case opens the options, checks that Apply is off, changes a single control and expects
// Apply on, then cancels.
TEST_F(SettingsDialogsTest, EveryControlOfTheOptionsEnablesApply)
{
  Build();
  ASSERT_TRUE(Form->Action(TMainAction::ToolsOptions)->isEnabled());
  // Without a developer account, the pin editor command is hidden.
  EXPECT_FALSE(Form->Action(TMainAction::ToolsPinEditor)->isVisible());
  struct TCase {
    const char *Control;
    // Change works on the open page, so each case touches only its own control.
    std::function<void(TOptionsPage &)> Change;
  };
  const TCase cases[] = {
    {"FContinuousRate", [](TOptionsPage &o) { o.FContinuousRate()->setValue(o.FContinuousRate()->value() + 10); }},
    {"FBaudRate", [](TOptionsPage &o) { o.FBaudRate()->setCurrentIndex(2); }},
    {"DialNumberCbo", [](TOptionsPage &o) { o.DialNumberCbo()->setEditText(QStringLiteral("0711")); }},
    {"DialCommand", [](TOptionsPage &o) { QTest::keyClicks(o.DialCommand(), QStringLiteral("p")); }},
    {"HangupCommand", [](TOptionsPage &o) { QTest::keyClicks(o.HangupCommand(), QStringLiteral("0")); }},
    {"RecentFiles", [](TOptionsPage &o) { o.RecentFiles()->setValue(7); }},
    {"LastOpendFile", [](TOptionsPage &o) { o.LastOpendFile()->toggle(); }},
    {"UseWallpaper", [](TOptionsPage &o) { o.UseWallpaper()->toggle(); }},
    {"ShowLanguageFlags", [](TOptionsPage &o) { o.ShowLanguageFlags()->toggle(); }},
    {"SaveWindowSettings", [](TOptionsPage &o) { o.SaveWindowSettings()->toggle(); }},
    {"CreateShortcut", [](TOptionsPage &o) { o.CreateShortcut()->toggle(); }},
    {"FDuration", [](TOptionsPage &o) { o.FDuration()->setValue(20); }},
    {"UsedFont", [](TOptionsPage &o) {
       // The font button opens FontDialog; accepting it with italic added counts as a change.
       o.UsedFontBtn()->click();
       ASSERT_NE(o.FontDialog(), nullptr);
       QFont chosen = o.FontDialog()->currentFont();
       chosen.setItalic(true);
       o.FontDialog()->setCurrentFont(chosen);
       o.FontDialog()->accept();
     }},
    {"DefaultParamFile", [](TOptionsPage &o) { o.DefaultParamFileBtn()->click(); }},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Control);
    TOptionsPage &options = OpenOptions();
    ASSERT_TRUE(options.isVisible());
    EXPECT_FALSE(options.ApplyButton()->isEnabled());
    c.Change(options);
    EXPECT_TRUE(options.ApplyButton()->isEnabled());
    options.CancelButton()->click();
    EXPECT_FALSE(options.isVisible());
  }
  // Cancel stored none of it.
  EXPECT_EQ(App->Params().Duration(), 15);
  // The stored values are not the 20 and 7 the cases set, so cancel kept the earlier ones.
  EXPECT_EQ(App->Params().RecentFileCapacity(), 4);
  // The shortcut case toggled its box, yet no desktop file exists.
  EXPECT_FALSE(QFileInfo::exists(TDesktopShortcut().DesktopFile()));
}

// Apply stores every field at once, and the font reaches the main window, a child window open
// before Apply and one opened after it.
TEST_F(SettingsDialogsTest, ApplyStoresTheSettingsAndTheFontReachesEveryWindow)
{
  DemoProject = false;
  Build();
  ASSERT_TRUE(WaitConnected());
  Form->Projects().CreateProject(QStringLiteral("Font"), QString(), *Engine().ZEMOInfo());
  // A pin view that is open before Apply checks that the new font reaches windows already shown.
  QMdiSubWindow *child = Form->OpenView(TChildWindow::PinView);
  ASSERT_NE(child, nullptr);
  TAppParams &params = App->Params();
  // One number has been dialed already, so the combo starts with one entry.
  params.AppendLastDialed(QStringLiteral("0711"));

  TOptionsPage &options = OpenOptions();
  EXPECT_EQ(options.DialNumberCbo()->count(), 1);
  options.FDuration()->setValue(7);
  options.RecentFiles()->setValue(6);
  options.FContinuousRate()->setValue(100);
  // A new number typed into the combo is appended to the list of dialed numbers on Apply.
  options.DialNumberCbo()->setEditText(QStringLiteral("0049 711 2"));
  options.DialCommand()->setText(QStringLiteral("atdp"));
  options.HangupCommand()->setText(QStringLiteral("ATH1"));
  options.UsedFontBtn()->click();
  ASSERT_NE(options.FontDialog(), nullptr);
  // The font as the dialog hands it over (the test system's font list may
  // lack a bold face, which the dialog's own lists would then drop).
  QFont chosen = options.FontDialog()->currentFont();
  chosen.setPointSize(15);
  chosen.setBold(true);
  emit options.FontDialog()->fontSelected(chosen);
  // Rejecting after the signal keeps the font that was already handed over, as the checks below
  // show.
  options.FontDialog()->reject();
  options.ApplyButton()->click();
  EXPECT_FALSE(options.isVisible());

  EXPECT_EQ(params.Duration(), 7);
  EXPECT_EQ(params.RecentFileCapacity(), 6);
  EXPECT_EQ(params.ContinuousRate(), 100);
  EXPECT_EQ(params.DialNumber(), QStringLiteral("0049 711 2"));
  // The new number comes after 0711 in the list.
  EXPECT_EQ(params.LastDialedList(), QStringList({QStringLiteral("0711"), QStringLiteral("0049 711 2")}));
  // Typed in capitals, stored for the modem driver.
  EXPECT_EQ(params.DialCommand(), QStringLiteral("ATDP"));
  EXPECT_EQ(params.HangupCommand(), QStringLiteral("ATH1"));
  // StdFont holds the point size, and a style set carrying the bold flag.
  EXPECT_EQ(params.StdFont().Size, 15);
  EXPECT_TRUE(params.StdFont().Style.testFlag(fsBold));
  EXPECT_EQ(Form->font().pointSize(), 15);
  EXPECT_TRUE(Form->font().bold());
  EXPECT_EQ(child->font().pointSize(), 15);
  QMdiSubWindow *later = Form->OpenView(TChildWindow::Channels);
  ASSERT_NE(later, nullptr);
  // A window opened after Apply gets the font too.
  EXPECT_EQ(later->font().pointSize(), 15);

  // A number chosen from the list adds nothing.
  TOptionsPage &again = OpenOptions();
  // Picking 0711 from the list makes it the dial number without adding a third entry.
  again.DialNumberCbo()->setCurrentIndex(again.DialNumberCbo()->findText(QStringLiteral("0711")));
  again.ApplyButton()->click();
  EXPECT_EQ(params.DialNumber(), QStringLiteral("0711"));
  EXPECT_EQ(params.LastDialedCount(), 2);
}

// Checking the option and applying makes both the desktop file and the applications file;
// unchecking and applying removes both.
TEST_F(SettingsDialogsTest, TheShortcutOptionCreatesAndRemovesTheDesktopEntries)
{
  Build();
  const TDesktopShortcut shortcut;
  // The desktop file must lie under the desk folder that SetUp named in user-dirs.dirs.
  ASSERT_TRUE(shortcut.DesktopFile().startsWith(Dir.filePath(QStringLiteral("desk"))));
  TOptionsPage &options = OpenOptions();
  EXPECT_FALSE(options.CreateShortcut()->isChecked());
  options.CreateShortcut()->setChecked(true);
  options.ApplyButton()->click();
  EXPECT_TRUE(QFileInfo::exists(shortcut.DesktopFile()));
  EXPECT_TRUE(QFileInfo::exists(shortcut.ApplicationsFile()));

  TOptionsPage &again = OpenOptions();
  // Reopened, the box shows that the shortcut exists.
  EXPECT_TRUE(again.CreateShortcut()->isChecked());
  again.CreateShortcut()->setChecked(false);
  again.ApplyButton()->click();
  EXPECT_FALSE(QFileInfo::exists(shortcut.DesktopFile()));
  EXPECT_FALSE(QFileInfo::exists(shortcut.ApplicationsFile()));
}

TEST_F(SettingsDialogsTest, PropertiesFollowTheTitleRulesAndReachTheProject)
{
  MakeProject();
  QAction *command = Form->Action(TMainAction::Properties);
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  TProjectProperties *dialog = Form->PropertiesDialog();
  ASSERT_NE(dialog, nullptr);
  ASSERT_TRUE(dialog->isVisible());
  // The dialog opens showing the project's name and series.
  EXPECT_EQ(dialog->Content()->FName()->text(), QStringLiteral("Names"));
  EXPECT_EQ(dialog->Content()->FSeries()->text(), Engine().ZEMOInfo()->Series());
  EXPECT_FALSE(dialog->ApplyButton()->isEnabled());

  // Without a title the dialog can only be cancelled.
  dialog->Content()->FName()->clear();
  // An empty name marks the title field.
  EXPECT_TRUE(dialog->Content()->TitleHighlighted());
  EXPECT_FALSE(dialog->ApplyButton()->isEnabled());
  QTest::keyClicks(dialog->Content()->FName(), QStringLiteral("Neu Ö1234"));
  // The field turns the space and the Ö into underscores and keeps eight characters. Neu, two
  // underscores and 123 make eight, so the 4 is dropped.
  EXPECT_EQ(dialog->Content()->FName()->text(), QStringLiteral("Neu__123"));
  EXPECT_TRUE(dialog->ApplyButton()->isEnabled());
  dialog->Content()->FDescription()->setPlainText(QStringLiteral("second"));
  // The queued path answers the program file dialog that the browse button opens.
  Chosen << Dir.filePath(QStringLiteral("prog.pcd"));
  dialog->PcdBrowse()->click();
  // Dialogs records which file dialog was asked for last.
  EXPECT_EQ(Dialogs.constLast(), TFileDialog::PcdOpen);

  // The overview: three categories, refreshed only while it is shown.
  ASSERT_EQ(dialog->Inspector()->topLevelItemCount(), 3);
  // The overview's refresh timer runs only while page 2 is current.
  EXPECT_FALSE(dialog->Refresh()->isActive());
  dialog->Pages()->setCurrentIndex(2);
  EXPECT_TRUE(dialog->Refresh()->isActive());
  dialog->Pages()->setCurrentIndex(1);
  EXPECT_FALSE(dialog->Refresh()->isActive());

  // Marking the project saved first lets IsSaved show that Apply changed it.
  Objects->Project().MarkSaved();
  dialog->ApplyButton()->click();
  EXPECT_FALSE(dialog->isVisible());
  // Closing empties the overview tree.
  EXPECT_EQ(dialog->Inspector()->topLevelItemCount(), 0);
  TProject &project = Objects->Project();
  EXPECT_EQ(project.Name(), QStringLiteral("Neu__123"));
  EXPECT_EQ(project.Description(), QStringLiteral("second"));
  EXPECT_EQ(QDir::fromNativeSeparators(project.PcdFileName()), Dir.filePath(QStringLiteral("prog.pcd")));
  EXPECT_FALSE(project.IsSaved());
  // The main window's title follows the new name.
  EXPECT_TRUE(Form->windowTitle().contains(QStringLiteral("Neu__123")));

  // Cancel leaves nothing behind: the next showing starts from the project.
  command->trigger();
  dialog->Content()->FName()->setText(QStringLiteral("Other"));
  dialog->CancelButton()->click();
  EXPECT_EQ(project.Name(), QStringLiteral("Neu__123"));
  command->trigger();
  // The reopened dialog reads the name from the project, not from the cancelled edit.
  EXPECT_EQ(dialog->Content()->FName()->text(), QStringLiteral("Neu__123"));
  dialog->CancelButton()->click();
}

// Choosing a program file when no variables list exists runs the dump tool from the tools folder
// and fills in a list path beside the program.
TEST_F(SettingsDialogsTest, AProgramWithoutItsVariablesListGetsOneFromTheDumpTool)
{
  MakeProject();
  // The environment's dump tool, standing in as a script that records its call.
  const QString tools = Dir.filePath(QStringLiteral("opcs tools"));
  ASSERT_TRUE(QDir().mkpath(tools));
  QFile tool(QDir(tools).filePath(QStringLiteral("pcddump32")));
  ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
  // The script writes its arguments into called.txt in its working directory.
  tool.write("#!/bin/sh\necho \"$@\" > called.txt\n");
  tool.close();
  // The script must be executable by its owner to run.
  tool.setPermissions(tool.permissions() | QFileDevice::ExeOwner);
  App->Params().SetOpenPcsToolsDir(tools);
  const QString program = Dir.filePath(QStringLiteral("prog.pcd"));
  QFile pcd(program);
  ASSERT_TRUE(pcd.open(QIODevice::WriteOnly));
  pcd.close();

  Form->Action(TMainAction::Properties)->trigger();
  TProjectProperties *dialog = Form->PropertiesDialog();
  ASSERT_NE(dialog, nullptr);
  Chosen << program;
  dialog->PcdBrowse()->click();
  // The list is named pcevars.txt and sits in the program's folder.
  EXPECT_EQ(QDir::fromNativeSeparators(dialog->PceVarsFileName()), Dir.filePath(QStringLiteral("pcevars.txt")));
  // called.txt appears in the test folder once the tool has run. The tool runs as a separate
  // process, so the test waits up to 20 seconds.
  ASSERT_TRUE(WaitFor([this] { return QFileInfo::exists(Dir.filePath(QStringLiteral("called.txt"))); }, 20000));

  // An existing variables list is kept.
  const QString own = Dir.filePath(QStringLiteral("own.txt"));
  QFile ownFile(own);
  ASSERT_TRUE(ownFile.open(QIODevice::WriteOnly));
  ownFile.close();
  // With an existing file named in the field, browsing for the program again keeps that file.
  dialog->FPceVarsFilenameEdit()->setText(own);
  Chosen << program;
  dialog->PcdBrowse()->click();
  EXPECT_EQ(dialog->PceVarsFileName(), own);
  dialog->CancelButton()->click();
}

// Edits in the names grid reach the project only through Apply, or through a Yes to the question
// asked on closing.
TEST_F(SettingsDialogsTest, NamesAreAppliedInOneStepOrNotAtAll)
{
  MakeProject();
  TProject &project = Objects->Project();
  // Triggers the command and returns the view of the newest names window, or null when none
  // opened.
  const auto openNames = [this] {
    Form->Action(TMainAction::ViewNames)->trigger();
    const QList<QMdiSubWindow *> open = Form->Windows().Windows(TChildWindow::ConfigurationNames);
    return open.isEmpty() ? nullptr : qobject_cast<TViewConfigurationNames *>(open.constLast()->widget());
  };
  TViewConfigurationNames *view = openNames();
  ASSERT_NE(view, nullptr);
  QTableWidget *grid = view->StringGrid();
  // More than ten rows, so the order check below compares many neighbouring pairs.
  ASSERT_GT(grid->rowCount(), 10);
  // By device, terminal block and pin number.
  for (int row = 1; row < grid->rowCount(); ++row) {
    const TPinInfo &a = view->HeaderOf(row - 1)->PinInfo();
    const TPinInfo &b = view->HeaderOf(row)->PinInfo();
    // Tuples compare device first, then terminal block, then pin.
    const auto key = [](const TPinInfo &p) { return std::tuple(p.Device(), p.TerminalBlock(), p.Pin()); };
    EXPECT_LE(key(a), key(b)) << row;
  }
  // HeaderOf maps a grid row to the project's connection header, so the checks read the project
  // and not the grid.
  TConnectionHeader *first = view->HeaderOf(0);
  TConnectionHeader *second = view->HeaderOf(1);
  const QString firstName = first->Name();
  EXPECT_EQ(grid->item(0, TViewConfigurationNames::colName)->text(), firstName);
  EXPECT_FALSE(view->ApplyButton()->isEnabled());

  // Marked saved so that IsSaved can show whether anything was applied.
  project.MarkSaved();
  grid->item(0, TViewConfigurationNames::colName)->setText(QStringLiteral("Pump"));
  grid->item(1, TViewConfigurationNames::colDevice)->setText(QStringLiteral("Valve Y1"));
  EXPECT_TRUE(view->ApplyButton()->isEnabled());
  // Nothing reaches the project before Apply; closing with No keeps it so.
  EXPECT_EQ(first->Name(), firstName);
  // No is queued as the answer to the save question on close.
  Answers.Queue = {TPromptButton::No};
  view->parentWidget()->close();
  ASSERT_EQ(Answers.Questions.size(), 1);
  EXPECT_EQ(Answers.Questions.constFirst(), QStringLiteral("Configurationfile not saved. Save now?"));
  EXPECT_EQ(first->Name(), firstName);
  EXPECT_TRUE(project.IsSaved());

  view = openNames();
  ASSERT_NE(view, nullptr);
  view->StringGrid()->item(0, TViewConfigurationNames::colName)->setText(QStringLiteral("Pump"));
  view->StringGrid()->item(1, TViewConfigurationNames::colDevice)->setText(QStringLiteral("Valve Y1"));
  view->StringGrid()->item(1, TViewConfigurationNames::colRemark)->setText(QStringLiteral("left side"));
  // Yes applies all three edits on close.
  Answers.Queue = {TPromptButton::Yes};
  view->parentWidget()->close();
  EXPECT_EQ(first->Name(), QStringLiteral("Pump"));
  EXPECT_EQ(second->Device(), QStringLiteral("Valve Y1"));
  EXPECT_EQ(second->Remark(), QStringLiteral("left side"));
  // The project now differs from its file.
  EXPECT_FALSE(project.IsSaved());
  // The second close asked once more, making two questions in all.
  EXPECT_EQ(Answers.Questions.size(), 2);

  // Applied without closing: the close asks nothing more.
  view = openNames();
  ASSERT_NE(view, nullptr);
  view->StringGrid()->item(0, TViewConfigurationNames::colRemark)->setText(QStringLiteral("main pump"));
  view->ApplyButton()->click();
  EXPECT_EQ(first->Remark(), QStringLiteral("main pump"));
  view->parentWidget()->close();
  // Apply before the close leaves nothing unapplied, so the question count stays at two.
  EXPECT_EQ(Answers.Questions.size(), 2);
}

// The editor alone on a catalogue file of its own.
class ConfigPinsTest : public ::testing::Test {
protected:
  // Each test's catalogue file lives in its own temporary folder.
  QString File() const { return Dir.filePath(QStringLiteral("config.qxc")); }
  QTreeWidgetItem *Child(QTreeWidgetItem *parent, int index) { return parent->child(index); }

  QTemporaryDir Dir;
  // Answers queues the replies to the editor's questions and records the questions asked.
  TAnswers Answers;
};

TEST_F(ConfigPinsTest, EditsAreSavedThroughTheCloseQuestionAndReadBack)
{
  // A catalogue made from a missing file holds one built-in device; saving it makes the file and
  // the catalogue agree.
  TConfiguration catalogue(File());
  ASSERT_EQ(catalogue.Devices().Count(), 1);  // the built-in device
  catalogue.SaveToFile();
  ASSERT_FALSE(catalogue.DiffersFromFile());

  // The editor deletes itself when closed, so it is made with new and never deleted here.
  auto *editor = new TConfigPins(catalogue, Answers);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  editor->show();
  QTreeWidget *tree = editor->Tree();
  // With the root current, Add makes a device and Delete is off.
  tree->setCurrentItem(editor->Root());
  EXPECT_TRUE(editor->CpAdd()->isEnabled());
  EXPECT_FALSE(editor->CpDelete()->isEnabled());
  editor->CpAdd()->trigger();
  ASSERT_EQ(catalogue.Devices().Count(), 2);
  // A new device is named ZEMO? until a name is typed.
  EXPECT_EQ(editor->Current()->text(0), QStringLiteral("ZEMO?"));
  EXPECT_TRUE(editor->DevicePanel()->isVisible());
  editor->FDevName()->selectAll();
  QTest::keyClicks(editor->FDevName(), QStringLiteral("XB1"));
  // The tree text follows the name field as it is typed.
  EXPECT_EQ(editor->Current()->text(0), QStringLiteral("XB1"));
  editor->FDevInternal()->setText(QStringLiteral("example board"));
  editor->CpApply()->trigger();
  // Apply commits the device as the catalogue's second device.
  EXPECT_EQ(catalogue.Devices().Items(1)->Name(), QStringLiteral("XB1"));

  editor->CpAdd()->trigger();  // a block under the device
  EXPECT_EQ(editor->Current()->text(0), QStringLiteral("X?"));
  QTreeWidgetItem *blockNode = editor->Current();
  // The first Add on the block makes a pin and selects it, and the next three each add beside the
  // current pin, so the block holds four.
  for (int i = 0; i < 4; ++i)
    editor->CpAdd()->trigger();  // on the block, then on its last pin
  ASSERT_EQ(blockNode->childCount(), 4);
  // Adding to a block of four pins gives pin 5.
  editor->CpAdd()->trigger();
  // FPin shows the number of the new pin, which is now current.
  EXPECT_EQ(editor->FPin()->value(), 5);

  // A type brings its usual texts, a channel its PLC address.
  struct {
    TConnectionType Type;
    int Channel;
    const char *PLCAddress;
    const char *NameParam;
  } const cases[] = {
    {ctAnalogInput, 5, "%IW34.0", "5"},
    {ctPropValve, 3, "3", "B;3"},
    {ctDigitalInput, 13, "%IB1.5", "13"},
  };
  for (const auto &c : cases) {
    // Choosing a type needs the activated signal, which setCurrentIndex does not emit; the enum
    // value serves as the combo row.
    editor->FConnectionType()->setCurrentIndex(c.Type);
    emit editor->FConnectionType()->activated(c.Type);
    // Setting the channel fills in the PLC address and the name parameter.
    editor->FChannel()->setValue(c.Channel);
    EXPECT_EQ(editor->FPLCAddress()->text(), QString::fromLatin1(c.PLCAddress)) << c.Type;
    EXPECT_EQ(editor->FConnectionNameParam()->text(), QString::fromLatin1(c.NameParam)) << c.Type;
  }
  EXPECT_EQ(editor->FConnectionData()->currentIndex(), 3);  // a digital input's connection data
  // The info label shows the address as well.
  EXPECT_TRUE(editor->InfoLbl()->text().contains(QStringLiteral("%IB1.5")));
  // The pin keeps the last case, a digital input on channel 13, which is read back at the end.
  editor->CpApply()->trigger();

  // Deleting a pin selects the node above it.
  tree->setCurrentItem(blockNode->child(3));
  // child(3) is the fourth pin, so pin 5 and its edits stay.
  QTreeWidgetItem *above = tree->itemAbove(editor->Current());
  Answers.Queue = {TPromptButton::Yes};
  editor->CpDelete()->trigger();
  EXPECT_EQ(editor->Current(), above);
  // Five pins less the deleted one leaves four.
  EXPECT_EQ(catalogue.Devices().Items(1)->Items(0)->Count(), 4);

  ASSERT_TRUE(catalogue.DiffersFromFile());
  // Yes to the save question writes the file, so file and catalogue agree again.
  Answers.Queue = {TPromptButton::Yes};
  EXPECT_TRUE(editor->close());
  EXPECT_EQ(Answers.Questions.constLast(), QStringLiteral("Configurationfile not saved. Save now?"));
  EXPECT_FALSE(catalogue.DiffersFromFile());

  // What was written reads back.
  TConfiguration reread(File());
  const TConfigDevice *device = reread.FindDevice(QStringLiteral("XB1"));
  ASSERT_NE(device, nullptr);
  EXPECT_EQ(device->InternalName(), QStringLiteral("example board"));
  ASSERT_EQ(device->Count(), 1);
  EXPECT_EQ(device->Items(0)->Count(), 4);
  // Pin 5 carries the values of the last case.
  const TPinInfo *pin = device->Items(0)->FindPin(5);
  ASSERT_NE(pin, nullptr);
  EXPECT_EQ(pin->ConnectionType(), ctDigitalInput);
  EXPECT_EQ(pin->Channel(), 13);
  EXPECT_EQ(pin->PLCAddress(), QStringLiteral("%IB1.5"));
  EXPECT_EQ(pin->NameParam(), QStringLiteral("13"));
  EXPECT_EQ(pin->Device(), QStringLiteral("XB1"));
}

TEST_F(ConfigPinsTest, ClosingAsksOnlyWhenTheCatalogueDiffersFromItsFile)
{
  TConfiguration catalogue(File());
  catalogue.SaveToFile();
  // The saved file's bytes, compared at the end to show that No writes nothing.
  const QByteArray saved = [this] {
    QFile file(File());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }();

  // Looking at every node asks nothing.
  auto *editor = new TConfigPins(catalogue, Answers);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  // Selecting each node in turn ends on a pin, the last node in tree order.
  for (QTreeWidgetItemIterator it(editor->Tree()); *it; ++it)
    editor->Tree()->setCurrentItem(*it);
  ASSERT_EQ(TConfigPins::KindOf(editor->Current()), TConfigPins::nkPin);
  EXPECT_TRUE(editor->close());
  EXPECT_TRUE(Answers.Questions.isEmpty());

  // A committed edit asks; No gives the file's catalogue back.
  editor = new TConfigPins(catalogue, Answers);
  editor->setAttribute(Qt::WA_DeleteOnClose);
  QTreeWidgetItem *device = editor->Root()->child(0);
  editor->Tree()->setCurrentItem(device);
  const QString name = device->text(0);
  QTest::keyClicks(editor->FDevName(), QStringLiteral("x"));
  editor->Tree()->setCurrentItem(editor->Root());  // AutoCommit
  EXPECT_EQ(catalogue.Devices().Items(0)->Name(), name + QStringLiteral("x"));
  Answers.Queue = {TPromptButton::Cancel};
  // Cancel keeps the editor open and counts as one question.
  EXPECT_FALSE(editor->close());
  EXPECT_EQ(Answers.Questions.size(), 1);
  Answers.Queue = {TPromptButton::No};
  // No closes the editor and reverts the catalogue to the name in the file.
  EXPECT_TRUE(editor->close());
  EXPECT_EQ(Answers.Questions.size(), 2);
  EXPECT_EQ(catalogue.Devices().Items(0)->Name(), name);
  QFile file(File());
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), saved);
}

// A developer account set before Build makes the pin editor command visible, and triggering it
// twice opens only one window.
TEST_F(SettingsDialogsTest, ThePinEditorIsTheDevelopersAlone)
{
  App->Params().SetDeveloperAccount(QStringLiteral("tester"));
  Build();
  QAction *command = Form->Action(TMainAction::ToolsPinEditor);
  ASSERT_TRUE(command->isVisible());
  ASSERT_TRUE(command->isEnabled());
  command->trigger();
  command->trigger();
  const QList<QMdiSubWindow *> open = Form->Windows().Windows(TChildWindow::PinEditor);
  ASSERT_EQ(open.size(), 1);
  EXPECT_NE(qobject_cast<TConfigPins *>(open.constFirst()->widget()), nullptr);
}

} // namespace
