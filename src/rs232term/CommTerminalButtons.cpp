/*
 * Builds the function-button table from the access codes and splits key sequences into steps. The
 * constructor fills m_buttons once, button() reads it by 1-based position, and steps() turns a
 * button's Keys into send, level and pause steps that a player runs in order.
 */
#include "CommTerminalButtons.h"

#include "widgets/Windows1252.h"

// Terminal commands inside key sequences.
#define LEVEL2 "\xF2"
#define LEVEL3 "\xF3"
#define LEVEL4 "\xF4"
#define WAIT11 "\xF6"
#define WAIT33 "\xF8"
#define WAIT44 "\xF9"

QString TFunctionButton::caption() const
{
    return TWindows1252::toUnicode(Caption);
}

bool TAccessCodes::isValidCode(const QByteArray &code)
{
    // Empty codes and codes longer than 16 bytes fail first; whether char is signed or not, every
    // byte from 0x80 up fails one of the two bounds below.
    if (code.isEmpty() || code.size() > 16)
        return false;
    for (char ch : code) {
        if (ch < 0x20 || ch > 0x7E)
            return false;
    }
    return true;
}

TCommTerminalButtons::TCommTerminalButtons(const TAccessCodes &codes)
{
    // An invalid code is replaced by the default of a fresh TAccessCodes, so no command byte or
    // control key from a changed code ever enters a key sequence.
    const QByteArray login = TAccessCodes::isValidCode(codes.Login) ? codes.Login : TAccessCodes().Login;
    const QByteArray extern1 = TAccessCodes::isValidCode(codes.Extern1) ? codes.Extern1 : TAccessCodes().Extern1;
    const QByteArray back = "ZUR\xDC" "CK";

    // Row n holds level n+1. Empty braces make buttons with no caption and no keys. Adjacent
    // string literals join the command macros to the plain keys, and the QByteArray codes are
    // concatenated in front of them.
    const TFunctionButton table[LevelCount][ButtonCount] = {
        {
            {"LOGIN", login + LEVEL3},
            {"SPEICHERN INS EE", login + WAIT11 "S" WAIT44 "S" WAIT33 "L"},
            {"LOGIN EXTERN1", extern1},
            {},
            // Ctrl-R resets the controller; the pause keeps the next button
            // from typing into the restarting menu.
            {"RESET", login + WAIT11 "\x12" WAIT33},
            {},
            {},
            {},
        },
        {
            {"SPEICHERN INS EE", "Q" WAIT11 "q" WAIT11 "S" WAIT44 "S" LEVEL3},
            {back, LEVEL4 "Q"},
            {"WERT +", "+"},
            {"WERT -", "-"},
            {"WERT+ +", "*"},
            {"WERT - -", "_"},
            {"UP", "A"},
            {"DOWN", "B"},
        },
        {
            // Six DEL leave the menu from any depth.
            {"LOGOUT", "\x7F\x7F\x7F\x7F\x7F\x7F"},
            {"PROPVENTILE", "p" LEVEL4},
            {"ANALOGE INPUTS", "A" LEVEL4},
            {"RAMPEN", "R" LEVEL4},
            {"DIGITALE INPUTS", "I" LEVEL4},
            {"DIGITALE OUTPUTS", "D" LEVEL4},
            {"DIAGNOSE", "T" LEVEL4},
            {"PARAMETER", "P" LEVEL4},
        },
        {
            {"SUB_MENU1", "Q" WAIT11 " 1"},
            {"SUB_MENU2", "Q" WAIT11 " 2"},
            {"SUB_MENU3", "Q" WAIT11 " 3"},
            {"SUB_MENU4", "Q" WAIT11 " 4"},
            {"SUB_MENU5", "Q" WAIT11 " 5"},
            {"SUB_MENU6", "Q" WAIT11 " 6"},
            {"PARAMETRIEREN", LEVEL2 " Q" WAIT11 " PPP"},
            {back, "Q" WAIT11 "q" LEVEL3},
        },
    };
    // Copied element by element because a C array member cannot be assigned from a local array in
    // one step.
    for (int level = 0; level < LevelCount; ++level) {
        for (int n = 0; n < ButtonCount; ++n)
            m_buttons[level][n] = table[level][n];
    }
}

const TFunctionButton &TCommTerminalButtons::button(int level, int button) const
{
    static const TFunctionButton empty;
    // Out-of-range positions get a reference to one static empty button, so the returned reference
    // stays valid for any input.
    if (level < 1 || level > LevelCount || button < 1 || button > ButtonCount)
        return empty;
    return m_buttons[level - 1][button - 1];
}

QList<TKeyStep> TCommTerminalButtons::steps(const QByteArray &keys)
{
    QList<TKeyStep> result;
    for (char ch : keys) {
        const auto byte = static_cast<unsigned char>(ch);
        // Example: 0xF3 gives a level step to 3 and 0xF8 a pause of 3 units. 0xF5 lies in neither
        // range and is sent as a plain byte.
        if (byte >= 0xF1 && byte <= 0xF4) {
            TKeyStep step;
            step.Kind = TKeyStep::ksLevel;
            step.Level = byte - 0xF0;
            result.append(step);
        } else if (byte >= 0xF6 && byte <= 0xF9) {
            TKeyStep step;
            step.Kind = TKeyStep::ksPause;
            step.PauseUnits = byte - 0xF5;
            result.append(step);
        } else if (!result.isEmpty() && result.last().Kind == TKeyStep::ksSend) {
            result.last().Bytes.append(ch);
        } else {
            TKeyStep step;
            step.Bytes = QByteArray(1, ch);
            result.append(step);
        }
    }
    return result;
}
