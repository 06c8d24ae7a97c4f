#pragma once

#include "CommTerminalButtons.h"
#include "TermCommandLine.h"
#include "TermSettings.h"

#include <QString>

// Where the terminal starts: the command line first, then the stored
// settings, then the defaults (port number 1, 19200 baud).
struct TTermStartup
{
    QString Port;
    bool PortGiven = false; // on the command line: offered even if the system does not list it
    // The port's baud rate until it is opened; it need not be one the
    // selector offers (the selector then shows "19200 Baud").
    int Baud = TTermCommandLine::DefaultBaud;
    bool Silent = false;
    TAccessCodes Codes;

    static TTermStartup resolve(const TTermCommandLine &commandLine, const TStoredTermSettings &stored);
};
