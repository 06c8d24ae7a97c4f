/*
 * Maps between single bytes of an 8-bit code page and Unicode code points, one character at a time
 * or for whole buffers, and turns received bytes straight into UTF-8. Bytes below 0x80 and from
 * 0xA0 up keep their value; only 0x80..0x9F go through the 32-entry table, which the reverse
 * direction searches linearly. The buffer versions loop over the single-character ones, so the
 * table is the only shared state.
 */
#include "Windows1252.h"

#include <QList>

static constexpr char32_t kReplacement = 0xFFFD;

// 0x80..0x9F; everything from 0xA0 on is Latin-1 and maps to itself.
static constexpr char32_t kHighControls[32] = {
    0x20AC, kReplacement, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, kReplacement, 0x017D, kReplacement,
    kReplacement, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, kReplacement, 0x017E, 0x0178,
};

char32_t TWindows1252::toUnicode(unsigned char byte)
{
    // Table index is byte - 0x80, so 0x85 reads entry 5.
    if (byte >= 0x80 && byte < 0xA0)
        return kHighControls[byte - 0x80];
    return byte;
}

QString TWindows1252::toUnicode(const QByteArray &bytes)
{
    QString text;
    // One UTF-16 unit per byte is enough: every table value is at most 0xFFFF, so the char16_t
    // cast below loses nothing.
    text.reserve(bytes.size());
    for (char b : bytes)
        text.append(QChar(static_cast<char16_t>(toUnicode(static_cast<unsigned char>(b)))));
    return text;
}

int TWindows1252::fromUnicode(char32_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return static_cast<int>(ch);
    // The replacement fills several table slots; without this check the search would hand back the
    // first of them, a byte with no defined character.
    if (ch == kReplacement)
        return -1;
    // Linear search over 32 entries; a match at index i gives byte 0x80 + i, e.g. index 2 gives
    // 0x82.
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

QByteArray TWindows1252::fromUnicode(const QString &text)
{
    QByteArray bytes;
    bytes.reserve(text.size());
    // toUcs4 joins surrogate pairs, so a character outside the BMP becomes one code point with no
    // byte and is dropped once.
    for (char32_t ch : text.toUcs4()) {
        const int b = fromUnicode(ch);
        if (b >= 0)
            bytes.append(static_cast<char>(b));
    }
    return bytes;
}

QByteArray TWindows1252::toUtf8(const QByteArray &bytes, bool keepHighHalf)
{
    QByteArray utf8;
    // A guess at the extra room multi-byte sequences need; append grows past it if needed.
    utf8.reserve(bytes.size() + bytes.size() / 4);
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            utf8.append(c);
            continue;
        }
        if (!keepHighHalf)
            continue;
        const char32_t ch = toUnicode(b);
        // Every Windows-1252 character lies in the BMP above 0x7F: two or three bytes.
        if (ch < 0x800) {
            // Two-byte form, e.g. 0xE9 gives 0xC3 0xA9.
            utf8.append(static_cast<char>(0xC0 | (ch >> 6)));
            utf8.append(static_cast<char>(0x80 | (ch & 0x3F)));
        } else {
            // Three-byte form; ch is at most 0xFFFF, so ch >> 12 fits the low four bits. 0xFFFD
            // gives 0xEF 0xBF 0xBD.
            utf8.append(static_cast<char>(0xE0 | (ch >> 12)));
            utf8.append(static_cast<char>(0x80 | ((ch >> 6) & 0x3F)));
            utf8.append(static_cast<char>(0x80 | (ch & 0x3F)));
        }
    }
    return utf8;
}
