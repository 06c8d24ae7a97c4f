// The terminal against the simulated controller on a pseudo-terminal.
#include "Terminal.h"

#include "QtPrinters.h"
#include "SerialTermPort.h"
#include "TerminalSoak.h"
#include "TermTestSupport.h"
#include "TestWait.h"
#include "widgets/TerminalWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

// zemosim on a pseudo-terminal, for as long as the object lives.
class TSimProcess
{
public:
    explicit TSimProcess(const QStringList &options = {})
    {
        m_process.setProgram(QStringLiteral(ZEMO_BINARY_DIR "/src/sim/zemosim"));
        m_process.setArguments(QStringList{QStringLiteral("--pty")} + options);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        QByteArray line;
        WaitUntil(
            [&] {
                line += m_process.readAllStandardOutput();
                return line.contains('\n') || m_process.state() != QProcess::Running;
            },
            10000);
        m_device = QString::fromLocal8Bit(line.left(line.indexOf('\n'))).trimmed();
    }
    ~TSimProcess() { stop(); }

    QString device() const { return m_device; }
    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

private:
    QProcess m_process;
    QString m_device;
};

// The terminal window with its port open on a simulated controller.
class TTermOnSim
{
public:
    explicit TTermOnSim(const QStringList &simOptions = {}) : Sim(simOptions) {}
    ~TTermOnSim()
    {
        Window.reset();
        ClearTermSettings();
    }

    // Fails (as a test would) when the window cannot open the port.
    void open()
    {
        ClearTermSettings();
        ASSERT_TRUE(Sim.device().startsWith("/dev/")) << Sim.device().toStdString();
        const TTermStartup startup = TTermStartup::resolve(
            TTermCommandLine::parse({"rs232term", "/port", Sim.device(), "/baudrate", "19200"}), TStoredTermSettings());
        Window = std::make_unique<TVTTerm>(startup, new TSerialTermPort);
        Window->setPauseUnitMs(50);
        Window->setRetryPrompt([this](const QString &message) {
            Messages.append(message);
            return false;
        });
        Window->show();
        QApplication::processEvents();
        QTest::mouseClick(Window->openButton(), Qt::LeftButton);
        ASSERT_TRUE(Window->isPortOpen()) << Messages.join('\n').toStdString();
    }

    TSimProcess Sim;
    std::unique_ptr<TVTTerm> Window;
    QStringList Messages;
};

class SimEndToEndTest : public testing::Test
{
protected:
    void SetUp() override { m_term.open(); }

    TTermOnSim m_term;
    TSimProcess &m_sim = m_term.Sim;
    std::unique_ptr<TVTTerm> &Window = m_term.Window;
};

// Whether a screen row of the terminal holds the text.
static bool RowHas(const TVTTerm &window, int row, const QString &text)
{
    return window.terminal()->rowText(row).contains(text);
}

TEST_F(SimEndToEndTest, LoginShowsTheMainMenuAndTheLevelThreeButtons)
{
    EXPECT_EQ(Window->portSelector()->currentText(), m_sim.device());
    QTest::mouseClick(Window->button(1), Qt::LeftButton);
    EXPECT_EQ(Window->level(), 3);
    ASSERT_TRUE(WaitUntil([&] { return RowHas(*Window, 2, "ZEMO"); }));
    EXPECT_EQ(Window->level(), 3);
    EXPECT_EQ(Window->button(1)->text(), "LOGOUT");
    EXPECT_EQ(Window->button(8)->text(), "PARAMETER");
}

TEST_F(SimEndToEndTest, TheButtonsFollowTheMenuOnTheirOwn)
{
    // "LOGIN EXTERN1" types its code and leaves the level alone: the main
    // menu coming up is what switches to level 3.
    QTest::mouseClick(Window->button(3), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return RowHas(*Window, 2, "ZEMO"); }));
    EXPECT_EQ(Window->level(), 3);

    // A submenu chosen on the keyboard: its title in row 4 switches to level 4.
    QTest::sendKeyEvent(QTest::Click, Window->terminal(), Qt::Key_R, QStringLiteral("R"), Qt::ShiftModifier);
    ASSERT_TRUE(WaitUntil([&] { return RowHas(*Window, 3, "Ramps:"); }));
    EXPECT_EQ(Window->level(), 4);

    // PARAMETRIEREN opens the parameter editor (level 2 by the button, kept by the screen).
    QTest::mouseClick(Window->button(7), Qt::LeftButton);
    EXPECT_EQ(Window->level(), 2);
    ASSERT_TRUE(WaitUntil([&] { return !Window->isSequenceRunning(); }, 15000));
    ASSERT_TRUE(WaitUntil([&] { return RowHas(*Window, 2, "Change "); }));
    EXPECT_EQ(Window->level(), 2);

    // Back to the main menu by hand, then LOGOUT: six DEL bring up "LOGGED OUT!".
    QTest::sendKeyEvent(QTest::Click, Window->terminal(), Qt::Key_Q, QStringLiteral("Q"), Qt::ShiftModifier);
    QTest::sendKeyEvent(QTest::Click, Window->terminal(), Qt::Key_Q, QStringLiteral("q"), Qt::NoModifier);
    ASSERT_TRUE(WaitUntil([&] { return RowHas(*Window, 2, "ZEMO") && Window->level() == 3; }));
    QTest::mouseClick(Window->button(1), Qt::LeftButton);
    ASSERT_TRUE(WaitUntil([&] { return RowHas(*Window, 3, "LOGGED OUT!"); }));
    EXPECT_EQ(Window->level(), 1);
    EXPECT_EQ(Window->button(1)->text(), "LOGIN");
}

TEST_F(SimEndToEndTest, TheWindowKeepsDrawingDuringAPause)
{
    QTest::mouseClick(Window->button(1), Qt::LeftButton);
    QTest::sendKeyEvent(QTest::Click, Window->terminal(), Qt::Key_P, QStringLiteral("p"), Qt::NoModifier);
    ASSERT_TRUE(WaitUntil([&] { return RowHas(*Window, 3, "Proportional Valves:") && Window->level() == 4; }));
    // Clear the screen locally, so only the controller's answer can bring the
    // title back.
    Window->terminal()->clear();

    // A pause long enough that the controller's answer to the first key
    // arrives within it on any machine.
    Window->setPauseUnitMs(3000);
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
    Window->terminal()->viewport()->installEventFilter(&counter);

    // SUB_MENU2: "Q" (back to the list), a pause, then " 2".
    QTest::mouseClick(Window->button(2), Qt::LeftButton);
    ASSERT_TRUE(Window->isSequenceRunning());
    ASSERT_TRUE(WaitUntil([&] { return RowHas(*Window, 3, "Proportional Valves:") && paints > 0; }));
    EXPECT_TRUE(Window->isSequenceRunning());

    ASSERT_TRUE(WaitUntil([&] { return !Window->isSequenceRunning(); }, 15000));
    EXPECT_TRUE(Window->isPortOpen());
    EXPECT_EQ(Window->level(), 4);
}

TEST_F(SimEndToEndTest, AControllerThatGoesAwayClosesThePort)
{
    m_sim.stop();
    ASSERT_TRUE(WaitUntil([&] { return !Window->isPortOpen(); }));
    EXPECT_TRUE(Window->openButton()->isVisible());
    EXPECT_FALSE(Window->button(1)->isEnabled());
    EXPECT_TRUE(Window->statusBar()->findChild<QLabel *>()->text().startsWith("The port was closed"));
}

// A noisy line for a while (ZEMO_SOAK_SECONDS, a minute by hand), keys typed
// and the terminal shrunk to one row and back meanwhile: the window lives on
// and still works.
TEST(SimNoiseSoak, TheTerminalSurvivesRandomBytesWhileTypedAtAndResized)
{
    TTermOnSim term({QStringLiteral("--noise"), QStringLiteral("3000"), QStringLiteral("--seed"), QStringLiteral("32")});
    term.open();
    if (testing::Test::HasFatalFailure())
        return;
    TVTTerm &window = *term.Window;
    TTerminalWidget &terminal = *window.terminal();
    const int rows = terminal.rows();
    const QSize size = window.size();
    const qint64 received = SoakTerminal(terminal, 12, [&](bool full) {
        window.resize(size.width(), full ? size.height() : 1);
    });

    EXPECT_TRUE(window.isPortOpen());
    EXPECT_GT(received, 1000) << "the noise reached the terminal";
    EXPECT_GE(terminal.cursorRow(), 0);
    EXPECT_LT(terminal.cursorRow(), rows);
    // Still a terminal: what is fed shows where it is sent.
    terminal.feed("\x1b[2J\x1b[Hstill here");
    EXPECT_TRUE(terminal.rowText(0).startsWith(QStringLiteral("still here")));
}
