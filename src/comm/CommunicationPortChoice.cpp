// The user's choice of the serial port, asked through the prompts so that
// the engine stays free of windows.
#include "Communication.h"

#include "platform/UserPrompts.h"

bool TCommunication::NewCommNumber()
{
  FileLog(QStringLiteral("NewCommNumber"));
  const bool wasOpen = PortOpen();
  // Closed first, so that the list shows our own port as free.
  OpenPort(false);
  const QString chosen = FPrompts.ChoosePort(FComName).trimmed();
  if (chosen.isEmpty()) {
    if (wasOpen)
      OpenPort(true);
    return false;
  }
  return UsePort(chosen);
}

bool TCommunication::UsePort(const QString &name)
{
  SetComName(name);
  FSettings.Port = name;
  emit PortConfigured(name);
  OpenPort(true);
  SetState(csPortChange);
  return PortOpen();
}

void TCommunication::ChoosePortForRetry()
{
  const QString chosen = FPrompts.ChoosePort(FComName).trimmed();
  if (chosen.isEmpty() || chosen == FComName)
    return;
  FComName = chosen;
  FSettings.Port = chosen;
  emit PortConfigured(chosen);
  SetState(csPortChange);
}
