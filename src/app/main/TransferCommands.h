#pragma once
// The online commands: the parameters PC -> controller and controller -> PC
// (text: always as text; otherwise binary where the firmware takes it), the
// PLC program both ways, saving to the EEPROM and the reset. Files are
// asked for through the file-dialog service; the engine runs the transfer.

#include <QCoreApplication>
#include <QString>

class IUserPrompts;
class TCommunication;
class TFileDialogService;
class TMainContext;

class TTransferCommands {
  Q_DECLARE_TR_FUNCTIONS(TTransferCommands)
public:
  TTransferCommands(TMainContext &context, IUserPrompts &prompts, TFileDialogService &dialogs);

  void UploadParameters();
  void DownloadParameters(bool text);
  void TransmitPLCProgram();
  void ReceivePLCProgram();
  void SaveToEE();
  void Reset();

  // Firmware from the day the framed EEPROM save came takes binary transfers.
  bool BinaryTransferPossible() const;

private:
  QString FirmwareTooOldText() const;

  TCommunication &FEngine;
  IUserPrompts &FPrompts;
  TFileDialogService &FDialogs;
};
