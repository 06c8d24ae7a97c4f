/*
 * Declares TSerialPort, the TPort over a system serial device, which keeps the name and rate
 * itself and hands all line work to an owned QSerialPort.
 */
#pragma once
#include "Port.h"

class QSerialPort;

// A serial device by its system name: COM3, /dev/ttyUSB0, /dev/pts/7.
class TSerialPort : public TPort {
  Q_OBJECT
public:
  explicit TSerialPort(const QString &name, QObject *parent = nullptr);
  ~TSerialPort() override;

  QString Name() const override { return FName; }
  TPortError Open() override;
  void Close() override;
  bool IsOpen() const override;
  bool Write(const QByteArray &bytes) override;
  void SetBaud(int baud) override;
  int Baud() const override { return FBaud; }
  void ClearBuffers() override;
  void Flush(int timeoutMs) override;
  TModemLines ModemLines() const override;
  void SetDtr(bool on) override;
  void SetRts(bool on) override;

private:
  void OnReadyRead();
  void OnError();

  QString FName;
  int FBaud = 19200;
  bool FOpening = false;
  // Created as a child in the constructor and deleted with this object.
  QSerialPort *FPort;
};
