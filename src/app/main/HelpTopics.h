#pragma once
// Which page of the manual belongs to which window and to which command.
// F1 looks at the control that has the focus (or the active window) and
// walks up through its parents; the first one that is of a kind in the
// table names the page. F1 over an entry of an open menu names the page of
// that command. The tables are the one place that ties windows and
// commands to pages.

#include <QString>

class QAction;
class QWidget;

struct THelpTopic {
  // A class name (subclasses match too) or an object name.
  const char *Window;
  // Page of the manual, with an anchor where the topic starts inside it.
  const char *Page;
};

class THelpTopics {
public:
  // The page for the control; the contents page when nothing matches.
  static QString PageFor(const QWidget *widget);
  // The page about a menu command: found by the action's object name, else
  // by the object name of a menu that holds it (the entries a menu makes
  // for itself: recent projects, the window list); empty when the manual
  // has none.
  static QString PageForCommand(const QAction *action);
  // Every page the tables name (for the check that they all exist).
  static QStringList Pages();
};
