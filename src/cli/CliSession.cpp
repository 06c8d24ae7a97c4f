#include "CliSession.h"
#include "CliCommon.h"
#include "comm/ControllerCommands.h"

#include <QElapsedTimer>
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>


TCliSession::TCliSession(const TOptions &options) : FOptions(options), FPaths(ToolDataRoots())
{
  // The command-line tool keeps its own settings so that it never changes the
  // desktop program's choices (port, rate) behind the user's back.
  FParams = std::make_unique<TAppParams>(FSettingsDir.filePath(QStringLiteral("zemovt-cli.ini")));
  FParams->SetBaudRate(options.Baud);
  FParams->SetCOMPortName(options.Port);
  FParams->SetLog(false);
  FPrompts.SetQuiet(true);
  FSession = std::make_unique<TLinkSession>(*FParams, FPrompts, options.Timings);
  FEngine = &FSession->Engine();
  FEngine->SetValueSink(this);
  QObject::connect(FEngine, &TCommunication::StateChanged, [this](TCommunicationState s) {
    if (s == csNewDevice)
      FDetected = true;
    else if (s == csDetectNewDevice || s == csDisconnected || s == csOffline)
      FDetected = false;
    if (s == csDetectNewDevice)
      FDetectionIncomplete = false;
  });
  // The engine asks nobody; a port that would not open is this session's error.
  QObject::connect(FEngine, &TCommunication::PortOpenFailed,
                   [this](const QString &text, bool) { FOpenFailure = text.simplified(); });
  // A read the detection made that came back damaged every time leaves a
  // gap in what the controller is; nothing is reported from a half picture.
  QObject::connect(FEngine, &TCommunication::ReadGivenUp, [this] {
    if (FEngine->IsDetecting())
      FDetectionIncomplete = true;
  });
  if (options.Log) {
    FEngine->SetDebugLogging(true);
    QObject::connect(FEngine, &TCommunication::DebugLine, [](const QString &line) {
      std::fprintf(stderr, "%s\n", qPrintable(line));
    });
  }
}

TCliSession::~TCliSession()
{
  // A call left up costs money and keeps the controller's line busy; it ends
  // whatever became of the command.
  if (FCallUp && !HangUp()) {
    std::fprintf(stderr, "zemovt-cli: %s\n", qPrintable(FError));
    CallLeftUp() = true;
  }
}

bool &TCliSession::CallLeftUp()
{
  static bool leftUp = false;
  return leftUp;
}

bool TCliSession::HangUp()
{
  if (!FCallUp)
    return true;
  FCallUp = false;
  // Two escapes with their silences, two hang-up commands and DTR dropped
  // between them: the job's own waits bound it; the deadline only guards.
  const TLinkTimings &t = FEngine->Timings();
  const TJobEnd end = WaitForJob(FEngine->HangUp(),
                                 QDeadlineTimer(6 * t.ModemGuard + 5 * t.ModemCommandWait + t.ModemDtrDrop + 1000));
  if (!end.Ended || !end.Ok) {
    FError = QStringLiteral("The call may still be up.");
    return false;
  }
  return true;
}

TCliSession::TJobEnd TCliSession::WaitForJob(TLinkJob *job, QDeadlineTimer deadline)
{
  TJobEnd end;
  const QMetaObject::Connection heard =
    QObject::connect(job, &TLinkJob::Finished, job, [&end](bool success, const QString &text) {
      end.Ended = true;
      end.Ok = success;
      end.Failure = text;
    });
  // A job always hears of a port that went away and ends by itself; its end
  // (and why) is what the wait is for.
  WaitFor([&] { return end.Ended; }, deadline, false);
  // A job that ends after the deadline must not write into this frame.
  QObject::disconnect(heard);
  return end;
}

TParameters &TCliSession::UseParameters()
{
  if (FSession->Parameters())
    return *FSession->Parameters();
  TParametersSetup setup;
  setup.DefaultFileName = FParams->DefaultParamFile();
  setup.FindDataFile = [this](const QString &name) { return FPaths.findDataFile(name); };
  setup.WritableDataDir = FSettingsDir.path();
  return FSession->UseParameters(setup);
}

bool TCliSession::RunJob(TLinkJob *job, QDeadlineTimer deadline)
{
  const TJobEnd end = WaitForJob(job, deadline);
  if (!end.Ended) {
    FError = QStringLiteral("The operation did not finish within the time-out.");
    return false;
  }
  if (!end.Ok) {
    FError = !end.Failure.isEmpty() ? end.Failure : FPrompts.LastMessage();
    if (FError.isEmpty())
      FError = QStringLiteral("The operation did not finish.");
    return false;
  }
  // Whatever the job left in the queue (the rate restored, a detection) goes out first.
  return WaitIdle(deadline);
}

bool TCliSession::WaitFor(const std::function<bool()> &condition, QDeadlineTimer deadline, bool whilePortOpen)
{
  QEventLoop loop;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
    if (condition() || deadline.hasExpired() || (whilePortOpen && !FEngine->PortOpen()))
      loop.quit();
  });
  poll.start(5);
  if (!condition())
    loop.exec();
  return condition();
}

bool TCliSession::WaitDetected(QDeadlineTimer deadline)
{
  const bool ok = WaitFor([this] { return FDetected; }, deadline);
  if (ok && FDetectionIncomplete) {
    FError = QStringLiteral("The controller's answers arrived damaged; what it is could not be read completely.");
    return false;
  }
  if (!ok)
    FError = FEngine->ModemCommandMode()
                 ? QStringLiteral("A modem answers on the port; call the controller with --dial NUMBER.")
                 : QStringLiteral("The controller was not detected within the time-out.");
  return ok;
}

bool TCliSession::WaitIdle(QDeadlineTimer deadline)
{
  TCommunication &e = *FEngine;
  QElapsedTimer quiet;
  quiet.start();
  // Idle for a few send intervals in a row, so that posted values have arrived too.
  const bool ok = WaitFor([&] {
    const bool busy = e.QueueCount() > 0 || e.ResponseTimerRunning();
    if (busy)
      quiet.restart();
    return !busy && quiet.elapsed() > 100;
  }, deadline);
  if (!ok)
    FError = QStringLiteral("The controller did not answer within the time-out.");
  return ok;
}

bool TCliSession::Open(bool silently)
{
  // A call is made by talking to the modem: no silent opening with one.
  const bool opened = silently && FOptions.Dial.isEmpty() ? FEngine->OpenPortSilently() : FEngine->OpenPort(true);
  if (opened) {
    // The engine keeps the digital inputs up to date for the windows that show
    // them; a command shows none, and the poll would only compete with its requests.
    FEngine->MultiReadRemove({3170, 3171});
    if (FOptions.Dial.isEmpty())
      return true;
    TLinkJob *job = FEngine->Dial(FOptions.Dial);
    bool ended = false, ok = false;
    QString failure;
    QObject::connect(job, &TLinkJob::Finished, job, [&](bool success, const QString &text) {
      ended = true;
      ok = success;
      failure = text;
    });
    WaitFor([&] { return ended; }, QDeadlineTimer(FEngine->Timings().ModemDialWait + 2 * FEngine->Timings().ModemCommandWait));
    if (ended && ok) {
      FCallUp = true;
      return true;
    }
    FDialFailed = true;
    FError = ended ? failure : ModemFailureText(mfNotResponding);
    if (FError.isEmpty())
      FError = ModemFailureText(mfNotResponding);
    return false;
  }
  FError = FOpenFailure;
  if (FError.isEmpty())
    FError = QStringLiteral("The port %1 cannot be opened.").arg(FOptions.Port);
  return false;
}

namespace {
bool Connected(TCommunicationState s)
{
  return s == csConnected || s == csCommunication || s == csNewDevice || s == csPeriodical;
}
}

std::optional<QList<int>> TCliSession::Exchange(int address, const QList<int> &writeValues, int count,
                                                QDeadlineTimer deadline)
{
  TCommunication &e = *FEngine;
  QEventLoop loop;
  std::optional<QList<int>> result;
  bool lost = false;
  // A command word is acted on, not stored: its acknowledgement is all the
  // confirmation there is, and it goes out once whatever becomes of it.
  const bool command = !writeValues.isEmpty() && IsCommandWrite(address, int(writeValues.size()));
  bool acknowledged = false;
  QString unconfirmed;

  QObject ctx;
  QObject::connect(&e, &TCommunication::ReadAnswered, &ctx, [&](const QList<int> &addrs, const QList<int> &words) {
    if (!command && addrs.size() == count && !addrs.isEmpty() && addrs.first() == address
        && addrs.last() == address + count - 1) {
      result = words;
      loop.quit();
    }
  });
  QObject::connect(&e, &TCommunication::WriteAcknowledged, &ctx, [&](int written) {
    if (command && written == address && !acknowledged) {
      acknowledged = true;
      result = writeValues;
      loop.quit();
    }
  });
  // A lost answer empties the queue. Once the controller is back the value is
  // read again; the write is not repeated (the read shows whether it arrived).
  QObject::connect(&e, &TCommunication::StateChanged, &ctx, [&](TCommunicationState s) {
    if (s == csDisconnected || s == csOffline) {
      lost = true;
      if (command && !acknowledged) {
        unconfirmed = QStringLiteral("The controller did not confirm the command word %1 at %2; it was not sent again.")
                          .arg(writeValues.first()).arg(address);
        loop.quit();
      }
    } else if (lost && Connected(e.State())) {
      lost = false;
      e.ReadIdx(address, count);
    }
    if (!e.PortOpen())
      loop.quit();
  });
  QTimer timeout;
  timeout.setSingleShot(true);
  QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
  timeout.start(int(std::max<qint64>(1, deadline.remainingTime())));

  if (!writeValues.isEmpty())
    e.WriteIdx(address, writeValues);
  if (!command)
    e.ReadIdx(address, count);
  loop.exec();
  if (!result) {
    if (!unconfirmed.isEmpty())
      FError = unconfirmed;
    else if (command)
      FError = QStringLiteral("The controller did not confirm the command word %1 at %2 within the time-out.")
                   .arg(writeValues.first()).arg(address);
    else
      FError = e.PortOpen() ? QStringLiteral("The controller did not answer within the time-out.")
                            : QStringLiteral("The port was closed while waiting for the controller.");
  }
  return result;
}

std::optional<QList<int>> TCliSession::Read(int address, int count, QDeadlineTimer deadline)
{
  return Exchange(address, {}, count, deadline);
}

std::optional<QList<int>> TCliSession::WriteAndReadBack(int address, const QList<int> &values, QDeadlineTimer deadline)
{
  return Exchange(address, values, int(values.size()), deadline);
}

TCliSession::TLinkTestResult TCliSession::LinkTest(int count, QDeadlineTimer perRequest)
{
  constexpr int address = 3111;
  constexpr int words = 12;
  TCommunication &e = *FEngine;
  TLinkTestResult r;
  QElapsedTimer total, trip;
  const qint64 budget = std::max<qint64>(1, perRequest.remainingTime());
  total.start();

  for (int i = 0; i < count; ++i) {
    QEventLoop loop;
    bool answered = false, failed = false, sent = false;
    QObject ctx;
    QObject::connect(&e, &TCommunication::RequestSent, &ctx, [&](TCommKind kind, int a) {
      if (kind == ckRead && a == address && !sent) {
        sent = true;
        trip.start();
      }
    });
    QObject::connect(&e, &TCommunication::ReadAnswered, &ctx, [&](const QList<int> &addrs, const QList<int> &) {
      if (sent && addrs.size() == words && addrs.first() == address) {
        answered = true;
        loop.quit();
      }
    });
    QObject::connect(&e, &TCommunication::ResponseRejected, &ctx, [&] {
      if (sent) {
        failed = true;
        loop.quit();
      }
    });
    QObject::connect(&e, &TCommunication::StateChanged, &ctx, [&](TCommunicationState s) {
      if (sent && (s == csDisconnected || s == csOffline)) {
        failed = true;
        loop.quit();
      }
    });
    QTimer timeout;
    timeout.setSingleShot(true);
    QObject::connect(&timeout, &QTimer::timeout, &loop, &QEventLoop::quit);
    timeout.start(int(budget));

    // While the link recovers the read is refused or dropped; keep offering it.
    QTimer retry;
    QObject::connect(&retry, &QTimer::timeout, &ctx, [&] {
      if (!sent && e.QueueCount() == 0)
        e.ReadIdx(address, words);
    });
    e.ReadIdx(address, words);
    retry.start(50);
    loop.exec();

    if (answered) {
      ++r.RoundTrips;
      r.Millis << double(trip.nsecsElapsed()) / 1e6;
    } else {
      ++r.Failures;
      if (!failed && !e.PortOpen())
        break;
    }
  }
  r.ElapsedMs = double(total.nsecsElapsed()) / 1e6;
  return r;
}
