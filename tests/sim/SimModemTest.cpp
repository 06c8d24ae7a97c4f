// The simulated modem: commands while no call is up, a call that carries the
// bytes both ways, the escape that needs silence around "+++", and hang-up.

#include "SimModem.h"
#include "SimTestSupport.h"

#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace {

struct ModemWire {
  explicit ModemWire(const TSimModemConfig &config) : Modem(config)
  {
    QObject::connect(&Modem, &TSimModem::toHost, [this](const QByteArray &b) { Host += b; });
    QObject::connect(&Modem, &TSimModem::toController, [this](const QByteArray &b) { Controller += b; });
  }
  TSimModem Modem;
  QByteArray Host, Controller;
};

// Lets at least `ms` pass with the event loop running.
void Quiet(int ms)
{
  QElapsedTimer t;
  t.start();
  SimWaitUntil([&] { return t.elapsed() >= ms; }, ms + 5000);
}

TEST(SimModem, CallCarriesBytesUntilEscapedAndHungUp)
{
  SimTestApp();
  TSimModemConfig config;
  config.ConnectDelayMs = 10;
  config.GuardMs = 60;
  ModemWire w(config);

  w.Modem.fromHost("1AT\r\n");
  EXPECT_EQ(w.Host, QByteArray("\r\nOK\r\n")) << "what came before AT is no command";
  w.Modem.fromController("menu");
  EXPECT_EQ(w.Host, QByteArray("\r\nOK\r\n")) << "no call, no controller";

  w.Host.clear();
  w.Modem.fromHost("ATDT5551234\r");
  ASSERT_TRUE(SimWaitUntil([&] { return w.Host.contains("CONNECT"); }));
  EXPECT_EQ(w.Modem.dialled(), (QList<QByteArray>{"5551234"}));
  w.Modem.fromHost("\x05" "frame");
  w.Modem.fromController("answer");
  EXPECT_EQ(w.Controller, QByteArray("\x05" "frame"));
  EXPECT_TRUE(w.Host.endsWith("answer"));

  // "+++" right after data is data.
  w.Host.clear();
  w.Modem.fromHost("+++");
  Quiet(2 * config.GuardMs);
  EXPECT_TRUE(w.Modem.online());
  EXPECT_TRUE(w.Host.isEmpty());

  Quiet(2 * config.GuardMs);
  w.Modem.fromHost("+++");
  ASSERT_TRUE(SimWaitUntil([&] { return w.Host.contains("OK"); }));
  EXPECT_TRUE(w.Modem.callUp());
  EXPECT_FALSE(w.Modem.online());
  w.Modem.fromHost("ATH\r");
  EXPECT_FALSE(w.Modem.callUp());
}

TEST(SimModem, RefusedCallsAnswerWithTheLinesResult)
{
  SimTestApp();
  const struct {
    TSimModemAnswer answer;
    const char *text;
  } cases[] = {{TSimModemAnswer::Busy, "\r\nBUSY\r\n"},
               {TSimModemAnswer::NoAnswer, "\r\nNO ANSWER\r\n"},
               {TSimModemAnswer::NoCarrier, "\r\nNO CARRIER\r\n"},
               {TSimModemAnswer::NoDialtone, "\r\nNO DIALTONE\r\n"}};
  for (const auto &c : cases) {
    TSimModemConfig config;
    config.ConnectDelayMs = 5;
    config.Answer = c.answer;
    ModemWire w(config);
    w.Modem.fromHost("ATD1\r");
    ASSERT_TRUE(SimWaitUntil([&] { return !w.Host.isEmpty(); }));
    EXPECT_EQ(w.Host, QByteArray(c.text));
    EXPECT_FALSE(w.Modem.callUp());
  }
}

} // namespace
