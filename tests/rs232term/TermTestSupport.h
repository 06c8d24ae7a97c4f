#pragma once
// Helpers shared by the terminal's tests.

#include <QByteArray>
#include <QDir>
#include <QList>
#include <QPair>
#include <QSettings>
#include <QString>

// The folder the test run's settings live in (set up by the test main).
QString TermTestSettingsDir();

// Forgets every stored setting of the terminal and of the older upload tool.
inline void ClearTermSettings()
{
    for (const char *application : {"AutoZEMO", "ZEMO Upload"}) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QUOR-Vendral"),
                           QString::fromLatin1(application));
        settings.clear();
        settings.sync();
    }
}

inline QSettings TermSettingsOf(const char *application)
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("QUOR-Vendral"),
                     QString::fromLatin1(application));
}

// A controller screen: rows (counted from 0) with their text.
using TScreenRows = QList<QPair<int, QByteArray>>;

// Drawn the way the controller's firmware draws: clear, home, then line by
// line with CR LF from the top.
inline QByteArray ScreenByLines(const TScreenRows &rows)
{
    QByteArray bytes = "\x1b[2J\x1b[H";
    int row = 0;
    for (const auto &[target, text] : rows) {
        while (row < target) {
            bytes += "\r\n";
            ++row;
        }
        bytes += text;
    }
    return bytes;
}

// Drawn with absolute cursor positions, from the top.
inline QByteArray ScreenByPositions(const TScreenRows &rows)
{
    QByteArray bytes = "\x1b[H\x1b[2J";
    for (const auto &[target, text] : rows)
        bytes += "\x1b[" + QByteArray::number(target + 1) + ";3H" + text;
    return bytes;
}
