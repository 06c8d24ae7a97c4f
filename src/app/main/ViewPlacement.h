#pragma once
// Where a view window was left: its place and size go into the settings
// file under the view's class name, and the next window of that class
// opens there. Several windows of a class open at once stand apart, one
// step down and to the right of the other.

#include <QRect>
#include <QSize>
#include <QString>

class QMdiSubWindow;

class TViewPlacement {
public:
  static constexpr int CascadeStep = 24;
  static constexpr QSize DefaultSize{980, 620};

  // Places the window as stored (nothing stored yet: at its place with the
  // first size) and stores it whenever it is moved or sized.
  static void Keep(QMdiSubWindow &window, const QString &settingsFile, const QString &viewClass,
                   QSize firstSize = DefaultSize);

  // The window's place when shown normally: while it is minimised or
  // maximised, the last one Keep saw; invalid when it saw none.
  static QRect NormalBounds(const QMdiSubWindow &window);

  // Invalid while nothing is stored.
  static QRect Stored(const QString &settingsFile, const QString &viewClass);
  static void Store(const QString &settingsFile, const QString &viewClass, const QRect &bounds);
};
