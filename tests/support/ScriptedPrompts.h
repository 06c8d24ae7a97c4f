#pragma once
// Records what core code shows the user and answers questions from a script.
#include "platform/UserPrompts.h"

#include <QStringList>
#include <deque>

class TScriptedPrompts : public IUserPrompts {
public:
  QStringList Messages;       // every text shown, in order
  QList<int> BusySteps;
  QString BusyTitle;
  bool BusyVisible = false;
  std::deque<TPromptButton> Answers; // consumed by questions; empty: the first button offered
  QStringList PortOffers;     // the port each port choice started with
  QStringList PortChoices;    // consumed by port choices; empty: cancelled

  void Information(const QString &t) override { Messages << t; }
  void Warning(const QString &t) override { Messages << t; }
  void Error(const QString &t) override { Messages << t; }
  TPromptButton Question(const QString &t, const QList<TPromptButton> &buttons, TPromptKind) override
  {
    Messages << t;
    if (!Answers.empty()) {
      const TPromptButton b = Answers.front();
      Answers.pop_front();
      return b;
    }
    return buttons.isEmpty() ? TPromptButton::Cancel : buttons.first();
  }
  QString ChoosePort(const QString &current) override
  {
    PortOffers << current;
    return PortChoices.isEmpty() ? QString() : PortChoices.takeFirst();
  }
  void BusyStart(const QString &title, int, int) override { BusyTitle = title; BusyVisible = true; }
  void BusyStep(int step) override { BusySteps << step; }
  void BusyHide() override { BusyVisible = false; }
};
