#pragma once
// The simulated controller inside the program: "ZemoVT --demo" attaches it
// to the link engine over an in-memory line, so the program shows a live
// controller on any machine without hardware or pseudo-terminals.

#include "sim/SimConfig.h"

#include <QObject>
#include <QPointer>
#include <QStringList>

#include <memory>

class TCommunication;
#include "comm/MemoryPort.h"
class TSimController;

class TDemoLine : public QObject {
  Q_OBJECT
public:
  explicit TDemoLine(const TSimConfig &config, QObject *parent = nullptr);
  ~TDemoLine() override;

  // The port name the engine is given; the status bar shows it.
  static QString PortName() { return QStringLiteral("DEMO"); }

  // Makes the engine open the in-memory line instead of a real port.
  void Attach(TCommunication &engine);

  TSimController *Controller() const { return FSim.get(); }
  TMemoryPort *Port() const { return FPort; }
  // false: the controller is unplugged (nothing passes either way).
  void SetPlugged(bool plugged) { FPlugged = plugged; }
  bool Plugged() const { return FPlugged; }

  // The zemosim options after "--demo" (arguments without the program name).
  // False with error set when they are not usable.
  static bool ParseOptions(const QStringList &args, TSimConfig &config, QString &error);

private:
  std::unique_ptr<TSimController> FSim;
  QPointer<TMemoryPort> FPort;
  bool FPlugged = true;
};
