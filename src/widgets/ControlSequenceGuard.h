#pragma once

#include <QByteArray>
#include <QList>

// Stands between the line and the emulator core (libvterm 0.1.4, the version
// Debian ships). That version keeps the parameters of a control sequence
// (ESC [ ...) in an array of 16 and writes past its end when a sequence has
// more; its state is corrupt from then on and a later call crashes. A
// controller's menu never sends such a sequence, but a noisy line does.
//
// So every escape and control sequence is held back here until it is complete
// and then handed on in one piece, or dropped when it has more parameters
// than the emulator holds or grows longer than any real one. REP (ESC [ n b,
// repeat the last character) is always dropped: a VT100 has none, and
// libvterm 0.1.4 loops for ever on it before the first character. As the emulator
// never sees part of a sequence, it is never inside one when other bytes
// arrive, and how it treats odd bytes in the middle of one no longer matters:
// those are sorted out here, as a VT100 does (controls act at once and the
// sequence goes on, CAN and SUB cancel it, ESC starts another, DEL is ignored).
class TControlSequenceGuard
{
public:
    // What libvterm 0.1.4 holds (found by feeding it sequences of growing length).
    static constexpr int MaxParameters = 16;
    // Longer sequences are noise; real ones are a few bytes.
    static constexpr int MaxSequenceLength = 64;

    // The bytes that may go to the emulator now, in pieces: each piece ends
    // with a complete sequence (or with the input), so that the caller can
    // look at the emulator after every sequence. An unfinished sequence at the
    // end of the input is kept for the next call.
    QList<QByteArray> filter(const QByteArray &input);

private:
    enum class TState { Text, Escape, Sequence };

    void feed(char c);
    void pass(char c) { m_piece.append(c); }
    void complete(char final);
    void drop();

    TState m_state = TState::Text;
    QByteArray m_held;
    int m_separators = 0;
    bool m_dropping = false;
    QByteArray m_piece;
    QList<QByteArray> m_pieces;
};
