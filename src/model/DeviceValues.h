#pragma once
// The few live values of the parameter set that the device information shows
// (supplies, emergency input, operating hours, CAN rate). The parameter set
// implements it; until one exists the device information shows "no value".

class IDeviceValues {
public:
  virtual ~IDeviceValues() = default;
  // Supplies in hundredths of a volt.
  virtual int UPoti100() const = 0;
  virtual int UBat100() const = 0;
  virtual bool DigitalInput(int channel) const = 0;
  virtual int SecretParameter(int channel) const = 0;
};
