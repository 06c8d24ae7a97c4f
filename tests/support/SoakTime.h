#pragma once
// How long a soak test runs: short in the suite, longer when asked for by
// hand, e.g. ZEMO_SOAK_SECONDS=60 for a minute of noise.
#include <QtGlobal>

inline int SoakSeconds(int inSuite)
{
  bool ok = false;
  const int asked = qEnvironmentVariableIntValue("ZEMO_SOAK_SECONDS", &ok);
  return ok && asked > 0 ? asked : inSuite;
}
