#pragma once
// The simulated controller inside the program: "ZemoVT --demo" attaches it
// to the link engine over an in-memory line, so the program shows a live
// controller on any machine without hardware or pseudo-terminals.

#include "sim/SimLine.h"

#include <QStringList>

class TDemoLine : public TSimLine {
  Q_OBJECT
public:
  using TSimLine::TSimLine;

  // The port name the engine is given; the status bar shows it.
  static QString PortName() { return QStringLiteral("DEMO"); }

  void Attach(TCommunication &engine) { TSimLine::Attach(engine, PortName()); }

  // The zemosim options after "--demo" (arguments without the program name).
  // False with error set when they are not usable.
  static bool ParseOptions(const QStringList &args, TSimConfig &config, QString &error);
};
