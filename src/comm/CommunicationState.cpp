/*
 * Maps each communication state to its enumerator's name for logs and captions; the name table
 * must list the states in the enum's order.
 */
#include "CommunicationState.h"

QString CommunicationStateName(TCommunicationState state)
{
  static const char *const names[] = {
    "csDisconnected", "csOffline", "csConnected", "csBaudChange", "csPortChange", "csTerminal",
    "csCommunication", "csFirmware", "csBinaryTransmit", "csSpecialAction", "csPeriodical",
    "csNewDevice", "csShutdown", "csDetectNewDevice", "csModemConnected", "csReset"};
  // A value past the last state has no entry in the table and shows as "cs?".
  if (state > csReset)
    return QStringLiteral("cs?");
  return QString::fromLatin1(names[state]);
}
