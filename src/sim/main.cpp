// zemosim: a simulated controller on a pseudo-terminal or a local TCP port.

#include "SimController.h"
#include "SimModem.h"
#include "SimOptions.h"
#include "SimPacer.h"
#include "SimSignals.h"
#include "SimTcpHost.h"

#include <QtGlobal>
#ifdef Q_OS_UNIX
#include "SimPtyHost.h"
#endif

#include <QCoreApplication>

#include <cstdio>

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
  if (!QuitOnStopSignals(app)) {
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
#ifdef Q_OS_UNIX
    auto *pty = new TSimPtyHost(&app);
    if (!pty->open(error)) {
      std::fprintf(stderr, "zemosim: cannot open a pseudo-terminal: %s\n", qPrintable(error));
      return 1;
    }
    host = pty;
#else
    std::fprintf(stderr, "zemosim: this system has no pseudo-terminals; serve on TCP with --tcp PORT\n");
    return 2;
#endif
  }

  TSimController controller(options.Config);
  TSimPacer pacer(controller.baud());
  pacer.setEnabled(options.Config.Pace);
  QObject::connect(&pacer, &TSimPacer::toController, &controller, &TSimController::receive);
  QObject::connect(&controller, &TSimController::transmit, &pacer, &TSimPacer::fromController);
  // With a modem the controller is reached only through a call. A pseudo-terminal
  // shows nothing of the tool's DTR, so the call ends by "+++" and ATH only.
  TSimModem modem(options.ModemConfig);
  if (options.Modem) {
    QObject::connect(host, &TSimHost::received, &modem, &TSimModem::fromHost);
    QObject::connect(&modem, &TSimModem::toController, &pacer, &TSimPacer::fromHost);
    QObject::connect(&pacer, &TSimPacer::toHost, &modem, &TSimModem::fromController);
    QObject::connect(&modem, &TSimModem::toHost, host, &TSimHost::send);
  } else {
    QObject::connect(host, &TSimHost::received, &pacer, &TSimPacer::fromHost);
    QObject::connect(&pacer, &TSimPacer::toHost, host, &TSimHost::send);
  }
  QObject::connect(&controller, &TSimController::baudChanged, &pacer, &TSimPacer::setBaud);
  // Every command word acted on, one line each, so that a script (or a test)
  // can tell how often the controller was reset or switched.
  QObject::connect(&controller, &TSimController::commandWord, [](int address, int value) {
    std::printf("command word %d=0x%04X\n", address, unsigned(value) & 0xFFFFu);
    std::fflush(stdout);
  });

  // Whoever started us reads this line to learn where to connect.
  std::printf("%s\n", qPrintable(host->address()));
  std::fflush(stdout);

  const int rc = QCoreApplication::exec();
  delete host;
  return rc;
}
