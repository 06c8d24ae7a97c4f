/*
 * Simulates a port in memory: Write records bytes and passes them on through WrittenToPeer, while
 * FromPeer batches incoming bytes for one later BytesReceived. FailNextOpen makes the next Open
 * calls fail, and Vanish closes the line and emits Lost.
 */
#include "MemoryPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

TMemoryPort::TMemoryPort(const QString &name, QObject *parent) : TPort(parent), FName(name) {}

TPortError TMemoryPort::Open()
{
  if (FFailTimes > 0) {
    --FFailTimes;
    return FFailError;
  }
  FOpen = true;
  return TPortError::None;
}

void TMemoryPort::Close()
{
  FOpen = false;
  FPending.clear();
}

bool TMemoryPort::Write(const QByteArray &bytes)
{
  if (!FOpen)
    return false;
  FWritten.append(bytes);
  emit WrittenToPeer(bytes);
  return true;
}

void TMemoryPort::FailNextOpen(TPortError error, int times)
{
  FFailError = error;
  FFailTimes = times;
}

void TMemoryPort::Vanish(const QString &reason)
{
  if (!FOpen)
    return;
  Close();
  emit Lost(reason);
}

void TMemoryPort::FromPeer(const QByteArray &bytes)
{
  if (!FOpen)
    return;
  FPending.append(bytes);
  // Only one Deliver is queued per batch, so bytes arriving before it runs join FPending and leave
  // in the same BytesReceived.
  if (!FDeliveryQueued) {
    FDeliveryQueued = true;
    QMetaObject::invokeMethod(this, &TMemoryPort::Deliver, Qt::QueuedConnection);
  }
}

void TMemoryPort::Deliver()
{
  FDeliveryQueued = false;
  if (FPending.isEmpty() || !FOpen)
    return;
  const QByteArray bytes = FPending;
  FPending.clear();
  emit BytesReceived(bytes);
}

