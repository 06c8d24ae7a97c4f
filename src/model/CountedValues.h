#pragma once
// Values the controller counts by itself (its operating minutes and hours):
// they change with every minute the machine runs, so nobody changed them,
// and a single change never writes them.

#include "model/ParamTypes.h"

bool IsCountedByController(TParamTypes kind, int channel);
