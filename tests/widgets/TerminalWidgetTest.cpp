/*
 * Drives a TTerminalWidget in two ways and reads back what it shows and sends. Received bytes go
 * in through feed, and keystrokes arrive as synthetic Qt key, wheel and shortcut-override events.
 * The results are read through rowText, the cursor position, scrollback text, the scroll bar, the
 * capture file, and the sendBytes, cursorMoved, bell and captureFailed signals recorded by
 * QSignalSpy. Most tests build a fresh widget for each case, because feeding a prelude switches
 * terminal modes that would otherwise leak into the next case.
 */
#include "TerminalWidget.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <vector>

// Chops only trailing spaces, so the padding of a full-width row drops out while leading blanks,
// which carry column positions, stay: "   X   " becomes "   X".
static QString rightTrimmed(QString text)
{
    while (!text.isEmpty() && text.back() == u' ')
        text.chop(1);
    return text;
}

// Concatenates the first argument of every recorded emission, so the comparison holds whether the
// bytes came in one signal or several; whether they came in one signal is checked on its own.
static QByteArray joinedBytes(const QSignalSpy &spy)
{
    QByteArray all;
    for (const QList<QVariant> &args : spy)
        all.append(args.at(0).toByteArray());
    return all;
}

// ---------------------------------------------------------------- screen

struct TScreenCase {
    const char *name;
    QByteArray input;
    std::vector<std::pair<int, QString>> rows; // rows not listed must be blank
    int cursorRow;
    int cursorColumn;
    bool byteByByte = false; // feed one byte per call
};

TEST(TerminalWidgetScreen, FedBytesGiveRowsAndCursor)
{
    // Cursor columns are zero-based and count characters, not bytes. The Windows-1252 case is 12
    // one-byte characters and ends at column 12. In the erase case, ESC[1;3H puts the cursor on
    // column 2, and ESC[K blanks from there on, leaving "AB".
    const std::vector<TScreenCase> cases = {
        {"plain lines", "Hello\r\nWorld", {{0, "Hello"}, {1, "World"}}, 1, 5},
        {"cursor position", "\x1b[3;10HX", {{2, "         X"}}, 2, 10},
        {"cursor home", "abc\x1b[Hx", {{0, "xbc"}}, 0, 1},
        {"erase to end of line", "ABCDEF\x1b[1;3H\x1b[K", {{0, "AB"}}, 0, 2},
        {"erase screen keeps cursor", "Line1\r\nLine2\x1b[2J", {}, 1, 5},
        {"attributes leave the text alone", "\x1b[1;4;7mBold\x1b[0m \x1b[31mred\x1b[m", {{0, "Bold red"}}, 0, 8},
        {"sequence split over writes is one sequence", "\x1b[2;5HA", {{1, "    A"}}, 1, 5, true},
        {"8-bit text is Windows-1252", QByteArray("\xe4\xf6\xfc\xdf \x80 \xdc \x84x\x93", 12),
         {{0, QString::fromUtf8("äöüß € Ü „x“")}}, 0, 12},
        {"undefined byte shows a mark", QByteArray("a\x81z", 3), {{0, QString::fromUtf8("a\uFFFDz")}}, 0, 3},
        {"DEL is ignored", QByteArray("a\x7f" "b", 3), {{0, "ab"}}, 0, 2},
    };
    for (const TScreenCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTerminalWidget terminal;
        // Fed one byte per call, an escape sequence arrives in pieces, so the parser must carry an
        // unfinished sequence from one feed to the next.
        if (c.byteByByte) {
            for (char b : c.input)
                terminal.feed(QByteArray(1, b));
        } else {
            terminal.feed(c.input);
        }
        // Every row is checked, not only the listed ones: an unlisted row must trim to empty, and
        // every row must be exactly columns() characters wide.
        for (int row = 0; row < terminal.rows(); ++row) {
            QString expected;
            for (const auto &[r, text] : c.rows) {
                if (r == row)
                    expected = text;
            }
            const QString text = terminal.rowText(row);
            EXPECT_EQ(text.size(), terminal.columns()) << "row " << row;
            EXPECT_EQ(rightTrimmed(text), expected) << "row " << row;
        }
        EXPECT_EQ(terminal.cursorRow(), c.cursorRow);
        EXPECT_EQ(terminal.cursorColumn(), c.cursorColumn);
    }
}

TEST(TerminalWidgetScreen, SizeIsConfigurableAndBoundsTheCursor)
{
    const std::vector<std::pair<int, int>> sizes = {{25, 80}, {25, 132}, {25, 90}, {5, 20}};
    for (const auto &[rows, columns] : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(rows).arg(columns).toStdString());
        TTerminalWidget terminal(rows, columns);
        EXPECT_EQ(terminal.rows(), rows);
        EXPECT_EQ(terminal.columns(), columns);
        // A position beyond the screen is clamped to the last row and column, so the '*' lands in
        // column columns - 1, after columns - 1 blanks.
        terminal.feed("\x1b[999;999H*");
        EXPECT_EQ(terminal.cursorRow(), rows - 1);
        EXPECT_EQ(rightTrimmed(terminal.rowText(rows - 1)), QString(columns - 1, u' ') + u'*');
        // Rows outside 0..rows - 1 give an empty string rather than failing.
        EXPECT_TRUE(terminal.rowText(-1).isEmpty());
        EXPECT_TRUE(terminal.rowText(rows).isEmpty());
    }
    TTerminalWidget terminal;
    EXPECT_EQ(terminal.rows(), 25);
    EXPECT_EQ(terminal.columns(), 80);
    // Resizing widens the rows already present: row 0 grows from 80 to 132 characters.
    terminal.setTerminalSize(25, 132);
    EXPECT_EQ(terminal.columns(), 132);
    EXPECT_EQ(terminal.rowText(0).size(), 132);
}

TEST(TerminalWidgetScreen, CursorMovedReportsEveryMoveWithTheRowAlreadyDrawn)
{
    TTerminalWidget terminal(25, 132);
    struct TMove {
        int row;
        int column;
        QString text;
    };
    std::vector<TMove> moves;
    // The slot reads the row while the signal is being delivered, so each record holds the row
    // text at the moment the move was reported.
    QObject::connect(&terminal, &TTerminalWidget::cursorMoved, [&](int row, int column) {
        moves.push_back({row, column, rightTrimmed(terminal.rowText(row))});
    });

    terminal.feed("\x1b[5;7H");
    terminal.feed("AB");
    terminal.feed("\r\n");
    terminal.feed("\x1b[H");
    // "AB", fed in one call, gives a single move to (4, 8), while "\r\n" gives two moves, first
    // (4, 0) for CR and then (5, 0) for LF.
    const std::vector<std::pair<int, int>> expected = {{4, 6}, {4, 8}, {4, 0}, {5, 0}, {0, 0}};
    ASSERT_EQ(moves.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(moves[i].row, expected[i].first) << "move " << i;
        EXPECT_EQ(moves[i].column, expected[i].second) << "move " << i;
    }

    // A menu screen drawn in one burst: the move to the end of a row comes
    // while that row holds its text, which is what screen recognition needs.
    moves.clear();
    // Row 2 is reached after ESC[H and two CR LFs. The move past its text comes at column 19, the
    // length of that line, while the row already holds it. The last CR LF leaves the cursor at (4,
    // 0).
    terminal.feed("\x1b[2J\x1b[H\r\n\r\n  ZEMO 4 Hauptmenue\r\n  Propventile:\r\n");
    auto found = std::find_if(moves.begin(), moves.end(), [](const TMove &m) {
        return m.row == 2 && m.text.contains("ZEMO");
    });
    ASSERT_NE(found, moves.end());
    EXPECT_EQ(found->column, QStringLiteral("  ZEMO 4 Hauptmenue").size());
    EXPECT_EQ(moves.back().row, 4);
    EXPECT_EQ(moves.back().column, 0);
}

TEST(TerminalWidgetScreen, ReentrantFeedFromCursorSlotIsQueued)
{
    TTerminalWidget terminal;
    bool once = false;
    // The flag stops the inserted text, which also moves the cursor on row 1, from feeding again
    // from the same slot.
    QObject::connect(&terminal, &TTerminalWidget::cursorMoved, [&](int row, int) {
        if (row == 1 && !once) {
            once = true;
            terminal.feed("[inserted]");
        }
    });
    terminal.feed("one\r\ntwo");
    // The slot fires on the LF to row 1, but "[inserted]" lands after "two": a feed made during a
    // running feed waits until the running one has finished its bytes.
    EXPECT_EQ(rightTrimmed(terminal.rowText(0)), "one");
    EXPECT_EQ(rightTrimmed(terminal.rowText(1)), "two[inserted]");
}

TEST(TerminalWidgetScreen, HighCharactersCanBeHidden)
{
    TTerminalWidget terminal;
    terminal.setHighCharactersShown(false);
    // While hidden, 0xe4 and 0x80 are dropped rather than replaced by a mark, so the row reads
    // "abc" with the cursor on column 3. After they are shown again, the next 0xe4 appears there
    // as ä.
    terminal.feed(QByteArray("a\xe4" "b\x80" "c", 5));
    EXPECT_EQ(rightTrimmed(terminal.rowText(0)), "abc");
    terminal.setHighCharactersShown(true);
    terminal.feed(QByteArray("\xe4", 1));
    EXPECT_EQ(rightTrimmed(terminal.rowText(0)), QString::fromUtf8("abcä"));
}

TEST(TerminalWidgetScreen, ClearAndLocalText)
{
    TTerminalWidget terminal;
    terminal.setAnswerBack("ANSWER");
    QSignalSpy sent(&terminal, &TTerminalWidget::sendBytes);
    terminal.feed("\x1b[7mMenu line\r\nsecond\x1b[10;20H");

    QSignalSpy moved(&terminal, &TTerminalWidget::cursorMoved);
    // Clear blanks every row regardless of the reverse-video text drawn before, homes the cursor,
    // and reports the move home through cursorMoved.
    terminal.clear();
    for (int row = 0; row < terminal.rows(); ++row)
        EXPECT_EQ(rightTrimmed(terminal.rowText(row)), QString()) << "row " << row;
    EXPECT_EQ(terminal.cursorRow(), 0);
    EXPECT_EQ(terminal.cursorColumn(), 0);
    ASSERT_FALSE(moved.isEmpty());
    EXPECT_EQ(moved.last().at(0).toInt(), 0);
    EXPECT_EQ(moved.last().at(1).toInt(), 0);

    terminal.writeText("Offline");
    EXPECT_EQ(rightTrimmed(terminal.rowText(0)), "Offline");
    // Local text is drawn at the cursor and advances it, here 7 characters to column 7.
    EXPECT_EQ(terminal.cursorColumn(), 7);

    // Line breaks work, other control characters (ENQ here) are left out, and
    // local text is never answered.
    terminal.clear();
    terminal.writeText(QString::fromUtf8("Scope\nzweite Zeile \u00e4\u0005!"));
    EXPECT_EQ(rightTrimmed(terminal.rowText(0)), "Scope");
    EXPECT_EQ(rightTrimmed(terminal.rowText(1)), QString::fromUtf8("zweite Zeile ä!"));
    // An answerback is set, so the ENQ would be answered if local text were treated as received;
    // nothing is sent.
    EXPECT_TRUE(sent.isEmpty());
}

// ---------------------------------------------------------------- keys

struct TKeyCase {
    const char *name;
    QByteArray prelude; // fed before the key, to switch terminal modes
    int key;
    Qt::KeyboardModifiers modifiers;
    QString text;
    QByteArray expected;
};

static void pressKey(TTerminalWidget &terminal, const TKeyCase &c)
{
    // Sends a press and a release carrying the case's text and modifiers, so the widget gets the
    // text a platform would attach to the key.
    QTest::sendKeyEvent(QTest::Click, &terminal, static_cast<Qt::Key>(c.key), c.text, c.modifiers);
}

TEST(TerminalWidgetKeys, KeysSendVt100Bytes)
{
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // Modes come from the prelude: ESC[?1h makes cursor keys send ESC O, ESC[20h makes Return send
    // CR LF, and ESC= makes keypad keys send ESC O sequences. Control R has no text, and the
    // widget turns the key into 0x12 itself. With Ctrl+Alt and the text "@", the text wins over a
    // control code. A character with no Windows-1252 byte sends nothing.
    const std::vector<TKeyCase> cases = {
        {"up", {}, Qt::Key_Up, none, {}, "\x1b[A"},
        {"down", {}, Qt::Key_Down, none, {}, "\x1b[B"},
        {"right", {}, Qt::Key_Right, none, {}, "\x1b[C"},
        {"left", {}, Qt::Key_Left, none, {}, "\x1b[D"},
        {"shift up is still up", {}, Qt::Key_Up, Qt::ShiftModifier, {}, "\x1b[A"},
        {"keypad up (num lock off)", {}, Qt::Key_Up, Qt::KeypadModifier, {}, "\x1b[A"},
        {"up in cursor key mode", "\x1b[?1h", Qt::Key_Up, none, {}, "\x1bOA"},
        {"home", {}, Qt::Key_Home, none, {}, "\x1b[H"},
        {"end", {}, Qt::Key_End, none, {}, "\x1b[F"},
        {"page up", {}, Qt::Key_PageUp, none, {}, "\x1b[5~"},
        {"page down", {}, Qt::Key_PageDown, none, {}, "\x1b[6~"},
        {"F1 is PF1", {}, Qt::Key_F1, none, {}, "\x1bOP"},
        {"F2 is PF2", {}, Qt::Key_F2, none, {}, "\x1bOQ"},
        {"F4 is PF4", {}, Qt::Key_F4, none, {}, "\x1bOS"},
        {"F5 is no VT100 key", {}, Qt::Key_F5, none, {}, ""},
        {"return", {}, Qt::Key_Return, none, "\r", "\r"},
        {"return in new-line mode", "\x1b[20h", Qt::Key_Return, none, "\r", "\r\n"},
        {"keypad enter", {}, Qt::Key_Enter, Qt::KeypadModifier, "\r", "\r"},
        {"keypad enter in application keypad mode", "\x1b=", Qt::Key_Enter, Qt::KeypadModifier, "\r", "\x1bOM"},
        {"keypad 5", {}, Qt::Key_5, Qt::KeypadModifier, "5", "5"},
        {"keypad 5 in application keypad mode", "\x1b=", Qt::Key_5, Qt::KeypadModifier, "5", "\x1bOu"},
        {"backspace", {}, Qt::Key_Backspace, none, "\b", "\x08"},
        {"delete", {}, Qt::Key_Delete, none, {}, "\x7f"},
        {"keypad delete", {}, Qt::Key_Delete, Qt::KeypadModifier, {}, "\x7f"},
        {"tab", {}, Qt::Key_Tab, none, "\t", "\t"},
        {"escape", {}, Qt::Key_Escape, none, "\x1b", "\x1b"},
        {"letter", {}, Qt::Key_A, none, "a", "a"},
        {"shifted letter", {}, Qt::Key_A, Qt::ShiftModifier, "A", "A"},
        {"digit", {}, Qt::Key_5, none, "5", "5"},
        {"control R", {}, Qt::Key_R, Qt::ControlModifier, {}, "\x12"},
        {"AltGr character", {}, Qt::Key_At, Qt::ControlModifier | Qt::AltModifier, "@", "@"},
        {"umlaut as Windows-1252", {}, Qt::Key_Adiaeresis, none, QString::fromUtf8("ä"), "\xe4"},
        {"euro as Windows-1252", {}, Qt::Key_unknown, none, QString::fromUtf8("€"), "\x80"},
        {"character outside the code page", {}, Qt::Key_unknown, none, QString::fromUtf8("中"), ""},
    };
    for (const TKeyCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTerminalWidget terminal;
        terminal.feed(c.prelude);
        QSignalSpy sent(&terminal, &TTerminalWidget::sendBytes);
        pressKey(terminal, c);
        EXPECT_EQ(joinedBytes(sent), c.expected);
        // A key sends either nothing or its whole sequence in one emission; a sequence split over
        // signals would pass the byte comparison above but fail here.
        EXPECT_TRUE(c.expected.isEmpty() ? sent.isEmpty() : sent.size() == 1);
    }
}

TEST(TerminalWidgetKeys, InstalledMappingsOverrideAndCanBeRemoved)
{
    TTerminalWidget terminal;
    QSignalSpy sent(&terminal, &TTerminalWidget::sendBytes);
    auto press = [&](int key, Qt::KeyboardModifiers mods, const QString &text) {
        sent.clear();
        QTest::sendKeyEvent(QTest::Click, &terminal, static_cast<Qt::Key>(key), text, mods);
        return joinedBytes(sent);
    };

    // Mappings are keyed on key and modifiers together. An empty byte array is a mapping too, and
    // it silences the key.
    terminal.setKeyMapping(Qt::Key_Asterisk, Qt::KeypadModifier, "\x1bOR");
    terminal.setKeyMapping(Qt::Key_Delete, Qt::NoModifier, "\x1b[3~");
    terminal.setKeyMapping(Qt::Key_F3, Qt::NoModifier, QByteArray());

    EXPECT_EQ(press(Qt::Key_Asterisk, Qt::KeypadModifier, "*"), QByteArray("\x1bOR"));
    // The '*' above the 8 is another key combination and keeps its character.
    EXPECT_EQ(press(Qt::Key_Asterisk, Qt::ShiftModifier, "*"), QByteArray("*"));
    EXPECT_EQ(press(Qt::Key_Delete, Qt::NoModifier, {}), QByteArray("\x1b[3~"));
    // A mapping of a special key also serves it with Shift held.
    EXPECT_EQ(press(Qt::Key_Delete, Qt::ShiftModifier, {}), QByteArray("\x1b[3~"));
    // F3 is mapped to nothing and sends no bytes, although its built-in sequence is PF3.
    EXPECT_EQ(press(Qt::Key_F3, Qt::NoModifier, {}), QByteArray());

    terminal.removeKeyMapping(Qt::Key_Delete, Qt::NoModifier);
    EXPECT_EQ(press(Qt::Key_Delete, Qt::NoModifier, {}), QByteArray("\x7f"));
    terminal.clearKeyMappings();
    EXPECT_EQ(press(Qt::Key_Asterisk, Qt::KeypadModifier, "*"), QByteArray("*"));
    // After clearing, the keypad '*' sends its plain character again, and F3 is back to its
    // built-in PF3 bytes.
    EXPECT_EQ(press(Qt::Key_F3, Qt::NoModifier, {}), QByteArray("\x1bOR"));
}

TEST(TerminalWidgetKeys, TakesPlainKeysBeforeWindowShortcuts)
{
    struct TCase {
        const char *name;
        bool active;
        int key;
        Qt::KeyboardModifiers modifiers;
        QString text;
        bool taken;
    };
    const std::vector<TCase> cases = {
        {"delete", true, Qt::Key_Delete, Qt::NoModifier, {}, true},
        {"F1", true, Qt::Key_F1, Qt::NoModifier, {}, true},
        {"letter", true, Qt::Key_S, Qt::NoModifier, "s", true},
        {"control combination stays a shortcut", true, Qt::Key_S, Qt::ControlModifier, {}, false},
        {"key without meaning", true, Qt::Key_F9, Qt::NoModifier, {}, false},
        {"inactive terminal", false, Qt::Key_Delete, Qt::NoModifier, {}, false},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        TTerminalWidget terminal;
        terminal.setActive(c.active);
        // The event starts ignored, so only the widget can accept it. Accepted means the terminal
        // takes the key before any window shortcut sees it. Ctrl+S and F9, a key with no bytes,
        // stay with the window, and an inactive terminal takes nothing.
        QKeyEvent override(QEvent::ShortcutOverride, c.key, c.modifiers, c.text);
        override.ignore();
        QApplication::sendEvent(&terminal, &override);
        EXPECT_EQ(override.isAccepted(), c.taken);
    }
}

TEST(TerminalWidgetKeys, InactiveTerminalSendsNothingButStillShows)
{
    TTerminalWidget terminal;
    terminal.setAnswerBack("ZIDOraze");
    QSignalSpy sent(&terminal, &TTerminalWidget::sendBytes);

    terminal.setActive(false);
    EXPECT_FALSE(terminal.isActive());
    QTest::keyClick(&terminal, Qt::Key_Up);
    QTest::keyClick(&terminal, Qt::Key_Delete);
    QTest::sendKeyEvent(QTest::Click, &terminal, Qt::Key_A, QStringLiteral("a"), Qt::NoModifier);
    // Neither the ENQ nor the ESC[c and ESC[6n queries are answered while the terminal is
    // inactive, and the ENQ is not drawn, so the row shows only "shown".
    terminal.feed("shown\x05\x1b[c\x1b[6n");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(rightTrimmed(terminal.rowText(0)), "shown");

    terminal.setActive(true);
    QTest::keyClick(&terminal, Qt::Key_Delete);
    EXPECT_EQ(joinedBytes(sent), QByteArray("\x7f"));
}

TEST(TerminalWidgetKeys, AnswerBackAndDeviceReplies)
{
    TTerminalWidget terminal;
    QSignalSpy sent(&terminal, &TTerminalWidget::sendBytes);

    // Off by default: the framed protocol on the same line starts with ENQ.
    terminal.feed("A\x05" "B");
    EXPECT_TRUE(sent.isEmpty());
    EXPECT_EQ(rightTrimmed(terminal.rowText(0)), "AB");

    terminal.setAnswerBack("ZIDOraze");
    terminal.feed("\x05");
    EXPECT_EQ(joinedBytes(sent), QByteArray("ZIDOraze"));

    sent.clear();
    QSignalSpy bell(&terminal, &TTerminalWidget::bell);
    // BEL only raises the bell signal; no bytes go back.
    terminal.feed("\x07");
    EXPECT_EQ(bell.size(), 1);
    EXPECT_TRUE(sent.isEmpty());

    // Cursor position report: 1-based row and column of the current position.
    sent.clear();
    terminal.feed("\x1b[3;4H\x1b[6n");
    // ESC[3;4H puts the cursor at zero-based (2, 3), and the report gives it back 1-based as 3;4.
    EXPECT_EQ(joinedBytes(sent), QByteArray("\x1b[3;4R"));
}

// ---------------------------------------------------------------- scroll-back

TEST(TerminalWidgetScrollback, KeepsLinesScrolledOffTheTop)
{
    const int rows = 5;
    const int lineCount = 12;
    // Twelve lines on five rows push seven off the top. The kept count is min(limit, 7): 0, 3 and
    // 7 for the three limits.
    const int scrolledOff = lineCount - rows;
    for (int limit : {0, 3, 100}) {
        SCOPED_TRACE(limit);
        TTerminalWidget terminal(rows, 20);
        terminal.setScrollbackLines(limit);
        QByteArray text;
        for (int i = 0; i < lineCount; ++i) {
            if (i)
                text += "\r\n";
            text += QStringLiteral("L%1").arg(i, 2, 10, QLatin1Char('0')).toLatin1();
        }
        terminal.feed(text);

        const int kept = std::min(limit, scrolledOff);
        ASSERT_EQ(terminal.scrollbackCount(), kept);
        for (int i = 0; i < kept; ++i) {
            // Index 0 is the oldest kept line. With a limit of 3, the entries are L04, L05 and
            // L06, and L07 tops the screen.
            const int original = scrolledOff - kept + i;
            EXPECT_EQ(rightTrimmed(terminal.scrollbackText(i)),
                      QStringLiteral("L%1").arg(original, 2, 10, QLatin1Char('0')));
        }
        EXPECT_EQ(rightTrimmed(terminal.rowText(0)), QStringLiteral("L%1").arg(scrolledOff, 2, 10, QLatin1Char('0')));
        // The view follows the newest line.
        EXPECT_EQ(terminal.verticalScrollBar()->maximum(), kept);
        EXPECT_EQ(terminal.verticalScrollBar()->value(), kept);
    }
}

TEST(TerminalWidgetScrollback, WheelAndShiftPageScrollAndZeroDisables)
{
    TTerminalWidget terminal(5, 20);
    terminal.setScrollbackLines(50);
    terminal.resize(terminal.sizeHint());
    for (int i = 0; i < 30; ++i)
        terminal.feed(QStringLiteral("line %1\r\n").arg(i).toLatin1());
    QScrollBar *bar = terminal.verticalScrollBar();
    ASSERT_EQ(bar->maximum(), terminal.scrollbackCount());
    ASSERT_GT(bar->maximum(), 0);
    const int bottom = bar->value();

    const QPointF pos(10, 10);
    // A positive vertical delta of 120, one wheel notch, scrolls back towards older lines.
    QWheelEvent wheel(pos, terminal.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, 120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(terminal.viewport(), &wheel);
    EXPECT_LT(bar->value(), bottom);

    // New output while scrolled back leaves the view where the user put it.
    const int reading = bar->value();
    // The scroll bar value doubles as the index into scrollbackText of the line at the top of the
    // view. The limit of 50 is not reached, so the indices stay stable while new lines arrive.
    const QString topLine = terminal.scrollbackText(reading);
    terminal.feed("more\r\n");
    EXPECT_EQ(terminal.scrollbackText(bar->value()), topLine);

    QSignalSpy sent(&terminal, &TTerminalWidget::sendBytes);
    // Shift+PageUp scrolls the view back and is not sent to the line.
    QTest::keyClick(&terminal, Qt::Key_PageUp, Qt::ShiftModifier);
    EXPECT_LT(bar->value(), reading);
    EXPECT_TRUE(sent.isEmpty());
    // Typing goes back to the live screen.
    QTest::sendKeyEvent(QTest::Click, &terminal, Qt::Key_X, QStringLiteral("x"), Qt::NoModifier);
    EXPECT_EQ(bar->value(), bar->maximum());

    // A limit of zero drops the kept lines at once, shrinks the scroll bar to no range, and keeps
    // nothing of later scrolling.
    terminal.setScrollbackLines(0);
    EXPECT_EQ(terminal.scrollbackCount(), 0);
    EXPECT_EQ(bar->maximum(), 0);
    terminal.feed("\r\n\r\n\r\n\r\n\r\n\r\n");
    EXPECT_EQ(terminal.scrollbackCount(), 0);
}

// ---------------------------------------------------------------- capture

TEST(TerminalWidgetCapture, AppendsRawReceivedBytes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("capture.txt");
    TTerminalWidget terminal;
    terminal.setHighCharactersShown(false);

    // Explicit lengths are needed because the second array holds a NUL. The capture must keep ESC,
    // ENQ, DEL, NUL and 0x80 as fed, even with high characters hidden on screen.
    const QByteArray first("\x1b[2J\x1b[HMen\xfc\x05\r\n", 14);
    const QByteArray second("\x80\x7f\x00x", 4);
    ASSERT_TRUE(terminal.startCapture(path));
    EXPECT_TRUE(terminal.isCapturing());
    EXPECT_EQ(terminal.captureFileName(), path);
    terminal.feed(first);
    // Local text is not captured, and neither is the feed between stop and restart.
    terminal.writeText("local text is not received");
    terminal.stopCapture();
    EXPECT_FALSE(terminal.isCapturing());
    terminal.feed("not captured");
    // Starting again on the same path appends, so the file ends up holding first followed by
    // second.
    ASSERT_TRUE(terminal.startCapture(path));
    terminal.feed(second);
    terminal.stopCapture();

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), first + second);
}

TEST(TerminalWidgetCapture, UnwritableFileIsReported)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TTerminalWidget terminal;
    // A path in a missing folder cannot be opened: startCapture returns false and leaves a reason
    // in captureErrorString.
    EXPECT_FALSE(terminal.startCapture(dir.filePath("missing/folder/capture.txt")));
    EXPECT_FALSE(terminal.isCapturing());
    EXPECT_FALSE(terminal.captureErrorString().isEmpty());

    // A device that refuses every write: the capture stops and says why.
    if (!QFile::exists("/dev/full"))
        return;
    ASSERT_TRUE(terminal.startCapture("/dev/full"));
    QSignalSpy failed(&terminal, &TTerminalWidget::captureFailed);
    terminal.feed("lost");
    // One failed write raises captureFailed once and ends the capture; the bytes are still drawn.
    EXPECT_EQ(failed.size(), 1);
    EXPECT_FALSE(terminal.isCapturing());
    EXPECT_EQ(rightTrimmed(terminal.rowText(0)), "lost");
}

// ---------------------------------------------------------------- rendering

TEST(TerminalWidgetRender, SampleMenuScreenshot)
{
    TTerminalWidget terminal(25, 132);
    terminal.setCursorShown(true);
    QByteArray menu;
    menu += "\x1b[2J\x1b[H";
    menu += "\x1b[7m ZEMO 4/3  Firmware 2011-03-14                                          \x1b[m\r\n";
    menu += "\r\n";
    menu += "  \x1b[1mZEMO Hauptmen\xfc\x1b[m\r\n";
    menu += "  Propventile:\r\n\r\n";
    menu += "   p  Proportionalventile        A  Analoge Eing\xe4nge\r\n";
    menu += "   R  Rampen                     I  Digitale Eing\xe4nge\r\n";
    menu += "   D  Digitale Ausg\xe4nge          T  Diagnose\r\n";
    menu += "   P  Weitere Parameter          \x1b[4mS  Speichern ins EE\x1b[m\r\n\r\n";
    menu += "  \x1b[31mrot\x1b[32m gr\xfcn\x1b[34m blau\x1b[m  Preis 12,50 \x80  \x84Zitat\x93\r\n\r\n";
    menu += "  Auswahl: ";
    terminal.feed(menu);
    // The size hint is taken after the wide menu is fed, so the grab covers all 132 columns.
    // processEvents lets the show and the focus take effect before the grab.
    terminal.resize(terminal.sizeHint());
    terminal.show();
    terminal.setFocus();
    QApplication::processEvents();

    const QPixmap shot = terminal.grab();
    ASSERT_FALSE(shot.isNull());
    // The image must be at least 132 advances of 'M' wide, which rules out a grab that clipped
    // columns.
    EXPECT_GE(shot.width(), 132 * QFontMetrics(terminal.font()).horizontalAdvance('M'));
    EXPECT_TRUE(shot.save("/tmp/terminal.png"));
}
