#pragma once
// Saving the controller's working parameters to its EEPROM: newer firmware
// takes two command words and confirms each, older firmware is driven
// through its text menu. The job succeeds only on the controller's word.

#include "MenuJob.h"

class TSaveEEJob : public TMenuJob {
  Q_OBJECT
public:
  explicit TSaveEEJob(TCommunication &engine);

protected:
  void Run() override;
  void LineLost() override;

private:
  void Decide();
  void Framed();
  void ThroughMenu();
  void MenuEnd(bool ok);

  bool FTimersOff = false;
};

class TResetJob : public TMenuJob {
  Q_OBJECT
public:
  explicit TResetJob(TCommunication &engine);

protected:
  void Run() override;
  void LineLost() override;

private:
  void ThroughMenu();
  void AwaitRestart();

  bool FRestarting = false;
};
