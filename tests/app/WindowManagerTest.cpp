// Child windows made by kind, one at a time where the kind says so, listed
// in the Window menu and given the program's font.
#include "app/main/WindowManager.h"

#include <QAction>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <gtest/gtest.h>

TEST(WindowManagerRules, KindsOpenByTheirOneWindowRule)
{
  QMdiArea area;
  area.show();
  QMenu menu;
  menu.addAction(QStringLiteral("command"));
  TWindowManager windows(area, menu);
  QFont font = area.font();
  font.setPointSize(font.pointSize() + 3);
  windows.SetFont(font);
  int made = 0;
  auto factory = [&made](bool single) {
    return TChildWindowKind{[&made] {
                              auto *contents = new QLabel;
                              contents->setWindowTitle(QStringLiteral("window %1").arg(++made));
                              return contents;
                            },
                            single};
  };
  windows.Register(TChildWindow::Scope, factory(true));
  windows.Register(TChildWindow::Terminal, factory(false));
  struct TCase {
    TChildWindow Kind;
    qsizetype Open;  // windows of the kind after two opens
  };
  const TCase cases[] = {{TChildWindow::Scope, 1}, {TChildWindow::Terminal, 2}, {TChildWindow::Watches, 0}};
  for (const TCase &c : cases) {
    QMdiSubWindow *first = windows.Open(c.Kind);
    QMdiSubWindow *second = windows.Open(c.Kind);
    EXPECT_EQ(windows.Windows(c.Kind).size(), c.Open) << int(c.Kind);
    EXPECT_EQ(first == second, c.Open != 2) << int(c.Kind);
    if (first) {
      EXPECT_EQ(first->font(), font);
      EXPECT_TRUE(first->isVisible());
    }
  }
  EXPECT_EQ(made, 3);

  // The menu keeps its own entries and lists the windows after them.
  windows.RebuildWindowList();
  windows.RebuildWindowList();
  const QList<QAction *> entries = menu.actions();
  ASSERT_EQ(entries.size(), 4);
  EXPECT_EQ(entries.at(0)->text(), QStringLiteral("command"));
  EXPECT_EQ(entries.at(1)->text(), QStringLiteral("1. window 1"));
  EXPECT_EQ(entries.at(3)->objectName(), QStringLiteral("MDIChild_2"));

  windows.CloseAll();
  for (QMdiSubWindow *window : area.subWindowList())
    EXPECT_FALSE(window->isVisible());
}

// The area cascades new windows down and right; a window of nearly the
// area's size would then hang over its edge with its buttons out of reach.
TEST(WindowManagerRules, NewWindowsLieWhollyInsideTheArea)
{
  QMdiArea area;
  area.resize(600, 420);
  area.show();
  QMenu menu;
  TWindowManager windows(area, menu);
  windows.Register(TChildWindow::Terminal, TChildWindowKind{[] {
                                                              auto *contents = new QLabel(QStringLiteral("big"));
                                                              contents->resize(520, 400);
                                                              return contents;
                                                            },
                                                            false});
  const QRect inside = area.viewport()->rect();
  for (int i = 0; i < 4; ++i) {
    QMdiSubWindow *window = windows.Open(TChildWindow::Terminal);
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(inside.contains(window->geometry())) << i;
  }
}
