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
  config.S12 = 3; // 60 ms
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
  Quiet(120);
  EXPECT_TRUE(w.Modem.online());
  EXPECT_TRUE(w.Host.isEmpty());

  Quiet(120);
  w.Modem.fromHost("+++");
  ASSERT_TRUE(SimWaitUntil([&] { return w.Host.contains("OK"); }));
  EXPECT_TRUE(w.Modem.callUp());
  EXPECT_FALSE(w.Modem.online());
  w.Modem.fromHost("ATH\r");
  EXPECT_FALSE(w.Modem.callUp());
}

// The guard time in real time, as a modem with S12 = 50 keeps it: "+++" a
// little less than a second after the last byte is data for the controller.
TEST(SimModem, EscapeNeedsAFullGuardTimeOfSilence)
{
  SimTestApp();
  TSimModemConfig config;
  config.ConnectDelayMs = 0;
  ModemWire w(config);
  w.Modem.fromHost("ATD1\r");
  ASSERT_TRUE(SimWaitUntil([&] { return w.Modem.online(); }));

  // Early: this side's watch starts before the data byte, so it never shows
  // less silence than the modem saw. A stalled machine makes an attempt
  // unusable, not wrong: it is tried again.
  bool judged = false;
  for (int attempt = 0; attempt < 5 && !judged; ++attempt) {
    Quiet(1100);
    QElapsedTimer since;
    since.start();
    w.Modem.fromHost("x");
    Quiet(950);
    w.Controller.clear();
    if (since.elapsed() >= 1000)
      continue;
    w.Modem.fromHost("+++");
    judged = true;
  }
  ASSERT_TRUE(judged);
  Quiet(1200);
  EXPECT_TRUE(w.Modem.online()) << "an early escape is data";
  EXPECT_EQ(w.Controller, QByteArray("+++"));

  // "+++" after a full second of silence, then a byte within the second after it: data.
  w.Modem.fromHost("+++");
  Quiet(300);
  w.Modem.fromHost("y");
  Quiet(1200);
  EXPECT_TRUE(w.Modem.online());

  w.Modem.fromHost("+++");
  ASSERT_TRUE(SimWaitUntil([&] { return !w.Modem.online(); }, 5000));
  EXPECT_TRUE(w.Host.endsWith("\r\nOK\r\n"));
  EXPECT_TRUE(w.Modem.callUp());
}

TEST(SimModem, EscapeCharacterAndGuardTimeAreRegisters)
{
  SimTestApp();
  TSimModemConfig config;
  config.ConnectDelayMs = 0;
  ModemWire w(config);
  w.Modem.fromHost("ATS12=2S2=200\r");
  EXPECT_EQ(w.Host, QByteArray("\r\nOK\r\n"));
  w.Modem.fromHost("ATD1\r");
  ASSERT_TRUE(SimWaitUntil([&] { return w.Modem.online(); }));
  Quiet(100);
  w.Modem.fromHost("+++");
  Quiet(200);
  EXPECT_TRUE(w.Modem.online()) << "S2 above 127: no escape at all";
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
