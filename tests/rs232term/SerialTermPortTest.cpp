/*
 * Runs the real TSerialTermPort against a pseudo-terminal whose master side, TPtyPeer, acts as the
 * controller. The tests send bytes both ways unchanged, confirm that the status lights stay dark
 * and quiet without modem lines, that a hang-up closes the port and reports it once, and that bad
 * port names give the matching open results.
 */
#include "SerialTermPort.h"

#include "QtPrinters.h"
#include "StatusLights.h"
#include "TestWait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

// The far end of a pseudo-terminal, standing in for the controller.
class TPtyPeer
{
public:
    TPtyPeer()
    {
        // The master is opened without becoming the controlling terminal; the slave's name is kept
        // only if grant, unlock and ptsname all succeed, and an empty name makes each test stop at
        // its first assertion.
        m_master = posix_openpt(O_RDWR | O_NOCTTY);
        if (m_master >= 0 && grantpt(m_master) == 0 && unlockpt(m_master) == 0) {
            const char *name = ptsname(m_master);
            if (name)
                m_slave = QString::fromLocal8Bit(name);
        }
        // Raw, so the line discipline passes every byte as it is.
        if (!m_slave.isEmpty()) {
            termios tio;
            if (tcgetattr(m_master, &tio) == 0) {
                cfmakeraw(&tio);
                tcsetattr(m_master, TCSANOW, &tio);
            }
            // Non-blocking, so receive() stops when no data is waiting instead of hanging the
            // test.
            fcntl(m_master, F_SETFL, fcntl(m_master, F_GETFL) | O_NONBLOCK);
        }
    }
    ~TPtyPeer() { hangUp(); }

    QString slaveName() const { return m_slave; }
    // The whole buffer must go out in one write, otherwise the test fails.
    void send(const QByteArray &bytes) { ASSERT_EQ(::write(m_master, bytes.constData(), bytes.size()), bytes.size()); }
    QByteArray receive()
    {
        QByteArray bytes;
        char buffer[256];
        for (;;) {
            const ssize_t n = ::read(m_master, buffer, sizeof buffer);
            if (n <= 0)
                break;
            bytes.append(buffer, n);
        }
        return bytes;
    }
    void hangUp()
    {
        // After hangUp the descriptor is -1, so the destructor does not close it a second time.
        if (m_master >= 0)
            ::close(m_master);
        m_master = -1;
    }

private:
    int m_master = -1;
    QString m_slave;
};

TEST(SerialTermPort, TalksOverAPseudoTerminalWithoutModemLines)
{
    TPtyPeer peer;
    ASSERT_FALSE(peer.slaveName().isEmpty());
    TSerialTermPort port;
    ASSERT_EQ(port.open(peer.slaveName(), 19200), ITermPort::orOpened) << port.errorString().toStdString();
    EXPECT_TRUE(port.isOpen());
    EXPECT_EQ(port.baudRate(), 19200);

    // No modem lines: the lights stay dark, and asking again is quiet.
    EXPECT_FALSE(port.modemLines().has_value());
    QSignalSpy lineErrors(&port, &ITermPort::lineError);
    TStatusLights lights(&port);
    lights.start();
    lights.tick();
    for (int n = 0; n < TStatusLights::slCount; ++n)
        EXPECT_FALSE(lights.isLit(static_cast<TStatusLights::TLight>(n))) << n;
    EXPECT_TRUE(lineErrors.isEmpty());

    ASSERT_EQ(port.write("582"), 3);
    QByteArray atPeer;
    // Bytes can arrive in pieces, so each poll adds what the master has read until all three are
    // in.
    ASSERT_TRUE(WaitUntil([&] {
        atPeer += peer.receive();
        return atPeer.size() >= 3;
    }));
    EXPECT_EQ(atPeer, QByteArray("582"));

    QByteArray atPort;
    QObject::connect(&port, &ITermPort::readyRead, [&] { atPort += port.readAll(); });
    // The bytes include an escape and values of 0x7F and above, which must arrive as sent since
    // both sides are raw.
    peer.send(QByteArray("\x1b[H\xfc\x7f", 5));
    ASSERT_TRUE(WaitUntil([&] { return atPort.size() >= 5; }));
    EXPECT_EQ(atPort, QByteArray("\x1b[H\xfc\x7f", 5));
}

TEST(SerialTermPort, APeerThatHangsUpClosesThePortOnce)
{
    TPtyPeer peer;
    ASSERT_FALSE(peer.slaveName().isEmpty());
    TSerialTermPort port;
    ASSERT_EQ(port.open(peer.slaveName(), 38400), ITermPort::orOpened);
    QSignalSpy lost(&port, &ITermPort::lost);
    peer.hangUp();
    ASSERT_TRUE(WaitUntil([&] { return !lost.isEmpty(); }));
    EXPECT_FALSE(port.isOpen());
    // Pumping events a little longer gives any second lost signal time to appear.
    Pump(50);
    EXPECT_EQ(lost.size(), 1);
}

TEST(SerialTermPort, OpenFailures)
{
    TSerialTermPort port;
    EXPECT_EQ(port.open("", 19200), ITermPort::orNoPort);
    // An empty name gives orNoPort, while a name with no device behind it gives orUnknown along
    // with an error text.
    EXPECT_EQ(port.open("/dev/ttyNOSUCHPORT7", 19200), ITermPort::orUnknown);
    EXPECT_FALSE(port.errorString().isEmpty());
    EXPECT_FALSE(port.isOpen());
}
