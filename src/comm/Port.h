#pragma once
// The serial line as the link engine sees it. Real devices, raw TCP serial
// servers and an in-memory line for tests all look alike behind this.

#include <QByteArray>
#include <QObject>
#include <QString>

enum class TPortError {
  None,
  NotSelected,   // no port name given
  InUse,         // another program holds it
  Unknown,       // no such port
  Config,        // any other failure of the port library
  InputOutput,   // transient; opening is repeated without a message
};

struct TModemLines {
  bool CTS = false, DSR = false, DCD = false, RI = false;
  bool DTR = false, RTS = false;
  bool Known = false; // false where the port has no modem lines (pseudo-terminals, TCP)
};

class TPort : public QObject {
  Q_OBJECT
public:
  using QObject::QObject;
  ~TPort() override = default;

  virtual QString Name() const = 0;
  virtual TPortError Open() = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual bool Write(const QByteArray &bytes) = 0;
  virtual void SetBaud(int baud) = 0;
  virtual int Baud() const = 0;
  virtual void ClearBuffers() = 0;
  // Waits until what was written has left (before closing or switching rate).
  virtual void Flush(int timeoutMs) { Q_UNUSED(timeoutMs); }
  virtual TModemLines ModemLines() const { return {}; }
  virtual void SetDtr(bool) {}
  virtual void SetRts(bool) {}

signals:
  void BytesReceived(const QByteArray &bytes);
  // The line broke (device removed, peer went away); the port has closed itself.
  void Lost(const QString &reason);
};

// "tcp:HOST:PORT" reaches a raw TCP serial server; anything else is a serial device.
TPort *CreatePort(const QString &name, QObject *parent = nullptr);
