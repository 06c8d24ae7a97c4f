#include "SimScreen.h"

static QByteArray Position(int row, int column)
{
  return "\x1b[" + QByteArray::number(row + 1) + ';' + QByteArray::number(column + 1) + 'H';
}

TSimScreen::TSimScreen(bool home) : m_home(home)
{
  for (int i = 0; i < Rows; ++i)
    m_rows << QString();
}

void TSimScreen::setRow(int row, const QString &text)
{
  if (row >= 0 && row < Rows)
    m_rows[row] = text.left(Columns);
}

QString TSimScreen::row(int row) const { return row >= 0 && row < Rows ? m_rows.at(row) : QString(); }

void TSimScreen::setCursor(int row, int column)
{
  m_cursorRow = row;
  m_cursorColumn = column;
}

QByteArray TSimScreen::render() const
{
  QByteArray out("\x1b[2J");
  if (m_home)
    out += "\x1b[1;1H";
  for (int r = 0; r < Rows; ++r) {
    if (m_rows.at(r).isEmpty())
      continue;
    // The first row follows the home sequence directly; a screen without it
    // never has text there, so only the menu's screens ever send "home".
    if (r > 0)
      out += Position(r, 0);
    else if (!m_home)
      continue;
    out += m_rows.at(r).toLatin1();
  }
  if (m_cursorRow >= 0)
    out += Position(m_cursorRow, m_cursorColumn);
  return out;
}
