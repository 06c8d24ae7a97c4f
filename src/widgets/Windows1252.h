#pragma once

#include <QByteArray>
#include <QString>

// The controllers print their menus in 8-bit Windows-1252 text, while the emulator
// core only understands UTF-8. This is the one place where the two meet, in both
// directions (received bytes to Unicode, typed characters back to bytes).
class TWindows1252
{
public:
    // U+FFFD for the five byte values that Windows-1252 leaves undefined, so a
    // stray byte shows up as a visible mark instead of turning into a C1 control.
    static char32_t toUnicode(unsigned char byte);
    static QString toUnicode(const QByteArray &bytes);

    // -1 when the character has no Windows-1252 byte.
    static int fromUnicode(char32_t ch);
    // Characters without a Windows-1252 byte are left out.
    static QByteArray fromUnicode(const QString &text);

    // Received bytes as UTF-8 for the emulator. With keepHighHalf false, bytes
    // 0x80..0xFF are dropped (a terminal that shows 7-bit text only).
    static QByteArray toUtf8(const QByteArray &bytes, bool keepHighHalf = true);
};
