#pragma once
// Helpers of the simulator tests. Requests are written out byte by byte in the
// tests; these helpers only add the checksum and look at what came back.

#include "SimController.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QList>
#include <QTimer>
#include <functional>

inline void SimTestApp()
{
  static int argc = 1;
  static char name[] = "tests_sim";
  static char *argv[] = {name, nullptr};
  if (!QCoreApplication::instance())
    new QCoreApplication(argc, argv);
}

// Runs the event loop until `done` holds or the deadline passes; returns `done()`.
inline bool SimWaitUntil(const std::function<bool()> &done, int deadlineMs = 5000)
{
  SimTestApp();
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < deadlineMs) {
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

// Sum of the bytes [from, to) as two uppercase hex digits.
inline QByteArray SimTestSum(const QByteArray &bytes, int from, int to)
{
  unsigned sum = 0;
  for (int i = from; i < to; ++i)
    sum += static_cast<unsigned char>(bytes.at(i));
  return QByteArray::number(sum & 0xFF, 16).toUpper().rightJustified(2, '0');
}

// A request: the body (from ENQ on) followed by its checksum over all but the ENQ.
inline QByteArray SimTestRequest(const QByteArray &body)
{
  return body + SimTestSum(body, 1, body.size());
}

// A response's checksum covers everything but the leading STX and the two digits.
inline bool SimTestChecksumOk(const QByteArray &frame)
{
  return frame.size() >= 3 && frame.right(2) == SimTestSum(frame, 1, frame.size() - 2);
}

// The 16-bit words of a response's value digits (between the 5-byte head and ETX).
inline QList<quint16> SimTestWords(const QByteArray &frame)
{
  QList<quint16> words;
  for (int i = 5; i + 4 <= frame.size() - 3; i += 4)
    words.append(static_cast<quint16>(frame.mid(i, 4).toUInt(nullptr, 16)));
  return words;
}

// The framed answers among what the controller sent (menu output left out).
inline QList<QByteArray> SimTestFrames(const QList<QByteArray> &sent)
{
  QList<QByteArray> frames;
  for (const QByteArray &b : sent)
    if (!b.isEmpty() && (b.at(0) == '\x02' || b.at(0) == '\x06'))
      frames.append(b);
  return frames;
}

// A controller whose memory holds still (no live-value timer) and whose
// output is collected frame by frame.
struct TSimTestRig {
  explicit TSimTestRig(TSimConfig config = {})
  {
    SimTestApp();
    config.LivePeriodMs = 0;
    Controller = std::make_unique<TSimController>(config);
    QObject::connect(Controller.get(), &TSimController::transmit,
                     [this](const QByteArray &bytes) { Sent.append(bytes); });
  }
  // Feeds `bytes` and returns what was sent in reply at once.
  QList<QByteArray> feed(const QByteArray &bytes)
  {
    const qsizetype before = Sent.size();
    Controller->receive(bytes);
    return Sent.mid(before);
  }
  std::unique_ptr<TSimController> Controller;
  QList<QByteArray> Sent;
};

// A byte string literal that may hold NUL bytes.
template <int N>
QByteArray SimBytes(const char (&text)[N])
{
  return QByteArray(text, N - 1);
}
