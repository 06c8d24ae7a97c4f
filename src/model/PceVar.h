#pragma once
// One variable of the PLC program, read from the variable list the PLC's
// programming system exports (one tab-separated line per variable). The scope
// and the watches map it onto a free controller address to read it.

#include "model/Connection.h"

#include <QVariant>

#include <memory>

class TPceVar : public TConnection {
public:
  // index: the variable's position in the list, used as its channel.
  TPceVar(TConnectionContext &context, int index, const QString &line);

  QString ClassName() const override { return QStringLiteral("TPceVar"); }
  QString Caption() const override { return FName; }
  TConnectionType ConnectionType() const override { return ctPceWatch; }
  IConnectionHeader *ConnectionHeader() const override { return FHeader.get(); }

  QString Name() const { return FName; }
  QString Prog() const { return FProg; }
  int TypeCode() const { return FTypeCode; }
  int SizeOf() const { return FSizeOf; }
  int Sof() const { return FSof; }
  int Seg() const { return FSeg; }
  int Offs() const { return FOffs; }
  int Extra1() const { return FExtra1; }
  int Extra2() const { return FExtra2; }
  QString Address() const { return FAddress; }
  // Fields 11..13 of a line of type 22 with exactly 13 fields.
  QStringList ExtraTexts() const { return FExtraTexts; }

  // Stored without notification.
  QVariant Value() const { return FValue; }
  void SetValue(const QVariant &value) { FValue = value; }

  void ReceiveValue(const TUpdateElement &element) override;

  // Maps the variable onto address (and, for two-word types, the addresses
  // after it); address is advanced by every extra mapping.
  void MapOnto(int &address);

private:
  std::unique_ptr<TOwnConnectionHeader> FHeader;
  QString FName;
  QString FProg;
  int FTypeCode = 0;
  int FSizeOf = 0;
  int FSof = 0;
  int FSeg = 0;
  int FOffs = 0;
  int FExtra1 = 0;
  int FExtra2 = 0;
  QString FAddress;
  QStringList FExtraTexts;
  QVariant FValue;
};
