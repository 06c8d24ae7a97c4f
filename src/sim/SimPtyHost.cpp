/*
 * Serves the simulator over a Unix pseudo-terminal. open() creates the master, then unlocks and
 * opens the slave in raw mode, and watches the nonblocking master with two notifiers. readMaster()
 * drains incoming bytes into received(). send() queues outgoing bytes up to a cap, and
 * flushPending() writes them; the write notifier stays on only while bytes are left. close()
 * undoes all of this and runs at the start of open() and on destruction.
 */
#include "SimPtyHost.h"

#ifndef Q_OS_UNIX
#error "Pseudo-terminals are a Unix facility; elsewhere zemosim serves TCP only."
#endif

#include <QSocketNotifier>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

TSimPtyHost::TSimPtyHost(QObject *parent) : TSimHost(parent) {}

TSimPtyHost::~TSimPtyHost()
{
  close();
}

static QString SystemError(const char *what)
{
  return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

bool TSimPtyHost::open(QString &error)
{
  // Any earlier pair is released first, so open() may be called again.
  close();
  m_master = ::posix_openpt(O_RDWR | O_NOCTTY);
  if (m_master < 0) {
    error = SystemError("posix_openpt");
    return false;
  }
  // grantpt and unlockpt must succeed before the slave can be named and opened. Every later
  // failure goes through close(), which releases whatever was opened so far.
  if (::grantpt(m_master) != 0 || ::unlockpt(m_master) != 0) {
    error = SystemError("grantpt/unlockpt");
    close();
    return false;
  }
  const char *name = ::ptsname(m_master);
  if (!name) {
    error = SystemError("ptsname");
    close();
    return false;
  }
  m_slavePath = QString::fromLocal8Bit(name);
  m_slave = ::open(name, O_RDWR | O_NOCTTY);
  if (m_slave < 0) {
    error = SystemError("open slave");
    close();
    return false;
  }
  // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
  termios tio{};
  if (::tcgetattr(m_slave, &tio) != 0) {
    error = SystemError("tcgetattr");
    close();
    return false;
  }
  ::cfmakeraw(&tio);
  if (::tcsetattr(m_slave, TCSANOW, &tio) != 0) {
    error = SystemError("tcsetattr");
    close();
    return false;
  }
  // Nonblocking, so the read and write loops end on EAGAIN instead of stalling the event loop.
  const int flags = ::fcntl(m_master, F_GETFL);
  ::fcntl(m_master, F_SETFL, flags | O_NONBLOCK);

  m_readNotifier = new QSocketNotifier(m_master, QSocketNotifier::Read, this);
  connect(m_readNotifier, &QSocketNotifier::activated, this, &TSimPtyHost::readMaster);
  m_writeNotifier = new QSocketNotifier(m_master, QSocketNotifier::Write, this);
  m_writeNotifier->setEnabled(false);
  connect(m_writeNotifier, &QSocketNotifier::activated, this, &TSimPtyHost::flushPending);
  return true;
}

void TSimPtyHost::close()
{
  delete m_readNotifier;
  m_readNotifier = nullptr;
  delete m_writeNotifier;
  m_writeNotifier = nullptr;
  if (m_slave >= 0)
    ::close(m_slave);
  if (m_master >= 0)
    ::close(m_master);
  m_slave = m_master = -1;
  m_pendingOut.clear();
}

void TSimPtyHost::readMaster()
{
  char buffer[4096];
  for (;;) {
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n > 0) {
      emit received(QByteArray(buffer, static_cast<int>(n)));
      // The host may have been closed during the emit; then the descriptor is gone and reading
      // stops.
      if (m_master < 0)
        return;
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    // EAGAIN: drained. EIO cannot come while we hold the slave, but must not
    // spin the event loop if it does.
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && m_readNotifier)
      m_readNotifier->setEnabled(false);
    return;
  }
}

void TSimPtyHost::send(const QByteArray &bytes)
{
  if (m_master < 0)
    return;
  // Past the cap, only the head that fits is queued. Example: with 65000 bytes pending and 1000
  // sent, 536 are kept and 464 are counted as dropped.
  const int room = MaxPendingOut - m_pendingOut.size();
  if (bytes.size() > room) {
    m_dropped += bytes.size() - qMax(0, room);
    m_pendingOut.append(bytes.left(qMax(0, room)));
  } else {
    m_pendingOut.append(bytes);
  }
  flushPending();
}

void TSimPtyHost::flushPending()
{
  while (!m_pendingOut.isEmpty()) {
    const ssize_t n = ::write(m_master, m_pendingOut.constData(), static_cast<size_t>(m_pendingOut.size()));
    if (n > 0) {
      m_pendingOut.remove(0, static_cast<int>(n));
      continue;
    }
    if (n < 0 && errno == EINTR)
      continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
      break; // the slave's queue is full; wait until it drains
    // Any other error, or a zero-byte write, drops everything waiting and counts it, so the queue
    // does not keep it.
    m_dropped += m_pendingOut.size();
    m_pendingOut.clear();
    break;
  }
  if (m_writeNotifier)
    m_writeNotifier->setEnabled(!m_pendingOut.isEmpty());
}
