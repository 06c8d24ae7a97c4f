/*
 * Speaks the AT dialogue with a modem on the port. TakeLine stops the engine's probe and
 * communication and holds the input; GiveLineBack undoes that once. Command writes one line and
 * hands the first result that counts, or no result on its time-out, to a single stored
 * continuation, which Input or the timer fires through Answered. Dialling chains "AT" and the dial
 * command. Hanging up waits for silence, escapes with "+++", sends the hang-up command, and on
 * failure drops DTR briefly and tries once more.
 */
#include "ModemJobs.h"

#include "comm/Communication.h"

#include <QCoreApplication>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("TModem", text); }
} // namespace

// --- the AT dialogue -----------------------------------------------------------

void TModemJob::TakeLine()
{
  TCommunication &e = Engine();
  // The probe is cancelled before communication stops, so nothing else writes to the modem while
  // the job talks to it.
  e.CancelModemProbe();
  e.EnableCommunication(false);
  HoldInput();
  FLineTaken = true;
}

void TModemJob::GiveLineBack()
{
  // GiveLineBack is reached from several ends of a job (answers, Cancel, LineLost); the flag lets
  // only the first one re-enable communication.
  if (!FLineTaken)
    return;
  FLineTaken = false;
  ReleaseInput();
  Engine().EnableCommunication(true);
}

void TModemJob::Command(const QByteArray &command, int timeoutMs, std::function<void(TAnswer)> then, bool skipOk)
{
  // The reader starts empty for each command, so a partial line left over from the last answer
  // cannot complete a result for this one.
  FReader.Reset();
  FSkipOk = skipOk;
  FThen = std::move(then);
  Log(QStringLiteral("Modem command"), QString::fromLatin1(command).trimmed());
  // The time-out reaches the continuation as an empty answer; a result arriving later finds FThen
  // cleared and is ignored.
  After(timeoutMs, [this] { Answered(std::nullopt); });
  Engine().WriteToPort(command);
}

void TModemJob::Input(const QByteArray &bytes)
{
  for (THayesResult r : FReader.Feed(bytes)) {
    if (!FThen)
      return;
    // RING is never an answer; with skipOk a stray "OK" is passed over too, and the next result in
    // the same batch is looked at.
    if (r != THayesResult::Ring && !(FSkipOk && r == THayesResult::Ok)) {
      Answered(r);
      return;
    }
  }
}

void TModemJob::Answered(TAnswer answer)
{
  CancelAfter();
  // FThen is cleared before the continuation runs, because the continuation usually issues the
  // next Command and sets a new one.
  auto then = std::move(FThen);
  FThen = nullptr;
  if (then)
    then(answer);
}

void TModemJob::LineLost()
{
  // Dropping the continuation first keeps a result arriving in the same turn from driving the
  // dialogue on after the port has gone.
  FThen = nullptr;
  GiveLineBack();
  Finish(false, Tr("The port was closed."));
}

// --- dialling --------------------------------------------------------------------

TDialJob::TDialJob(TCommunication &engine, const QString &number) : TModemJob(engine, Tr("Dial")), FNumber(number) {}

void TDialJob::Run()
{
  TCommunication &e = Engine();
  if (!e.PortOpen()) {
    Fail(mfNotSelected);
    return;
  }
  // A call that is already up counts as success without taking the line.
  if (e.ModemConnected()) {
    Finish(true);
    return;
  }
  if (e.TransferBlocked()) {
    Fail(mfBusyElsewhere);
    return;
  }
  if (DialDigits(FNumber).isEmpty()) {
    Fail(mfInvalidCommand, Tr(DialNumberRule));
    return;
  }
  TakeLine();
  e.ReportModemStatus(ModemStatusText(TModemStatus::Initializing));
  // "OK" shows the modem is present and taking commands; any other result means it refused "AT",
  // and silence means no modem answered.
  Command(QByteArrayLiteral("AT\r"), Timings().ModemCommandWait, [this](TAnswer answer) {
    if (answer == THayesResult::Ok) {
      Engine().SetModemPresent(true);
      Dial();
    } else if (answer) {
      Fail(mfInvalidCommand);
    } else {
      Fail(mfNotResponding);
    }
  });
}

void TDialJob::Dial()
{
  TCommunication &e = Engine();
  e.ReportModemStatus(ModemStatusText(TModemStatus::ConnectedWaiting));
  const QByteArray command =
      ModemCommandPrefix(e.Settings().DialCommand, QByteArrayLiteral("ATD")) + DialDigits(FNumber) + '\r';
  Command(command, Timings().ModemDialWait, [this](TAnswer answer) {
    TCommunication &e = Engine();
    if (answer == THayesResult::Connect) {
      e.SetModemConnected(true);
      e.ReportModemStatus(ModemStatusText(TModemStatus::Connected));
      GiveLineBack();
      e.ProvokeController();
      Finish(true);
      return;
    }
    if (!answer) {
      // Any key ends a call the modem is still trying to make.
      e.WriteToPort(QByteArrayLiteral("\r"));
      Fail(mfNotResponding);
      return;
    }
    // A result with no failure code of its own (an unexpected "OK" or similar) is reported as an
    // invalid command.
    const int code = ModemFailureOf(*answer);
    Fail(code != 0 ? code : mfInvalidCommand);
  }, true);
}

void TDialJob::Cancel()
{
  // Cancel after the job has ended does nothing, so a late cancel cannot send a key into the
  // restored link.
  if (!Running())
    return;
  CancelAfter();
  Engine().WriteToPort(QByteArrayLiteral("\r"));
  GiveLineBack();
  Finish(false, Tr("The call was cancelled."));
}

void TDialJob::Fail(int code, const QString &text)
{
  // The caller's text wins over the code's standard text; trimming applies only to the job's
  // failure text, not to the engine's report.
  const QString shown = text.isEmpty() ? ModemFailureText(code) : text;
  GiveLineBack();
  Engine().ReportModemFailure(code, shown);
  Finish(false, shown.trimmed());
}

// --- hanging up ------------------------------------------------------------------

THangUpJob::THangUpJob(TCommunication &engine) : TModemJob(engine, Tr("HangUp")) {}

void THangUpJob::Run()
{
  TCommunication &e = Engine();
  if (!e.ModemConnected()) {
    Finish(true);
    return;
  }
  if (!e.PortOpen()) {
    e.SetModemConnected(false);
    Finish(true);
    return;
  }
  UsePreciseTimer();
  // Whatever the controller was asked for is given up with the call.
  SetLinkState(csDisconnected);
  TakeLine();
  const TModemLines lines = e.Port()->ModemLines();
  // When the port cannot report its lines, DTR is taken to have been high, and it is restored to
  // high after the drop.
  FDtrBefore = lines.Known ? lines.DTR : true;
  Escape(1);
}

void THangUpJob::AfterSilence(std::function<void()> then)
{
  // Silence is measured from the end of the last write. For example, with a guard of 1000 ms and
  // 300 ms quiet, the timer waits 700 ms and then checks again, since another write may have gone
  // out meanwhile.
  const qint64 quiet = Engine().Clock().NowMs() - Engine().WrittenUntilMs();
  const int guard = Timings().ModemGuard;
  if (quiet >= guard) {
    then();
    return;
  }
  After(int(guard - quiet), [this, then = std::move(then)]() mutable { AfterSilence(std::move(then)); });
}

void THangUpJob::Escape(int attempt)
{
  AfterSilence([this, attempt] {
    // The modem answers "OK" once its own guard time after "+++" has passed.
    Command(QByteArrayLiteral("+++"), Timings().ModemGuard + Timings().ModemCommandWait, [this, attempt](TAnswer answer) {
      // On the second attempt the escape's silence is not taken as failure; the hang-up command
      // decides.
      if (answer == THayesResult::Ok || attempt > 1) {
        // After DTR has been dropped the modem may be taking commands already,
        // where "+++" draws nothing: the hang-up's own "OK" tells.
        AfterSilence([this, attempt] { HangUpCommand(attempt); });
        return;
      }
      Log(QStringLiteral("Modem escape"), QStringLiteral("no OK"));
      DropDtrAndRetry();
    });
  });
}

void THangUpJob::HangUpCommand(int attempt)
{
  const QByteArray command = ModemCommandPrefix(Engine().Settings().HangupCommand, QByteArrayLiteral("ATH")) + '\r';
  Command(command, Timings().ModemCommandWait, [this, attempt](TAnswer answer) {
    // "NO CARRIER" also shows the call is down. On the first attempt any other result, or none,
    // leads to the DTR drop; on the second the job gives up.
    if (answer == THayesResult::Ok || answer == THayesResult::NoCarrier)
      Done(true);
    else if (attempt == 1)
      DropDtrAndRetry();
    else
      Done(false);
  });
}

void THangUpJob::DropDtrAndRetry()
{
  // Dropping DTR ends the call on a modem set to do so (and puts others into
  // their commands); the line's DTR is as before afterwards.
  if (TPort *port = Engine().Port())
    port->SetDtr(false);
  // DTR stays low for ModemDtrDrop milliseconds, then the escape is tried again as attempt 2, so
  // at most two rounds run.
  After(Timings().ModemDtrDrop, [this] {
    if (TPort *p = Engine().Port())
      p->SetDtr(FDtrBefore);
    Escape(2);
  });
}

void THangUpJob::Done(bool confirmed)
{
  TCommunication &e = Engine();
  if (confirmed) {
    // The engine is told the call is down only after the modem has confirmed it.
    e.SetModemConnected(false);
    GiveLineBack();
    Finish(true);
    return;
  }
  // Nothing confirmed the end: the call stays the engine's, so that the link
  // goes on with the controller and a second hang-up can be tried.
  GiveLineBack();
  const QString text = Tr("The call may still be up.");
  e.ReportModemFailure(mfNotResponding, text);
  Finish(false, text);
}
