// The terminal against the simulated controller on a pseudo-terminal.
#include "Terminal.h"

#include "QtPrinters.h"
#include "SerialTermPort.h"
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
    TSimProcess()
    {
        m_process.setProgram(QStringLiteral(ZEMO_BINARY_DIR "/src/sim/zemosim"));
        m_process.setArguments({QStringLiteral("--pty")});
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

class SimEndToEndTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ClearTermSettings();
        ASSERT_TRUE(m_sim.device().startsWith("/dev/")) << m_sim.device().toStdString();
        const TTermStartup startup = TTermStartup::resolve(
            TTermCommandLine::parse({"rs232term", "/port", m_sim.device(), "/baudrate", "19200"}), TStoredTermSettings());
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
    void TearDown() override
    {
        Window.reset();
        ClearTermSettings();
    }

    TSimProcess m_sim;
    std::unique_ptr<TVTTerm> Window;
    QStringList Messages;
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
