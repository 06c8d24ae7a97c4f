#pragma once
// A link clock that stands still until a test moves it. Moving it fires every
// timer that falls due on the way, in the order of their due times, and lets
// the event loop deliver what each firing set off (a request reaching the
// simulated controller, its answer coming back) before time moves on, so a
// protocol sequence plays out in virtual time exactly as on a quiet machine.

#include "comm/LinkClock.h"

#include <QCoreApplication>
#include <QList>
#include <QPointer>
#include <algorithm>
#include <functional>

class TSteppedClock : public TLinkClock {
public:
  qint64 NowMs() const override { return FNow; }

  // Moves the clock forward by `ms`.
  void Advance(qint64 ms) { AdvanceTo(FNow + ms); }

  void AdvanceTo(qint64 target)
  {
    Settle();
    for (;;) {
      TLinkTimer *next = nullptr;
      for (TLinkTimer *t : FArmed)
        if (t->DueMs() <= target && (!next || t->DueMs() < next->DueMs()))
          next = t;
      if (!next)
        break;
      FNow = std::max(FNow, next->DueMs());
      next->Fire();
      Settle();
    }
    FNow = std::max(FNow, target);
    Settle();
  }

  // Moves the clock in steps of `stepMs` until `done` holds or `limitMs` have
  // passed on it; true when `done` held.
  bool AdvanceUntil(const std::function<bool()> &done, qint64 limitMs, qint64 stepMs = 1)
  {
    const qint64 end = FNow + limitMs;
    Settle();
    while (!done()) {
      if (FNow >= end)
        return false;
      AdvanceTo(std::min(end, FNow + stepMs));
    }
    return true;
  }

  // Delivers whatever the event loop holds (queued calls, deferred deletes),
  // including what those deliveries post in turn.
  static void Settle()
  {
    for (int i = 0; i < 8; ++i) {
      QCoreApplication::sendPostedEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }

protected:
  bool Stepped() const override { return true; }
  void Arm(TLinkTimer *timer) override
  {
    if (!FArmed.contains(timer))
      FArmed.append(timer);
  }
  void Disarm(TLinkTimer *timer) override { FArmed.removeAll(timer); }

private:
  qint64 FNow = 0;
  QList<TLinkTimer *> FArmed;
};
