/*
 * Splits incoming bytes into pieces that end on whole escape or control sequences. feed runs a
 * three-state machine (Text, Escape and Sequence) and keeps the bytes of an open sequence in
 * m_held. complete moves them into the current piece and closes it, and drop forgets them. filter
 * flushes the last piece after each call, while any open sequence stays held for the next call.
 */
#include "ControlSequenceGuard.h"

#include <utility>

namespace {

constexpr unsigned char Esc = 0x1B;
constexpr unsigned char Can = 0x18;
constexpr unsigned char Sub = 0x1A;
constexpr unsigned char Del = 0x7F;
constexpr char Repeat = 'b';

bool isControl(unsigned char c) { return c < 0x20; }
bool isEscapeFinal(unsigned char c) { return c >= 0x30 && c <= 0x7E; }
bool isSequenceFinal(unsigned char c) { return c >= 0x40 && c <= 0x7E; }

} // namespace

QList<QByteArray> TControlSequenceGuard::filter(const QByteArray &input)
{
    for (const char c : input)
        feed(c);
    if (!m_piece.isEmpty())
        m_pieces.append(std::exchange(m_piece, QByteArray()));
    return std::exchange(m_pieces, QList<QByteArray>());
}

void TControlSequenceGuard::drop()
{
    m_held.clear();
    m_separators = 0;
    m_dropping = false;
    m_state = TState::Text;
}

void TControlSequenceGuard::complete(char final)
{
    // Only ESC [ ... b is REP; a two-byte ESC b is an ordinary escape and passes.
    if (m_state == TState::Sequence && final == Repeat)
        m_dropping = true;
    if (!m_dropping) {
        m_piece.append(m_held);
        m_piece.append(final);
        m_pieces.append(std::exchange(m_piece, QByteArray()));
    }
    drop();
}

void TControlSequenceGuard::feed(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    if (m_state == TState::Text) {
        if (c == Esc) {
            m_state = TState::Escape;
            m_held.append(byte);
        } else {
            pass(byte);
        }
        return;
    }
    if (c == Esc) {
        // What was held is abandoned, as the emulator would abandon it.
        drop();
        m_state = TState::Escape;
        m_held.append(byte);
        return;
    }
    if (c == Can || c == Sub || c >= 0x80) {
        // Cancelled; the byte itself is the emulator's to show or ignore.
        drop();
        pass(byte);
        return;
    }
    // DEL is neither held nor passed, so it never counts toward the length limit.
    if (c == Del)
        return;
    if (isControl(c)) {
        pass(byte); // acts at once; the sequence goes on
        return;
    }
    if (m_state == TState::Escape && c == '[' && m_held.size() == 1) {
        m_state = TState::Sequence;
        m_held.append(byte);
        return;
    }
    const bool final = m_state == TState::Escape ? isEscapeFinal(c) : isSequenceFinal(c);
    if (final) {
        complete(byte);
        return;
    }
    // Left: intermediates (and parameters, in a control sequence).
    if (c == ';' || c == ':')
        ++m_separators;
    // Sixteen separators mean seventeen parameters, so ESC[1;...;17m is dropped and one parameter
    // fewer is kept. Dropping lasts until the final byte, which then ends the sequence without
    // passing any of it.
    if (m_separators >= MaxParameters || m_held.size() >= MaxSequenceLength)
        m_dropping = true;
    if (!m_dropping)
        m_held.append(byte);
}
