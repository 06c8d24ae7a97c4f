#pragma once
// The main window's menu bar and tool bars, filled from the command table.

class QMainWindow;
class QMenu;
class QToolButton;
class TMainActions;

struct TMainMenus {
  QMenu *Recent = nullptr;      // File > Recent Projects: filled by the recent list
  QMenu *Window = nullptr;      // Window: its commands, then the list of child windows
  QToolButton *Connected = nullptr;  // the link indicator of the connection tool bar
};

TMainMenus BuildMainMenus(QMainWindow &window, const TMainActions &actions);
