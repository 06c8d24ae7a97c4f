#pragma once

#include <QStringList>

// The baud rate selector's items and their rates. "-not valid-" stays in the
// list where users know it from; choosing it gives 57600 baud.
class TBaudSelection
{
public:
    static QStringList items();
    static constexpr int DefaultIndex = 1; // "19200 Baud"

    // Rates the selector has no item for show as "19200 Baud".
    static int indexForBaud(int baud);
    static int baudForIndex(int index);
};
