// The line around the controller: wire-time pacing and TCP.

#include "SimPacer.h"
#include "SimTcpHost.h"
#include "SimTestSupport.h"

#include <QProcess>
#include <QTcpSocket>

#include <gtest/gtest.h>

// Each pass sends 200 bytes both ways, first with pacing off and then on. In both passes
// everything must come out in order and complete, with nothing dropped.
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
    // The controller's bytes go in as two pieces (120 and 80), so the pacer must join them back in
    // their order.
    pacer.fromController(payload.left(120));
    pacer.fromController(payload.mid(120));
    pacer.fromHost(payload);
    // Only the paced pass must still be holding bytes right after the calls; the unpaced pass is
    // checked only once the wait is over.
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
  // Port 0 is asked for, and the address string must then carry whatever port host.port() reports.
  ASSERT_TRUE(host.listen(0, error)) << error.toStdString();
  EXPECT_EQ(host.address(), QStringLiteral("tcp:127.0.0.1:%1").arg(host.port()));
  // These two connections close the loop: bytes from the TCP client reach the controller, and what
  // it transmits goes back to that client.
  QObject::connect(&host, &TSimHost::received, &controller, &TSimController::receive);
  QObject::connect(&controller, &TSimController::transmit, &host, &TSimHost::send);

  QTcpSocket client;
  client.connectToHost(QStringLiteral("127.0.0.1"), host.port());
  ASSERT_TRUE(SimWaitUntil([&] { return client.state() == QAbstractSocket::ConnectedState && host.hasClient(); }));
  client.write(SimTestRequest(SimBytes("\x05" "0" "\x00" "t" "\xFF" "WR0X" "0C27" "01")));
  QByteArray reply;
  // Reads are gathered across wakeups because TCP may hand the answer over in pieces.
  ASSERT_TRUE(SimWaitUntil([&] {
    reply += client.readAll();
    return reply.size() >= 12;
  }));
  // The answer's first five bytes repeat the request's, except that the leading 0x05 becomes 0x02.
  // Its one word must be the serial number 0x0ABC set in the config.
  EXPECT_EQ(reply.left(5), SimBytes("\x02" "0" "\x00" "t" "\xFF"));
  EXPECT_EQ(SimTestWords(reply), QList<quint16>{0x0ABC});
}
