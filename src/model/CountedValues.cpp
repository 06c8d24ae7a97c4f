#include "model/CountedValues.h"

#include "model/UserParameter.h"

// True only for a secret parameter on the operating-minutes or operating-hours channel.
bool IsCountedByController(TParamTypes kind, int channel)
{
  return kind == ptSecretParam && (channel == TSecretParameter::OperatingMinutesChannel ||
                                   channel == TSecretParameter::OperatingHoursChannel);
}
