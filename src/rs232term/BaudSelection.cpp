/*
 * Maps between the baud selector's item positions and rates. The two functions are not exact
 * inverses: index 4 gives 57600, but 57600 maps back to index 3, and 19200 or any unlisted rate
 * falls to DefaultIndex.
 */
#include "BaudSelection.h"

QStringList TBaudSelection::items()
{
    return {QStringLiteral("9600 Baud"),  QStringLiteral("19200 Baud"),  QStringLiteral("38400 Baud"),
            QStringLiteral("57600 Baud"), QStringLiteral("-not valid-"), QStringLiteral("115200 Baud")};
}

int TBaudSelection::indexForBaud(int baud)
{
    switch (baud) {
    case 9600:
        return 0;
    case 38400:
        return 2;
    case 57600:
        return 3;
    case 115200:
        return 5;
    default:
        return DefaultIndex;
    }
}

int TBaudSelection::baudForIndex(int index)
{
    switch (index) {
    case 0:
        return 9600;
    case 2:
        return 38400;
    case 3:
    case 4:
        return 57600;
    case 5:
        return 115200;
    // Index 1 and any index outside 0..5 give 19200, the rate of DefaultIndex.
    default:
        return 19200;
    }
}
