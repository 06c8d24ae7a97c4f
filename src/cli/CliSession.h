#pragma once
// One connection to a controller for the command-line tool: private settings,
// the link engine, and blocking helpers that run the event loop until an
// answer arrives or the time is up.

#include "ConsolePrompts.h"
#include "comm/Communication.h"
#include "comm/LinkSession.h"
#include "model/ValueSink.h"
#include "model/Parameters.h"
#include "platform/AppParams.h"
#include "platform/AppPaths.h"

#include <QDeadlineTimer>
#include <QTemporaryDir>
#include <memory>
#include <optional>

class TCliSession : public IValueSink {
public:
  struct TOptions {
    QString Port;
    int Baud = 19200;
    bool Log = false;
    // Dial this number through the modem on the port before anything else;
    // the call is hung up when the session ends.
    QString Dial;
    TLinkTimings Timings;
  };

  explicit TCliSession(const TOptions &options);
  ~TCliSession() override;

  // False when the port cannot be opened or the call not made; Error() says
  // why and OpenFailureCode() which exit code that is. `silently`: the port
  // opens without a word to the controller (a firmware upload follows at once).
  bool Open(bool silently = false);
  int OpenFailureCode() const { return FDialFailed ? 1 : 3; }
  // Ends a call made by Open(); false (with Error()) when the modem did not confirm it.
  bool HangUp();
  // A session of this run ended with its call perhaps still up (the modem
  // never confirmed the hang-up): the run has failed, whatever its command did.
  static bool &CallLeftUp();
  std::optional<QList<int>> Read(int address, int count, QDeadlineTimer deadline);
  // Writes once, then reads the words back (again, after the link was lost).
  // A command word is not read back: its acknowledgement confirms it, and
  // without one it is reported unconfirmed, never sent again.
  std::optional<QList<int>> WriteAndReadBack(int address, const QList<int> &values, QDeadlineTimer deadline);

  struct TLinkTestResult {
    int RoundTrips = 0;
    int Failures = 0;
    QList<double> Millis;
    double ElapsedMs = 0;
  };
  TLinkTestResult LinkTest(int count, QDeadlineTimer perRequest);

  // Detection runs by itself when the link comes up; this waits for its end.
  bool WaitDetected(QDeadlineTimer deadline);
  // Until nothing is queued or outstanding for a short while.
  bool WaitIdle(QDeadlineTimer deadline);
  // Runs the event loop until the condition holds; false at the deadline or,
  // unless told otherwise, when the port has gone.
  bool WaitFor(const std::function<bool()> &condition, QDeadlineTimer deadline, bool whilePortOpen = true);

  // Gives received values to a parameter set wired as in the desktop program.
  TParameters &UseParameters();

  // Waits for the job's end and then until nothing it queued is left on the
  // line. False when the job failed (Error() says why) or the time ran out.
  bool RunJob(TLinkJob *job, QDeadlineTimer deadline);

  QString Error() const { return FError; }
  void SetError(const QString &e) { FError = e; }
  TCommunication &Engine() { return FSession->Engine(); }
  TConsolePrompts &Prompts() { return FPrompts; }

  void DeliverValue(int, int) override {}

private:
  struct TJobEnd {
    bool Ended = false;
    bool Ok = false;
    QString Failure;
  };
  // Runs the event loop until the job has finished or the deadline passed.
  TJobEnd WaitForJob(TLinkJob *job, QDeadlineTimer deadline);
  std::optional<QList<int>> Exchange(int address, const QList<int> &writeValues, int count, QDeadlineTimer deadline);

  TOptions FOptions;
  TAppPaths FPaths;
  QTemporaryDir FSettingsDir;
  std::unique_ptr<TAppParams> FParams;
  TConsolePrompts FPrompts;
  std::unique_ptr<TLinkSession> FSession;
  TCommunication *FEngine = nullptr;
  bool FDetected = false;
  bool FDetectionIncomplete = false;
  QString FOpenFailure;
  bool FDialFailed = false;
  bool FCallUp = false;
  QString FError;
};
