#include "app/main/DemoLine.h"

#include "comm/Communication.h"
#include "comm/MemoryPort.h"
#include "sim/SimController.h"
#include "sim/SimOptions.h"

TDemoLine::TDemoLine(const TSimConfig &config, QObject *parent)
  : QObject(parent)
  , FSim(std::make_unique<TSimController>(config))
{
}

TDemoLine::~TDemoLine() = default;

void TDemoLine::Attach(TCommunication &engine)
{
  engine.SetPortFactory([this](const QString &name, QObject *parent) -> TPort * {
    auto *port = new TMemoryPort(name, parent);
    FPort = port;
    // The controller answers in a later event, as a real line would.
    connect(port, &TMemoryPort::WrittenToPeer, FSim.get(), [this](const QByteArray &bytes) {
      if (FPlugged)
        FSim->receive(bytes);
    }, Qt::QueuedConnection);
    connect(FSim.get(), &TSimController::transmit, port, [this, port](const QByteArray &bytes) {
      if (FPlugged)
        port->FromPeer(bytes);
    });
    return port;
  });
  engine.SetComName(PortName());
}

bool TDemoLine::ParseOptions(const QStringList &args, TSimConfig &config, QString &error)
{
  TSimOptions options;
  QStringList withProgram{QStringLiteral("zemosim")};
  withProgram += args;
  if (!options.parse(withProgram, error))
    return false;
  if (options.Help) {
    error = TSimOptions::helpText();
    return false;
  }
  config = options.Config;
  return true;
}
