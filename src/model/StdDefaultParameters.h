#pragma once
// The standard parameter set the tool falls back on when the default file is
// missing or broken, and from which the shipped data/default.txt is written.

#include <QStringList>

// The 2193 lines of the standard set as a text file holds them: line 0 with
// its "333" prefix.
QStringList StdDefaultParameters();
