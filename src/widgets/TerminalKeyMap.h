#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <Qt>

// Turns a key press into what a VT100 sends for it.
//
// Most keys map to fixed bytes. The cursor keys, the PF keys, Return and the
// keypad depend on modes the remote side switches (cursor key mode, keypad
// mode, new-line mode); for those the map answers with a terminal key and the
// emulator produces the bytes for its current mode.
//
// Lookup order: an installed mapping for the exact key and modifiers, the
// built-in table for them, then (for non-character keys only) the same two
// with the Shift/Ctrl/Alt/Meta modifiers dropped, so Shift+Up still sends Up
// as on a real VT100. After that Ctrl+letter gives its control code, and any
// other key sends its text encoded as Windows-1252.
class TTerminalKeyMap
{
public:
    enum TVtKey {
        vkNone,
        vkUp, vkDown, vkLeft, vkRight,
        vkHome, vkEnd, vkPageUp, vkPageDown, vkInsert,
        vkEnter,
        vkPF1, vkPF2, vkPF3, vkPF4,
        vkKeypad0, vkKeypad1, vkKeypad2, vkKeypad3, vkKeypad4,
        vkKeypad5, vkKeypad6, vkKeypad7, vkKeypad8, vkKeypad9,
        vkKeypadMultiply, vkKeypadPlus, vkKeypadComma, vkKeypadMinus,
        vkKeypadPeriod, vkKeypadDivide, vkKeypadEnter,
    };

    struct TAction {
        bool handled = false;   // false: the key means nothing to the terminal
        TVtKey vtKey = vkNone;  // set: let the emulator produce the bytes
        QByteArray bytes;       // otherwise: send these (may be empty: swallow the key)
    };

    TTerminalKeyMap();

    // Installs bytes for one key and modifier combination; empty bytes make the
    // key send nothing. Overrides the built-in meaning of that combination.
    void setMapping(int qtKey, Qt::KeyboardModifiers modifiers, const QByteArray &bytes);
    // Back to the built-in meaning of that combination.
    void removeMapping(int qtKey, Qt::KeyboardModifiers modifiers);
    void clearMappings();
    bool hasMapping(int qtKey, Qt::KeyboardModifiers modifiers) const;

    TAction translate(int qtKey, Qt::KeyboardModifiers modifiers, const QString &text) const;

private:
    struct TEntry {
        TVtKey vtKey = vkNone;
        QByteArray bytes;
    };
    using TKey = QPair<int, int>;

    static TKey makeKey(int qtKey, Qt::KeyboardModifiers modifiers);
    bool lookup(const TKey &key, TAction &action) const;

    QHash<TKey, TEntry> m_defaults;
    QHash<TKey, QByteArray> m_mappings;
};
