#include "TerminalKeyMap.h"

#include "Windows1252.h"

// Only these modifiers take part in the lookup; the rest (group switch) is noise.
static constexpr Qt::KeyboardModifiers kRelevantModifiers =
    Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::KeypadModifier;

TTerminalKeyMap::TTerminalKeyMap()
{
    auto vt = [this](int key, Qt::KeyboardModifiers mods, TVtKey vtKey) {
        m_defaults.insert(makeKey(key, mods), TEntry{vtKey, {}});
    };
    auto bytes = [this](int key, const QByteArray &b) {
        m_defaults.insert(makeKey(key, Qt::NoModifier), TEntry{vkNone, b});
    };

    vt(Qt::Key_Up, Qt::NoModifier, vkUp);
    vt(Qt::Key_Down, Qt::NoModifier, vkDown);
    vt(Qt::Key_Left, Qt::NoModifier, vkLeft);
    vt(Qt::Key_Right, Qt::NoModifier, vkRight);
    vt(Qt::Key_Home, Qt::NoModifier, vkHome);
    vt(Qt::Key_End, Qt::NoModifier, vkEnd);
    vt(Qt::Key_PageUp, Qt::NoModifier, vkPageUp);
    vt(Qt::Key_PageDown, Qt::NoModifier, vkPageDown);
    vt(Qt::Key_Insert, Qt::NoModifier, vkInsert);
    vt(Qt::Key_Return, Qt::NoModifier, vkEnter);
    vt(Qt::Key_Enter, Qt::NoModifier, vkEnter);
    vt(Qt::Key_F1, Qt::NoModifier, vkPF1);
    vt(Qt::Key_F2, Qt::NoModifier, vkPF2);
    vt(Qt::Key_F3, Qt::NoModifier, vkPF3);
    vt(Qt::Key_F4, Qt::NoModifier, vkPF4);

    for (int i = 0; i <= 9; ++i)
        vt(Qt::Key_0 + i, Qt::KeypadModifier, static_cast<TVtKey>(vkKeypad0 + i));
    vt(Qt::Key_Asterisk, Qt::KeypadModifier, vkKeypadMultiply);
    vt(Qt::Key_Plus, Qt::KeypadModifier, vkKeypadPlus);
    vt(Qt::Key_Comma, Qt::KeypadModifier, vkKeypadComma);
    vt(Qt::Key_Minus, Qt::KeypadModifier, vkKeypadMinus);
    vt(Qt::Key_Period, Qt::KeypadModifier, vkKeypadPeriod);
    vt(Qt::Key_Slash, Qt::KeypadModifier, vkKeypadDivide);
    vt(Qt::Key_Enter, Qt::KeypadModifier, vkKeypadEnter);

    // A VT100 sends BS for its backspace key; the controllers' menus take DEL
    // from the Delete key (their log-out is a row of DEL characters).
    bytes(Qt::Key_Backspace, QByteArray("\x08", 1));
    bytes(Qt::Key_Delete, QByteArray("\x7f", 1));
    bytes(Qt::Key_Tab, QByteArray("\t", 1));
    bytes(Qt::Key_Backtab, QByteArray("\t", 1));
    bytes(Qt::Key_Escape, QByteArray("\x1b", 1));
}

TTerminalKeyMap::TKey TTerminalKeyMap::makeKey(int qtKey, Qt::KeyboardModifiers modifiers)
{
    return TKey(qtKey, static_cast<int>((modifiers & kRelevantModifiers).toInt()));
}

void TTerminalKeyMap::setMapping(int qtKey, Qt::KeyboardModifiers modifiers, const QByteArray &bytes)
{
    m_mappings.insert(makeKey(qtKey, modifiers), bytes);
}

void TTerminalKeyMap::removeMapping(int qtKey, Qt::KeyboardModifiers modifiers)
{
    m_mappings.remove(makeKey(qtKey, modifiers));
}

void TTerminalKeyMap::clearMappings()
{
    m_mappings.clear();
}

bool TTerminalKeyMap::hasMapping(int qtKey, Qt::KeyboardModifiers modifiers) const
{
    return m_mappings.contains(makeKey(qtKey, modifiers));
}

bool TTerminalKeyMap::lookup(const TKey &key, TAction &action) const
{
    if (auto it = m_mappings.constFind(key); it != m_mappings.constEnd()) {
        action = TAction{true, vkNone, *it};
        return true;
    }
    if (auto it = m_defaults.constFind(key); it != m_defaults.constEnd()) {
        action = TAction{true, it->vtKey, it->bytes};
        return true;
    }
    return false;
}

// Ctrl with a letter or one of @[\]^_ (and Space) gives the C0 control code,
// whatever text the platform attached to the event.
static int controlCode(int qtKey)
{
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return qtKey - Qt::Key_A + 1;
    switch (qtKey) {
    case Qt::Key_At:
    case Qt::Key_Space:
        return 0;
    case Qt::Key_BracketLeft:
        return 0x1B;
    case Qt::Key_Backslash:
        return 0x1C;
    case Qt::Key_BracketRight:
        return 0x1D;
    case Qt::Key_AsciiCircum:
        return 0x1E;
    case Qt::Key_Underscore:
        return 0x1F;
    default:
        return -1;
    }
}

TTerminalKeyMap::TAction TTerminalKeyMap::translate(int qtKey, Qt::KeyboardModifiers modifiers,
                                                    const QString &text) const
{
    TAction action;
    const TKey exact = makeKey(qtKey, modifiers);
    if (lookup(exact, action))
        return action;

    // Character keys are left alone here: Shift+8 must stay '*' even when the
    // keypad '*' has a mapping of its own.
    const bool characterKey = qtKey < Qt::Key_Escape;
    if (!characterKey) {
        const TKey keypadOnly = makeKey(qtKey, modifiers & Qt::KeypadModifier);
        if (keypadOnly != exact && lookup(keypadOnly, action))
            return action;
        const TKey bare = makeKey(qtKey, Qt::NoModifier);
        if (bare != keypadOnly && lookup(bare, action))
            return action;
    }

    // Ctrl+Alt is AltGr on Windows and produces ordinary characters; leave those to the text.
    if ((modifiers & Qt::ControlModifier) && !(modifiers & Qt::AltModifier)) {
        const int code = controlCode(qtKey);
        if (code >= 0)
            return TAction{true, vkNone, QByteArray(1, static_cast<char>(code))};
    }

    const QByteArray encoded = TWindows1252::fromUnicode(text);
    if (!encoded.isEmpty())
        return TAction{true, vkNone, encoded};
    return action;
}
