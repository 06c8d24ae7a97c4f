/*
 * Runs parameter and PLC program transfers between files and the controller. Each command asks for
 * a file, checks it and hands it to the communication engine. Parameters use the binary format
 * only when the controller's firmware is new enough; otherwise they fall back to text after a
 * warning.
 */
#include "app/main/TransferCommands.h"

#include "app/main/FileDialogs.h"
#include "app/main/MainContext.h"
#include "comm/Communication.h"
#include "comm/ControllerCommands.h"
#include "comm/jobs/PlcImage.h"
#include "model/DateValue.h"
#include "platform/UserPrompts.h"

#include <QDir>
#include <QFileInfo>

TTransferCommands::TTransferCommands(TMainContext &context, IUserPrompts &prompts, TFileDialogService &dialogs)
  : FEngine(context.Communication())
  , FPrompts(prompts)
  , FDialogs(dialogs)
{
}

bool TTransferCommands::BinaryTransferPossible() const
{
  // Binary is possible when the firmware's generation date is on or after SaveEEWordsSince.
  return DateValueToDateTime(FEngine.ZEMOInfo()->GeneratedDate()).date() >= SaveEEWordsSince();
}

QString TTransferCommands::FirmwareTooOldText() const
{
  return tr("Binary parameter transfer not possible\r\nFirmware too old!\r\nPlease update firmware on ZEMO.\r\n"
            "Continuing with txt-file format...");
}

void TTransferCommands::UploadParameters()
{
  const bool binary = BinaryTransferPossible();
  if (!binary)
    FPrompts.Warning(FirmwareTooOldText());
  const QString file = FDialogs.Ask(binary ? TFileDialog::UploadOpen : TFileDialog::TextOpen);
  // Called even when the dialog was cancelled.
  FDialogs.UploadAsked();
  if (file.isEmpty() || !QFileInfo(file).isFile())
    return;
  // The file's suffix, not the firmware check, picks the path: a ".txt" file in any case goes the
  // text way, any other file goes the binary way.
  if (QFileInfo(file).suffix().toLower() == QLatin1String("txt")) {
    FDialogs.SetLastFolder(QFileInfo(file).absolutePath());
    FEngine.SaveParamsText(file);
  } else {
    FEngine.TransmitParamBinary(file);
  }
}

void TTransferCommands::DownloadParameters(bool text)
{
  // A binary download asked for on old firmware becomes a text download after the warning.
  if (!text && !BinaryTransferPossible()) {
    FPrompts.Warning(FirmwareTooOldText());
    text = true;
  }
  const TZEMOInfo &info = *FEngine.ZEMOInfo();
  const QString suffix = text ? QStringLiteral("txt") : QStringLiteral("qxf");
  const QString proposal = QDir(FDialogs.LastFolder()).filePath(TFileDialogs::ParameterProposal(info, suffix));
  const QString file = FDialogs.Ask(text ? TFileDialog::TextSave : TFileDialog::TransferSave, proposal);
  if (file.isEmpty())
    return;
  if (text)
    FEngine.LoadParamsText(file);
  else
    FEngine.ReceiveParamBinary(file);
}

void TTransferCommands::TransmitPLCProgram()
{
  const QString file = FDialogs.Ask(TFileDialog::TransferOpen);
  // The image is sent only when ConfirmPlcImage agrees; a cancelled dialog or a path that is not a
  // regular file stops earlier.
  if (!file.isEmpty() && QFileInfo(file).isFile() && ConfirmPlcImage(file, FPrompts))
    FEngine.TransmitPLCBinary(file);
}

void TTransferCommands::ReceivePLCProgram()
{
  const QString proposal = QDir(FDialogs.LastFolder()).filePath(TFileDialogs::ProgramProposal(*FEngine.ZEMOInfo()));
  const QString file = FDialogs.Ask(TFileDialog::TransferSave, proposal);
  if (!file.isEmpty())
    FEngine.ReceivePLCBinary(file);
}

void TTransferCommands::SaveToEE()
{
  FEngine.SaveEE();
}

void TTransferCommands::Reset()
{
  FEngine.Reset();
}
