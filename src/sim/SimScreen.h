#pragma once
// One screen of the controller's text menu as VT100 output: the screen is
// cleared, the cursor homed (screens of the logged-in menu only), and each row
// written at its own position, so terminals that follow the menu by the text
// on given rows find it there.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TSimScreen {
public:
  static constexpr int Rows = 25;
  static constexpr int Columns = 80;

  // `home`: the screen starts with the cursor-home sequence, which tells a
  // tool that the menu is active. Screens shown outside the menu (logged out,
  // restarting) leave it out and keep their first row empty.
  explicit TSimScreen(bool home = true);

  // Rows are counted from 0; text beyond the width is cut.
  void setRow(int row, const QString &text);
  QString row(int row) const;
  // Where the cursor rests once the screen is drawn (the prompt).
  void setCursor(int row, int column);

  QByteArray render() const;

private:
  bool m_home;
  QStringList m_rows;
  int m_cursorRow = -1;
  int m_cursorColumn = 0;
};
