#pragma once
// The simulated controller on an in-memory line to a link engine: the demo
// mode of the program and the tests attach it the same way. The controller
// answers in a later event, as on a real line, and can be unplugged; bytes
// sent while the two ends run at different rates are lost.

#include "SimConfig.h"
#include "comm/MemoryPort.h"

#include <QObject>
#include <QPointer>
#include <memory>

class TCommunication;
class TSimController;

class TSimLine : public QObject {
  Q_OBJECT
public:
  explicit TSimLine(const TSimConfig &config, QObject *parent = nullptr);
  ~TSimLine() override;

  // Makes the engine open the in-memory line under `portName` instead of a real port.
  void Attach(TCommunication &engine, const QString &portName);

  TSimController &Controller() const { return *FSim; }
  // Another controller on the line; before the engine first opens it.
  void Replace(const TSimConfig &config);
  // The port the engine opened last (null before that).
  TMemoryPort *Port() const { return FPort; }
  // Unplugged, nothing passes either way.
  void SetPlugged(bool plugged) { FPlugged = plugged; }
  bool Plugged() const { return FPlugged; }

private:
  void ConnectController();
  bool SameRate(const TMemoryPort &port) const;

  std::unique_ptr<TSimController> FSim;
  QPointer<TMemoryPort> FPort;
  bool FPlugged = true;
};
