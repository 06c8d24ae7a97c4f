#pragma once
// The command line of zemosim.

#include "SimConfig.h"
#include "SimModem.h"

#include <QStringList>

struct TSimOptions {
  TSimConfig Config;
  bool Tcp = false;      // otherwise a pseudo-terminal
  quint16 TcpPort = 0;
  bool Help = false;
  // A dial-up modem in front of the controller.
  bool Modem = false;
  TSimModemConfig ModemConfig;

  // `arguments` includes the program name first, like QCoreApplication::arguments().
  // False with `error` set when an option is unknown or a value is not usable.
  bool parse(const QStringList &arguments, QString &error);

  static QString helpText();
};
