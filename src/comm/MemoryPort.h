#pragma once
#include "Port.h"

#include <QByteArray>
#include <QList>

// One end of an in-memory line. What the engine writes leaves through
// WrittenToPeer; what the peer sends comes in through FromPeer. Delivery is
// queued, as bytes from a real port arrive in a later event.
class TMemoryPort : public TPort {
  Q_OBJECT
public:
  explicit TMemoryPort(const QString &name = QStringLiteral("memory"), QObject *parent = nullptr);

  QString Name() const override { return FName; }
  TPortError Open() override;
  void Close() override;
  bool IsOpen() const override { return FOpen; }
  bool Write(const QByteArray &bytes) override;
  void SetBaud(int baud) override { FBaud = baud; }
  int Baud() const override { return FBaud; }
  void ClearBuffers() override { FPending.clear(); }
  void SetDtr(bool on) override
  {
    FDtr = on;
    FDtrChanges.append(on);
  }

  // Test hooks: make the next Open fail, see everything written, lose the
  // line as a serial port does when its far side goes away (closed, Lost).
  void FailNextOpen(TPortError error, int times = 1);
  void Vanish(const QString &reason);
  QByteArray Written() const { return FWritten; }
  void ClearWritten() { FWritten.clear(); }
  bool Dtr() const { return FDtr; }
  // Every change of DTR, in order.
  QList<bool> DtrChanges() const { return FDtrChanges; }

public slots:
  void FromPeer(const QByteArray &bytes);

signals:
  void WrittenToPeer(const QByteArray &bytes);

private:
  void Deliver();

  QString FName;
  int FBaud = 19200;
  bool FOpen = false;
  bool FDeliveryQueued = false;
  QByteArray FPending;
  QByteArray FWritten;
  TPortError FFailError = TPortError::None;
  int FFailTimes = 0;
  bool FDtr = true;
  QList<bool> FDtrChanges;
};
