#include "WhatsThisHints.h"

#include <QAction>
#include <QApplication>
#include <QHelpEvent>
#include <QKeySequence>
#include <QToolButton>
#include <QWhatsThis>
#include <QWidget>

namespace {

// Marks a "What's this?" text of an action that is only its hint, lent
// while the mode is on, so it follows the hint when the language changes.
const char *const LentHint = "_whatsThisLent";

QString OwnHint(const QWidget *widget)
{
  if (!widget->whatsThis().isEmpty())
    return widget->whatsThis();
  if (!widget->toolTip().isEmpty())
    return widget->toolTip();
  return widget->statusTip();
}

} // namespace

TWhatsThisHints::TWhatsThisHints(QObject *parent)
  : QObject(parent)
{
}

QString TWhatsThisHints::HintOf(const QWidget *widget)
{
  // A tool bar button speaks for its command, shortcut included.
  if (const auto *button = qobject_cast<const QToolButton *>(widget); button != nullptr && button->defaultAction() != nullptr
      && widget->whatsThis().isEmpty())
    return HintOf(button->defaultAction());
  for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
    const QString hint = OwnHint(w);
    if (!hint.isEmpty())
      return hint;
    if (w->isWindow())
      break;
  }
  return QString();
}

QString TWhatsThisHints::HintOf(const QAction *action)
{
  if (!action->whatsThis().isEmpty() && !action->property(LentHint).toBool())
    return action->whatsThis();
  QString hint = action->statusTip().isEmpty() ? action->toolTip() : action->statusTip();
  // The key is worth knowing when one asks what a command does.
  const QKeySequence key = action->shortcut();
  if (!hint.isEmpty() && !key.isEmpty())
    hint += QStringLiteral(" (") + key.toString(QKeySequence::NativeText) + QLatin1Char(')');
  return hint;
}

void TWhatsThisHints::LendActionHints()
{
  for (QWidget *window : QApplication::topLevelWidgets()) {
    for (QAction *action : window->findChildren<QAction *>()) {
      if (!action->whatsThis().isEmpty() && !action->property(LentHint).toBool())
        continue;
      action->setWhatsThis(HintOf(action));
      action->setProperty(LentHint, true);
    }
  }
}

bool TWhatsThisHints::eventFilter(QObject *watched, QEvent *event)
{
  switch (event->type()) {
  case QEvent::EnterWhatsThisMode:
    LendActionHints();
    break;
  case QEvent::QueryWhatsThis:
    if (auto *widget = qobject_cast<QWidget *>(watched); widget != nullptr && widget->whatsThis().isEmpty()) {
      // Answered for the controls the widget itself cannot answer for.
      if (!HintOf(widget).isEmpty()) {
        event->accept();
        return true;
      }
    }
    break;
  case QEvent::WhatsThis:
    if (auto *widget = qobject_cast<QWidget *>(watched); widget != nullptr && widget->whatsThis().isEmpty()) {
      const QString hint = HintOf(widget);
      if (!hint.isEmpty()) {
        QWhatsThis::showText(static_cast<QHelpEvent *>(event)->globalPos(), hint, widget);
        return true;
      }
    }
    break;
  default:
    break;
  }
  return QObject::eventFilter(watched, event);
}
