#pragma once
// Commissioning several identical sensors or valves: the settings of one
// analog input or valve are copied to other channels of the same kind.
//
// Every value goes through the target's setters, so each one is written to
// the controller and read back like a typed value. The project then counts
// as changed: the targets now hold the values the project was meant to give
// them.

#include <QList>

class TConnection;
class TParameters;

// The channels the settings of source can go to: every other channel of the
// same kind in the set. Empty for a kind that cannot be copied.
QList<int> CopyTargets(const TParameters &parameters, const TConnection &source);

// Copies the settings of source (an analog input or a valve) and of its
// ramp to each listed channel of the same kind; channels that are not
// targets are skipped. Analog inputs also take the input type and the unit
// of the source's project header. A valve's coil arrangement (twin coil) is
// the wiring of its pair and stays as it is. Returns the number of channels
// that took the settings.
int CopySettingsToChannels(TParameters &parameters, const TConnection &source, const QList<int> &channels);
