#pragma once
// Shows every job's progress in the busy display of the user's prompts (the
// busy window on the desktop, nothing in the command-line tool). The engine
// only announces its jobs; whoever owns the prompts decides to show them.

#include <QObject>

class IUserPrompts;
class TCommunication;
class TLinkJob;

class TJobBusyPresenter : public QObject {
  Q_OBJECT
public:
  TJobBusyPresenter(TCommunication &engine, IUserPrompts &prompts, QObject *parent = nullptr);

private:
  void Follow(TLinkJob *job);

  IUserPrompts &FPrompts;
};
