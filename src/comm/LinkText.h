#pragma once
// How the link's bytes are shown to a person: control bytes on the terminal
// as readable tokens, and every request frame as a printable line with what
// it asks for.

#include <QByteArray>
#include <QString>

// Bytes for the terminal: control and high characters become "[ACK]",
// "[C5]", ...; NUL, TAB, LF, CR, ESC and 32..127 stay for the emulator.
QByteArray TerminalTokens(const QByteArray &bytes);

// "<-- " and the frame, bytes outside 33..126 as "[hh]".
QString SentFrameLine(const QByteArray &frame);
// What the frame asks for ("      read : ..."); empty for anything else.
QString DecodedRequestLine(const QByteArray &frame);
