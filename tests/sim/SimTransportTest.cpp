// The line around the controller: wire-time pacing, TCP, and the zemosim program
// on a real pseudo-terminal.

#include "SimPacer.h"
#include "SimTcpHost.h"
#include "SimTestSupport.h"

#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

TEST(SimTransport, PacerKeepsOrderAndHoldsBytesForTheirWireTime)
{
  SimTestApp();
  QByteArray payload;
  for (int i = 0; i < 200; ++i)
    payload.append(char(i));

  for (bool enabled : {false, true}) {
    SCOPED_TRACE(enabled);
    TSimPacer pacer(9600); // 200 bytes take about 208 ms at 9600 baud
    pacer.setEnabled(enabled);
    QByteArray toHost, toController;
    QObject::connect(&pacer, &TSimPacer::toHost, [&](const QByteArray &b) { toHost += b; });
    QObject::connect(&pacer, &TSimPacer::toController, [&](const QByteArray &b) { toController += b; });
    pacer.fromController(payload.left(120));
    pacer.fromController(payload.mid(120));
    pacer.fromHost(payload);
    if (enabled) {
      EXPECT_LT(toHost.size(), payload.size());
      EXPECT_LT(toController.size(), payload.size());
    }
    ASSERT_TRUE(SimWaitUntil([&] { return toHost.size() == payload.size() && toController.size() == payload.size(); }));
    EXPECT_EQ(toHost, payload);
    EXPECT_EQ(toController, payload);
    EXPECT_EQ(pacer.droppedBytes(), 0u);
  }
}

TEST(SimTransport, TcpHostCarriesRequestsAndAnswers)
{
  SimTestApp();
  TSimConfig config;
  config.SerialNumber = 0x0ABC;
  config.LivePeriodMs = 0;
  TSimController controller(config);
  TSimTcpHost host;
  QString error;
  ASSERT_TRUE(host.listen(0, error)) << error.toStdString();
  EXPECT_EQ(host.address(), QStringLiteral("tcp:127.0.0.1:%1").arg(host.port()));
  QObject::connect(&host, &TSimHost::received, &controller, &TSimController::receive);
  QObject::connect(&controller, &TSimController::transmit, &host, &TSimHost::send);

  QTcpSocket client;
  client.connectToHost(QStringLiteral("127.0.0.1"), host.port());
  ASSERT_TRUE(SimWaitUntil([&] { return client.state() == QAbstractSocket::ConnectedState && host.hasClient(); }));
  client.write(SimTestRequest(SimBytes("\x05" "0" "\x00" "t" "\xFF" "WR0X" "0C27" "01")));
  QByteArray reply;
  ASSERT_TRUE(SimWaitUntil([&] {
    reply += client.readAll();
    return reply.size() >= 12;
  }));
  EXPECT_EQ(reply.left(5), SimBytes("\x02" "0" "\x00" "t" "\xFF"));
  EXPECT_EQ(SimTestWords(reply), QList<quint16>{0x0ABC});
}

// Reads from `fd` until `count` bytes are there or the deadline passes.
static QByteArray ReadFor(int fd, int count, int deadlineMs)
{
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
  process.start(QStringLiteral(ZEMOSIM_PATH), {"--pty", "--serial", "815"});
  ASSERT_TRUE(process.waitForStarted(10000)) << process.errorString().toStdString();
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
    const QByteArray reply = ReadFor(fd, 4 * 1 + 8, 10000);
    ::close(fd);
    ASSERT_EQ(reply.size(), 12);
    EXPECT_EQ(reply.left(5), SimBytes("\x02" "0" "\x00" "p" "\xFF"));
    EXPECT_TRUE(SimTestChecksumOk(reply));
    EXPECT_EQ(SimTestWords(reply), QList<quint16>{815});
  }

  process.terminate();
  ASSERT_TRUE(process.waitForFinished(10000));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0);
}
