#pragma once
// The main window's child windows: made by the factory registered for their
// kind, one at a time where the kind says so, listed in the Window menu,
// tiled and arranged by the Window commands, and given the program's font.

#include <QFont>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QWidget;

enum class TChildWindow { PinView, Channels, ConfigurationNames, PinEditor, Scope, Watches, Terminal, Communication, Compare };

struct TChildWindowKind {
  // The window's contents; the manager puts them into a child window.
  std::function<QWidget *()> Create;
  // A second open brings the open window to the front instead.
  bool SingleInstance = true;
};

class TWindowManager : public QObject {
  Q_OBJECT
public:
  // The list of child windows follows the Window menu's own entries.
  TWindowManager(QMdiArea &area, QMenu &windowMenu, QObject *parent = nullptr);

  void Register(TChildWindow kind, TChildWindowKind factory);
  bool IsRegistered(TChildWindow kind) const { return FKinds.contains(kind); }
  // Opens a window of the kind (or activates the open one of a one-window
  // kind); null for a kind without factory.
  QMdiSubWindow *Open(TChildWindow kind);
  QList<QMdiSubWindow *> Windows(TChildWindow kind) const;
  // The kind a child window was opened as; none for windows made elsewhere.
  static std::optional<TChildWindow> KindOf(const QMdiSubWindow &window);
  // Moves (and if need be shrinks) a window wholly into the area's rectangle.
  static void FitIntoArea(QMdiSubWindow &window, const QRect &area);

  // The Window menu's list of child windows (also rebuilt when it opens).
  void RebuildWindowList();
  // Vertical tiling puts the windows side by side, horizontal tiling
  // stacks them; arranging lines up the minimised windows.
  void TileChildren(Qt::Orientation orientation);
  void ArrangeIcons();
  void Cascade();
  void MinimizeAll();
  void CloseActive();
  // Closes every visible child window; one that fails does not keep the
  // others open.
  void CloseAll();

  // The font every child window gets, now and when it opens.
  void SetFont(const QFont &font);
  // Qt hands the language change to each child window itself (they are the
  // main window's descendants); what is left is the list in the Window menu,
  // which shows their titles.
  void LanguageChange();

private:
  QList<QMdiSubWindow *> MinimizedChildren() const;

  QMdiArea &FArea;
  QPointer<QMenu> FMenu;
  QHash<TChildWindow, TChildWindowKind> FKinds;
  std::optional<QFont> FFont;
};
