#include "SimLine.h"

#include "SimController.h"
#include "comm/Communication.h"
#include "comm/MemoryPort.h"

TSimLine::TSimLine(const TSimConfig &config, QObject *parent)
    : QObject(parent), FSim(std::make_unique<TSimController>(config))
{
}

TSimLine::~TSimLine() = default;

void TSimLine::Replace(const TSimConfig &config)
{
  FSim = std::make_unique<TSimController>(config);
  if (FPort)
    ConnectController();
}

// Bytes between ends at different rates are garbage that no receiver frames;
// here they are simply lost. The bootstrap loader takes whatever rate the
// loader program it runs was made for.
bool TSimLine::SameRate(const TMemoryPort &port) const
{
  return FSim->bootloader() || port.Baud() == FSim->baud();
}

void TSimLine::ConnectController()
{
  TMemoryPort *port = FPort;
  connect(FSim.get(), &TSimController::transmit, port, [this, port](const QByteArray &bytes) {
    if (FPlugged && SameRate(*port))
      port->FromPeer(bytes);
  });
}

void TSimLine::Attach(TCommunication &engine, const QString &portName)
{
  engine.SetPortFactory([this](const QString &name, QObject *parent) -> TPort * {
    auto *port = new TMemoryPort(name, parent);
    FPort = port;
    // The controller answers in a later event, as a real line would.
    connect(port, &TMemoryPort::WrittenToPeer, this, [this, port](const QByteArray &bytes) {
      if (FPlugged && SameRate(*port))
        FSim->receive(bytes);
    }, Qt::QueuedConnection);
    ConnectController();
    return port;
  });
  engine.SetComName(portName);
}
