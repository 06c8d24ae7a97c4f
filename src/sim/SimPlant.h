#pragma once
// The machine around the simulated controller: joysticks on the analog inputs,
// valves that follow them, supplies with a little ripple, switches that toggle.
// Every value follows from the seed and the number of steps taken (and from
// the parameters in memory), so a run can be repeated exactly.

#include "SimMemory.h"

#include <QRandomGenerator>

class TSimPlant {
public:
  static constexpr int AnalogInputs = 48;
  static constexpr int Valves = 16;

  explicit TSimPlant(quint32 seed);

  // Advances the live values in `memory` by one step.
  void step(TSimMemory &memory);
  quint64 steps() const { return m_steps; }

  // Step length the operating-hours counter assumes (the controller's timer period).
  void setStepMs(int ms) { m_stepMs = qMax(1, ms); }

private:
  int noise(int amplitude);
  static int computed(const TSimMemory &memory, int channel, int raw);

  QRandomGenerator m_random;
  quint64 m_steps = 0;
  int m_stepMs = 50;
  qint64 m_elapsedMs = 0;
};
