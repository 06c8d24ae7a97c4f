/*
 * Checks the row of status lights that mirrors a port's modem lines, its traffic and its errors.
 * Each test drives a TStatusLights by calling tick() itself instead of waiting for time to pass,
 * and sets the lines through a TFakeTermPort's Lines field. LitLights then reads back which lights
 * are on.
 */
#include "StatusLights.h"

#include "FakeTermPort.h"

#include <gtest/gtest.h>

#include <vector>

using L = TStatusLights::TLight;

// Walks the lights from 0 up to slCount, so the list comes out in enum order, which is the order
// every expected list here is written in.
static QList<L> LitLights(const TStatusLights &lights)
{
    QList<L> lit;
    for (int n = 0; n < TStatusLights::slCount; ++n) {
        if (lights.isLit(static_cast<L>(n)))
            lit.append(static_cast<L>(n));
    }
    return lit;
}

TEST(StatusLights, ModemLinesLightTheirLights)
{
    struct TCase {
        std::optional<TModemLines> lines;
        QList<L> lit;
    };
    const std::vector<TCase> cases = {
        {TModemLines{}, {}},
        {TModemLines{true, false, false, false}, {L::slCts}},
        {TModemLines{false, true, true, false}, {L::slDcd, L::slDsr}},
        {TModemLines{true, true, true, true}, {L::slCts, L::slDcd, L::slDsr, L::slRing}},
        // A port without modem lines (a pseudo-terminal): all off.
        {std::nullopt, {}},
    };
    TFakeTermPort port;
    port.open("/dev/ttyS0", 19200);
    TStatusLights lights(&port);
    lights.start();
    // One lights object serves all cases, and new lines only show after the tick that follows
    // setting them.
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        port.Lines = cases[i].lines;
        lights.tick();
        EXPECT_EQ(LitLights(lights), cases[i].lit);
    }
}

TEST(StatusLights, TrafficAndErrorsFlashForAFewTicks)
{
    TFakeTermPort port;
    port.open("/dev/ttyS0", 19200);
    port.Lines = TModemLines{false, false, true, false};
    TStatusLights lights(&port);
    lights.start();

    lights.noteReceived();
    lights.noteSent();
    lights.noteError();
    EXPECT_EQ(LitLights(lights), (QList<L>{L::slDsr, L::slError, L::slRx, L::slTx}));
    // The three notes light their lights at once. After TrafficTicks ticks in all, RX and TX go
    // dark while ERROR lasts until ErrorTicks. DSR stays lit throughout because port.Lines is
    // never changed.
    for (int tick = 1; tick < TStatusLights::TrafficTicks; ++tick)
        lights.tick();
    EXPECT_TRUE(lights.isLit(L::slRx));
    lights.tick();
    EXPECT_FALSE(lights.isLit(L::slRx));
    EXPECT_FALSE(lights.isLit(L::slTx));
    EXPECT_TRUE(lights.isLit(L::slError));
    for (int tick = TStatusLights::TrafficTicks; tick < TStatusLights::ErrorTicks; ++tick)
        lights.tick();
    EXPECT_EQ(LitLights(lights), (QList<L>{L::slDsr}));

    // Stopped lights are dark and stay dark.
    lights.noteReceived();
    // Stopping also clears the pending RX note and darkens DSR, although its line is still set.
    lights.stop();
    EXPECT_TRUE(LitLights(lights).isEmpty());
    lights.noteSent();
    lights.tick();
    EXPECT_TRUE(LitLights(lights).isEmpty());
}

TEST(StatusLights, HintsInOrder)
{
    // No port is needed for the light widgets. They sit 19 pixels apart in enum order, and their
    // hints are the light names in that same order.
    TStatusLights lights(nullptr);
    QStringList hints;
    for (int n = 0; n < TStatusLights::slCount; ++n) {
        TStatusLight *light = lights.light(static_cast<L>(n));
        hints.append(light->toolTip());
        if (n > 0) {
            EXPECT_EQ(light->x() - lights.light(static_cast<L>(n - 1))->x(), 19);
        }
    }
    EXPECT_EQ(hints, (QStringList{"BREAK", "CTS", "DCD", "DSR", "ERROR", "RING", "RX", "TX"}));
}
