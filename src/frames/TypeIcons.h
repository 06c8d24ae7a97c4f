#pragma once
// The icons of the views' trees, indexed as the catalogue indexes its
// connection types, plus a module and a terminal block. Drawn rather than
// loaded: a coloured badge with a short mark per type reads well at tree
// size and needs no picture files.

#include <QIcon>

class TTypeIcons {
public:
  static constexpr int ModuleImage = 48;
  static constexpr int TerminalBlockImage = 49;

  // A null icon for an index without a picture (-1 and unknown ones).
  static QIcon Icon(int imageIndex);
};
