#include "app/main/HelpTopics.h"

#include <QStringList>
#include <QWidget>

namespace {

// Nearest window first: a frame inside a view wins over the view.
const THelpTopic Topics[] = {
  {"TConnectionFrame", "editing.html#fields"},
  {"TUserParams", "editing.html#user"},
  {"TViewPins", "editing.html#pinview"},
  {"TViewTermChannels", "editing.html#channels"},
  {"TViewScope", "scope.html"},
  {"TViewWatch", "scope.html#watches"},
  {"TCommWindow", "terminal.html"},
  {"TFirmwareWizard", "firmware.html"},
  {"TNewProjectWizard", "new-project.html"},
  {"TPrintPreview", "report.html"},
  {"TqxStatusBar", "troubleshooting.html#status"},
  {"TMainForm", "index.html"},
};

const QString ContentsPage = QStringLiteral("index.html");

} // namespace

QString THelpTopics::PageFor(const QWidget *widget)
{
  for (const QWidget *w = widget; w != nullptr; w = w->parentWidget()) {
    for (const THelpTopic &topic : Topics) {
      if (w->inherits(topic.Window) || w->objectName() == QLatin1String(topic.Window))
        return QString::fromLatin1(topic.Page);
    }
  }
  return ContentsPage;
}

QStringList THelpTopics::Pages()
{
  QStringList pages;
  for (const THelpTopic &topic : Topics)
    pages << QString::fromLatin1(topic.Page);
  return pages;
}
