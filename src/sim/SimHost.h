#pragma once
// Where the simulated controller's line ends on this computer: a pseudo-terminal
// that the tool opens like a serial port, or a local TCP socket.

#include <QByteArray>
#include <QObject>
#include <QString>

class TSimHost : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;

  // What a tool opens to reach the controller (device path, "tcp:HOST:PORT").
  virtual QString address() const = 0;

public slots:
  virtual void send(const QByteArray &bytes) = 0;

signals:
  void received(const QByteArray &bytes);
};
