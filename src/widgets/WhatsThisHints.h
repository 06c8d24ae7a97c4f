#pragma once
// Context help from the hints the controls already have. In "What's this?"
// mode a control without a text of its own answers with its tool tip (or,
// without one, its status tip); those are translated with the window, so the
// answer is in the program's language. Actions in menus answer the same way:
// entering the mode gives every action without a "What's this?" text its
// hint for the time being.
//
// One object installed on the application does it for every window; nobody
// has to copy texts control by control.

#include <QObject>

class QAction;
class QWidget;

class TWhatsThisHints : public QObject {
  Q_OBJECT
public:
  explicit TWhatsThisHints(QObject *parent = nullptr);

  // The text a control answers with in "What's this?" mode: its own
  // "What's this?" text, else its tool tip, else its status tip. A control
  // without any of them lends the text of the nearest parent inside the
  // same window that has one (a field inside a composite control). A tool
  // bar button answers for its command; a command's answer names its key.
  static QString HintOf(const QWidget *widget);
  static QString HintOf(const QAction *action);

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void LendActionHints();
};
