#include "SimTcpHost.h"

#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

TSimTcpHost::TSimTcpHost(QObject *parent) : TSimHost(parent), m_server(new QTcpServer(this))
{
  connect(m_server, &QTcpServer::newConnection, this, &TSimTcpHost::accept);
}

bool TSimTcpHost::listen(quint16 port, QString &error)
{
  if (!m_server->listen(QHostAddress::LocalHost, port)) {
    error = m_server->errorString();
    return false;
  }
  return true;
}

quint16 TSimTcpHost::port() const
{
  return m_server->serverPort();
}

QString TSimTcpHost::address() const
{
  return QStringLiteral("tcp:127.0.0.1:%1").arg(port());
}

void TSimTcpHost::accept()
{
  while (QTcpSocket *socket = m_server->nextPendingConnection()) {
    if (m_client) {
      socket->abort();
      socket->deleteLater();
      continue;
    }
    m_client = socket;
    // Frames go out in small pieces when paced; waiting to merge them would
    // add delays no serial line has.
    socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
      emit received(socket->readAll());
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
  }
}

void TSimTcpHost::send(const QByteArray &bytes)
{
  // Without a client the bytes go nowhere, like a line without a cable; a
  // client that stops reading loses what does not fit the line's buffer.
  if (m_client && m_client->state() == QAbstractSocket::ConnectedState
      && m_client->bytesToWrite() + bytes.size() <= MaxPendingOut)
    m_client->write(bytes);
}
