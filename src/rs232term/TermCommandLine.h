#pragma once

#include <QString>
#include <QStringList>

// The terminal's command line. Switches begin with "-" or "/" and are matched
// without regard to case:
//   s, silent   open the port as soon as the window shows
//   baudrate N  the baud rate (19200 when N is missing or no positive number)
//   port P      the port (number 1 when P is missing): a number for the
//               platform's numbered ports, or a port name or device path
// A value is only taken when its switch is written "/baudrate" or "/port"
// (any case); "-baudrate 38400" still counts as a baud rate given, with the
// default value. Whatever the command line gives is not overridden by the
// stored settings.
struct TTermCommandLine
{
    static constexpr int DefaultBaud = 19200;
    static constexpr int DefaultPortNumber = 1;

    bool Silent = false;
    bool BaudGiven = false;
    int Baud = DefaultBaud;
    bool PortGiven = false;
    QString Port; // as given; empty means port number 1

    // arguments as QCoreApplication::arguments() gives them (program first).
    static TTermCommandLine parse(const QStringList &arguments);
};
