#pragma once
// A digital input: its state as a number and a lamp, and for inputs 0..23
// the analog value behind it.

#include "frames/ConnectionFrame.h"

class QLabel;
class TLed;
class TQuorSpinEdit;

class TDigitalInputFrame : public TConnectionFrame {
  Q_OBJECT
public:
  // The emergency input: its lamp is lit while the input is open.
  static constexpr int EmergencyChannel = 31;
  // Inputs from here on have no analog value.
  static constexpr int FirstWithoutAnalog = 24;

  explicit TDigitalInputFrame(QWidget *parent = nullptr);

  TQuorSpinEdit *RawData() const { return FRawData; }
  TQuorSpinEdit *ComputedData() const { return FComputedData; }
  TLed *Led() const { return FLed; }

  // Whether the lamp of channel shows value lit.
  static bool LedLit(int channel, int value);

protected:
  bool Accepts(TConnection *subject) const override;
  void FillValues() override;
  void ApplyElement(const TUpdateElement &element) override;
  void RequestReads() override;

private:
  void ShowState(int value);

  TQuorSpinEdit *FRawData;
  TQuorSpinEdit *FComputedData;
  QLabel *FComputedLbl = nullptr;
  TLed *FLed;
};
