/*
 * Turns a plain F1 press in the active modal window into a call of the given help function and
 * swallows that key press; every other event passes on.
 */
#include "app/main/ModalHelpKey.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

TModalHelpKey::TModalHelpKey(std::function<void()> showHelp, QObject *parent)
  : QObject(parent)
  , FShowHelp(std::move(showHelp))
{
}

bool TModalHelpKey::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() != QEvent::KeyPress)
    return false;
  const auto *key = static_cast<QKeyEvent *>(event);
  // Shift+F1 is "What's this?", which works in every window by itself.
  if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
    return false;
  const QWidget *modal = QApplication::activeModalWidget();
  // Only a modal window that is the watched widget or one of its ancestors takes the press.
  for (auto *w = qobject_cast<const QWidget *>(watched); modal != nullptr && w != nullptr; w = w->parentWidget()) {
    if (w == modal) {
      FShowHelp();
      return true;
    }
  }
  return false;
}
