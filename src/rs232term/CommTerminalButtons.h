#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The function buttons of the terminal: four levels of eight buttons, each
// typing a key sequence for the controller's text menu.
//
// Captions and keys are 8-bit Windows-1252 text, as the controller reads
// them. Inside a key sequence a few bytes are commands for the terminal
// itself and never reach the line:
//   0xF1..0xF4  switch the buttons to level 1..4
//   0xF6..0xF9  pause 1, 2, 3 or 4 pause units (a unit is 1.1 s)
struct TFunctionButton
{
    QByteArray Caption;
    QByteArray Keys;

    QString caption() const;
    bool isEmpty() const { return Caption.isEmpty() && Keys.isEmpty(); }
};

// One step of a key sequence: bytes for the line, a level switch or a pause.
struct TKeyStep
{
    enum TKind { ksSend, ksLevel, ksPause };

    TKind Kind = ksSend;
    QByteArray Bytes;   // ksSend: consecutive plain bytes go out together
    int Level = 0;      // ksLevel: 1..4
    int PauseUnits = 0; // ksPause: 1..4

    bool operator==(const TKeyStep &other) const = default;
};

// The menu's access codes the buttons type. Kept apart from the table because
// a site may have changed them in its controllers.
struct TAccessCodes
{
    QByteArray Login = "582";
    QByteArray Extern1 = "863";

    // A code must be 1..16 printable ASCII characters: anything else could
    // carry terminal commands or control keys into the menu.
    static bool isValidCode(const QByteArray &code);
};

class TCommTerminalButtons
{
public:
    static constexpr int LevelCount = 4;
    static constexpr int ButtonCount = 8;
    static constexpr int PauseUnitMs = 1100;

    explicit TCommTerminalButtons(const TAccessCodes &codes = TAccessCodes());

    // level 1..4, button 1..8; an empty button outside that range.
    const TFunctionButton &button(int level, int button) const;

    static QList<TKeyStep> steps(const QByteArray &keys);

private:
    TFunctionButton m_buttons[LevelCount][ButtonCount];
};
