#pragma once
// A digital (or PWM) output. The tool shows its pin but has no live value for
// it: both values stay 0 and received values are ignored.

#include "model/Connection.h"

class TDigitalOutput : public TConnection {
public:
  TDigitalOutput(TConnectionContext &context, int channel);

  QString ClassName() const override { return QStringLiteral("TDigitalOutput"); }
  IConnectionHeader *ConnectionHeader() const override;

  bool Value() const { return false; }
  void SetValue(bool) {}
  int AnalogValue() const { return 0; }
  void SetAnalogValue(int) {}

  void ReceiveValue(const TUpdateElement &) override {}
  QList<int> PolledAddresses() const override;
};
