#pragma once
// The controller's power supply and its sensor supply: one voltage each, as
// a number and on a needle meter with the good range marked.

#include "frames/ConnectionFrame.h"

class TNeedleMeter;
class TQuorSpinEdit;

// The common part: a voltage field and a meter.
class TSupplyFrame : public TConnectionFrame {
  Q_OBJECT
public:
  TQuorSpinEdit *ComputedData() const { return FComputedData; }
  TNeedleMeter *Meter() const { return FMeter; }

protected:
  struct TScale {
    double Min, Max;
    int Ticks;
    double GoodFrom, GoodTo;
    int ScaleDecimals;
  };
  TSupplyFrame(const QString &label, const TScale &scale, TParamTypes kind, QWidget *parent);

  // The voltage in hundredths of a volt.
  virtual int Value100() const = 0;
  void FillValues() override;
  void ApplyElement(const TUpdateElement &element) override;

private:
  void ShowValue(int value100);

  TParamTypes FKind;
  TQuorSpinEdit *FComputedData;
  TNeedleMeter *FMeter;
};

class TPowerSupplyFrame : public TSupplyFrame {
  Q_OBJECT
public:
  explicit TPowerSupplyFrame(QWidget *parent = nullptr);

protected:
  bool Accepts(TConnection *subject) const override;
  int Value100() const override;
  void RequestReads() override;
};

class TSensorSupplyFrame : public TSupplyFrame {
  Q_OBJECT
public:
  explicit TSensorSupplyFrame(QWidget *parent = nullptr);

protected:
  bool Accepts(TConnection *subject) const override;
  int Value100() const override;
  void RequestReads() override;
};
