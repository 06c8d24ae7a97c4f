#pragma once
// Makes the line as slow as a real one: every byte costs its wire time (ten
// bits at the current baud rate) in both directions. Received bytes reach the
// controller, and sent bytes the host, only once their time has come.

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QTimer>

class TSimPacer : public QObject {
  Q_OBJECT
public:
  // More wire time than this queued in one direction means the peer sends
  // faster than the line carries; the excess is lost, as on a real line.
  static constexpr qint64 MaxBacklogNs = 2'000'000'000;
  static constexpr qint64 HalfTickNs = 500'000;

  explicit TSimPacer(int baud, QObject *parent = nullptr);

  void setEnabled(bool on);
  bool isEnabled() const { return m_enabled; }
  int baud() const { return m_baud; }
  quint64 droppedBytes() const { return m_dropped; }
  int pendingBytes() const { return m_in.Bytes.size() + m_out.Bytes.size(); }

public slots:
  // Bytes already queued keep the time they were given at their old rate.
  void setBaud(int baud);
  void fromHost(const QByteArray &bytes);
  void fromController(const QByteArray &bytes);

signals:
  void toController(const QByteArray &bytes);
  void toHost(const QByteArray &bytes);

private:
  struct TLane {
    QByteArray Bytes;
    QList<qint64> Due; // when each byte has been on the wire, ns on m_clock
    qint64 LastDue = 0;
  };
  void enqueue(TLane &lane, const QByteArray &bytes);
  void release();
  QByteArray takeDue(TLane &lane, qint64 now);
  void schedule(qint64 now);

  bool m_enabled = false;
  int m_baud;
  quint64 m_dropped = 0;
  QElapsedTimer m_clock;
  QTimer m_timer;
  TLane m_in;
  TLane m_out;
};
