#pragma once
#include <QString>
#include <cstdint>

enum TCommunicationState : std::uint8_t {
  csDisconnected, csOffline, csConnected, csBaudChange, csPortChange, csTerminal,
  csCommunication, csFirmware, csBinaryTransmit, csSpecialAction, csPeriodical,
  csNewDevice, csShutdown, csDetectNewDevice, csModemConnected, csReset
};

// "csConnected" and so on, as logs and captions show them.
QString CommunicationStateName(TCommunicationState state);
