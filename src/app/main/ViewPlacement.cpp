#include "app/main/ViewPlacement.h"

#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>

namespace {

// Where the watch keeps a window's last normal place (Qt keeps it to itself
// while a child window is minimised or maximised).
const char *const NormalBoundsProperty = "zemoNormalBounds";

// Stores the window's normal place after every move and resize, so that
// the place survives however the window or the program ends.
class TPlacementWatch : public QObject {
public:
  TPlacementWatch(QMdiSubWindow &window, QString settingsFile, QString viewClass)
    : QObject(&window)
    , FSettingsFile(std::move(settingsFile))
    , FViewClass(std::move(viewClass))
  {
    window.installEventFilter(this);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
      auto *window = static_cast<QMdiSubWindow *>(watched);
      if (window->isVisible() && !window->isMinimized() && !window->isMaximized()) {
        TViewPlacement::Store(FSettingsFile, FViewClass, window->geometry());
        window->setProperty(NormalBoundsProperty, window->geometry());
      }
    }
    return false;
  }

private:
  QString FSettingsFile;
  QString FViewClass;
};

} // namespace

QRect TViewPlacement::NormalBounds(const QMdiSubWindow &window)
{
  if (!window.isMinimized() && !window.isMaximized())
    return window.geometry();
  return window.property(NormalBoundsProperty).toRect();
}

QRect TViewPlacement::Stored(const QString &settingsFile, const QString &viewClass)
{
  // Every QSettings on the file shares what the program's settings object
  // holds, so this one sees and adds to the same values.
  const QSettings settings(settingsFile, QSettings::IniFormat);
  const int width = settings.value(viewClass + QStringLiteral("/Width"), 0).toInt();
  const int height = settings.value(viewClass + QStringLiteral("/Height"), 0).toInt();
  if (width <= 0 || height <= 0)
    return QRect();
  return QRect(settings.value(viewClass + QStringLiteral("/Left"), 0).toInt(),
               settings.value(viewClass + QStringLiteral("/Top"), 0).toInt(), width, height);
}

void TViewPlacement::Store(const QString &settingsFile, const QString &viewClass, const QRect &bounds)
{
  QSettings settings(settingsFile, QSettings::IniFormat);
  settings.setValue(viewClass + QStringLiteral("/Left"), bounds.left());
  settings.setValue(viewClass + QStringLiteral("/Top"), bounds.top());
  settings.setValue(viewClass + QStringLiteral("/Width"), bounds.width());
  settings.setValue(viewClass + QStringLiteral("/Height"), bounds.height());
}

void TViewPlacement::Keep(QMdiSubWindow &window, const QString &settingsFile, const QString &viewClass,
                          QSize firstSize)
{
  QRect bounds = Stored(settingsFile, viewClass);
  // Nothing stored yet: the size the caller chose for a first window.
  if (!bounds.isValid())
    bounds = QRect(window.pos(), firstSize);
  if (QMdiArea *area = window.mdiArea()) {
    // Not on top of another window already standing there.
    const QList<QMdiSubWindow *> others = area->subWindowList();
    for (bool taken = true; taken;) {
      taken = false;
      for (const QMdiSubWindow *other : others)
        if (other != &window && other->isVisible() && other->pos() == bounds.topLeft()) {
          bounds.translate(CascadeStep, CascadeStep);
          taken = true;
        }
    }
    // Kept inside the area: a place stored on a larger screen comes back in sight.
    const QSize room = area->viewport()->size();
    if (room.isValid() && (bounds.right() > room.width() || bounds.bottom() > room.height()))
      bounds.moveTopLeft(QPoint(qMax(0, qMin(bounds.left(), room.width() - bounds.width())),
                                qMax(0, qMin(bounds.top(), room.height() - bounds.height()))));
  }
  window.setGeometry(bounds);
  new TPlacementWatch(window, settingsFile, viewClass);
}
