// The main window's help commands (F1, Shift+F1) and its update check.
#include "MainWindowSupport.h"

#include "LocalHttpServer.h"
#include "QtPrinters.h"

#include "app/Translation.h"
#include "app/main/HelpTopics.h"
#include "app/main/NewProjectWizard.h"
#include "app/main/StatusBar.h"
#include "app/main/WebUpdateCommand.h"
#include "app/views/ViewTermChannels.h"
#include "frames/ConnectionFrame.h"
#include "model/Parameters.h"
#include "monitor/ViewScope.h"
#include "platform/AppParams.h"
#include "platform/AppPaths.h"
#include "widgets/HelpBook.h"
#include "widgets/HelpWindow.h"

#include <QAction>
#include <QLabel>
#include <QProgressDialog>
#include <QFile>
#include <QApplication>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QWhatsThis>

#include <optional>

namespace {

class HelpTest : public MainWindowFixture {
protected:
  TViewTermChannels *Channels()
  {
    QMdiSubWindow *window = Form->OpenView(TChildWindow::Channels);
    return window ? qobject_cast<TViewTermChannels *>(window->widget()) : nullptr;
  }
};

bool EndsWith(const QUrl &url, const QString &tail) { return url.toLocalFile().endsWith(tail); }

} // namespace

TEST_F(HelpTest, EveryPageTheWindowsNameExistsInBothLanguages)
{
  for (const QString &language : {QStringLiteral("en"), QStringLiteral("de")}) {
    const THelpBook book({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, language);
    ASSERT_EQ(book.language(), language);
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
    {"main window", Form->MdiArea(), "index.html"},
    {"nothing", nullptr, "index.html"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(THelpTopics::PageFor(c.Widget), QString::fromLatin1(c.Page)) << c.Name;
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
  QApplication::setActiveWindow(Form.get());
  channels->Tree()->setFocus();
  ASSERT_TRUE(WaitFor([&] { return QApplication::focusWidget() == channels->Tree(); }));
  QTest::keyClick(channels->Tree(), Qt::Key_F1);
  THelpWindow *help = Form->HelpWindow();
  ASSERT_NE(help, nullptr);
  EXPECT_TRUE(help->isVisible());
  EXPECT_TRUE(EndsWith(help->currentUrl(), QStringLiteral("help/en/editing.html"))) << help->currentUrl().toString().toStdString();
  EXPECT_EQ(help->currentUrl().fragment(), QStringLiteral("channels"));

  // In German the same window shows the German page.
  ASSERT_TRUE(App->Translation().SwitchTo(QStringLiteral("de")));
  Form->ShowHelp(QStringLiteral("scope.html#watches"));
  ASSERT_NE(Form->HelpWindow(), nullptr);
  EXPECT_TRUE(EndsWith(Form->HelpWindow()->currentUrl(), QStringLiteral("help/de/scope.html")));
  App->Translation().SwitchTo(QStringLiteral("en"));
}

TEST_F(HelpTest, F1InTheModalWizardOpensItsPageAboveIt)
{
  Build();
  TNewProjectWizard *wizard = Form->Wizard();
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
  Form->ShowHelp(QStringLiteral("index.html"));
  EXPECT_EQ(Form->HelpWindow(), help);
  EXPECT_EQ(help->parentWidget(), Form.get());
}

TEST_F(HelpTest, ShiftF1AnswersWithTheTranslatedHints)
{
  Build();
  ASSERT_TRUE(App->Translation().SwitchTo(QStringLiteral("de")));
  Form->Action(TMainAction::HelpContext)->trigger();
  EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
  EXPECT_EQ(Form->Action(TMainAction::HelpContents)->whatsThis(),
            QStringLiteral("Das Handbuch, auf der Seite des Fensters, in dem Sie arbeiten (F1)"));
  QWhatsThis::leaveWhatsThisMode();
  App->Translation().SwitchTo(QStringLiteral("en"));
  Form->Action(TMainAction::HelpContext)->trigger();
  EXPECT_EQ(Form->Action(TMainAction::HelpContents)->whatsThis(),
            QStringLiteral("The manual, at the page of the window you work in (F1)"));
  QWhatsThis::leaveWhatsThisMode();
}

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
    return answer.value_or(TUpdateResult{});
  }
  TLocalHttpServer Server;
};

TEST_F(WebUpdateTest, TellsEachAnswerAndOffersOnlyTheDownloadPage)
{
  ASSERT_TRUE(Server.Listen());
  Build();
  QList<QUrl> opened;
  Form->WebUpdate().SetUrlOpener([&](const QUrl &url) {
    opened << url;
    return true;
  });

  // No source configured.
  App->Params().SetUpdateUrl(QString());
  EXPECT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::NotConfigured));
  ASSERT_NE(Form->WebUpdate().Message(), nullptr);
  EXPECT_TRUE(Form->WebUpdate().Message()->text().startsWith(QStringLiteral("No update source is configured.")));
  EXPECT_EQ(Server.Requests(), 0);

  // Up to date.
  const QByteArray running = TAppPaths::programVersion().toLatin1();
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
  EXPECT_TRUE(opened.isEmpty());
  EXPECT_TRUE(WaitFor([&] { return Form->WebUpdate().Busy() == nullptr; }));
  open->click();
  EXPECT_EQ(opened, QList<QUrl>{QUrl(QStringLiteral("https://example.com/zemovt/"))});

  // Errors end with their message; the German notes in German.
  ASSERT_TRUE(App->Translation().SwitchTo(QStringLiteral("de")));
  EXPECT_EQ(RunCheck().Notes, QStringLiteral("Schneller."));
  Server.SetAnswer(QStringLiteral("/bad.json"), {200, "not json"});
  App->Params().SetUpdateUrl(Server.Url(QStringLiteral("/bad.json")));
  EXPECT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::BadManifest));
  EXPECT_TRUE(Form->WebUpdate().Message()->text().startsWith(QStringLiteral("Die Update-Quelle hat keine gültige")));
  EXPECT_EQ(Form->WebUpdate().Message()->icon(), QMessageBox::Warning);
  App->Translation().SwitchTo(QStringLiteral("en"));
  Server.Close();
  EXPECT_EQ(int(RunCheck().Outcome), int(TUpdateOutcome::NetworkError));
  EXPECT_TRUE(Form->WebUpdate().Message()->text().startsWith(QStringLiteral("The update source could not be reached")));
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
  EXPECT_TRUE(box->text().contains(QString::fromLatin1(notes)));
  EXPECT_TRUE(box->text().contains(QStringLiteral("without encryption")));
  EXPECT_EQ(box->icon(), QMessageBox::Warning);
  for (QLabel *label : box->findChildren<QLabel *>()) {
    SCOPED_TRACE(label->objectName().toStdString());
    const bool rendersMarkup = label->textFormat() == Qt::RichText
                               || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
    EXPECT_FALSE(rendersMarkup && label->text().contains(QStringLiteral("<a")));
  }

  // The page is plain http: a question first, and No opens nothing.
  auto *open = box->findChild<QPushButton *>(QStringLiteral("OpenDownloadPage"));
  ASSERT_NE(open, nullptr);
  open->click();
  ASSERT_TRUE(WaitFor([&] { return Form->WebUpdate().Question() && Form->WebUpdate().Question()->isVisible(); }));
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
  silent.Silent = true;
  Server.SetAnswer(QStringLiteral("/silent.json"), silent);
  App->Params().SetUpdateUrl(Server.Url(QStringLiteral("/silent.json")));
  std::optional<TUpdateResult> answer;
  QObject::connect(&Form->WebUpdate(), &TWebUpdateCommand::Answered, [&](const TUpdateResult &r) { answer = r; });
  Form->Action(TMainAction::WebUpdate)->trigger();
  ASSERT_TRUE(Form->WebUpdate().IsRunning());
  ASSERT_NE(Form->WebUpdate().Busy(), nullptr);
  EXPECT_TRUE(Form->WebUpdate().Busy()->isVisible());

  Form->Action(TMainAction::WebUpdate)->trigger();
  ASSERT_NE(Form->WebUpdate().Message(), nullptr);
  EXPECT_EQ(Form->WebUpdate().Message()->text(), QStringLiteral("An update check is already running."));
  EXPECT_EQ(Server.Requests() <= 1, true);

  auto *cancel = Form->WebUpdate().Busy()->findChild<QPushButton *>();
  ASSERT_NE(cancel, nullptr);
  cancel->click();
  EXPECT_FALSE(Form->WebUpdate().IsRunning());
  EXPECT_TRUE(WaitFor([&] { return Form->WebUpdate().Busy() == nullptr; }));
  Pump(200);
  EXPECT_FALSE(answer.has_value());
}
