#pragma once
// A minimal HTTP/1.1 server on 127.0.0.1 for tests of code that fetches
// something: every GET of a path gets the answer set for that path (status,
// body), anything else 404. One request per connection; the server closes
// after the answer. Runs on the test's event loop.
//
// Hostile answers for tests of what a client puts up with: an endless body
// (StreamBytes of filler without a length, sent as fast as the client takes
// it), a slow one (the body a byte every TrickleMs), or none at all (Silent).
#include <QByteArray>
#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <memory>

class TLocalHttpServer : public QObject {
public:
  struct TAnswer {
    int Status = 200;
    QByteArray Body;
    QByteArray ContentType = "application/json";
    qint64 StreamBytes = 0;
    int TrickleMs = 0;
    bool Silent = false;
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
  // Body bytes handed to the sockets so far.
  qint64 BytesSent() const { return FBytesSent; }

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
    if (answer.Silent)
      return;
    QByteArray head = "HTTP/1.1 " + QByteArray::number(answer.Status) + (answer.Status == 200 ? " OK" : " Error")
                      + "\r\nContent-Type: " + answer.ContentType;
    if (answer.StreamBytes > 0) {
      socket->write(head + "\r\nConnection: close\r\n\r\n");
      Stream(socket, answer.StreamBytes);
      return;
    }
    head += "\r\nContent-Length: " + QByteArray::number(answer.Body.size()) + "\r\nConnection: close\r\n\r\n";
    if (answer.TrickleMs > 0) {
      socket->write(head);
      Trickle(socket, answer.Body, answer.TrickleMs);
      return;
    }
    socket->write(head + answer.Body);
    FBytesSent += answer.Body.size();
    socket->disconnectFromHost();
  }

  // Filler as fast as the client reads it, while it stays connected.
  void Stream(QTcpSocket *socket, qint64 total)
  {
    auto left = std::make_shared<qint64>(total);
    auto more = [this, socket, left] {
      const QByteArray chunk(int(std::min<qint64>(*left, 64 * 1024)), 'x');
      if (chunk.isEmpty() || socket->state() != QAbstractSocket::ConnectedState) {
        socket->disconnectFromHost();
        return;
      }
      if (socket->bytesToWrite() > 256 * 1024)
        return; // the client is not taking it; wait for bytesWritten
      socket->write(chunk);
      *left -= chunk.size();
      FBytesSent += chunk.size();
    };
    QObject::connect(socket, &QTcpSocket::bytesWritten, socket, more);
    more();
  }

  void Trickle(QTcpSocket *socket, const QByteArray &body, int everyMs)
  {
    auto *timer = new QTimer(socket);
    auto next = std::make_shared<int>(0);
    QObject::connect(timer, &QTimer::timeout, socket, [this, socket, body, next, timer] {
      if (*next >= body.size() || socket->state() != QAbstractSocket::ConnectedState) {
        timer->stop();
        socket->disconnectFromHost();
        return;
      }
      socket->write(body.mid((*next)++, 1));
      ++FBytesSent;
    });
    timer->start(everyMs);
  }

  QTcpServer FServer;
  QHash<QString, TAnswer> FAnswers;
  QHash<QTcpSocket *, QByteArray> FPending;
  int FRequests = 0;
  QByteArray FLastPath;
  qint64 FBytesSent = 0;
};
