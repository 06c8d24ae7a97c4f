#pragma once
// Older firmware takes its commands through the text menu: the job types
// keys and waits for a word on the controller's screen, one step at a time.
// While a step waits the job holds the line's input, so the menu's screens
// reach neither the response recognisers nor the terminal.

#include "LinkJob.h"
#include "WordWatch.h"

class TMenuJob : public TLinkJob {
  Q_OBJECT
public:
  using TLinkJob::TLinkJob;

protected:
  // Writes `keys`, then continues with true once `word` has appeared
  // (letter case ignored), with false after `timeoutMs`.
  void TypeAndWait(const QByteArray &keys, const QByteArray &word, int timeoutMs, std::function<void(bool found)> then);
  void Input(const QByteArray &bytes) override;

private:
  void Complete(bool found);

  TWordWatch FWatch;
  std::function<void(bool)> FThen;
};
