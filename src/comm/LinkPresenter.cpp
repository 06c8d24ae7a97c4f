#include "LinkPresenter.h"

#include "Communication.h"
#include "platform/UserPrompts.h"

#include <QCoreApplication>

TLinkPresenter::TLinkPresenter(TCommunication &engine, IUserPrompts &prompts, QObject *parent)
    : QObject(parent), FEngine(engine), FPrompts(prompts)
{
  connect(&engine, &TCommunication::JobStarted, this, &TLinkPresenter::Follow);
  connect(&engine, &TCommunication::PortOpenFailed, this, &TLinkPresenter::PortOpenFailed, Qt::QueuedConnection);
  connect(&engine, &TCommunication::StateChanged, this, [this](TCommunicationState s) {
    if (s != csModemConnected)
      return;
    const QString text =
        QCoreApplication::translate("TCommunication", "Modem connected with %1 baud").arg(FEngine.Baud());
    QMetaObject::invokeMethod(this, [this, text] { FPrompts.Information(text); }, Qt::QueuedConnection);
  });
}

void TLinkPresenter::Follow(TLinkJob *job)
{
  connect(job, &TLinkJob::BusyStarted, this,
          [this](const QString &title, int first, int last) { FPrompts.BusyStart(title, first, last); });
  connect(job, &TLinkJob::Progress, this, [this](int step) { FPrompts.BusyStep(step); });
  connect(job, &TLinkJob::BusyEnded, this, [this] { FPrompts.BusyHide(); });
  // A job announces its end on a turn of its own, after it has let go of the line.
  connect(job, &TLinkJob::Finished, this, [this, job] {
    for (const TLinkJob::TNotice &n : job->Notices()) {
      switch (n.Kind) {
      case TPromptKind::Warning: FPrompts.Warning(n.Text); break;
      case TPromptKind::Error: FPrompts.Error(n.Text); break;
      default: FPrompts.Information(n.Text); break;
      }
    }
  });
}

void TLinkPresenter::PortOpenFailed(const QString &text, bool mayChooseAnother)
{
  if (FEngine.PortOpen())
    return; // opened meanwhile by someone else
  const TPromptButton answer =
      FPrompts.Question(text, {TPromptButton::Abort, TPromptButton::Retry}, TPromptKind::Warning);
  if (answer != TPromptButton::Retry)
    return;
  // A port that cannot be found (or none at all) may be exchanged for
  // another; declining retries the configured one.
  if (mayChooseAnother) {
    const QString chosen = FPrompts.ChoosePort(FEngine.ComName()).trimmed();
    if (!chosen.isEmpty() && chosen != FEngine.ComName()) {
      FEngine.UsePort(chosen);
      return;
    }
  }
  FEngine.OpenPort(true);
}

bool TLinkPresenter::NewCommNumber()
{
  FEngine.FileLog(QStringLiteral("NewCommNumber"));
  const bool wasOpen = FEngine.PortOpen();
  // Closed first, so that the list shows our own port as free.
  FEngine.OpenPort(false);
  const QString chosen = FPrompts.ChoosePort(FEngine.ComName()).trimmed();
  if (chosen.isEmpty()) {
    if (wasOpen)
      FEngine.OpenPort(true);
    return false;
  }
  return FEngine.UsePort(chosen);
}
