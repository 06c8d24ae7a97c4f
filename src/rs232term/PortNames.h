#pragma once

#include <QList>
#include <QString>
#include <QVariant>

// Port names as the user sees them and as the settings keep them.
//
// Ports are shown by the system's names: COM3 on Windows, /dev/ttyUSB0 on
// Linux. Where a number stands for a port (an old stored setting, "/port 3"
// on the command line), number n is COMn on Windows and /dev/ttyS(n-1)
// elsewhere, the first serial port being number 1 on both.
class TPortNames
{
public:
    // The serial ports of this machine, in natural order (COM2 before COM10).
    static QStringList systemPorts();

    static QString nameForNumber(int number);
    // The number of a numbered port, or 0 for any other name.
    static int numberOfName(const QString &name);

    // A command-line value: a positive number is a port number, anything else
    // a name or device path; empty is port number 1.
    static QString fromArgument(const QString &value);

    // The settings keep numbered ports as integers (as older installations
    // did) and every other port by its name.
    static QVariant toSetting(const QString &name);
    // Empty when the stored value names no port.
    static QString fromSetting(const QVariant &value);

    // How a port appears where the messages speak of a port number: the
    // number of a Windows COM port, else the name.
    static QString messageText(const QString &name);
};
