#pragma once
// Presents what the engine and its jobs announce through the user's prompts:
// a job's progress in the busy display and what it has to tell once it has
// ended, a port that would not open (Abort or Retry, with the choice of
// another port), a modem that answered. The engine and its jobs never ask or
// show anything themselves; everything here is presented on a turn of its
// own, so a dialog never runs inside a state change or a job.

#include <QObject>

class IUserPrompts;
class TCommunication;
class TLinkJob;

class TLinkPresenter : public QObject {
  Q_OBJECT
public:
  TLinkPresenter(TCommunication &engine, IUserPrompts &prompts, QObject *parent = nullptr);

  // Lets the user pick the port: closes the port, asks, and opens the chosen
  // one (which becomes the configured port). Cancel leaves port and state as
  // they were. True when a port was chosen and opened.
  bool NewCommNumber();

private:
  void Follow(TLinkJob *job);
  void PortOpenFailed(const QString &text, bool mayChooseAnother);

  TCommunication &FEngine;
  IUserPrompts &FPrompts;
};
