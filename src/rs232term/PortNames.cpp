/*
 * Converts between port names, port numbers, command-line values and stored settings.
 * nameForNumber and numberOfName are inverses for numbered ports, and toSetting, fromSetting and
 * fromArgument build on them, so a numbered port is stored as an integer and read back by its
 * name.
 */
#include "PortNames.h"

#include <QCollator>
#include <QRegularExpression>
#include <QSerialPortInfo>

#include <algorithm>

QStringList TPortNames::systemPorts()
{
    QStringList names;
    // On Windows the short name is listed, elsewhere the device path, the same forms that
    // nameForNumber produces.
    for (const QSerialPortInfo &info : QSerialPortInfo::availablePorts()) {
#ifdef Q_OS_WIN
        names.append(info.portName());
#else
        names.append(info.systemLocation());
#endif
    }
    names.removeDuplicates();
    QCollator collator;
    collator.setNumericMode(true);
    // Numeric mode compares digit runs as numbers, so ttyS9 sorts before ttyS10.
    std::sort(names.begin(), names.end(),
              [&](const QString &a, const QString &b) { return collator.compare(a, b) < 0; });
    return names;
}

QString TPortNames::nameForNumber(int number)
{
    // Zero and negative numbers give an empty name.
    if (number < 1)
        return QString();
#ifdef Q_OS_WIN
    return QStringLiteral("COM%1").arg(number);
#else
    return QStringLiteral("/dev/ttyS%1").arg(number - 1);
#endif
}

int TPortNames::numberOfName(const QString &name)
{
#ifdef Q_OS_WIN
    static const QRegularExpression pattern(QStringLiteral("^COM([1-9][0-9]*)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const int offset = 0;
#else
    // Leading zeros are excluded, so only names nameForNumber would produce match: COM01 and COM0
    // give 0. The offset makes /dev/ttyS0 number 1.
    static const QRegularExpression pattern(QStringLiteral("^/dev/ttyS(0|[1-9][0-9]*)$"));
    const int offset = 1;
#endif
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return 0;
    bool ok = false;
    const int number = match.captured(1).toInt(&ok) + offset;
    // toInt fails when the digits overflow int, so such a name counts as unnumbered and gives 0.
    return ok ? number : 0;
}

QString TPortNames::fromArgument(const QString &value)
{
    const QString text = value.trimmed();
    if (text.isEmpty())
        return nameForNumber(1);
    bool ok = false;
    const int number = text.toInt(&ok);
    // Zero and negative numbers fall back to port 1, as an empty value does; "3" gives COM3 on
    // Windows and /dev/ttyS2 elsewhere.
    if (ok)
        return number >= 1 ? nameForNumber(number) : nameForNumber(1);
    return text;
}

QVariant TPortNames::toSetting(const QString &name)
{
    const int number = numberOfName(name);
    // Example: /dev/ttyS2 is stored as 3, /dev/ttyUSB0 as its path.
    return number > 0 ? QVariant(number) : QVariant(name);
}

QString TPortNames::fromSetting(const QVariant &value)
{
    if (!value.isValid())
        return QString();
    // Native settings files on Linux hand integers back as text.
    const QString text = value.toString().trimmed();
    bool ok = false;
    const int number = text.toInt(&ok);
    // A stored number below 1 gives an empty name through nameForNumber.
    if (ok)
        return nameForNumber(number);
    return text;
}

QString TPortNames::messageText(const QString &name)
{
#ifdef Q_OS_WIN
    const int number = numberOfName(name);
    return number > 0 ? QString::number(number) : name;
#else
    // "COM-Port 1" would not tell a Linux user which device failed.
    return name;
#endif
}
