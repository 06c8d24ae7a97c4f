// What a noisy line may send must never reach the faults of the emulator core
// (libvterm 0.1.4): too many parameters, a scroll region below a shrunk
// screen, a cursor left outside it. Tried at the sizes where they struck.
#include "ControlSequenceGuard.h"
#include "TerminalScreen.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

QByteArray Separators(int n) { return QByteArrayLiteral("\x1b[") + QByteArray(n, ';'); }

QByteArray Joined(const QList<QByteArray> &pieces) { return pieces.join(); }

} // namespace

TEST(ControlSequenceGuard, PassesWhatTheEmulatorHoldsAndDropsTheRest)
{
    const QByteArray fifteen = QByteArrayLiteral("\x1b[") + QByteArray("1;").repeated(15) + "1m";
    const struct {
        const char *Name;
        QByteArray In;
        QByteArray Out;
    } cases[] = {
        {"text", "menu\r\n", "menu\r\n"},
        {"sixteen parameters", fifteen, fifteen},
        {"seventeen parameters", QByteArrayLiteral("a\x1b[") + QByteArray("1;").repeated(16) + "1mb", "ab"},
        {"nineteen empty parameters", Separators(19) + "Hok", "ok"},
        {"sub-parameters count too", QByteArrayLiteral("\x1b[") + QByteArray("1:").repeated(16) + "1m", ""},
        {"noise longer than any sequence", QByteArrayLiteral("\x1b[") + QByteArray(100, '7') + "A", ""},
        {"controls act inside a sequence", "\x1b[1\r;2H", "\r\x1b[1;2H"},
        {"CAN cancels", "\x1b[1;2\x18" "A", "\x18" "A"},
        {"SUB cancels", "\x1b[1;\x1a" "B", "\x1a" "B"},
        {"a new ESC starts over", "\x1b[1;2\x1b[3A", "\x1b[3A"},
        {"DEL is ignored", "\x1b[1\x7f;2H", "\x1b[1;2H"},
        {"REP never passes", "x\x1b[3by\x1b[b", "xy"},
        {"a high byte ends it", "\x1b[1;\xc3\xa4", "\xc3\xa4"},
        {"a control between ESC and [", "\x1b\n[5A", "\n\x1b[5A"},
        {"other escapes pass whole", "\x1b(B\x1b" "7\x1b" "8", "\x1b(B\x1b" "7\x1b" "8"},
        {"ESC ( [ is not a sequence", QByteArrayLiteral("\x1b([") + QByteArray(20, ';') + "x", QByteArrayLiteral("\x1b([") + QByteArray(20, ';') + "x"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TControlSequenceGuard whole;
        EXPECT_EQ(Joined(whole.filter(c.In)), c.Out);
        // The same, a byte at a time, as a slow line delivers it.
        TControlSequenceGuard bytewise;
        QByteArray out;
        for (const char b : c.In)
            out += Joined(bytewise.filter(QByteArray(1, b)));
        EXPECT_EQ(out, c.Out);
    }
    // Each sequence ends its piece, so that the screen can look at the
    // emulator after it.
    TControlSequenceGuard guard;
    EXPECT_EQ(guard.filter("ab\x1b" "8cd\x1b[1Jef"), (QList<QByteArray>{"ab\x1b" "8", "cd\x1b[1J", "ef"}));
}

TEST(TerminalScreenGuard, LineNoiseNeverReachesTheEmulatorsFaults)
{
    const struct {
        const char *Name;
        int Rows, Columns;
        QByteArray Before;
        int NewRows, NewColumns; // 0: no resize
        QByteArray After;
    } cases[] = {
        // The next cursor key crashed, at one row; at 25 x 80 by luck not.
        {"19 parameters, one row", 1, 80, Separators(19), 0, 0, ""},
        {"19 parameters, nine rows", 9, 80, Separators(19), 0, 0, ""},
        {"19 parameters, 25 x 80", 25, 80, Separators(19), 0, 0, ""},
        {"20 parameters then a final, one row", 1, 80, Separators(20) + "m", 0, 0, ""},
        // A scroll region below the shrunk screen: a negative memmove at the next byte.
        {"scroll region below nine rows", 25, 80, "\x1b[20r", 9, 80, QByteArray("x\r\n").repeated(12)},
        {"scroll region below one row", 25, 80, "\x1b[6r", 1, 80, "x\r\ny\r\n"},
        // The emulator left its cursor 24 rows above the screen.
        {"cursor above the screen after a resize", 25, 80, "\x1b[25;1Hx\x1b[H", 1, 80, ""},
        // Repeating the last character before there is one: an endless loop.
        {"REP first, one row", 1, 80, "\x1b[;;b", 0, 0, "\x1b[b"},
        // A double-width character in a single column.
        {"wide character, one column asked for", 28, 1, "\xe4\xa4\xa4\xe4\xa4\xa4", 0, 0, ""},
        {"wide character after shrinking to one column", 25, 80, "ab", 25, 1, "\xe4\xa4\xa4"},
        // A cursor saved on the large screen and restored on the small one.
        {"restored cursor beyond the screen", 25, 80, "\x1b[25;70Hq\x1b" "7", 1, 10, "\x1b" "8\x1b[1J"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        TTerminalScreen screen(c.Rows, c.Columns);
        screen.setScrollbackLimit(100);
        // Every reported position lies on the screen of that moment.
        int offScreen = 0;
        QObject::connect(&screen, &TTerminalScreen::cursorMoved, [&](int row, int column) {
            offScreen += row < 0 || row >= screen.rows() || column < 0 || column >= screen.columns();
        });
        screen.write(c.Before);
        if (c.NewRows > 0)
            screen.resize(c.NewRows, c.NewColumns);
        screen.write(c.After);
        EXPECT_EQ(screen.keyBytes(TTerminalKeyMap::vkUp), QByteArray("\x1b[A"));
        EXPECT_EQ(offScreen, 0);
        // The emulator still knows where it is and writes there.
        QSignalSpy replies(&screen, &TTerminalScreen::replyBytes);
        screen.write("\x1b[HZ\x1b[6n");
        EXPECT_EQ(screen.rowText(0).left(1), QStringLiteral("Z"));
        ASSERT_EQ(replies.count(), 1);
        EXPECT_EQ(replies.at(0).at(0).toByteArray(), QByteArray("\x1b[1;2R"));
        EXPECT_EQ(screen.cursorRow(), 0);
        EXPECT_EQ(screen.cursorColumn(), 1);
    }
}

TEST(TerminalScreenGuard, AResizeKeepsTheCursorWhereItWas)
{
    TTerminalScreen screen(25, 80);
    screen.write("\x1b[5;20r\x1b[7;12Habc");
    QSignalSpy moves(&screen, &TTerminalScreen::cursorMoved);
    screen.resize(9, 80);
    // The region gave way to the whole screen, the cursor stayed, nobody saw it go home.
    EXPECT_EQ(screen.cursorRow(), 6);
    EXPECT_EQ(screen.cursorColumn(), 14);
    EXPECT_TRUE(moves.isEmpty());
    screen.write("\x1b[9;1H\n\nend");
    EXPECT_EQ(screen.rowText(8).left(3), QStringLiteral("end"));
}
