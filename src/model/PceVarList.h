#pragma once
// What makes a file a variable list of the PLC programming environment
// (pcevars.txt): text without control characters but TAB and line ends,
// with at least one line of all ten fields where it has lines at all. A
// program or random bytes would otherwise give hundreds of empty variables.

#include <QByteArray>

bool IsPceVarList(const QByteArray &bytes);
