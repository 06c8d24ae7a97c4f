/*
 * Checks the function-button table a terminal user sees: levels of buttons, each with a caption
 * and a key string that TCommTerminalButtons::steps splits into send, level-switch and pause
 * steps. A table test compares every cell with the steps written out by hand, while smaller tests
 * cover the byte decoding, the access codes that replace the default login codes, and lookups
 * outside the table. The PrintTo overload and the Send, Level and Wait helpers let gtest build and
 * print expected step lists.
 */
#include "CommTerminalButtons.h"

#include "QtPrinters.h"

#include <gtest/gtest.h>

#include <vector>

// Lets gtest print a TKeyStep in failure messages as "send <bytes>", "level n" or "wait n" instead
// of raw memory.
void PrintTo(const TKeyStep &step, std::ostream *os)
{
    switch (step.Kind) {
    case TKeyStep::ksSend:
        *os << "send ";
        PrintTo(step.Bytes, os);
        break;
    case TKeyStep::ksLevel:
        *os << "level " << step.Level;
        break;
    case TKeyStep::ksPause:
        *os << "wait " << step.PauseUnits;
        break;
    }
}

static TKeyStep Send(const QByteArray &bytes)
{
    // Kind is left at its default, so these expectations only hold while a default-built TKeyStep
    // is a send step.
    TKeyStep step;
    step.Bytes = bytes;
    return step;
}

static TKeyStep Level(int level)
{
    TKeyStep step;
    step.Kind = TKeyStep::ksLevel;
    step.Level = level;
    return step;
}

static TKeyStep Wait(int units)
{
    TKeyStep step;
    step.Kind = TKeyStep::ksPause;
    step.PauseUnits = units;
    return step;
}

// What each button does, written out as the steps the user gets.
TEST(CommTerminalButtons, EveryButtonOfTheTable)
{
    struct TCase {
        int level;
        int button;
        QString caption;
        QList<TKeyStep> steps;
    };
    const QString back = QString::fromUtf8("ZURÜCK");
    std::vector<TCase> cases = {
        {1, 1, "LOGIN", {Send("582"), Level(3)}},
        {1, 2, "SPEICHERN INS EE", {Send("582"), Wait(1), Send("S"), Wait(4), Send("S"), Wait(3), Send("L")}},
        {1, 3, "LOGIN EXTERN1", {Send("863")}},
        {1, 4, "", {}},
        {1, 5, "RESET", {Send("582"), Wait(1), Send("\x12"), Wait(3)}},
        {1, 6, "", {}},
        {1, 7, "", {}},
        {1, 8, "", {}},
        {2, 1, "SPEICHERN INS EE", {Send("Q"), Wait(1), Send("q"), Wait(1), Send("S"), Wait(4), Send("S"), Level(3)}},
        {2, 2, back, {Level(4), Send("Q")}},
        {2, 3, "WERT +", {Send("+")}},
        {2, 4, "WERT -", {Send("-")}},
        {2, 5, "WERT+ +", {Send("*")}},
        {2, 6, "WERT - -", {Send("_")}},
        {2, 7, "UP", {Send("A")}},
        {2, 8, "DOWN", {Send("B")}},
        {3, 1, "LOGOUT", {Send(QByteArray(6, '\x7f'))}},
        {3, 2, "PROPVENTILE", {Send("p"), Level(4)}},
        {3, 3, "ANALOGE INPUTS", {Send("A"), Level(4)}},
        {3, 4, "RAMPEN", {Send("R"), Level(4)}},
        {3, 5, "DIGITALE INPUTS", {Send("I"), Level(4)}},
        {3, 6, "DIGITALE OUTPUTS", {Send("D"), Level(4)}},
        {3, 7, "DIAGNOSE", {Send("T"), Level(4)}},
        {3, 8, "PARAMETER", {Send("P"), Level(4)}},
        {4, 7, "PARAMETRIEREN", {Level(2), Send(" Q"), Wait(1), Send(" PPP")}},
        {4, 8, back, {Send("Q"), Wait(1), Send("q"), Level(3)}},
    };
    // Level 4 buttons 1 to 6 follow one pattern, Q, a pause of one unit, then a space and the
    // button's own digit, so they are generated: button 3 sends " 3".
    for (int n = 1; n <= 6; ++n) {
        cases.push_back({4, n, QStringLiteral("SUB_MENU%1").arg(n),
                         {Send("Q"), Wait(1), Send(" " + QByteArray::number(n))}});
    }
    // The table must be covered cell by cell: 26 listed cases plus 6 generated make 32, which has
    // to equal LevelCount times ButtonCount, so a new or lost button fails here first.
    ASSERT_EQ(cases.size(), size_t(TCommTerminalButtons::LevelCount * TCommTerminalButtons::ButtonCount));

    const TCommTerminalButtons buttons;
    for (const TCase &c : cases) {
        SCOPED_TRACE(testing::Message() << "level " << c.level << " button " << c.button);
        const TFunctionButton &button = buttons.button(c.level, c.button);
        EXPECT_EQ(button.caption(), c.caption);
        // Keys hold the raw byte string; steps() is the decoding the player also relies on, so
        // both the caption and the decoded steps are pinned.
        EXPECT_EQ(TCommTerminalButtons::steps(button.Keys), c.steps);
    }
}

TEST(CommTerminalButtons, CaptionsAreWindows1252)
{
    const TCommTerminalButtons buttons;
    // The literal is split after \xdc because a hex escape takes every following hex digit, and
    // "\xdcCK" would read the C as part of the escape.
    EXPECT_EQ(buttons.button(2, 2).Caption, QByteArray("ZUR\xdc" "CK"));
}

TEST(CommTerminalButtons, StepsKeepEveryOtherByteAsIs)
{
    // 0xF0 and 0xF5 lie between the commands and are plain bytes; so is 0xFA.
    const QByteArray keys("a\xf0\xf1\xf5\xf6\xf9\xfa", 7);
    // Plain bytes next to each other merge into one send step, as "a\xf0" does here, while \xf1
    // turns into Level(1), \xf6 into Wait(1) and \xf9 into Wait(4).
    const QList<TKeyStep> expected = {Send("a\xf0"), Level(1), Send("\xf5"), Wait(1), Wait(4), Send("\xfa")};
    EXPECT_EQ(TCommTerminalButtons::steps(keys), expected);
    EXPECT_TRUE(TCommTerminalButtons::steps(QByteArray()).isEmpty());
}

TEST(CommTerminalButtons, AccessCodesReplaceTheDefaultsWhenUsable)
{
    struct TCase {
        const char *name;
        QByteArray login;
        QByteArray extern1;
        QByteArray expectedLogin;
        QByteArray expectedExtern1;
    };
    // A code falls back to its default when it is empty, holds a control byte such as \x12 or
    // \x7f, holds a byte the terminal reads as a command such as \xf3, or is too long, as 17 bytes
    // are.
    const std::vector<TCase> cases = {
        {"site codes", "12345", "9", "12345", "9"},
        {"empty codes fall back", "", "", "582", "863"},
        {"control characters fall back", "58\x12", "8\x7f", "582", "863"},
        {"terminal commands fall back", "5\xf3", "8\xf9", "582", "863"},
        {"too long falls back", QByteArray(17, '1'), "863", "582", "863"},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.name);
        const TCommTerminalButtons buttons(TAccessCodes{c.login, c.extern1});
        EXPECT_EQ(TCommTerminalButtons::steps(buttons.button(1, 1).Keys),
                  (QList<TKeyStep>{Send(c.expectedLogin), Level(3)}));
        // The EXTERN1 button sends nothing but its code, so its raw Keys are compared directly.
        EXPECT_EQ(buttons.button(1, 3).Keys, c.expectedExtern1);
        // RESET also starts with the login code, so a replaced code has to reach that button too.
        EXPECT_EQ(TCommTerminalButtons::steps(buttons.button(1, 5).Keys).first(), Send(c.expectedLogin));
    }
}

TEST(CommTerminalButtons, OutsideTheTableIsEmpty)
{
    const TCommTerminalButtons buttons;
    // Levels 0 and 5 and buttons 0 and 9 lie just outside the table on each side; every one of
    // them must give an empty button and not a neighbour's.
    for (auto [level, button] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 9}})
        EXPECT_TRUE(buttons.button(level, button).isEmpty());
}
