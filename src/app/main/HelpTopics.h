#pragma once
// Which page of the manual belongs to which window. F1 looks at the control
// that has the focus (or the active window) and walks up through its
// parents; the first one that is of a kind in the table names the page. The
// table is the one place that ties windows to pages.

#include <QString>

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
  // Every page the table names (for the check that they all exist).
  static QStringList Pages();
};
