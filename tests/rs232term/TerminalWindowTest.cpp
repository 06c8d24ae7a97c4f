/*
 * Drives the terminal main window, TVTTerm, against a TFakeTermPort. The tests read the fake's
 * written bytes, open results and close calls, and its receive() plays the controller. makeWindow
 * resolves the start-up from a command line and the stored settings, installs a retry prompt that
 * records its message and refuses, and loads help from the source data; open() then clicks the
 * open button. The window's level, 1 to 4, picks the captions of eight buttons and changes through
 * the level button, button presses and what the controller draws.
 */
#include "Terminal.h"
#include "widgets/HelpWindow.h"

#include "FakeTermPort.h"
#include "QtPrinters.h"
#include "StatusLights.h"
#include "TermTestSupport.h"
#include "TestWait.h"
#include "widgets/TerminalWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Collects the captions of buttons 1 to 8 only; button 9, which opens the help, is left out.
static QStringList Captions(const TVTTerm &window)
{
    QStringList captions;
    for (int n = 1; n <= 8; ++n)
        captions.append(window.button(n)->text());
    return captions;
}

// Indexed by the level number itself, so the entry for 0 is empty. Empty strings are buttons
// without a caption at that level.
static const QStringList kLevelCaptions[5] = {
    {},
    {"LOGIN", "SPEICHERN INS EE", "LOGIN EXTERN1", "", "RESET", "", "", ""},
    {"SPEICHERN INS EE", QString::fromUtf8("ZURÜCK"), "WERT +", "WERT -", "WERT+ +", "WERT - -", "UP", "DOWN"},
    {"LOGOUT", "PROPVENTILE", "ANALOGE INPUTS", "RAMPEN", "DIGITALE INPUTS", "DIGITALE OUTPUTS", "DIAGNOSE",
     "PARAMETER"},
    {"SUB_MENU1", "SUB_MENU2", "SUB_MENU3", "SUB_MENU4", "SUB_MENU5", "SUB_MENU6", "PARAMETRIEREN",
     QString::fromUtf8("ZURÜCK")},
};

class TerminalWindowTest : public testing::Test
{
protected:
    void SetUp() override { ClearTermSettings(); }
    void TearDown() override
    {
        Window.reset();
        ClearTermSettings();
    }

    // The window on a fake port; the port given on the command line so it is
    // offered whatever this machine's serial ports are.
    void makeWindow(const QStringList &args = {"/port", "/dev/ttyFAKE0"}, bool show = true)
    {
        // Reads the stored settings too, so whatever a case stores beforehand shapes the window,
        // as the baud rate cases rely on.
        const TTermStartup startup = TTermStartup::resolve(TTermCommandLine::parse(QStringList{"rs232term"} + args),
                                                           TTermSettings().read());
        // A new fake is made each time, so Port is always the one the current Window was built
        // with.
        Port = new TFakeTermPort;
        Window = std::make_unique<TVTTerm>(startup, Port);
        // Short pause units keep the button sequences, which wait between keys, quick.
        Window->setPauseUnitMs(20);
        // Returning false declines a retry, so a failed open ends at once and leaves its message
        // in Messages.
        Window->setRetryPrompt([this](const QString &message) {
            Messages.append(message);
            return false;
        });
        Window->setHelp(TTermHelp({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, QStringLiteral("en_GB")));
        if (show) {
            Window->show();
            QApplication::processEvents();
        }
    }

    // ASSERT_TRUE in a void helper only leaves the helper; the calling test carries on after a
    // failed open.
    void open()
    {
        QTest::mouseClick(Window->openButton(), Qt::LeftButton);
        ASSERT_TRUE(Port->isOpen());
    }

    TFakeTermPort *Port = nullptr;
    std::unique_ptr<TVTTerm> Window;
    QStringList Messages;
};

TEST_F(TerminalWindowTest, ShowsClosedAtLevelOne)
{
    makeWindow();
    TVTTerm &w = *Window;
    EXPECT_EQ(w.windowTitle(), "QUOR VT Terminal (RS232)");
    EXPECT_EQ(w.level(), 1);
    EXPECT_EQ(w.levelButton()->text(), "Level 1");
    EXPECT_EQ(Captions(w), kLevelCaptions[1]);
    // All nine buttons, the help button included, stay off until a port opens.
    for (int n = 1; n <= 9; ++n)
        EXPECT_FALSE(w.button(n)->isEnabled()) << n;
    EXPECT_FALSE(w.levelButton()->isEnabled());
    EXPECT_TRUE(w.openButton()->isVisible());
    EXPECT_FALSE(w.closeButton()->isVisible());
    EXPECT_TRUE(w.portSelector()->isEnabled());
    EXPECT_EQ(w.portSelector()->currentText(), "/dev/ttyFAKE0");
    EXPECT_EQ(w.baudSelector()->currentText(), "19200 Baud");
    EXPECT_TRUE(w.zemoCheckBox()->isChecked());
    EXPECT_TRUE(w.buttonPanel()->isVisible());
    EXPECT_FALSE(Port->isOpen());

    TTerminalWidget *terminal = w.terminal();
    // With the ZEMO box checked at start, the terminal is 25 by 132 without scrollback.
    EXPECT_EQ(terminal->rows(), 25);
    EXPECT_EQ(terminal->columns(), 132);
    EXPECT_EQ(terminal->scrollbackLines(), 0);
    EXPECT_FALSE(terminal->isCursorShown());
    EXPECT_EQ(terminal->answerBack(), "ZIDOraze");
    EXPECT_FALSE(terminal->highCharactersShown());
    EXPECT_EQ(terminal->backgroundColor(), QColor(Qt::white));
    EXPECT_EQ(terminal->foregroundColor(), QColor(Qt::black));
}

TEST_F(TerminalWindowTest, OpenEnablesTheButtonsAndLoginShowsLevelThree)
{
    makeWindow({"/port", "/dev/ttyFAKE0", "/baudrate", "38400"});
    open();
    TVTTerm &w = *Window;
    EXPECT_EQ(Port->OpenedName, "/dev/ttyFAKE0");
    EXPECT_EQ(Port->OpenedBaud, 38400);
    EXPECT_FALSE(w.openButton()->isVisible());
    EXPECT_TRUE(w.closeButton()->isVisible());
    EXPECT_FALSE(w.portSelector()->isEnabled());
    EXPECT_FALSE(w.baudSelector()->isEnabled());
    for (int n = 1; n <= 9; ++n)
        EXPECT_TRUE(w.button(n)->isEnabled()) << n;
    EXPECT_TRUE(w.terminal()->isActive());
    EXPECT_TRUE(w.statusLights()->isRunning());
    // What was opened is remembered.
    EXPECT_EQ(TTermSettings().read().Port, "/dev/ttyFAKE0");
    EXPECT_EQ(TTermSettings().read().Baud, 38400);

    // LOGIN writes the default access code 582 and moves to level 3 itself, without waiting for
    // the controller's screen. PARAMETER at level 3 then adds "P" and moves on to level 4.
    QTest::mouseClick(w.button(1), Qt::LeftButton);
    EXPECT_EQ(Port->Written, QByteArray("582"));
    EXPECT_EQ(w.level(), 3);
    EXPECT_EQ(w.levelButton()->text(), "Level 3");
    EXPECT_EQ(Captions(w), kLevelCaptions[3]);

    QTest::mouseClick(w.button(8), Qt::LeftButton);
    EXPECT_EQ(Port->Written, QByteArray("582P"));
    EXPECT_EQ(w.level(), 4);
    EXPECT_EQ(Captions(w), kLevelCaptions[4]);
}

TEST_F(TerminalWindowTest, TheLevelButtonGoesRound)
{
    makeWindow();
    open();
    // Four presses from level 1 go 2, 3, 4 and back to 1. The level button changes the captions
    // only and writes nothing to the port.
    for (int expected : {2, 3, 4, 1, 2}) {
        QTest::mouseClick(Window->levelButton(), Qt::LeftButton);
        EXPECT_EQ(Window->level(), expected);
        EXPECT_EQ(Window->levelButton()->text(), QStringLiteral("Level %1").arg(expected));
        EXPECT_EQ(Captions(*Window), kLevelCaptions[expected]);
    }
    EXPECT_TRUE(Port->Written.isEmpty());
}

TEST_F(TerminalWindowTest, APauseLeavesTheWindowWorking)
{
    makeWindow();
    open();
    TVTTerm &w = *Window;
    int paints = 0;
    struct TPaintCounter : QObject
    {
        int *count;
        explicit TPaintCounter(int *c) : count(c) {}
        bool eventFilter(QObject *, QEvent *event) override
        {
            if (event->type() == QEvent::Paint)
                ++*count;
            return false;
        }
    } counter(&paints);
    w.terminal()->viewport()->installEventFilter(&counter);

    // "SPEICHERN INS EE": 582, wait, S, wait 4, S, wait 3, L.
    QTest::mouseClick(w.button(2), Qt::LeftButton);
    // Only the part before the first pause is written at once, so the sequence is still running
    // here.
    EXPECT_EQ(Port->Written, QByteArray("582"));
    ASSERT_TRUE(w.isSequenceRunning());

    // The controller answers during the pause; its screen is drawn at once.
    paints = 0;
    // Clear, home and two CR LF put the menu title on row 2. That alone moves the window to level
    // 3 while the sequence goes on.
    Port->receive("\x1b[2J\x1b[H\r\n\r\nZEMO Hauptmenue\r\n");
    ASSERT_TRUE(WaitUntil([&] { return paints > 0; }));
    EXPECT_TRUE(w.isSequenceRunning());
    EXPECT_TRUE(w.terminal()->rowText(2).startsWith("ZEMO Hauptmenue"));
    EXPECT_EQ(w.level(), 3);

    // Typed keys wait behind the sequence.
    QTest::sendKeyEvent(QTest::Click, w.terminal(), Qt::Key_X, QStringLiteral("x"), Qt::NoModifier);
    EXPECT_FALSE(Port->Written.contains('x'));

    ASSERT_TRUE(WaitUntil([&] { return !w.isSequenceRunning(); }));
    // The queued x goes out after the sequence's last key.
    EXPECT_EQ(Port->Written, QByteArray("582SSLx"));
}

TEST_F(TerminalWindowTest, TheButtonsFollowTheScreens)
{
    makeWindow();
    open();
    // Each screen is paired with the level it must bring. The checks follow receive() without
    // waiting, so the screen takes effect within that call.
    const std::vector<std::pair<QByteArray, int>> screens = {
        {ScreenByLines({{0, "ZEMO 4"}, {2, "ZEMO Hauptmenue"}, {4, "p  Propventile"}}), 3},
        {ScreenByLines({{0, "ZEMO 4"}, {3, "Rampen:"}, {5, "1  Rampe 1"}}), 4},
        {ScreenByLines({{0, "ZEMO 4"}, {2, "Parameter Editor"}, {4, "Wert: 100"}}), 2},
        {ScreenByLines({{0, "ZEMO 4"}, {3, "LOGGED OUT!"}}), 1},
    };
    for (const auto &[screen, level] : screens) {
        Port->receive(screen);
        EXPECT_EQ(Window->level(), level);
        EXPECT_EQ(Captions(*Window), kLevelCaptions[level]);
    }
}

TEST_F(TerminalWindowTest, BaudRatesFromCommandLineSettingsAndSelector)
{
    struct TCase {
        const char *name;
        QStringList args;
        QVariant storedBaud;
        int selectIndex; // -1: leave the selector
        QString shown;
        int baudBeforeOpen;
        int baudOpened;
    };
    // A stored 56000 is reported by baudRate() before opening but has no item, so the selector
    // shows 19200, and the port opens at that rate and stores it. Choosing "-not valid-" opens at
    // 57600.
    const std::vector<TCase> cases = {
        {"/baudrate", {"/baudrate", "38400"}, 115200, -1, "38400 Baud", 38400, 38400},
        {"-baudrate keeps the setting out", {"-baudrate", "38400"}, 115200, -1, "19200 Baud", 19200, 19200},
        {"stored 56000", {}, 56000, -1, "19200 Baud", 56000, 19200},
        {"stored 9600", {}, 9600, -1, "9600 Baud", 9600, 9600},
        {"-not valid- is 57600", {}, {}, 4, "-not valid-", 19200, 57600},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        ClearTermSettings();
        if (c.storedBaud.isValid())
            TermSettingsOf("AutoZEMO").setValue("Baud", c.storedBaud);
        makeWindow(QStringList{"/port", "/dev/ttyFAKE0"} + c.args);
        if (c.selectIndex >= 0) {
            // setCurrentIndex does not emit activated, which Qt keeps for user choices, so the
            // test emits it to stand for one.
            Window->baudSelector()->setCurrentIndex(c.selectIndex);
            emit Window->baudSelector()->activated(c.selectIndex);
        }
        EXPECT_EQ(Window->baudSelector()->currentText(), c.shown);
        EXPECT_EQ(Window->baudRate(), c.baudBeforeOpen);
        open();
        EXPECT_EQ(Port->OpenedBaud, c.baudOpened);
        EXPECT_EQ(Window->baudRate(), c.baudOpened);
        EXPECT_EQ(TTermSettings().read().Baud, c.baudOpened);
        Window.reset();
    }
}

TEST_F(TerminalWindowTest, SelectorChoicesAreStoredAtOnce)
{
    makeWindow();
    // Both choices reach the store before any port is opened.
    Window->baudSelector()->setCurrentIndex(5);
    emit Window->baudSelector()->activated(5);
    EXPECT_EQ(TTermSettings().read().Baud, 115200);
    emit Window->portSelector()->activated(Window->portSelector()->currentIndex());
    EXPECT_EQ(TTermSettings().read().Port, "/dev/ttyFAKE0");
}

TEST_F(TerminalWindowTest, PortsOffered)
{
    // A stored port the system does not have is not offered.
    TermSettingsOf("AutoZEMO").setValue("VTTerminal", "/dev/ttyGONE9");
    // With no port on the command line, the choice comes from the system's ports alone: the first
    // one, or none on a machine without any.
    makeWindow({});
    EXPECT_EQ(Window->portSelector()->findText("/dev/ttyGONE9"), -1);
    EXPECT_EQ(Window->portSelector()->currentIndex(), Window->portSelector()->count() > 0 ? 0 : -1);
    Window.reset();

    // One from the command line is, and is chosen.
    makeWindow({"/port", "/dev/pts/77"});
    EXPECT_EQ(Window->portSelector()->currentText(), "/dev/pts/77");
}

TEST_F(TerminalWindowTest, NoPortChosenOrBusyPortLeavesItClosed)
{
    makeWindow();
    // OpenResults gives the outcome of the next open. Busy leaves the port shut and passes one
    // message naming the port to the retry prompt.
    Port->OpenResults = {ITermPort::orBusy};
    QTest::mouseClick(Window->openButton(), Qt::LeftButton);
    EXPECT_FALSE(Port->isOpen());
    ASSERT_EQ(Messages.size(), 1);
    EXPECT_EQ(Messages[0], "Connection to ZEMO can't be established. \r\nPort /dev/ttyFAKE0 is already used.");
    EXPECT_TRUE(Window->openButton()->isVisible());
    EXPECT_FALSE(Window->button(1)->isEnabled());
    // Nothing is remembered of a port that did not open.
    EXPECT_TRUE(TTermSettings().read().Port.isEmpty());
}

TEST_F(TerminalWindowTest, CloseAndLostPortResetTheControls)
{
    makeWindow();
    // Both ways of closing run on one window, reopened each round, and only the lost line puts its
    // reason into the status bar.
    for (bool lost : {false, true}) {
        SCOPED_TRACE(lost ? "lost" : "closed");
        open();
        if (lost)
            Port->loseLine("device gone");
        else
            QTest::mouseClick(Window->closeButton(), Qt::LeftButton);
        EXPECT_FALSE(Port->isOpen());
        EXPECT_TRUE(Window->openButton()->isVisible());
        EXPECT_FALSE(Window->closeButton()->isVisible());
        EXPECT_TRUE(Window->portSelector()->isEnabled());
        EXPECT_FALSE(Window->button(1)->isEnabled());
        EXPECT_FALSE(Window->levelButton()->isEnabled());
        EXPECT_FALSE(Window->terminal()->isActive());
        EXPECT_FALSE(Window->statusLights()->isRunning());
        const QString status = Window->statusBar()->findChild<QLabel *>()->text();
        EXPECT_EQ(status.contains("device gone"), lost) << status.toStdString();
    }
}

TEST_F(TerminalWindowTest, ClosingOrDestroyingTheWindowClosesThePort)
{
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "closed");
        makeWindow();
        open();
        int closes = 0;
        // Counts the port's closes, which must come to one whether the window is closed or
        // destroyed.
        Port->OnClose = [&] { ++closes; };
        if (destroy)
            Window.reset();
        else
            Window->close();
        EXPECT_EQ(closes, 1);
        // Destroys the window left by the closed case; in the destroyed case Window is already
        // empty.
        Window.reset();
    }
}

TEST_F(TerminalWindowTest, SilentOpensOnceShown)
{
    // With /silent the window opens the port by itself, but only once shown, and the wait gives it
    // time after show returns.
    makeWindow({"/port", "/dev/ttyFAKE0", "/silent"}, false);
    EXPECT_FALSE(Port->isOpen());
    Window->show();
    ASSERT_TRUE(WaitUntil([&] { return Port->isOpen(); }));
    EXPECT_TRUE(Window->closeButton()->isVisible());
}

TEST_F(TerminalWindowTest, KeysReachTheLineOnlyWhileOpen)
{
    makeWindow();
    TTerminalWidget *terminal = Window->terminal();
    // A key typed while the port is closed writes nothing.
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
    EXPECT_TRUE(Port->Written.isEmpty());

    open();
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
    QTest::keyClick(terminal, Qt::Key_Delete);
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_Asterisk, QStringLiteral("*"), Qt::KeypadModifier);
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_Plus, QStringLiteral("+"), Qt::KeypadModifier);
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_Minus, QStringLiteral("-"), Qt::KeypadModifier);
    QTest::sendKeyEvent(QTest::Click, terminal, Qt::Key_Slash, QStringLiteral("/"), Qt::KeypadModifier);
    // Delete goes out as 0x7f and the keypad keys as their own characters. Written is then
    // cleared, so only the ENQ reply remains to compare.
    EXPECT_EQ(Port->Written, QByteArray("a\x7f*+-/"));

    // The answer-back goes out on ENQ.
    Port->Written.clear();
    Port->receive("\x05");
    EXPECT_EQ(Port->Written, QByteArray("ZIDOraze"));
}

TEST_F(TerminalWindowTest, TheZemoBoxSwitchesButtonsAgainstScrollBack)
{
    makeWindow();
    const QSize window = Window->size();
    const int terminalHeight = Window->terminal()->height();
    // Unchecking hides the button panel and gives 2000 lines of scrollback. Checking again brings
    // back the panel, no scrollback and the exact window size.
    QTest::mouseClick(Window->zemoCheckBox(), Qt::LeftButton);
    EXPECT_FALSE(Window->zemoCheckBox()->isChecked());
    EXPECT_FALSE(Window->buttonPanel()->isVisible());
    EXPECT_EQ(Window->terminal()->scrollbackLines(), 2000);
    // The window gives up the panel's room; the terminal keeps its size.
    EXPECT_LT(Window->height(), window.height());
    QApplication::processEvents();
    EXPECT_EQ(Window->terminal()->height(), terminalHeight);

    QTest::mouseClick(Window->zemoCheckBox(), Qt::LeftButton);
    EXPECT_TRUE(Window->buttonPanel()->isVisible());
    EXPECT_EQ(Window->terminal()->scrollbackLines(), 0);
    EXPECT_EQ(Window->size(), window);
}

TEST_F(TerminalWindowTest, HelpFromF1AndTheHelpButton)
{
    makeWindow();
    // F1 works with the port closed, from wherever the focus is.
    QTest::keyClick(Window->openButton(), Qt::Key_F1);
    // helpWindow() returns the window F1 opened, and it is shown at the page's introduction
    // anchor.
    THelpWindow *help = Window->helpWindow();
    ASSERT_NE(help, nullptr);
    EXPECT_TRUE(help->isVisible());
    const QUrl shown = help->currentUrl();
    EXPECT_TRUE(shown.isLocalFile());
    EXPECT_TRUE(shown.toLocalFile().endsWith("help/en/rs232term.html")) << shown.toString().toStdString();
    EXPECT_EQ(shown.fragment(), "introduction");

    // Away from the topic and back by the help button and by F1 in the terminal.
    help->showPage("index.html");
    open();
    // Button 9 and F1 in the terminal reuse the same help window and bring back the terminal's
    // page.
    QTest::mouseClick(Window->button(9), Qt::LeftButton);
    EXPECT_EQ(Window->helpWindow(), help);
    EXPECT_TRUE(help->currentUrl().toLocalFile().endsWith("rs232term.html"));
    help->showPage("index.html");
    QTest::keyClick(Window->terminal(), Qt::Key_F1);
    EXPECT_TRUE(help->currentUrl().toLocalFile().endsWith("rs232term.html"));
}

TEST(TermHelp, FindsThePageInTheFirstFolderThatHasIt)
{
    QTemporaryDir empty;
    // A folder without the page gives an empty path and an invalid topic URL. With several
    // folders, the first one holding the page is used.
    EXPECT_TRUE(TTermHelp({empty.path()}, "en").pagePath().isEmpty());
    EXPECT_FALSE(TTermHelp({empty.path()}, "en").topicUrl("Introduction").isValid());
    const TTermHelp help({empty.path(), QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, "en");
    EXPECT_EQ(help.pagePath(), QFileInfo(QStringLiteral(ZEMO_SOURCE_DATA_DIR "/help/en/rs232term.html"))
                                   .absoluteFilePath());
    // A German system gets the German page, a language without pages the English one.
    EXPECT_TRUE(TTermHelp({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, "de_AT").pagePath().endsWith("help/de/rs232term.html"));
    EXPECT_TRUE(TTermHelp({QStringLiteral(ZEMO_SOURCE_DATA_DIR)}, "pt_BR").pagePath().endsWith("help/en/rs232term.html"));
}
