#pragma once
#include "Port.h"

class QTcpSocket;

// A raw TCP serial server ("tcp:HOST:PORT"): serial device servers and the
// simulator's TCP mode. The baud rate is the server's business; it is kept only
// so that timing decisions stay the same as on a real line.
class TTcpPort : public TPort {
  Q_OBJECT
public:
  TTcpPort(const QString &name, QObject *parent = nullptr);
  ~TTcpPort() override;

  static bool ParseName(const QString &name, QString &host, quint16 &port);

  QString Name() const override { return FName; }
  TPortError Open() override;
  void Close() override;
  bool IsOpen() const override;
  bool Write(const QByteArray &bytes) override;
  void SetBaud(int baud) override { FBaud = baud; }
  int Baud() const override { return FBaud; }
  void ClearBuffers() override;
  void Flush(int timeoutMs) override;

private:
  QString FName;
  int FBaud = 19200;
  QTcpSocket *FSocket;
  bool FClosing = false;
};
