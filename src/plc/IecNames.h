#pragma once
// The names the PLC program declares must be identifiers of the PLC
// language: a letter, then letters, digits and single underscores, no
// underscore at the end, and no word of the language itself.

#include <QString>

// True for a name the program can declare as it is. A leading underscore
// is refused as well: the programming environment keeps such names for
// itself.
bool IsIecName(const QString &name);

// A name that is valid stays as it is. Any other is mended as little as
// possible: umlauts and accented letters become plain letters (Ä -> Ae,
// ß -> ss, é -> e), every other character an underscore, runs of
// underscores one, none at either end; a name that then starts with a
// digit gets prefix before it, a word of the language prefix and "_".
// Empty when nothing of the text is left.
QString IecName(const QString &text, const QString &prefix);
