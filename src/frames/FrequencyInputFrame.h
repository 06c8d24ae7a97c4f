#pragma once
// A frequency input: its digital state, the frequency in hertz (as number
// and gauge) and the speed in rpm (as number and needle meter). The meter's
// range grows with the speeds it has to show and never shrinks.

#include "frames/ConnectionFrame.h"

class QLCDNumber;
class TLed;
class TNeedleMeter;
class TQuorSpinEdit;

class TFrequencyInputFrame : public TConnectionFrame {
  Q_OBJECT
public:
  static constexpr int MeterStartMaximum = 1000;
  static constexpr int MeterRangeStep = 1000;

  explicit TFrequencyInputFrame(QWidget *parent = nullptr);

  TQuorSpinEdit *RawData() const { return FRawData; }
  TQuorSpinEdit *ComputedData() const { return FComputedData; }
  TQuorSpinEdit *Rpm() const { return FRpm; }
  TLed *Led() const { return FLed; }
  QLCDNumber *Frequency() const { return FFrequency; }
  TNeedleMeter *AnalogMeter() const { return FAnalogMeter; }

  // The meter's maximum after showing value with maximum before.
  static int GrownMaximum(int maximum, int value);
  // The meter's size in a tab page of that size.
  static QSize MeterSize(const QSize &page);

protected:
  bool Accepts(TConnection *subject) const override;
  void FillValues() override;
  void ApplyElement(const TUpdateElement &element) override;
  void RequestReads() override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void ShowState(int value);
  void ShowHertz(int value);
  void ShowRpm(int value);

  TQuorSpinEdit *FRawData;
  TQuorSpinEdit *FComputedData;
  TQuorSpinEdit *FRpm;
  TLed *FLed;
  QLCDNumber *FFrequency;
  QWidget *FMeterPage;
  TNeedleMeter *FAnalogMeter;
};
