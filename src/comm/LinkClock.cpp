/*
 * Provides the program's monotonic clock and a timer that runs either on Qt or on a clock stepped
 * by hand. Every TLinkTimer call first asks FClock.Stepped(). When it is false the call is
 * forwarded to the inner QTimer. When it is true the timer keeps FActive and FDue itself,
 * registers with the clock through Arm and Disarm, and times out only when the clock calls Fire.
 */
#include "LinkClock.h"

#include <QElapsedTimer>

namespace {
class TSystemClock : public TLinkClock {
public:
  TSystemClock() { FSince.start(); }
  qint64 NowMs() const override { return FSince.elapsed(); }

private:
  QElapsedTimer FSince;
};
} // namespace

TLinkClock &TLinkClock::System()
{
  // Created on the first call and shared afterwards, so NowMs counts from that first call.
  static TSystemClock clock;
  return clock;
}

TLinkTimer::TLinkTimer(TLinkClock &clock, QObject *parent) : QObject(parent), FClock(clock)
{
  connect(&FTimer, &QTimer::timeout, this, &TLinkTimer::timeout);
}

TLinkTimer::~TLinkTimer()
{
  // Disarming here keeps a stepped clock from holding a pointer to a destroyed timer.
  if (FActive && FClock.Stepped())
    FClock.Disarm(this);
}

void TLinkTimer::setInterval(int ms)
{
  FInterval = ms;
  if (!FClock.Stepped()) {
    FTimer.setInterval(ms);
    return;
  }
  // As with Qt's timers, a running timer starts its new interval afresh.
  if (FActive)
    FDue = FClock.NowMs() + ms;
}

void TLinkTimer::setSingleShot(bool on)
{
  FSingleShot = on;
  FTimer.setSingleShot(on);
}

bool TLinkTimer::isActive() const { return FClock.Stepped() ? FActive : FTimer.isActive(); }

int TLinkTimer::remainingTime() const
{
  if (!FClock.Stepped())
    return FTimer.remainingTime();
  // An overdue timer reports 0 rather than a negative time.
  return FActive ? int(qMax<qint64>(0, FDue - FClock.NowMs())) : -1;
}

void TLinkTimer::start()
{
  if (!FClock.Stepped()) {
    FTimer.start();
    return;
  }
  FActive = true;
  FDue = FClock.NowMs() + FInterval;
  FClock.Arm(this);
}

void TLinkTimer::start(int ms)
{
  setInterval(ms);
  start();
}

void TLinkTimer::stop()
{
  if (!FClock.Stepped()) {
    FTimer.stop();
    return;
  }
  if (FActive)
    FClock.Disarm(this);
  FActive = false;
}

void TLinkTimer::Fire()
{
  if (!FActive)
    return;
  if (FSingleShot) {
    FActive = false;
    FClock.Disarm(this);
  } else {
    // A repeating timer moves on from its previous due time, not from now. Example: due at 1000
    // with interval 200, it is next due at 1200. The qMax keeps FDue moving forward even with
    // interval 0.
    FDue += qMax(1, FInterval);
  }
  // The state is updated before the signal, so a slot that restarts or stops the timer is not
  // undone afterwards.
  emit timeout();
}
