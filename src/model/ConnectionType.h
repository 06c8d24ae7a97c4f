#pragma once
// What a pin of the controller is used for. The catalogue describes pins with
// it; connections report it, taken from the pin their header refers to.

#include <cstdint>

enum TConnectionType : std::uint8_t {
  ctUndefined, ctDigitalInput, ctAnalogInput, ctDigitalOutput, ctFrequencyInput,
  ctPropValve, ctRS232, ctCAN, ctGND, ctEmergencyStop, ctProgrammable,
  ctMeasurementInput, ctPowerSupply, ctSensorSupply, ctTransistorOutput,
  ctDigitalPWMOutput, ctUserParameter, ctSecretParameter, ctRamp, ctPceWatch,
  ctVadida, ctRelayOutput
};

constexpr int ConnectionTypeCount = ctRelayOutput + 1;
static_assert(ConnectionTypeCount == 22);
