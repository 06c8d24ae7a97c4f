#pragma once
// An exclusive operation on the link: it borrows the line from the engine,
// advances on arriving bytes, acknowledgements and its own timers as a small
// state machine, reports its progress and its end by signals, and gives the
// line back. Nothing in a job waits by running an event loop of its own.
//
// The engine creates a job, owns it and starts it on the next turn of the
// event loop, so whoever asked for it can connect to its signals first. A job
// that cannot run (port closed, another job running) still ends with
// Finished(false, ...), so a caller always hears how it went.
//
// A job ends through Finish() alone: the first call gives the line back at
// once, and Finished follows on the next turn of the event loop, when the
// job's own code has returned. Whoever hears it (a window showing a dialog,
// the command-line tool ending its wait) therefore never runs inside the job,
// and the job is deleted right after it has been heard.

#include "comm/CommunicationState.h"
#include "comm/LinkClock.h"
#include "platform/UserPrompts.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class TCommunication;
struct TLinkTimings;

class TLinkJob : public QObject {
  Q_OBJECT
public:
  explicit TLinkJob(TCommunication &engine, const QString &title);
  ~TLinkJob() override;

  QString Title() const { return FTitle; }
  bool Running() const { return FStarted && !FEnded; }
  bool Ended() const { return FEnded; }
  bool Succeeded() const { return FEnded && FOk; }
  // Why it failed (empty on success or when the user has been told already).
  QString Failure() const { return FFailure; }

  // What a lost line reads as, for every job.
  static QString LinkLostText();

  // What the user is to be told about this run, in order. Whoever presents
  // the job shows them once its end has been announced; a job never shows
  // anything itself.
  struct TNotice {
    TPromptKind Kind;
    QString Text;
  };
  QList<TNotice> Notices() const { return FNotices; }

signals:
  // The busy display: its range once, then each step.
  void BusyStarted(const QString &title, int first, int last);
  void Progress(int step);
  void BusyEnded();
  void Finished(bool ok, const QString &text);

protected:
  friend class TCommunication;

  // The job's own work; runs once the engine has handed it the line.
  virtual void Run() = 0;
  // The link was taken away (port lost or closed, answer timed out) while
  // the job ran. The default ends the job as failed.
  virtual void LineLost();
  // Bytes arriving while the job holds the line's input.
  virtual void Input(const QByteArray &bytes) { Q_UNUSED(bytes); }

  // Ends the job: gives the line's input back, hides the busy display and
  // announces the result on the next turn. Only the first call counts. A
  // failure without a text of its own is explained by the first notice.
  void Finish(bool ok, const QString &failure = QString());
  // Something the user must see (a file problem, a time-out, a lost link).
  void Tell(TPromptKind kind, const QString &text) { FNotices.append({kind, text}); }
  // The link went away under the job: told, and the job ends failed.
  void FinishLost();
  // A command word went out and its answer did not come back: whether the
  // controller acted on it is unknown, which the user is told. It is never
  // sent again.
  void FinishUnconfirmed(const QString &text);
  // Whatever the job holds besides the line (a protocol, files) is let go
  // here, once, when the job ends by any path.
  virtual void Cleanup() {}
  // Runs `step` after `ms` milliseconds unless the job has ended by then.
  // One pending step at a time: a new one replaces the old.
  void After(int ms, std::function<void()> step);
  void CancelAfter();
  // Steps of this job keep to the millisecond (a coarse timer may fire a
  // twentieth early or late), for waits a device measures itself.
  void UsePreciseTimer() { FStep.setTimerType(Qt::PreciseTimer); }
  // Runs another job as a part of this one: its busy display and progress
  // become this job's, and `then` gets its result.
  void RunPart(TLinkJob *part, std::function<void(bool ok, const QString &failure)> then);

  // Writes to the controller and continues with true once it has
  // acknowledged the write, with false when the link goes down first.
  void WriteConfirmed(int address, const QList<int> &values, std::function<void(bool ok)> then);
  // Continues with true once the link is up (connected, communicating or a
  // controller detected), with false after `timeoutMs`.
  void AwaitLinkUp(int timeoutMs, std::function<void(bool up)> then);
  // False, and the job ended as refused, unless the port is open and no
  // other exclusive operation holds the link.
  bool LinkFree();
  // Sets the link state as part of the job's own sequence (not a loss).
  void SetLinkState(TCommunicationState state);

  void BusyStart(int first, int last);
  void BusyStep(int step) { emit Progress(step); }
  void BusyHide();
  void HoldInput();
  void ReleaseInput();

  TCommunication &Engine() { return FEngine; }
  const TLinkTimings &Timings() const;
  void Log(const QString &label, const QString &text = QString());

private:
  void Begin();
  // The engine's word that the link went away: whoever waits hears it first.
  void LinkDown();

  TCommunication &FEngine;
  QString FTitle;
  TLinkTimer FStep;
  std::function<void()> FStepAction;
  bool FStarted = false;
  bool FEnded = false;
  bool FOk = false;
  bool FBusyShown = false;
  bool FHoldsInput = false;
  bool FIsPart = false;
  bool FOwnStateChange = false;
  QString FFailure;
  QList<TNotice> FNotices;
  TLinkJob *FActivePart = nullptr;
  int FAwaitAddress = -1;
  std::function<void(bool ok)> FAwaitThen;
  QMetaObject::Connection FLinkUpWatch;
};
