#pragma once
// The view windows a project file remembers: which views were open, in
// which order, where and how large. The file names views by their class
// ("TViewPins", ...); other child windows (editors, terminal, compare) are
// not part of a project.

#include "app/main/WindowManager.h"
#include "project/Project.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

class QMdiArea;
class QMdiSubWindow;

namespace ProjectViews {

// The class name the file keeps for a view; empty for other windows.
QString ClassName(TChildWindow kind);
// The view of a class name; none for names the program does not open.
std::optional<TChildWindow> KindOf(const QString &className);

// The views open in the area, bottom to top, with their places and states.
QList<TProjectWindow> Collect(const QMdiArea &area);

// Opens the listed views in their order through open (which may refuse
// with null) and gives each its place and state; values missing from the
// file keep the window's own.
void Restore(const QList<TProjectWindow> &windows, const std::function<QMdiSubWindow *(TChildWindow)> &open);

} // namespace ProjectViews
