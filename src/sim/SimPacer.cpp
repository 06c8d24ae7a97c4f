/*
 * Delays bytes in each direction by their wire time. When pacing is on, fromHost and
 * fromController queue bytes with one due time each; when it is off, bytes pass straight through.
 * One single-shot timer releases whatever is due in both lanes, then rearms for the earliest byte
 * still waiting.
 */
#include "SimPacer.h"

// A baud rate of zero or less falls back to 19200.
TSimPacer::TSimPacer(int baud, QObject *parent) : QObject(parent), m_baud(baud > 0 ? baud : 19200)
{
  m_clock.start();
  m_timer.setSingleShot(true);
  m_timer.setTimerType(Qt::PreciseTimer);
  connect(&m_timer, &QTimer::timeout, this, &TSimPacer::release);
}

void TSimPacer::setEnabled(bool on)
{
  m_enabled = on;
  if (!on) {
    // Whatever waits goes out now, in order.
    m_timer.stop();
    // Both lanes are emptied before anything is emitted. Host bytes go to the controller first,
    // then controller bytes to the host.
    const QByteArray in = m_in.Bytes, out = m_out.Bytes;
    m_in = TLane{};
    m_out = TLane{};
    if (!in.isEmpty())
      emit toController(in);
    if (!out.isEmpty())
      emit toHost(out);
  }
}

void TSimPacer::setBaud(int baud)
{
  if (baud > 0)
    m_baud = baud;
}

void TSimPacer::fromHost(const QByteArray &bytes)
{
  if (!m_enabled) {
    emit toController(bytes);
    return;
  }
  enqueue(m_in, bytes);
}

void TSimPacer::fromController(const QByteArray &bytes)
{
  if (!m_enabled) {
    emit toHost(bytes);
    return;
  }
  enqueue(m_out, bytes);
}

void TSimPacer::enqueue(TLane &lane, const QByteArray &bytes)
{
  if (bytes.isEmpty())
    return;
  const qint64 now = m_clock.nsecsElapsed();
  // Ten bits per byte: at 19200 baud a byte costs 520833 ns. A new chunk starts after the lane's
  // last queued byte, or now if the lane is idle.
  const qint64 byteNs = 10'000'000'000LL / m_baud;
  qint64 t = qMax(now, lane.LastDue);
  // The whole chunk is refused if its last byte would be due more than 2 s from now. At 19200
  // baud, about 3840 bytes fit.
  if (t + byteNs * bytes.size() - now > MaxBacklogNs) {
    m_dropped += bytes.size();
    return;
  }
  for (int i = 0; i < bytes.size(); ++i) {
    t += byteNs;
    lane.Due.append(t);
  }
  lane.Bytes.append(bytes);
  lane.LastDue = t;
  schedule(now);
}

QByteArray TSimPacer::takeDue(TLane &lane, qint64 now)
{
  // The timer counts whole milliseconds: a byte due within half of one goes
  // now, so the line is as often early as late by that much, never slow on average.
  int n = 0;
  while (n < lane.Due.size() && lane.Due.at(n) <= now + HalfTickNs)
    ++n;
  const QByteArray out = lane.Bytes.left(n);
  lane.Bytes.remove(0, n);
  lane.Due.remove(0, n);
  return out;
}

void TSimPacer::release()
{
  const qint64 now = m_clock.nsecsElapsed();
  const QByteArray in = takeDue(m_in, now);
  const QByteArray out = takeDue(m_out, now);
  if (!in.isEmpty())
    emit toController(in);
  if (!out.isEmpty())
    emit toHost(out);
  // The clock is read again because the emits above take time.
  schedule(m_clock.nsecsElapsed());
}

void TSimPacer::schedule(qint64 now)
{
  qint64 next = -1;
  for (const TLane *lane : {&m_in, &m_out})
    if (!lane->Due.isEmpty() && (next < 0 || lane->Due.first() < next))
      next = lane->Due.first();
  if (next < 0) {
    m_timer.stop();
    return;
  }
  // The wait is rounded to the nearest millisecond: a byte due in 1.6 ms gives a 2 ms wait. A
  // running timer is restarted only when the new byte is due sooner.
  const int ms = static_cast<int>(qMax<qint64>(0, (next - now + HalfTickNs) / 1'000'000));
  if (!m_timer.isActive() || m_timer.remainingTime() > ms)
    m_timer.start(ms);
}
