#include "ScreenRecognizer.h"

#include "QtPrinters.h"
#include "TermTestSupport.h"
#include "widgets/TerminalWidget.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

// The recognizer behind a real terminal, the way the window wires them.
struct TRecognizingTerminal
{
    explicit TRecognizingTerminal(int level)
        : Level(level)
    {
        QObject::connect(&Terminal, &TTerminalWidget::cursorMoved, [this](int row, int column) {
            const int found = Recognizer.cursorMoved(
                row, column, [this](int r) { return Terminal.rowText(r); }, Level);
            if (found > 0) {
                Level = found;
                ++Switches;
            }
        });
    }

    TTerminalWidget Terminal{25, 132};
    TScreenRecognizer Recognizer;
    int Level;
    int Switches = 0;
};

static const QByteArray kStatusLine = "ZEMO 4/3   V2.11   Serial 004711";

// Screens as the controller draws them. Each has the firmware's status line
// on top; the titles sit in the rows the menu puts them.
struct TScreenCase
{
    const char *name;
    TScreenRows rows;
    int expectedLevel; // from any other level
};

static std::vector<TScreenCase> ScreenCases()
{
    std::vector<TScreenCase> cases = {
        {"main menu (German)",
         {{0, kStatusLine}, {2, "ZEMO Hauptmenue"}, {4, "p  Propventile"}, {5, "A  Analoge Eingaenge"}, {20, "Auswahl: "}},
         3},
        {"main menu (English)",
         {{0, kStatusLine}, {2, "ZEMO Main Menu"}, {4, "p  Proportional Valves"}, {20, "Choice: "}},
         3},
        {"parameter editor", {{0, kStatusLine}, {2, "Parameter Editor  Valve 1"}, {4, "Imin   200 mA"}}, 2},
        {"analog parameter editor (German)", {{1, "Analogwerte Parameter Editor"}, {3, "Kanal 1"}}, 2},
        {"analog parameter editor (English)", {{1, "Changing Analog Parameters"}, {3, "Channel 1"}}, 2},
        {"change screen", {{0, kStatusLine}, {2, "Change Ramp 3"}, {4, "Up   120 ms"}}, 2},
        {"digital output editor", {{0, kStatusLine}, {2, "Digitalausgaenge Parametrieren"}}, 2},
        {"user parameters (German)", {{0, kStatusLine}, {3, "Benutzer Parameter:"}}, 2},
        {"user parameters (English)", {{0, kStatusLine}, {3, "Change of User Parameters:"}}, 2},
        {"reset", {{0, kStatusLine}, {6, "Reset ...   please wait"}}, 1},
        {"logged out", {{0, kStatusLine}, {3, "LOGGED OUT!"}}, 1},
    };
    const char *titles[] = {"Propventile:", "Proportional Valves:", "Analoge Eingaenge:", "Analog Inputs:",
                            "Rampen:", "Ramps:", "Digitale Eingaenge:", "Digital Inputs:", "Digitale Ausgaenge:",
                            "Digital Outputs:", "Diagnose:", "Diagnosis:", "Weitere Parameter:",
                            "Additional Parameters:"};
    for (const char *title : titles) {
        cases.push_back({title,
                         {{0, kStatusLine}, {3, QByteArray("  ") + title}, {5, "1  Kanal 1"}, {6, "2  Kanal 2"}},
                         4});
    }
    return cases;
}

TEST(ScreenRecognizer, EachScreenOfTheMenuGivesItsLevel)
{
    const std::vector<std::function<QByteArray(const TScreenRows &)>> styles = {ScreenByLines, ScreenByPositions};
    // On a fresh terminal, and after another screen left the cursor at its prompt.
    const QList<QByteArray> before = {"", ScreenByLines({{0, kStatusLine}, {10, "Eingabe: 3"}})};
    for (const TScreenCase &c : ScreenCases()) {
        for (size_t style = 0; style < styles.size(); ++style) {
            for (int from = 1; from <= 4; ++from) {
                for (const QByteArray &previous : before) {
                    SCOPED_TRACE(testing::Message() << c.name << ", style " << style << ", from level " << from
                                                    << (previous.isEmpty() ? ", fresh" : ", after a screen"));
                    TRecognizingTerminal t(0);
                    t.Terminal.feed(previous);
                    t.Level = from;
                    t.Switches = 0;
                    t.Terminal.feed(styles[style](c.rows));
                    EXPECT_EQ(t.Level, c.expectedLevel);
                    EXPECT_EQ(t.Switches, from == c.expectedLevel ? 0 : 1);
                }
            }
        }
    }
}

TEST(ScreenRecognizer, TextsCountOnlyInTheirOwnRow)
{
    const std::vector<std::pair<const char *, TScreenRows>> screens = {
        {"ZEMO one row too low", {{3, "ZEMO Hauptmenue"}}},
        {"submenu title one row too high", {{2, "Propventile:"}}},
        {"reset in the title row", {{3, "Reset"}}},
        {"case matters", {{2, "zemo"}, {3, "logged out!"}}},
    };
    for (const auto &[name, rows] : screens) {
        SCOPED_TRACE(name);
        TRecognizingTerminal t(2);
        t.Terminal.feed(ScreenByLines(rows));
        EXPECT_EQ(t.Level, 2);
    }
}

TEST(ScreenRecognizer, RestsAfterASwitchUntilTheCursorGoesHomeOrUp)
{
    TRecognizingTerminal t(1);
    // The main menu switches to level 3; "Propventile:" in row 3 of the same
    // screen is a menu item there, not a submenu title.
    t.Terminal.feed(ScreenByLines({{2, "ZEMO Hauptmenue"}, {3, "Propventile:"}, {10, "Auswahl: "}}));
    EXPECT_EQ(t.Level, 3);
    EXPECT_EQ(t.Switches, 1);

    // The user picks level 1 by hand; more output further down changes nothing.
    t.Level = 1;
    t.Terminal.feed("\r\n\r\nWert: 17\r\n");
    EXPECT_EQ(t.Level, 1);

    // The cursor moving up into the title row looks again.
    t.Terminal.feed("\x1b[3;20H");
    EXPECT_EQ(t.Level, 3);
    EXPECT_EQ(t.Switches, 2);

    // Homing starts a new screen; its title counts even over the old text.
    t.Terminal.feed("\x1b[H\x1b[4;1HPropventile:       ");
    EXPECT_EQ(t.Level, 4);
}

TEST(ScreenRecognizer, TheTableIsTriedInOrder)
{
    // Row 3 holds texts of two entries: the earlier entry decides.
    TRecognizingTerminal t(1);
    t.Terminal.feed(ScreenByLines({{3, "Digital Inputs: Benutzer"}}));
    EXPECT_EQ(t.Level, 4);

    const QList<TScreenRecognizer::TEntry> &table = TScreenRecognizer::table();
    ASSERT_EQ(table.size(), 24);
    EXPECT_EQ(table.first().Text, "ZEMO");
    EXPECT_EQ(table.last().Text, "LOGGED OUT!");
}
