#pragma once
// The time the link engine and its jobs run on. The program uses the system's
// monotonic clock and Qt's timers; protocol tests hand the engine a clock they
// step by hand, so that a time-out, a gap between requests or a repeat happens
// at a chosen instant however loaded the machine is.

#include <QObject>
#include <QTimer>

class TLinkTimer;

class TLinkClock {
public:
  virtual ~TLinkClock() = default;
  // Milliseconds since some fixed start; never goes back.
  virtual qint64 NowMs() const = 0;
  // The system clock shared by every engine of the program.
  static TLinkClock &System();

protected:
  friend class TLinkTimer;
  // A clock stepped by hand keeps its timers itself; the system clock leaves
  // them to Qt.
  virtual bool Stepped() const { return false; }
  virtual void Arm(TLinkTimer *timer) { Q_UNUSED(timer); }
  virtual void Disarm(TLinkTimer *timer) { Q_UNUSED(timer); }
};

// A timer with QTimer's interface (the part the engine uses) that runs on a
// link clock.
class TLinkTimer : public QObject {
  Q_OBJECT
public:
  explicit TLinkTimer(TLinkClock &clock, QObject *parent = nullptr);
  ~TLinkTimer() override;

  void setInterval(int ms);
  int interval() const { return FInterval; }
  void setSingleShot(bool on);
  bool isSingleShot() const { return FSingleShot; }
  void setTimerType(Qt::TimerType type) { FTimer.setTimerType(type); }
  bool isActive() const;
  // Milliseconds until the next timeout; -1 when stopped.
  int remainingTime() const;
  void start();
  void start(int ms);
  void stop();

  // For a stepped clock: when the timer is due next, and its firing.
  qint64 DueMs() const { return FDue; }
  void Fire();

  TLinkClock &Clock() const { return FClock; }

signals:
  void timeout();

private:
  TLinkClock &FClock;
  QTimer FTimer;
  int FInterval = 0;
  bool FSingleShot = false;
  bool FActive = false;
  qint64 FDue = 0;
};
