#pragma once
// Line faults the simulated controller can put on its own answers, so that the
// tool's recovery paths can be exercised on demand (tests) or at random (demo).

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>
#include <QString>

enum TSimFault : quint8 {
  sfNone,
  sfDrop,      // the answer never leaves the controller
  sfChecksum,  // the two checksum digits are wrong
  sfTooLong,   // one value digit too many (checksum matches the longer frame)
  sfTooShort,  // one value digit too few (checksum matches the shorter frame)
  sfSequence,  // the sequence character is not the one of the request
  sfDelay,     // the answer leaves late
  sfDigit      // a data answer with one digit changed (its checksum no longer matches)
};

// What kind of frame is about to be sent; not every fault fits every frame
// (an acknowledgement has no checksum, a periodic packet no sequence character).
enum TSimFrameClass : quint8 { fcAcknowledge, fcResponse, fcPeriodic, fcData };

bool SimFaultApplies(TSimFault fault, TSimFrameClass frameClass);

// Name used on the command line ("drop", "checksum", "long", "short", "seq", "delay", "digit").
QString SimFaultName(TSimFault fault);

// One entry of a random fault mix: each frame is hit with probability `rate`.
// The pseudo-kind "length" is stored as sfTooLong with `eitherLength` set.
struct TSimFaultRate {
  TSimFault Kind = sfNone;
  double Rate = 0.0;
  int DelayMs = 1000;
  bool EitherLength = false;
};

// Parses "drop:0.05,checksum:0.02,delay:0.01:1500,length:0.01". Rates lie in
// 0..1 and add up to at most 1; a delay may carry its time in milliseconds.
bool ParseSimFaultSpec(const QString &text, QList<TSimFaultRate> &rates, QString &error);

struct TSimFaultAction {
  TSimFault Kind = sfNone;
  int DelayMs = 0;
};

// Picks the fault for each outgoing frame: first the injected ones in the order
// they were injected, then the random mix. The random mix draws exactly one
// number per frame, so a given seed gives the same faults for the same traffic.
class TSimFaultInjector {
public:
  explicit TSimFaultInjector(quint32 seed = 1, QList<TSimFaultRate> rates = {});

  void inject(TSimFault kind, int count, int delayMs);
  void clear();
  int pending() const;

  TSimFaultAction next(TSimFrameClass frameClass);

private:
  struct TPending {
    TSimFault Kind;
    int Remaining;
    int DelayMs;
  };
  QList<TPending> m_pending;
  QList<TSimFaultRate> m_rates;
  QRandomGenerator m_random;
};

// Noise on the line: random bytes between the controller's own, as a disturbed
// or open line delivers them, at a rate in bytes per second. Seeded, so that
// a run can be repeated.
class TSimNoise {
public:
  static constexpr int MaxBytesPerSecond = 100000;

  TSimNoise(quint32 seed, int bytesPerSecond);

  int bytesPerSecond() const { return m_rate; }
  // The bytes of `ms` milliseconds of line time; a fraction of a byte is
  // carried over to the next call.
  QByteArray next(qint64 ms);

private:
  QRandomGenerator m_random;
  int m_rate;
  qint64 m_owed = 0; // in thousandths of a byte
};

// Applies a corrupting fault to a finished frame (checksum, length, sequence).
// Drop and delay concern the sending, not the bytes, and leave the frame alone.
QByteArray ApplySimFault(const QByteArray &frame, TSimFault fault, TSimFrameClass frameClass);
