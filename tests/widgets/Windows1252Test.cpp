/*
 * Checks TWindows1252 against Qt's windows-1252 decoder byte by byte, then checks round trips (the
 * five undefined bytes decode to U+FFFD and have no byte), then checks string conversion both ways
 * and to UTF-8.
 */
#include "Windows1252.h"

#include <QStringDecoder>

#include <gtest/gtest.h>

// The five byte values Windows-1252 leaves undefined.
static bool undefinedByte(int b)
{
    return b == 0x81 || b == 0x8D || b == 0x8F || b == 0x90 || b == 0x9D;
}

TEST(TerminalWidgetCodepage, AgreesWithSystemDecoder)
{
    QStringDecoder decoder("windows-1252");
    // The test is skipped, not failed, when Qt lacks this codec.
    if (!decoder.isValid())
        GTEST_SKIP() << "Qt was built without a Windows-1252 codec";
    for (int b = 0; b < 256; ++b) {
        if (undefinedByte(b))
            continue;
        const QString reference = decoder.decode(QByteArray(1, static_cast<char>(b)));
        // Each defined byte must decode to exactly one UTF-16 unit before at(0) is compared.
        ASSERT_EQ(reference.size(), 1) << "byte " << b;
        EXPECT_EQ(TWindows1252::toUnicode(static_cast<unsigned char>(b)), reference.at(0).unicode())
            << "byte " << b;
    }
}

TEST(TerminalWidgetCodepage, RoundTripsEveryDefinedByte)
{
    for (int b = 0; b < 256; ++b) {
        const char32_t ch = TWindows1252::toUnicode(static_cast<unsigned char>(b));
        if (undefinedByte(b)) {
            EXPECT_EQ(ch, U'\uFFFD') << "byte " << b;
            EXPECT_EQ(TWindows1252::fromUnicode(ch), -1);
        } else {
            EXPECT_EQ(TWindows1252::fromUnicode(ch), b) << "byte " << b;
        }
    }
}

TEST(TerminalWidgetCodepage, TextConversions)
{
    // The byte count 11 is given explicitly. \x65 and the split literal stop e and C being read as
    // more hex digits.
    const QByteArray bytes("Gr\xfc\xdf\x65 \x80 5\xb0" "C", 11);
    const QString text = TWindows1252::toUnicode(bytes);
    EXPECT_EQ(text, QString::fromUtf8("Grüße € 5°C"));
    EXPECT_EQ(TWindows1252::fromUnicode(text), bytes);
    EXPECT_EQ(TWindows1252::toUtf8(bytes), text.toUtf8());
    // With false, every byte above 0x7F is dropped, so only ASCII remains.
    EXPECT_EQ(TWindows1252::toUtf8(bytes, false), QByteArray("Gre  5C"));
    // Characters outside the code page are left out rather than guessed.
    EXPECT_EQ(TWindows1252::fromUnicode(QString::fromUtf8("a中b")), QByteArray("ab"));
}
