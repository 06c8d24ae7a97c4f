// "Create Template" in the main window: the environment's lookup with its
// message, the files under the templates folder, the folder shown.
#include "MainWindowSupport.h"

#include "app/main/PlcCommands.h"
#include "platform/AppParams.h"
#include "project/Project.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

class PlcCommandsTest : public MainWindowFixture {
protected:
  // A project with a series, a name and one named analog input header. The name Pressure is what
  // the template's variable line must carry.
  void MakeProject()
  {
    TZEMOInfo info;
    info.SetSeries(QStringLiteral("ZEMO4"));
    Objects->Project().SetZEMO(info);
    Objects->Project().SetName(QStringLiteral("Mill"));
    // FindConnectionHeader must find the analog input header asked for; its name is looked for
    // later in the program file.
    TConnectionHeader *header = Objects->Project().FindConnectionHeader(ctAnalogInput, 40);
    ASSERT_NE(header, nullptr);
    header->SetName(QStringLiteral("Pressure"));
    // Turns on the project commands, which the template command needs in order to be enabled.
    Form->EnableProjectActions(true);
  }
};

// Three runs of the same command: without an install folder, with one that lacks the module file,
// and with the module in place. Only the last run writes the program and shows its folder.
TEST_F(PlcCommandsTest, CreatesTheTemplateAndShowsItsFolder)
{
  Build(false);
  MakeProject();
  QList<QUrl> shown;
  // The opener only records the URL, so no file manager starts and the test can check which folder
  // would be shown.
  Form->Plc().SetFolderOpener([&shown](const QUrl &url) {
    shown << url;
    return true;
  });
  // Templates go under the test's temporary folder, not the user's.
  const QString base = Dir.filePath(QStringLiteral("templates"));
  Form->Plc().SetBaseDirectory(base);
  QAction *command = Form->Action(TMainAction::ProgramTemplate);
  ASSERT_TRUE(command->isEnabled());
  EXPECT_EQ(command->statusTip(), QStringLiteral("Compose a program template"));

  command->trigger();
  EXPECT_EQ(Answers.Warnings, QStringList{QStringLiteral("OpenPCS not properly installed!")});
  EXPECT_TRUE(shown.isEmpty());

  const QString install = Dir.filePath(QStringLiteral("opcs"));
  App->Params().SetOpenPcsInstallDir(install);
  App->Params().SetOpenPcsToolsDir(install);
  Answers.Warnings.clear();
  command->trigger();
  EXPECT_EQ(Answers.Warnings, QStringList{QStringLiteral("OpenPCS not properly installed (Module QUORPLC not found)!")});
  // A failed check writes nothing, not even the templates folder.
  EXPECT_FALSE(QFileInfo::exists(base));

  QDir().mkpath(install + QStringLiteral("/MODULES"));
  QFile module(install + QStringLiteral("/MODULES/quor.ini"));
  ASSERT_TRUE(module.open(QIODevice::WriteOnly));
  // An empty module file is enough for the check to pass.
  module.close();
  Answers.Warnings.clear();
  command->trigger();
  EXPECT_TRUE(Answers.Warnings.isEmpty()) << Answers.Warnings.join('\n').toStdString();
  QFile program(base + QStringLiteral("/Mill/Mill.POE"));
  ASSERT_TRUE(program.open(QIODevice::ReadOnly));
  const QByteArray text = program.readAll();
  // The program file is named after the project and uses CRLF line ends.
  EXPECT_TRUE(text.startsWith("PROGRAM Mill\r\n"));
  // The named analog input becomes a variable located at an input word address.
  EXPECT_TRUE(text.contains("\tPressure AT %IW")) << text.constData();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_EQ(QDir(shown[0].toLocalFile()).absolutePath(), QDir(base + QStringLiteral("/Mill")).absolutePath());
}

// A second run over a program the user has changed asks before replacing it, and No is the default
// answer.
TEST_F(PlcCommandsTest, AsksBeforeAProgramThatWasWorkedOnIsReplaced)
{
  Build(false);
  MakeProject();
  const QString install = Dir.filePath(QStringLiteral("opcs"));
  App->Params().SetOpenPcsInstallDir(install);
  App->Params().SetOpenPcsToolsDir(install);
  QDir().mkpath(install + QStringLiteral("/MODULES"));
  QFile module(install + QStringLiteral("/MODULES/quor.ini"));
  ASSERT_TRUE(module.open(QIODevice::WriteOnly));
  module.close();
  const QString base = Dir.filePath(QStringLiteral("templates"));
  Form->Plc().SetBaseDirectory(base);
  // No file manager opens: the user is told where the program is.
  Form->Plc().SetFolderOpener([](const QUrl &) { return false; });
  QAction *command = Form->Action(TMainAction::ProgramTemplate);
  command->trigger();
  const QString poe = base + QStringLiteral("/Mill/Mill.POE");
  // With no folder shown, one information message naming the program's path in native separators
  // is given instead.
  ASSERT_EQ(Answers.Informations.size(), 1);
  EXPECT_TRUE(Answers.Informations[0].contains(QDir::toNativeSeparators(poe))) << Answers.Informations[0].toStdString();

  auto read = [&poe] {
    QFile f(poe);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  };
  // program is the file as generated; edited is the same file after one line is appended.
  const QByteArray program = read();
  {
    QFile f(poe);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write("    Pressure := 0;\r\n");
  }
  const QByteArray edited = read();

  const struct {
    const char *Name;
    QMessageBox::StandardButton Press;  // NoButton: Escape
    bool Replaced;
  } cases[] = {
    {"Return keeps it", QMessageBox::NoButton, false},
    {"No keeps it", QMessageBox::No, false},
    {"Yes replaces it", QMessageBox::Yes, true},
  };
  // Yes comes last, because the cases before it must still find the edited file there.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QString seen;
    // The zero-delay timer fires inside the question box's own event loop, so it can read and
    // answer the modal box.
    QTimer::singleShot(0, [&] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      ASSERT_NE(box, nullptr);
      seen = box->text();
      EXPECT_EQ(box->defaultButton(), box->button(QMessageBox::No));
      // NoButton clicks the default button, which is what Return does.
      if (c.Press == QMessageBox::NoButton)
        box->defaultButton()->click();
      else
        box->button(c.Press)->click();
    });
    Answers.Warnings.clear();
    command->trigger();
    EXPECT_TRUE(seen.contains(QDir::toNativeSeparators(poe))) << seen.toStdString();
    // The file is the freshly written program only when Yes was pressed; otherwise the edit
    // survives.
    EXPECT_EQ(read(), c.Replaced ? program : edited);
    EXPECT_TRUE(Answers.Warnings.isEmpty()) << Answers.Warnings.join('\n').toStdString();
  }
}

} // namespace
