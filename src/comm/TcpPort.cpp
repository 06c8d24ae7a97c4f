/*
 * Carries the serial line over a TCP socket. The name gives host and port, Open connects with a
 * blocking wait of up to three seconds, and received data is forwarded as BytesReceived. A
 * disconnect reports Lost unless Close or the destructor caused it, which FClosing records.
 */
#include "TcpPort.h"

#include <QTcpSocket>

TTcpPort::TTcpPort(const QString &name, QObject *parent)
    : TPort(parent), FName(name), FSocket(new QTcpSocket(this))
{
  connect(FSocket, &QTcpSocket::readyRead, this, [this] {
    const QByteArray bytes = FSocket->readAll();
    if (!bytes.isEmpty())
      emit BytesReceived(bytes);
  });
  connect(FSocket, &QTcpSocket::disconnected, this, [this] {
    if (!FClosing)
      emit Lost(QStringLiteral("connection closed by the server"));
  });
}

TTcpPort::~TTcpPort()
{
  FClosing = true;
  FSocket->abort();
}

bool TTcpPort::ParseName(const QString &name, QString &host, quint16 &port)
{
  if (!name.startsWith(QLatin1String("tcp:")))
    return false;
  const QString rest = name.mid(4);
  // The last colon splits off the port, so a host containing colons, as in "tcp:::1:4000", still
  // parses. A missing colon, or an empty host with the colon at 0, fails.
  const int colon = rest.lastIndexOf(':');
  if (colon <= 0)
    return false;
  bool ok = false;
  const uint p = rest.mid(colon + 1).toUInt(&ok);
  if (!ok || p == 0 || p > 65535)
    return false;
  host = rest.left(colon);
  port = quint16(p);
  return true;
}

TPortError TTcpPort::Open()
{
  QString host;
  quint16 port = 0;
  if (!ParseName(FName, host, port))
    return TPortError::Unknown;
  if (IsOpen())
    return TPortError::None;
  FClosing = false;
  FSocket->connectToHost(host, port);
  if (FSocket->waitForConnected(3000))
    return TPortError::None;
  const auto err = FSocket->error();
  // Abort resets the socket so a later Open starts fresh; refused and unresolved hosts map to
  // Unknown, and every other failure, a time-out included, maps to Config.
  FSocket->abort();
  switch (err) {
  case QAbstractSocket::HostNotFoundError: return TPortError::Unknown;
  case QAbstractSocket::ConnectionRefusedError: return TPortError::Unknown;
  case QAbstractSocket::SocketTimeoutError: return TPortError::Config;
  default: return TPortError::Config;
  }
}

void TTcpPort::Close()
{
  FClosing = true;
  FSocket->abort();
}

bool TTcpPort::IsOpen() const { return FSocket->state() == QAbstractSocket::ConnectedState; }

bool TTcpPort::Write(const QByteArray &bytes)
{
  if (!IsOpen())
    return false;
  const bool ok = FSocket->write(bytes) == bytes.size();
  FSocket->flush();
  return ok;
}

void TTcpPort::ClearBuffers()
{
  if (IsOpen())
    FSocket->readAll();
}

void TTcpPort::Flush(int timeoutMs)
{
  if (IsOpen() && FSocket->bytesToWrite() > 0)
    FSocket->waitForBytesWritten(timeoutMs);
}
