#pragma once
// The controller's line as a local TCP socket carrying raw bytes, for tools
// and scripts that cannot open a pseudo-terminal. One client at a time; a
// second one is turned away while the first is connected.

#include "SimHost.h"

#include <QPointer>

class QTcpServer;
class QTcpSocket;

class TSimTcpHost : public TSimHost {
  Q_OBJECT
public:
  static constexpr qint64 MaxPendingOut = 64 * 1024;

  explicit TSimTcpHost(QObject *parent = nullptr);

  // Listens on 127.0.0.1; port 0 picks a free one.
  bool listen(quint16 port, QString &error);
  quint16 port() const;
  QString address() const override;
  bool hasClient() const { return !m_client.isNull(); }

public slots:
  void send(const QByteArray &bytes) override;

private:
  void accept();

  QTcpServer *m_server;
  QPointer<QTcpSocket> m_client;
};
