#include "SimSignals.h"

#include <QCoreApplication>

#ifdef Q_OS_UNIX

#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

// A signal handler may do almost nothing; it writes one byte into a socket
// pair, and the event loop reads it and quits.
static int SignalFds[2] = {-1, -1};

static void OnSignal(int)
{
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(SignalFds[0], &byte, 1);
}

bool QuitOnStopSignals(QCoreApplication &app)
{
  if (::socketpair(AF_UNIX, SOCK_STREAM, 0, SignalFds) != 0)
    return false;
  auto *notifier = new QSocketNotifier(SignalFds[1], QSocketNotifier::Read, &app);
  QObject::connect(notifier, &QSocketNotifier::activated, &app, [notifier] {
    char byte;
    [[maybe_unused]] const ssize_t n = ::read(SignalFds[1], &byte, 1);
    notifier->setEnabled(false);
    QCoreApplication::quit();
  });
  struct sigaction action {};
  action.sa_handler = OnSignal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  for (int sig : {SIGINT, SIGTERM, SIGHUP})
    ::sigaction(sig, &action, nullptr);
  return true;
}

#else

// Without pseudo-terminals zemosim serves only TCP, and its port closes with
// the process; the console's Ctrl+C may end it as it likes.
bool QuitOnStopSignals(QCoreApplication &) { return true; }

#endif
