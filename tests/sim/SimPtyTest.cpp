// The zemosim program on a real pseudo-terminal, the way a tool opens it.

#include "SimTestSupport.h"

#include <QElapsedTimer>
#include <QProcess>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

// Reads from `fd` until `count` bytes are there or the deadline passes.
static QByteArray ReadFor(int fd, int count, int deadlineMs)
{
  // Polls 50 ms at a time so the deadline is checked between waits. A read takes up to 256 bytes,
  // so the result can hold more than `count`. A read that returns no data is skipped, and the loop
  // keeps going.
  QByteArray got;
  QElapsedTimer clock;
  clock.start();
  while (got.size() < count && clock.elapsed() < deadlineMs) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) > 0 && (p.revents & POLLIN)) {
      char buffer[256];
      const ssize_t n = ::read(fd, buffer, sizeof buffer);
      if (n > 0)
        got.append(buffer, int(n));
    }
  }
  return got;
}

static int OpenRaw(const QByteArray &path)
{
  // O_NOCTTY keeps the terminal from becoming the test's controlling terminal; O_NONBLOCK keeps
  // open and read from waiting on the other side.
  const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0)
    return fd;
  termios tio{};
  ::tcgetattr(fd, &tio);
  ::cfmakeraw(&tio);
  ::tcsetattr(fd, TCSANOW, &tio);
  return fd;
}

TEST(SimTransport, ZemosimAnswersOnItsPseudoTerminal)
{
  SimTestApp();
  QProcess process;
  // The program prints its terminal's path as its first line of output; the serial number becomes
  // word 3111.
  process.start(QStringLiteral(ZEMOSIM_PATH), {"--pty", "--serial", "815"});
  ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
  // Kills the process on every way out of the test, including a failed ASSERT that returns early.
  struct TKill {
    QProcess &P;
    ~TKill()
    {
      if (P.state() != QProcess::NotRunning) {
        P.kill();
        P.waitForFinished(5000);
      }
    }
  } kill{process};

  // Waits until a complete line is there, not just the first bytes of one.
  while (!process.canReadLine() && process.waitForReadyRead(10000)) {
  }
  ASSERT_TRUE(process.canReadLine());
  const QByteArray path = process.readLine().trimmed();
  ASSERT_TRUE(path.startsWith("/dev/")) << path.toStdString();

  const QByteArray request = SimTestRequest(SimBytes("\x05" "0" "\x00" "p" "\xFF" "WR0X" "0C27" "01"));
  // Twice, closing in between: the tool may close and reopen its port.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    const int fd = OpenRaw(path);
    ASSERT_GE(fd, 0) << path.toStdString();
    ASSERT_EQ(::write(fd, request.constData(), size_t(request.size())), request.size());
    // One word: 5 head bytes + 4 digits + ETX + 2 checksum digits.
    const QByteArray reply = ReadFor(fd, 4 * 1 + 8, 10000);
    ::close(fd);
    ASSERT_EQ(reply.size(), 12);
    EXPECT_EQ(reply.left(5), SimBytes("\x02" "0" "\x00" "p" "\xFF"));
    EXPECT_TRUE(SimTestChecksumOk(reply));
    EXPECT_EQ(SimTestWords(reply), QList<quint16>{815});
  }

  // A terminate request must end the program normally with exit code 0.
  process.terminate();
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}
