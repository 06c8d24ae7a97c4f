#include "TermCommandLine.h"

// The switch name without its "-" or "/", in lower case; empty for anything
// that is no switch of ours.
static QString switchName(const QString &argument)
{
    if (argument.size() < 2 || (argument[0] != u'-' && argument[0] != u'/'))
        return QString();
    const QString name = argument.mid(1).toLower();
    static const QStringList known = {QStringLiteral("s"), QStringLiteral("silent"), QStringLiteral("baudrate"),
                                      QStringLiteral("port")};
    return known.contains(name) ? name : QString();
}

TTermCommandLine TTermCommandLine::parse(const QStringList &arguments)
{
    TTermCommandLine result;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        const QString name = switchName(arguments[i]);
        if (name.isEmpty())
            continue;
        if (name == u"s" || name == u"silent") {
            result.Silent = true;
            continue;
        }
        // The next argument is the value unless it is a switch itself.
        QString value;
        const bool exact = arguments[i].toLower() == u'/' + name;
        if (i + 1 < arguments.size() && switchName(arguments[i + 1]).isEmpty()) {
            value = arguments[i + 1];
            ++i;
        }
        if (name == u"baudrate") {
            result.BaudGiven = true;
            bool ok = false;
            const int baud = value.toInt(&ok);
            result.Baud = exact && ok && baud > 0 ? baud : DefaultBaud;
        } else {
            result.PortGiven = true;
            result.Port = exact ? value.trimmed() : QString();
        }
    }
    return result;
}
