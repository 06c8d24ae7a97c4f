#include "app/main/WindowManager.h"

#include "app/GTForm.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>

namespace {

// The kind a child window was made as, kept on the window itself so that it
// goes with it.
const char *const KindProperty = "zemoChildWindowKind";
// Entries of the window list carry data below this; the menu's own commands none.
constexpr int ListEntryData = -99;

} // namespace

TWindowManager::TWindowManager(QMdiArea &area, QMenu &windowMenu, QObject *parent)
  : QObject(parent)
  , FArea(area)
  , FMenu(&windowMenu)
{
  connect(&windowMenu, &QMenu::aboutToShow, this, &TWindowManager::RebuildWindowList);
}

void TWindowManager::Register(TChildWindow kind, TChildWindowKind factory)
{
  FKinds.insert(kind, std::move(factory));
}

QMdiSubWindow *TWindowManager::Open(TChildWindow kind)
{
  const auto found = FKinds.constFind(kind);
  if (found == FKinds.constEnd() || !found->Create)
    return nullptr;
  if (found->SingleInstance) {
    const QList<QMdiSubWindow *> open = Windows(kind);
    if (!open.isEmpty()) {
      QMdiSubWindow *window = open.constFirst();
      window->showNormal();
      FArea.setActiveSubWindow(window);
      return window;
    }
  }
  QWidget *contents = found->Create();
  if (!contents)
    return nullptr;
  QMdiSubWindow *window = FArea.addSubWindow(contents);
  window->setAttribute(Qt::WA_DeleteOnClose);
  window->setProperty(KindProperty, int(kind));
  if (FFont)
    window->setFont(*FFont);
  window->show();
  FitIntoArea(*window, FArea.viewport()->rect());
  return window;
}

// Where the area's cascade would put a new window across its edge, the
// window moves in; one larger than the area shrinks to it. A window only
// partly on view hides its buttons.
void TWindowManager::FitIntoArea(QMdiSubWindow &window, const QRect &area)
{
  if (area.width() <= 0 || area.height() <= 0)
    return;
  QRect g = window.geometry();
  g.setWidth(std::min(g.width(), area.width()));
  g.setHeight(std::min(g.height(), area.height()));
  if (g.right() > area.right())
    g.moveRight(area.right());
  if (g.bottom() > area.bottom())
    g.moveBottom(area.bottom());
  if (g.left() < area.left())
    g.moveLeft(area.left());
  if (g.top() < area.top())
    g.moveTop(area.top());
  if (g != window.geometry())
    window.setGeometry(g);
}

std::optional<TChildWindow> TWindowManager::KindOf(const QMdiSubWindow &window)
{
  const QVariant made = window.property(KindProperty);
  if (!made.isValid())
    return std::nullopt;
  return TChildWindow(made.toInt());
}

QList<QMdiSubWindow *> TWindowManager::Windows(TChildWindow kind) const
{
  QList<QMdiSubWindow *> windows;
  for (QMdiSubWindow *window : FArea.subWindowList()) {
    const QVariant made = window->property(KindProperty);
    if (made.isValid() && made.toInt() == int(kind))
      windows << window;
  }
  return windows;
}

void TWindowManager::RebuildWindowList()
{
  if (!FMenu)
    return;
  for (QAction *action : FMenu->actions())
    if (action->data().toInt() < ListEntryData)
      delete action;
  const QList<QMdiSubWindow *> children = FArea.subWindowList();
  for (int i = 0; i < children.size(); ++i) {
    QMdiSubWindow *child = children.at(i);
    QAction *item = FMenu->addAction(QStringLiteral("%1. %2").arg(i + 1).arg(child->windowTitle()));
    item->setObjectName(QStringLiteral("MDIChild_%1").arg(i));
    item->setData(ListEntryData - 1 - i);
    item->setCheckable(true);
    item->setChecked(child == FArea.activeSubWindow());
    TGTFormCore::NeverTranslate(item);
    connect(item, &QAction::triggered, this, [this, child] {
      child->showNormal();
      FArea.setActiveSubWindow(child);
    });
  }
}

void TWindowManager::TileChildren(Qt::Orientation orientation)
{
  QList<QMdiSubWindow *> children;
  for (QMdiSubWindow *child : FArea.subWindowList())
    if (child->isVisible() && !child->isMinimized())
      children << child;
  if (children.isEmpty())
    return;
  const QList<QMdiSubWindow *> icons = MinimizedChildren();
  // Icons keep their row at the bottom; the others share what is above it.
  const int iconRow = icons.isEmpty() ? 0 : icons.constFirst()->height();
  const QRect area(QPoint(0, 0), FArea.viewport()->size() - QSize(0, iconRow));
  const int n = int(children.size());
  for (int i = 0; i < n; ++i) {
    QMdiSubWindow *child = children.at(i);
    if (child->isMaximized())
      child->showNormal();
    // Vertical tiling puts the windows side by side (vertical borders
    // between them), horizontal tiling stacks them.
    QRect cell;
    if (orientation == Qt::Vertical) {
      const int left = area.width() * i / n;
      cell = QRect(left, 0, area.width() * (i + 1) / n - left, area.height());
    } else {
      const int top = area.height() * i / n;
      cell = QRect(0, top, area.width(), area.height() * (i + 1) / n - top);
    }
    child->setGeometry(cell);
  }
}

QList<QMdiSubWindow *> TWindowManager::MinimizedChildren() const
{
  QList<QMdiSubWindow *> icons;
  for (QMdiSubWindow *child : FArea.subWindowList())
    if (child->isVisible() && child->isMinimized())
      icons << child;
  return icons;
}

void TWindowManager::ArrangeIcons()
{
  // Minimised windows in a row along the bottom, left to right, wrapping
  // upwards when the row is full; the others stay where they are.
  const QSize area = FArea.viewport()->size();
  int x = 0;
  int rowBottom = area.height();
  for (QMdiSubWindow *icon : MinimizedChildren()) {
    const QSize size = icon->size();
    if (x > 0 && x + size.width() > area.width()) {
      x = 0;
      rowBottom -= size.height();
    }
    icon->move(x, rowBottom - size.height());
    x += size.width();
  }
}

void TWindowManager::Cascade()
{
  FArea.cascadeSubWindows();
}

void TWindowManager::MinimizeAll()
{
  for (QMdiSubWindow *child : FArea.subWindowList())
    child->showMinimized();
}

void TWindowManager::CloseActive()
{
  FArea.closeActiveSubWindow();
}

void TWindowManager::CloseAll()
{
  for (QMdiSubWindow *child : FArea.subWindowList()) {
    if (!child->isVisible())
      continue;
    try {
      child->close();
    } catch (...) {
      // A child that fails to close must not keep the others open.
    }
  }
}

void TWindowManager::SetFont(const QFont &font)
{
  FFont = font;
  for (QMdiSubWindow *child : FArea.subWindowList())
    child->setFont(font);
}

void TWindowManager::LanguageChange()
{
  if (FMenu && FMenu->isVisible())
    RebuildWindowList();
}
