#pragma once
// The controller's own view of the wire format: control characters, hex
// digits and the checksum. Deliberately independent of the tool's framing code.

#include <QByteArray>

constexpr char SimENQ = 0x05;
constexpr char SimACK = 0x06;
constexpr char SimSTX = 0x02;
constexpr char SimETX = 0x03;
constexpr char SimNoRate = static_cast<char>(0xFF);

// The checksum every controller accepts, whatever it would compute itself:
// tools send it while they do not know the firmware date yet.
constexpr char SimFixedChecksum[] = "41";

// Sum of bytes [from, to) modulo 256.
quint8 SimSum(const QByteArray &bytes, int from, int to);

// Two uppercase hex digits of a byte, four of a 16-bit word.
QByteArray SimHex2(quint8 value);
QByteArray SimHex4(quint16 value);

// Value of one uppercase hex digit, -1 for anything else (lowercase included:
// the protocol only knows uppercase, and a peer sending lowercase is at fault).
int SimHexDigit(char c);

// Value of `length` uppercase hex digits at `pos`, -1 when one is not a digit.
int SimHexValue(const QByteArray &bytes, int pos, int length);

// Closes a response: appends ETX and the checksum over everything after the
// leading STX (the checksum digits themselves excluded).
QByteArray SimCloseResponse(QByteArray body);
