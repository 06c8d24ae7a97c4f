// What the communication window's terminal is given from the line: text,
// the controller's clear-screen and its home sequence in the order they
// arrive, also inside one received chunk.

#include "SteppedClock.h"
#include "comm/Communication.h"
#include "comm/MemoryPort.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalStream, TextAfterAClearInTheSameChunkStaysOnTheScreen)
{
  TSteppedClock clock;
  TLinkSettings settings;
  settings.Port = "memory";
  TCommunication engine(settings, TLinkTimings(), clock);
  TMemoryPort *port = nullptr;
  engine.SetPortFactory([&port](const QString &name, QObject *parent) -> TPort * {
    port = new TMemoryPort(name, parent);
    return port;
  });
  // The screen as the terminal shows it: a clear empties it.
  QByteArray screen;
  QObject::connect(&engine, &TCommunication::TerminalBytes, [&screen](const QByteArray &b) { screen += b; });
  QObject::connect(&engine, &TCommunication::TerminalCleared, [&screen] { screen.clear(); });
  ASSERT_TRUE(engine.OpenPort(true));
  clock.Advance(10);

  const struct {
    QList<QByteArray> chunks;
    QByteArray shown;
  } cases[] = {
      // The login's echo, the clear, the menu: one chunk, as a controller sends it.
      {{"73925\x1b[2J\x1b[1;1HMAIN MENU\r\n1 Parameters"}, "\x1b[1;1HMAIN MENU\r\n1 Parameters"},
      // The clear split over two chunks.
      {{"old text\x1b[", "2JMENU"}, "MENU"},
      // Text after a home stays too.
      {{"\x1b[2Jx\x1b[1;1Hmenu"}, "x\x1b[1;1Hmenu"},
  };
  for (const auto &c : cases) {
    screen = "stale";
    for (const QByteArray &chunk : c.chunks) {
      port->FromPeer(chunk);
      clock.Advance(1);
    }
    EXPECT_EQ(screen, c.shown) << c.chunks.join("|").toStdString();
    engine.LogoutImmediately();
    clock.Advance(10);
  }
}

} // namespace
