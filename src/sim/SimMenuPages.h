#pragma once
// The submenus of the controller's text menu: their titles, what their lists
// show, and what their parameter editors change.

#include "SimMenuHost.h"

#include <QList>
#include <QString>
#include <functional>

struct TSimEditField {
  QString Label;
  int Address; // -1: a setting the menu keeps itself (no parameter address)
};

struct TSimMenuPage {
  char Key;                // the main-menu key that opens it
  QString Title;           // shown on row 3 of its list screens
  QString Unit;            // what its list counts ("Valve", "Input", ...)
  int Entries;             // entries its lists show
  std::function<QString(const ISimMenuHost &, int entry)> Line;
  int EditorTitleRow;      // where its editor shows its title
  QString EditorTitle;
  int EditorPages;         // pages the editor steps through with "P"
  std::function<QString(int page)> EditorCaption;
  std::function<QList<TSimEditField>(int page)> Fields;
};

const QList<TSimMenuPage> &SimMenuPages();
// The page opened by a main-menu key; null for any other key.
const TSimMenuPage *SimMenuPageForKey(char key);
