#pragma once
// F1 inside a modal dialog. The main window's help key is an application
// shortcut, and Qt lets no shortcut fire whose window a modal dialog
// blocks; so while a modal dialog is open, F1 pressed in it is taken here
// and handed to the help command. Installed on the application once.

#include <QObject>

#include <functional>

class TModalHelpKey : public QObject {
  Q_OBJECT
public:
  explicit TModalHelpKey(std::function<void()> showHelp, QObject *parent = nullptr);

  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  std::function<void()> FShowHelp;
};
