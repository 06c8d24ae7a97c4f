/*
 * Merges the command line and the stored settings field by field: the command line wins, then any
 * usable stored value, then the default. The silent flag comes only from the command line, and the
 * access codes only from the store.
 */
#include "TermStartup.h"

#include "PortNames.h"

TTermStartup TTermStartup::resolve(const TTermCommandLine &commandLine, const TStoredTermSettings &stored)
{
    TTermStartup result;
    result.Silent = commandLine.Silent;
    result.Codes = stored.Codes;

    result.PortGiven = commandLine.PortGiven;
    if (commandLine.PortGiven)
        result.Port = TPortNames::fromArgument(commandLine.Port);
    else if (!stored.Port.isEmpty())
        result.Port = stored.Port;
    else
        result.Port = TPortNames::nameForNumber(TTermCommandLine::DefaultPortNumber);

    // A stored Baud of 0 means none was usable, so the default 19200 from the struct stays.
    if (commandLine.BaudGiven)
        result.Baud = commandLine.Baud;
    else if (stored.Baud > 0)
        result.Baud = stored.Baud;
    return result;
}
