#pragma once
// The one way tests wait: the event loop runs (and sleeps while nothing
// happens) until a condition holds or the time is up. A short ticker wakes it
// to look at the condition and the deadline; nothing spins.
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <functional>

inline bool WaitUntil(const std::function<bool()> &condition, int timeoutMs = 5000)
{
  QDeadlineTimer deadline(timeoutMs);
  QTimer tick;
  tick.start(2);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  }
  return true;
}

// Lets everything due in the next `ms` milliseconds happen.
inline void Pump(int ms)
{
  WaitUntil([] { return false; }, ms);
}
