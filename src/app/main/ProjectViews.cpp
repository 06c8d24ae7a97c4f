/*
 * Saves and restores the project's MDI child windows under a stored class name. The Views table
 * maps each window kind to that name in both directions. Collect turns the visible windows of
 * known kinds into TProjectWindow entries. Restore reopens them through a function the caller
 * supplies, then puts back their bounds and state.
 */
#include "app/main/ProjectViews.h"

#include "app/main/ViewPlacement.h"

#include <QMdiArea>
#include <QMdiSubWindow>

#include <algorithm>
#include <array>
#include <utility>

namespace {

// These names are what project files store; renaming one makes saved layouts that use the old name
// be skipped on restore.
constexpr std::array<std::pair<TChildWindow, const char *>, 5> Views{{
  {TChildWindow::PinView, "TViewPins"},
  {TChildWindow::Channels, "TViewTermChannels"},
  {TChildWindow::ConfigurationNames, "TViewConfigurationNames"},
  {TChildWindow::Scope, "TViewScope"},
  {TChildWindow::Watches, "TViewWatch"},
}};

} // namespace

namespace ProjectViews {

QString ClassName(TChildWindow kind)
{
  for (const auto &[k, name] : Views)
    if (k == kind)
      return QString::fromLatin1(name);
  // Empty for a kind not in the table, and Collect then skips the window.
  return QString();
}

std::optional<TChildWindow> KindOf(const QString &className)
{
  for (const auto &[k, name] : Views)
    if (className == QLatin1String(name))
      return k;
  return std::nullopt;
}

QList<TProjectWindow> Collect(const QMdiArea &area)
{
  QList<TProjectWindow> out;
  // Stacking order lists the bottom window first, so the entries keep the windows' back-to-front
  // order.
  for (const QMdiSubWindow *window : area.subWindowList(QMdiArea::StackingOrder)) {
    const std::optional<TChildWindow> kind = TWindowManager::KindOf(*window);
    const QString name = kind ? ClassName(*kind) : QString();
    if (name.isEmpty() || !window->isVisible())
      continue;
    // Bounds come from TViewPlacement::NormalBounds; when they are invalid, position and size stay
    // unset and Restore keeps the opened window's own.
    const QRect normal = TViewPlacement::NormalBounds(*window);
    TProjectWindow entry;
    entry.ClassName = name;
    if (normal.isValid()) {
      entry.Left = normal.left();
      entry.Top = normal.top();
      entry.Width = normal.width();
      entry.Height = normal.height();
    }
    entry.WindowState = window->isMinimized()   ? TProjectWindow::wsMinimized
                        : window->isMaximized() ? TProjectWindow::wsMaximized
                                                : TProjectWindow::wsNormal;
    out.append(entry);
  }
  return out;
}

void Restore(const QList<TProjectWindow> &windows, const std::function<QMdiSubWindow *(TChildWindow)> &open)
{
  for (const TProjectWindow &entry : windows) {
    const std::optional<TChildWindow> kind = KindOf(entry.ClassName);
    if (!kind)
      continue;
    QMdiSubWindow *window = open(*kind);
    // When open gives no window for the kind, the entry is skipped.
    if (window == nullptr)
      continue;
    const QRect own = window->geometry();
    // Sizes below a title bar's worth come from damaged files.
    const int width = std::max(entry.Width.value_or(own.width()), 80);
    const int height = std::max(entry.Height.value_or(own.height()), 40);
    window->setGeometry(entry.Left.value_or(own.left()), entry.Top.value_or(own.top()), width, height);
    // The state is applied after the geometry, so the stored bounds are set before the window is
    // minimized or maximized.
    if (entry.WindowState == TProjectWindow::wsMinimized)
      window->showMinimized();
    else if (entry.WindowState == TProjectWindow::wsMaximized)
      window->showMaximized();
  }
}

} // namespace ProjectViews
