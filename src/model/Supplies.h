#pragma once
// The sensor supply (the 5 V output) and the controller's power supply:
// one voltage each, in hundredths of a volt.

#include "model/Connection.h"

class TSensorSupply : public TConnection {
public:
  explicit TSensorSupply(TConnectionContext &context);

  QString ClassName() const override { return QStringLiteral("TSensorSupply"); }
  IConnectionHeader *ConnectionHeader() const override;

  int UPoti100() const { return FUPoti100; }
  void SetUPoti100(int value);
  int Previous() const { return FPrevious; }

  // The controller counts in quarters of a hundredth.
  void ReceiveValue(const TUpdateElement &element) override;
  QList<int> PolledAddresses() const override;
  void ReadValues();
  void AssignFrom(const TSensorSupply &other);

private:
  int FUPoti100 = 0;
  int FPrevious = 0;
};

class TPowerSupply : public TConnection {
public:
  explicit TPowerSupply(TConnectionContext &context);

  QString ClassName() const override { return QStringLiteral("TPowerSupply"); }
  IConnectionHeader *ConnectionHeader() const override;

  int UBat100() const { return FUBat100; }
  void SetUBat100(int value);
  int Previous() const { return FPrevious; }

  void ReceiveValue(const TUpdateElement &element) override;
  QList<int> PolledAddresses() const override;
  void ReadValues();
  void AssignFrom(const TPowerSupply &other);

private:
  int FUBat100 = 0;
  int FPrevious = 0;
};
