/*
 * Emulates a modem between the host terminal and the controller. In command mode, fromHost()
 * gathers AT lines through commandChar() and runs them in execute(); a dial starts m_dialTimer,
 * and dialResult() answers as configured. While online, bytes pass both ways, and fromHost()
 * counts escape characters (S2) with the quiet time before each. Three of them after a pause arm
 * m_escapeTimer, and escapeGuardPassed() returns to command mode if the line stayed quiet for the
 * guard time. m_sinceHostByte is the clock shared by both checks.
 */
#include "SimModem.h"

TSimModem::TSimModem(const TSimModemConfig &config, QObject *parent) : QObject(parent), m_config(config)
{
  m_dialTimer.setSingleShot(true);
  connect(&m_dialTimer, &QTimer::timeout, this, &TSimModem::dialResult);
  m_escapeTimer.setSingleShot(true);
  // A coarse timer may fire a twentieth early; the guard is checked anyway.
  m_escapeTimer.setTimerType(Qt::PreciseTimer);
  connect(&m_escapeTimer, &QTimer::timeout, this, &TSimModem::escapeGuardPassed);
  // Started here so the first byte's quiet time counts from construction.
  m_sinceHostByte.start();
}

void TSimModem::fromHost(const QByteArray &bytes)
{
  if (m_dialling) {
    // Any key ends a call that is still being made.
    m_dialling = false;
    m_dialTimer.stop();
    result("NO CARRIER");
    return;
  }
  if (online()) {
    const int guard = guardMs();
    // An S2 value outside 0 to 127 turns the escape off.
    const bool escapeOn = m_config.S2 >= 0 && m_config.S2 <= 127;
    for (char c : bytes) {
      // Measured per byte, so the bytes of one chunk arrive with no quiet between them.
      const qint64 quiet = m_sinceHostByte.elapsed();
      m_sinceHostByte.restart();
      if (!escapeOn || c != char(m_config.S2)) {
        m_plus = 0;
        m_escapeTimer.stop();
        continue;
      }
      // Trace: after a pause, '+' gives 1; two more quickly give 3 and arm the timer; a fourth
      // resets to 0 and disarms it.
      if (quiet >= guard) {
        m_plus = 1; // silence before: a new escape begins
      } else if (m_plus > 0 && m_plus < 3) {
        ++m_plus;
      } else {
        m_plus = 0; // too early, or a fourth one
      }
      if (m_plus == 3)
        m_escapeTimer.start(guard);
      else
        m_escapeTimer.stop();
    }
    // Escape characters are forwarded too.
    emit toController(bytes);
    return;
  }
  // Also restarted in command mode, so quiet time always counts from the last host byte.
  m_sinceHostByte.restart();
  for (char c : bytes)
    commandChar(c);
}

void TSimModem::fromController(const QByteArray &bytes)
{
  if (online())
    emit toHost(bytes);
}

void TSimModem::terminalGone()
{
  m_dialling = false;
  m_dialTimer.stop();
  if (m_call)
    hangUp();
  // A partly typed command is discarded.
  m_line.clear();
}

void TSimModem::commandChar(char c)
{
  // A command begins with "AT"; whatever comes before it is no command.
  if (c == '\r') {
    // Anything shorter than "AT" is discarded unrun.
    if (m_line.size() >= 2)
      execute(m_line);
    m_line.clear();
    return;
  }
  const char u = (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
  if (m_line.isEmpty()) {
    if (u == 'A')
      m_line.append(u);
    return;
  }
  if (m_line.size() == 1) {
    // A second 'A' keeps "A", so "AAT" still begins a command.
    m_line = u == 'T' ? QByteArrayLiteral("AT") : (u == 'A' ? QByteArrayLiteral("A") : QByteArray());
    return;
  }
  // Backspace never removes the "AT" itself.
  if (c == '\b' && m_line.size() > 2) {
    m_line.chop(1);
  } else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F) {
    // A line feed is skipped, so CR LF endings work.
    if (c != '\n')
      m_line.clear(); // not a modem command after all
  } else if (m_line.size() < 60) {
    m_line.append(u);
  }
}

void TSimModem::execute(const QByteArray &line)
{
  QByteArray rest = line.mid(2).trimmed();
  while (!rest.isEmpty()) {
    const char cmd = rest.at(0);
    if (cmd == 'D') {
      if (m_call) {
        result("ERROR");
        return;
      }
      QByteArray number = rest.mid(1);
      if (number.startsWith('T') || number.startsWith('P'))
        number = number.mid(1);
      m_dialled.append(number);
      m_dialling = true;
      m_dialTimer.start(m_config.ConnectDelayMs);
      return; // the rest of the line is the number
    }
    if (cmd == 'H') {
      if (m_call)
        hangUp();
      rest = rest.mid(1);
    } else if (cmd == 'O') {
      if (!m_call) {
        result("NO CARRIER");
        return;
      }
      m_command = false;
      m_plus = 0;
      result("CONNECT 9600");
      return;
    } else if (cmd == 'Z' || cmd == 'E' || cmd == 'V' || cmd == 'Q' || cmd == 'X' || cmd == 'M' || cmd == 'L') {
      rest = rest.mid(1);
    } else if (cmd == '&' && rest.size() >= 2) {
      rest = rest.mid(2);
    } else if (cmd == 'S') {
      const int eq = rest.indexOf('=');
      if (eq < 0) {
        result("ERROR");
        return;
      }
      bool okNumber = false, okValue = false;
      // "S12=50" gives register 12, value 50. Empty digits fail toInt() and give ERROR.
      const int number = rest.mid(1, eq - 1).toInt(&okNumber);
      int end = eq + 1;
      while (end < rest.size() && rest.at(end) >= '0' && rest.at(end) <= '9')
        ++end;
      const int value = rest.mid(eq + 1, end - eq - 1).toInt(&okValue);
      if (!okNumber || !okValue || value > 255) {
        result("ERROR");
        return;
      }
      setRegister(number, value);
      rest = rest.mid(end);
      // end is already past the value, so the digit skip is not needed.
      continue;
    } else {
      // Commands before the unknown one on this line have already been applied.
      result("ERROR");
      return;
    }
    while (!rest.isEmpty() && rest.at(0) >= '0' && rest.at(0) <= '9')
      rest = rest.mid(1);
  }
  result("OK");
}

void TSimModem::result(const char *text)
{
  // Each result is framed by CR LF on both sides.
  emit toHost(QByteArrayLiteral("\r\n") + QByteArray(text) + QByteArrayLiteral("\r\n"));
}

void TSimModem::dialResult()
{
  m_dialling = false;
  switch (m_config.Answer) {
  case TSimModemAnswer::Connect:
    m_call = true;
    m_command = false;
    m_plus = 0;
    // The guard time for an escape counts from the connect.
    m_sinceHostByte.restart();
    result("CONNECT 9600");
    break;
  case TSimModemAnswer::Busy: result("BUSY"); break;
  case TSimModemAnswer::NoAnswer: result("NO ANSWER"); break;
  case TSimModemAnswer::NoCarrier: result("NO CARRIER"); break;
  case TSimModemAnswer::NoDialtone: result("NO DIALTONE"); break;
  }
}

void TSimModem::escapeGuardPassed()
{
  // A byte sent since the timer started ends the escape.
  if (!online() || m_plus != 3)
    return;
  const qint64 quiet = m_sinceHostByte.elapsed();
  if (quiet < guardMs()) {
    // The timer may fire early: with a guard of 1000 ms and 950 ms quiet, it waits 50 ms more.
    m_escapeTimer.start(int(guardMs() - quiet));
    return;
  }
  m_plus = 0;
  // The call stays up; "ATO" goes back online.
  m_command = true;
  result("OK");
}

void TSimModem::hangUp()
{
  m_call = false;
  m_command = true;
  m_plus = 0;
  m_escapeTimer.stop();
}

void TSimModem::setRegister(int number, int value)
{
  // Only S2 and S12 are kept; other registers are accepted and ignored.
  if (number == 2)
    m_config.S2 = value;
  else if (number == 12)
    m_config.S12 = value;
}
