#pragma once
// The fixed text tables that turn the catalogue's numbers into words, and the
// image index of each connection type's icon. A pin stores only indexes into
// these tables (and the parameters for their "%s" places), so the tables are
// part of the catalogue file's meaning: entries keep their index for good.
//
// The tables hold the texts untranslated; Text() and Texts() translate them
// with the table's name as translation context, at the moment they are shown.

#include "model/ConnectionType.h"

#include <QString>
#include <QStringList>

enum TCatalogueTable {
  txConnectionTypes, // the display text of a TConnectionType
  txTerminalBlockPos, // TTerminalBlockPos
  txTerminalBlockDir, // TTerminalBlockDirection
  txConnectionData,  // what a pin electrically is
  txConnectionName,  // the pin's function
  txConnectionNote,  // a remark on the pin
};

class TCatalogueTexts {
public:
  // Parameter texts hold at most this many parameters; with more, the table
  // text is shown without filling it in.
  static constexpr int MaxParams = 7;

  static int Count(TCatalogueTable table);
  // The translation context of the table.
  static const char *Context(TCatalogueTable table);
  // The entry as the program holds it; empty outside the table.
  static QString Source(TCatalogueTable table, int index);
  // The entry translated; empty outside the table.
  static QString Text(TCatalogueTable table, int index);
  // Every entry translated, in index order (for choice lists).
  static QStringList Texts(TCatalogueTable table);

  // The icon of the type in the module's image list; -1 for none and for a
  // value outside the enumeration.
  static int ConnectionTypeImage(TConnectionType type);

  // The translated entry with its "%s" places filled from the parameter text,
  // split at ";". Without parameters, with more than MaxParams or when the
  // entry's places do not fit the parameters, the translated entry unchanged;
  // outside the table empty.
  static QString FormatEntry(TCatalogueTable table, int index, const QString &paramText);

  // Fills the places of a format in one pass, so a parameter that itself
  // holds "%s" stays as it is. Places: "%s" takes the next argument, "%N:s"
  // argument N (counting from 0; the next plain "%s" takes N + 1), "%%" is a
  // percent sign. Arguments left over are ignored. False, and result
  // untouched, when a place has no argument or is not one of these forms.
  static bool Format(const QString &format, const QStringList &args, QString &result);
};
