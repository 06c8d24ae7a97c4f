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

#include "comm/CommunicationState.h"
#include "comm/LinkClock.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>

class IUserPrompts;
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
  // announces the result. Only the first call counts.
  void Finish(bool ok, const QString &failure = QString());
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
  IUserPrompts &Prompts();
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
  TLinkJob *FActivePart = nullptr;
  int FAwaitAddress = -1;
  std::function<void(bool ok)> FAwaitThen;
  QMetaObject::Connection FLinkUpWatch;
};
