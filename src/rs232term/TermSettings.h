#pragma once

#include "CommTerminalButtons.h"

#include <QString>

// What the settings hold for the terminal; a value that is missing or not
// usable is left empty (Port) or 0 (Baud).
struct TStoredTermSettings
{
    QString Port;
    int Baud = 0;
    TAccessCodes Codes;
};

// The terminal's settings in the platform's native store (the registry on
// Windows, a configuration file elsewhere) under "QUOR-Vendral/AutoZEMO".
// An installation of the older upload tool left its values under
// "QUOR-Vendral/ZEMO Upload"; they are read when ours do not exist yet, and
// never written.
//
// Values: "VTTerminal" (the port), "Baud" (the baud rate), and the menu's
// access codes "AccessCode" and "AccessCodeExtern1", which only a site that
// changed its controllers' codes needs to set.
class TTermSettings
{
public:
    static constexpr const char *Organisation = "QUOR-Vendral";
    static constexpr const char *Application = "AutoZEMO";
    static constexpr const char *FallbackApplication = "ZEMO Upload";

    // Whether the store can be opened for writing (creating what it needs).
    // Without it the program does not start.
    bool isAvailable() const;

    TStoredTermSettings read() const;

    // Write failures are ignored: the terminal works without its settings.
    void writePort(const QString &name);
    void writeBaud(int baud);
};
