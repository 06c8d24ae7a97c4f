#pragma once
// A Vadida value: kept and announced, written only on request and only when
// it differs from the last committed value.

#include "model/Connection.h"

#include <memory>

class TVadida : public TConnection {
public:
  TVadida(TConnectionContext &context, int channel);

  QString ClassName() const override { return QStringLiteral("TVadida"); }
  IConnectionHeader *ConnectionHeader() const override { return FHeader.get(); }

  int Value() const { return FValue; }
  void SetValue(int value);
  QString Name() const { return FHeader->Name(); }
  void SetName(const QString &name) { FHeader->SetName(name); }
  int Previous() const { return FPrevious; }
  bool BlockRead() const { return FBlockRead; }

  void ReceiveValue(const TUpdateElement &element) override;

  void Commit() { FPrevious = FValue; }
  void ReadValue();
  void WriteIfChanged();

private:
  std::unique_ptr<TOwnConnectionHeader> FHeader;
  int FValue = 0;
  int FPrevious = 0;
  bool FBlockRead = false;
};
