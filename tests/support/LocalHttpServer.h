#pragma once
// A minimal HTTP/1.1 server on 127.0.0.1 for tests of code that fetches
// something: every GET of a path gets the answer set for that path (status,
// body), anything else 404. One request per connection; the server closes
// after the answer. Runs on the test's event loop.
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>

class TLocalHttpServer : public QObject {
public:
  struct TAnswer {
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "application/json";
  };

  TLocalHttpServer()
  {
    QObject::connect(&FServer, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket *socket = FServer.nextPendingConnection()) {
        socket->setParent(this);
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { Serve(socket); });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
      }
    });
  }

  // False when no port on the loopback address could be had.
  bool Listen() { return FServer.listen(QHostAddress::LocalHost, 0); }
  // Closes the port: later requests find nobody there.
  void Close() { FServer.close(); }
  quint16 Port() const { return FServer.serverPort(); }
  QString Url(const QString &path) const { return QStringLiteral("http://127.0.0.1:%1%2").arg(Port()).arg(path); }

  void SetAnswer(const QString &path, const TAnswer &answer) { FAnswers.insert(path, answer); }
  int Requests() const { return FRequests; }
  QByteArray LastPath() const { return FLastPath; }

private:
  void Serve(QTcpSocket *socket)
  {
    QByteArray &pending = FPending[socket];
    pending += socket->readAll();
    if (!pending.contains("\r\n\r\n"))
      return;
    const QList<QByteArray> requestLine = pending.left(pending.indexOf("\r\n")).split(' ');
    FPending.remove(socket);
    ++FRequests;
    TAnswer answer{404, "not found", "text/plain"};
    if (requestLine.size() >= 2 && requestLine[0] == "GET") {
      FLastPath = requestLine[1];
      answer = FAnswers.value(QString::fromLatin1(requestLine[1]), answer);
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(answer.Status) + (answer.Status == 200 ? " OK" : " Error")
                          + "\r\nContent-Type: " + answer.ContentType
                          + "\r\nContent-Length: " + QByteArray::number(answer.Body.size())
                          + "\r\nConnection: close\r\n\r\n" + answer.Body;
    socket->write(response);
    socket->disconnectFromHost();
  }

  QTcpServer FServer;
  QHash<QString, TAnswer> FAnswers;
  QHash<QTcpSocket *, QByteArray> FPending;
  int FRequests = 0;
  QByteArray FLastPath;
};
