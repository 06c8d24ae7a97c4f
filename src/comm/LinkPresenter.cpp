#include "JobBusyPresenter.h"

#include "Communication.h"
#include "platform/UserPrompts.h"

TJobBusyPresenter::TJobBusyPresenter(TCommunication &engine, IUserPrompts &prompts, QObject *parent)
    : QObject(parent), FPrompts(prompts)
{
  connect(&engine, &TCommunication::JobStarted, this, &TJobBusyPresenter::Follow);
}

void TJobBusyPresenter::Follow(TLinkJob *job)
{
  connect(job, &TLinkJob::BusyStarted, this,
          [this](const QString &title, int first, int last) { FPrompts.BusyStart(title, first, last); });
  connect(job, &TLinkJob::Progress, this, [this](int step) { FPrompts.BusyStep(step); });
  connect(job, &TLinkJob::BusyEnded, this, [this] { FPrompts.BusyHide(); });
}
