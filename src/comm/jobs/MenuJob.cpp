/*
 * Drives the text menu one step at a time. TypeAndWait holds the input, arms the word watch and a
 * time-out, then types. Complete runs the stored continuation once, on the word or on the
 * time-out, whichever comes first.
 */
#include "MenuJob.h"

#include "comm/Communication.h"

void TMenuJob::TypeAndWait(const QByteArray &keys, const QByteArray &word, int timeoutMs,
                           std::function<void(bool found)> then)
{
  HoldInput();
  FWatch.Reset(word);
  FThen = std::move(then);
  Log(QStringLiteral("WaitForWord"), QString::fromLatin1(word));
  After(timeoutMs, [this] { Complete(false); });
  Engine().WriteToPort(keys);
}

void TMenuJob::Input(const QByteArray &bytes)
{
  if (FThen && FWatch.Feed(bytes))
    Complete(true);
}

void TMenuJob::Complete(bool found)
{
  CancelAfter();
  // The continuation is taken out and cleared before it runs, so it may start the next TypeAndWait
  // without its new FThen being wiped.
  auto then = std::move(FThen);
  FThen = nullptr;
  if (then)
    then(found);
}
