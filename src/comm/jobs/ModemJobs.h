#pragma once
// Calls through a dial-up modem on the port. Both jobs take the line from the
// engine (no request, key or probe reaches the modem meanwhile), speak the AT
// dialogue and give the line back.
//
// Dialling: "AT" must draw "OK" (the modem is there and in command mode),
// then the dial command with the number; "CONNECT" puts the call up, any
// other result or silence ends the job with the modem's failure text.
// Hanging up: the escape to the modem's commands ("+++" with a guard time of
// silence before and after it) must draw "OK", then the hang-up command must
// draw "OK". Failing that, DTR is dropped for a moment and a second escape
// and hang-up follow. The job succeeds only once the modem has confirmed that
// the call is down; otherwise the call may still be up and the job fails.

#include "LinkJob.h"
#include "comm/HayesModem.h"

#include <optional>

class TModemJob : public TLinkJob {
  Q_OBJECT
public:
  using TLinkJob::TLinkJob;

protected:
  using TAnswer = std::optional<THayesResult>;
  // Writes `command` and continues with the modem's first result code other
  // than RING, or with no result after `timeoutMs`. A dial command passes
  // over "OK" too: a late one belongs to an earlier command.
  void Command(const QByteArray &command, int timeoutMs, std::function<void(TAnswer)> then, bool skipOk = false);
  void Input(const QByteArray &bytes) override;
  void LineLost() override;
  // Takes the line from the engine; gives it back.
  void TakeLine();
  void GiveLineBack();

private:
  void Answered(TAnswer answer);

  THayesReader FReader;
  std::function<void(TAnswer)> FThen;
  bool FSkipOk = false;
  bool FLineTaken = false;
};

class TDialJob : public TModemJob {
  Q_OBJECT
public:
  TDialJob(TCommunication &engine, const QString &number);
  // The user gave up on the call: the modem stops dialling (any key does that).
  void Cancel();

protected:
  void Run() override;

private:
  void Dial();
  void Fail(int code, const QString &text = QString());

  QString FNumber;
};

class THangUpJob : public TModemJob {
  Q_OBJECT
public:
  explicit THangUpJob(TCommunication &engine);

protected:
  void Run() override;

private:
  // Runs `then` once nothing has gone out for the guard time; the clock is
  // read again when the timer fires, so an early timer never shortens it.
  void AfterSilence(std::function<void()> then);
  void Escape(int attempt);
  void HangUpCommand(int attempt);
  void DropDtrAndRetry();
  void Done(bool confirmed);

  bool FDtrBefore = true;
};
