#pragma once
// The controller's end of a pseudo-terminal. The tool opens the other end (the
// slave device) as its serial port. We keep the slave open ourselves, so the
// tool may close and reopen it without the master seeing a hang-up.

#include "SimHost.h"

#include <QByteArray>

class QSocketNotifier;

class TSimPtyHost : public TSimHost {
  Q_OBJECT
public:
  // Bytes waiting for a tool that does not read are capped, like a full line.
  static constexpr int MaxPendingOut = 64 * 1024;

  explicit TSimPtyHost(QObject *parent = nullptr);
  ~TSimPtyHost() override;

  bool open(QString &error);
  QString address() const override { return m_slavePath; }
  quint64 droppedBytes() const { return m_dropped; }

public slots:
  void send(const QByteArray &bytes) override;

private:
  void readMaster();
  void flushPending();
  void close();

  int m_master = -1;
  int m_slave = -1;
  QString m_slavePath;
  QSocketNotifier *m_readNotifier = nullptr;
  QSocketNotifier *m_writeNotifier = nullptr;
  QByteArray m_pendingOut;
  quint64 m_dropped = 0;
};
