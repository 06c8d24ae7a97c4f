#pragma once
// Digital inputs and the four frequency inputs (digital inputs 24..27 of the
// controller, which also count pulses). Live values only; nothing is written.

#include "model/Connection.h"

class TDigitalInput : public TConnection {
public:
  struct TValues {
    bool Value = false;
    int AnalogValue = 0;
  };

  TDigitalInput(TConnectionContext &context, int channel);

  QString ClassName() const override { return QStringLiteral("TDigitalInput"); }
  IConnectionHeader *ConnectionHeader() const override;

  bool Value() const { return FValues.Value; }
  void SetValue(bool value);
  int AnalogValue() const { return FValues.AnalogValue; }
  void SetAnalogValue(int value);
  const TValues &Previous() const { return FPrevious; }

  void ReceiveValue(const TUpdateElement &element) override;
  QList<int> PolledAddresses() const override;
  // Asks once for the input state and, where there is one, the analog value.
  virtual void ReadValues();

  // Takes over the other input's header texts and values, with one
  // notification at the end.
  void AssignFrom(const TDigitalInput &other);

protected:
  // Sixteen input states as bits, for inputs base .. base + 15.
  void ApplyInputBits(int bits, int base);

private:
  TValues FValues;
  TValues FPrevious;
};

class TFrequencyInput : public TDigitalInput {
public:
  struct TRates {
    int HertzValue = 0;
    int RpmValue = 0;
  };

  TFrequencyInput(TConnectionContext &context, int channel);

  QString ClassName() const override { return QStringLiteral("TFrequencyInput"); }
  IConnectionHeader *ConnectionHeader() const override;

  int HertzValue() const { return FRates.HertzValue; }
  void SetHertzValue(int value);
  int RpmValue() const { return FRates.RpmValue; }
  void SetRpmValue(int value);
  const TRates &PreviousRates() const { return FPreviousRates; }

  void ReceiveValue(const TUpdateElement &element) override;
  QList<int> PolledAddresses() const override;
  void ReadValues() override;

  // Digital input number of frequency input 0.
  static constexpr int FirstDigitalInput = 24;

private:
  TRates FRates;
  TRates FPreviousRates;
};
