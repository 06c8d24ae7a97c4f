/*
 * Reads and writes the terminal's values in the native user-scope QSettings store, and each call
 * opens its own QSettings. read() tries Application and then FallbackApplication, and takes every
 * value from the first store that has any key at all. Values that are unusable are left empty or
 * 0, and the access codes must pass TAccessCodes::isValidCode. Writes always go to Application.
 */
#include "TermSettings.h"

#include "PortNames.h"

#include <QSettings>

// Codes are ASCII; anything else is ignored rather than mangled into "?".
static QByteArray codeFromSetting(const QVariant &value)
{
    const QString text = value.toString();
    for (QChar ch : text) {
        // A single character above 0x7E rejects the whole code. The empty result then fails the
        // validity check, so the Codes field keeps its own value.
        if (ch.unicode() > 0x7E)
            return QByteArray();
    }
    return text.toLatin1();
}

static QString organisation()
{
    return QString::fromLatin1(TTermSettings::Organisation);
}

bool TTermSettings::isAvailable() const
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation(),
                       QString::fromLatin1(Application));
    // A store that reports an access error, or cannot be written, counts as unavailable.
    return settings.status() != QSettings::AccessError && settings.isWritable();
}

TStoredTermSettings TTermSettings::read() const
{
    TStoredTermSettings result;
    for (const char *application : {Application, FallbackApplication}) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation(),
                           QString::fromLatin1(application));
        // A store without keys counts as absent, and only then is the older application's store
        // tried.
        if (settings.allKeys().isEmpty())
            continue;
        result.Port = TPortNames::fromSetting(settings.value(QStringLiteral("VTTerminal")));
        bool ok = false;
        const int baud = settings.value(QStringLiteral("Baud")).toInt(&ok);
        // A missing, non-numeric, zero or negative baud rate becomes 0, meaning none is stored.
        result.Baud = ok && baud > 0 ? baud : 0;
        const QByteArray login = codeFromSetting(settings.value(QStringLiteral("AccessCode")));
        if (TAccessCodes::isValidCode(login))
            result.Codes.Login = login;
        const QByteArray extern1 = codeFromSetting(settings.value(QStringLiteral("AccessCodeExtern1")));
        if (TAccessCodes::isValidCode(extern1))
            result.Codes.Extern1 = extern1;
        // The first store with keys ends the search, even where it lacks some values; those values
        // are never taken from the fallback.
        break;
    }
    return result;
}

void TTermSettings::writePort(const QString &name)
{
    // An empty name is not stored, so the earlier port stays.
    if (name.isEmpty())
        return;
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation(),
                       QString::fromLatin1(Application));
    settings.setValue(QStringLiteral("VTTerminal"), TPortNames::toSetting(name));
}

void TTermSettings::writeBaud(int baud)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, organisation(),
                       QString::fromLatin1(Application));
    settings.setValue(QStringLiteral("Baud"), baud);
}
