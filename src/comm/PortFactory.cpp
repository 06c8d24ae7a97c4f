/*
 * Chooses TTcpPort for names starting "tcp:", otherwise TSerialPort.
 */
#include "Port.h"
#include "SerialPort.h"
#include "TcpPort.h"

TPort *CreatePort(const QString &name, QObject *parent)
{
  if (name.startsWith(QLatin1String("tcp:")))
    return new TTcpPort(name, parent);
  return new TSerialPort(name, parent);
}
