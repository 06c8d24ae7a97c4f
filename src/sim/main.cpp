// zemosim: a simulated controller on a pseudo-terminal or a local TCP port.

#include "SimController.h"
#include "SimOptions.h"
#include "SimPacer.h"
#include "SimPtyHost.h"
#include "SimTcpHost.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <sys/socket.h>
#include <unistd.h>

// SIGINT/SIGTERM/SIGHUP reach the event loop through a socket pair, so the
// program leaves by the normal path and closes its pseudo-terminal.
static int SignalFds[2] = {-1, -1};

static void OnSignal(int)
{
  const char byte = 1;
  [[maybe_unused]] const ssize_t n = ::write(SignalFds[0], &byte, 1);
}

static bool WatchSignals(QCoreApplication &app)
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

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zemosim"));

  TSimOptions options;
  QString error;
  if (!options.parse(QCoreApplication::arguments(), error)) {
    std::fprintf(stderr, "zemosim: %s\nTry 'zemosim --help'.\n", qPrintable(error));
    return 2;
  }
  if (options.Help) {
    std::fputs(qPrintable(TSimOptions::helpText()), stdout);
    return 0;
  }
  if (!WatchSignals(app)) {
    std::fprintf(stderr, "zemosim: cannot watch signals\n");
    return 1;
  }

  TSimHost *host = nullptr;
  if (options.Tcp) {
    auto *tcp = new TSimTcpHost(&app);
    if (!tcp->listen(options.TcpPort, error)) {
      std::fprintf(stderr, "zemosim: cannot listen on 127.0.0.1:%u: %s\n", options.TcpPort, qPrintable(error));
      return 1;
    }
    host = tcp;
  } else {
    auto *pty = new TSimPtyHost(&app);
    if (!pty->open(error)) {
      std::fprintf(stderr, "zemosim: cannot open a pseudo-terminal: %s\n", qPrintable(error));
      return 1;
    }
    host = pty;
  }

  TSimController controller(options.Config);
  TSimPacer pacer(controller.baud());
  pacer.setEnabled(options.Config.Pace);
  QObject::connect(host, &TSimHost::received, &pacer, &TSimPacer::fromHost);
  QObject::connect(&pacer, &TSimPacer::toController, &controller, &TSimController::receive);
  QObject::connect(&controller, &TSimController::transmit, &pacer, &TSimPacer::fromController);
  QObject::connect(&pacer, &TSimPacer::toHost, host, &TSimHost::send);
  QObject::connect(&controller, &TSimController::baudChanged, &pacer, &TSimPacer::setBaud);

  // Whoever started us reads this line to learn where to connect.
  std::printf("%s\n", qPrintable(host->address()));
  std::fflush(stdout);

  const int rc = QCoreApplication::exec();
  delete host;
  return rc;
}
