/*
 * Base for jobs that hold the link one at a time. Begin registers the job as the engine's current
 * job (parts run under their parent instead) and calls Run; the job then advances through one
 * pending timed step (After), one pending acknowledged write (WriteConfirmed) and one link-up wait
 * (AwaitLinkUp). LinkDown hands a lost line to the running part, else to the pending write as a
 * failure, else to LineLost. Finish tears all of this down once and announces the end on the next
 * event-loop turn, deleting top-level jobs after that.
 */
#include "LinkJob.h"

#include "comm/Communication.h"

#include <memory>

TLinkJob::TLinkJob(TCommunication &engine, const QString &title)
    : FEngine(engine), FTitle(title), FStep(engine.Clock())
{
  FStep.setSingleShot(true);
  connect(&FStep, &TLinkTimer::timeout, this, [this] {
    // The step is taken out before it runs, so it may schedule the next one with After without
    // having it cleared; a step due after the job ended is dropped.
    auto step = std::move(FStepAction);
    FStepAction = nullptr;
    if (step && !FEnded)
      step();
  });
  connect(&engine, &TCommunication::WriteAcknowledged, this, [this](int address) {
    // Acknowledgements for other addresses are ignored; the callback is cleared before the call so
    // it may start another write.
    if (FAwaitThen && address == FAwaitAddress) {
      auto then = std::move(FAwaitThen);
      FAwaitThen = nullptr;
      FAwaitAddress = -1;
      then(true);
    }
  });
}

// The engine refers to a running job through guarded pointers, which forget
// a destroyed job by themselves.
TLinkJob::~TLinkJob() = default;

void TLinkJob::Begin()
{
  if (FStarted)
    return;
  FStarted = true;
  if (!FIsPart) {
    // A job that finds another holding the engine fails at once and never runs.
    if (FEngine.FJob && FEngine.FJob != this) {
      Finish(false, tr("The link is busy with another operation."));
      return;
    }
    FEngine.FJob = this;
    Log(QStringLiteral("Job"), FTitle);
    emit FEngine.JobStarted(this);
  }
  Run();
}

void TLinkJob::LinkDown()
{
  // The job's own SetLinkState calls would otherwise read as a lost line.
  if (FEnded || FOwnStateChange)
    return;
  if (FActivePart) {
    FActivePart->LinkDown();
    return;
  }
  if (FAwaitThen) {
    auto then = std::move(FAwaitThen);
    FAwaitThen = nullptr;
    FAwaitAddress = -1;
    // A pending write hears of the loss as false instead of LineLost, leaving the decision to its
    // callback.
    then(false);
    return;
  }
  LineLost();
}

void TLinkJob::WriteConfirmed(int address, const QList<int> &values, std::function<void(bool ok)> then)
{
  // Set before WriteIdx, so an acknowledgement emitted during that call is still matched; a write
  // already pending loses its callback without a call.
  FAwaitAddress = address;
  FAwaitThen = std::move(then);
  FEngine.WriteIdx(address, values);
}

void TLinkJob::AwaitLinkUp(int timeoutMs, std::function<void(bool up)> then)
{
  auto linkUp = [](TCommunicationState s) { return s == csConnected || s == csCommunication || s == csNewDevice; };
  if (linkUp(FEngine.State())) {
    then(true);
    return;
  }
  // Shared so the state watch and the time-out call the same callback; whichever comes first cuts
  // the other off.
  auto shared = std::make_shared<std::function<void(bool)>>(std::move(then));
  disconnect(FLinkUpWatch);
  FLinkUpWatch = connect(&FEngine, &TCommunication::StateChanged, this, [this, linkUp, shared](TCommunicationState s) {
    if (!linkUp(s))
      return;
    disconnect(FLinkUpWatch);
    CancelAfter();
    (*shared)(true);
  });
  // Uses the job's single After slot, replacing any step already pending.
  After(timeoutMs, [this, shared] {
    disconnect(FLinkUpWatch);
    (*shared)(false);
  });
}

bool TLinkJob::LinkFree()
{
  if (FEngine.PortOpen() && !FEngine.TransferBlocked())
    return true;
  Finish(false, tr("The controller is not connected."));
  return false;
}

void TLinkJob::SetLinkState(TCommunicationState state)
{
  FOwnStateChange = true;
  FEngine.SetState(state);
  FOwnStateChange = false;
}

void TLinkJob::LineLost()
{
  Log(QStringLiteral("Job line lost"), FTitle);
  Finish(false);
}

QString TLinkJob::LinkLostText() { return tr("The link to the controller was lost."); }

void TLinkJob::FinishUnconfirmed(const QString &text)
{
  if (FEnded)
    return;
  Tell(TPromptKind::Warning, text);
  Finish(false, text);
}

void TLinkJob::FinishLost()
{
  if (FEnded)
    return;
  Tell(TPromptKind::Error, LinkLostText());
  Finish(false, LinkLostText());
}

void TLinkJob::Finish(bool ok, const QString &failure)
{
  if (FEnded)
    return;
  FEnded = true;
  FOk = ok;
  // A failure without text takes the first entry of FNotices, if there is one.
  FFailure = failure.isEmpty() && !ok && !FNotices.isEmpty() ? FNotices.first().Text : failure;
  CancelAfter();
  FAwaitThen = nullptr;
  disconnect(FLinkUpWatch);
  ReleaseInput();
  // Cleanup runs with FEnded already set, after input is released and before BusyEnded.
  Cleanup();
  if (FBusyShown) {
    FBusyShown = false;
    emit BusyEnded();
  }
  if (FEngine.FJob == this)
    FEngine.FJob = nullptr;
  Log(QStringLiteral("Job end"), FTitle + (ok ? QStringLiteral(": done") : QStringLiteral(": failed ") + FFailure));
  // Heard on the next turn, once whatever called Finish has returned: a
  // listener may show a dialog or start the next job without the rest of
  // this job's code running underneath it, or after it.
  QMetaObject::invokeMethod(this, [this] {
    emit Finished(FOk, FFailure);
    // Parts are deleted by the handler RunPart connects, not here.
    if (!FIsPart)
      deleteLater();
  }, Qt::QueuedConnection);
}

void TLinkJob::After(int ms, std::function<void()> step)
{
  FStepAction = std::move(step);
  FStep.start(qMax(0, ms));
}

void TLinkJob::CancelAfter()
{
  FStep.stop();
  FStepAction = nullptr;
}

void TLinkJob::RunPart(TLinkJob *part, std::function<void(bool ok, const QString &failure)> then)
{
  part->setParent(this);
  part->FIsPart = true;
  FActivePart = part;
  connect(part, &TLinkJob::BusyStarted, this, &TLinkJob::BusyStarted);
  connect(part, &TLinkJob::Progress, this, &TLinkJob::Progress);
  connect(part, &TLinkJob::BusyEnded, this, &TLinkJob::BusyEnded);
  connect(part, &TLinkJob::Finished, this, [this, part, then = std::move(then)](bool ok, const QString &failure) {
    part->deleteLater();
    if (FActivePart == part)
      FActivePart = nullptr;
    // Once the parent has ended, the part's result is dropped.
    if (!FEnded)
      then(ok, failure);
  });
  // The part starts at once; its Finished arrives queued, after RunPart has returned.
  part->Begin();
}

void TLinkJob::BusyStart(int first, int last)
{
  FBusyShown = true;
  emit BusyStarted(FTitle, first, last);
}

void TLinkJob::BusyHide()
{
  if (!FBusyShown)
    return;
  FBusyShown = false;
  emit BusyEnded();
}

void TLinkJob::HoldInput()
{
  if (FHoldsInput)
    return;
  FHoldsInput = true;
  FEngine.HoldInput(this);
}

void TLinkJob::ReleaseInput()
{
  if (!FHoldsInput)
    return;
  FHoldsInput = false;
  FEngine.ReleaseInput(this);
}

const TLinkTimings &TLinkJob::Timings() const { return FEngine.FTimings; }

void TLinkJob::Log(const QString &label, const QString &text) { FEngine.FileLog(label, text); }
