#pragma once
// One pin of a terminal block as the catalogue describes it: what kind of
// connection it is, which channel of the controller it serves, its PLC
// address and the indexes (with parameters) of the texts that describe it.
// A pin also carries the names, position and direction of its device and
// block, so whoever holds just the pin (a project's connection header, a
// report line) can still say where it is.
//
// A plain value: copying copies every stored property.

#include "catalogue/TerminalBlockPos.h"
#include "model/ConnectionType.h"

#include <QString>

class TPinInfo {
public:
  // A pin made without data: no type, no channel, numbers 0, texts empty.
  TPinInfo() = default;
  // The pin a header makes for itself when the catalogue has none for it.
  TPinInfo(TConnectionType type, int channel);

  // Copies all stored properties.
  void Assign(const TPinInfo &source) { *this = source; }
  bool operator==(const TPinInfo &other) const = default;

  QString Device() const { return FDevice; }
  void SetDevice(const QString &value) { FDevice = value; }
  QString TerminalBlock() const { return FTerminalBlock; }
  void SetTerminalBlock(const QString &value) { FTerminalBlock = value; }
  TTerminalBlockPos Position() const { return FPosition; }
  void SetPosition(TTerminalBlockPos value) { FPosition = value; }
  TTerminalBlockDirection Direction() const { return FDirection; }
  void SetDirection(TTerminalBlockDirection value) { FDirection = value; }
  // Number on the block, from 1.
  int Pin() const { return FPin; }
  void SetPin(int value) { FPin = value; }
  TConnectionType ConnectionType() const { return FConnectionType; }
  void SetConnectionType(TConnectionType value) { FConnectionType = value; }
  // The parameter set's channel index; -1 for none.
  int Channel() const { return FChannel; }
  void SetChannel(int value) { FChannel = value; }
  // An IEC 61131-3 direct address ("%IB3.4") or a free text ("RxD").
  QString PLCAddress() const { return FPLCAddress; }
  void SetPLCAddress(const QString &value) { FPLCAddress = value; }
  // Indexes into the ConnectionData, ConnectionName and ConnectionNote
  // tables, each with its parameters separated by ";".
  int ConnectionData() const { return FConnectionData; }
  void SetConnectionData(int value) { FConnectionData = value; }
  QString ConnectionDataParam() const { return FConnectionDataParam; }
  void SetConnectionDataParam(const QString &value) { FConnectionDataParam = value; }
  int NameId() const { return FNameId; }
  void SetNameId(int value) { FNameId = value; }
  QString NameParam() const { return FNameParam; }
  void SetNameParam(const QString &value) { FNameParam = value; }
  int NoteId() const { return FNoteId; }
  void SetNoteId(int value) { FNoteId = value; }
  QString NoteParam() const { return FNoteParam; }
  void SetNoteParam(const QString &value) { FNoteParam = value; }

  // "ZEMO4 - X1.4"; empty for a pin without device, block and number.
  QString PinName() const;
  // The table texts with their parameters filled in, translated; empty for
  // an index outside its table.
  QString ConnectionInfo() const;
  QString NameInfo() const;
  QString NoteInfo() const;
  // The translated type text, for channel-bearing types followed by a blank
  // and the channel ("Analog Input 40"); "PinType -1 ERROR" for a type
  // outside the enumeration.
  QString DefaultName() const;
  // Whether DefaultName() carries the channel number for this type.
  static bool NameShowsChannel(TConnectionType type);
  // The tool tip of the pin; extra follows the PLC address.
  QString GetHint(const QString &extra = QString()) const;

private:
  QString FDevice;
  QString FTerminalBlock;
  TTerminalBlockPos FPosition = tbUndefined;
  TTerminalBlockDirection FDirection = tdUndefined;
  int FPin = 0;
  TConnectionType FConnectionType = ctUndefined;
  int FChannel = -1;
  QString FPLCAddress;
  int FConnectionData = 0;
  QString FConnectionDataParam;
  int FNameId = 0;
  QString FNameParam;
  int FNoteId = 0;
  QString FNoteParam;
};
