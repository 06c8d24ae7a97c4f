#include "SimMenu.h"

// Enough for any sensible test or session; a runaway sender cannot grow it.
static constexpr int KeyHistory = 4096;

TSimMenu::TSimMenu(QObject *parent) : QObject(parent) {}

void TSimMenu::keystrokes(const QByteArray &bytes)
{
  m_keys.append(bytes);
  if (m_keys.size() > KeyHistory)
    m_keys.remove(0, m_keys.size() - KeyHistory);
}
