#pragma once
// Short jobs around the link itself: changing the line rate with the
// controller, and checking whether a silent controller is one whose firmware
// predates the framed protocol (its menu still answers a login).

#include "LinkJob.h"

class TBaudJob : public TLinkJob {
  Q_OBJECT
public:
  TBaudJob(TCommunication &engine, int rate);

protected:
  void Run() override;
  void LineLost() override;

private:
  int FRate;
};

class TTooOldProbeJob : public TLinkJob {
  Q_OBJECT
public:
  explicit TTooOldProbeJob(TCommunication &engine);

protected:
  void Run() override;
  void LineLost() override;

private:
  void Check();
  void Report();
  void End();
};
