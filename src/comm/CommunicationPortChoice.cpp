// The port the user chose elsewhere (a dialog of the options, or the
// presenter's retry): it becomes the configured port and is opened.
#include "Communication.h"

bool TCommunication::UsePort(const QString &name)
{
  SetComName(name);
  FSettings.Port = name;
  emit PortConfigured(name);
  OpenPort(true);
  SetState(csPortChange);
  return PortOpen();
}
