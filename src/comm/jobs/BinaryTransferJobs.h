#pragma once
// Whole binary images by XMODEM-CRC: the PLC program and the parameter
// image, each way. The controller is told by the transfer-mode words at 400
// which image is meant, and opens its side with "666" (it receives) or on the
// PC's "C" (it sends). Received images reach their file only when complete,
// and a transfer is done only once the controller has confirmed that it left
// transfer mode (the end words go out once, like every command word).

#include "LinkJob.h"
#include "comm/Xmodem.h"

#include <QFile>
#include <QTemporaryFile>
#include <memory>

class TXmodemTransfer;

enum class TBinaryImage { Plc, Parameters };

class TBinaryTransferJob : public TLinkJob {
  Q_OBJECT
public:
  // Sending checks the file again (the user confirmed it before, see PlcImage.h).
  TBinaryTransferJob(TCommunication &engine, TBinaryImage image, bool send, const QString &fileName);
  ~TBinaryTransferJob() override;

protected:
  void Run() override;
  void Input(const QByteArray &bytes) override;
  void LineLost() override;
  void Cleanup() override;

private:
  void DropProtocol();
  void ProtocolFailed(TXmodemError error);
  bool CheckPlcFile();
  bool CheckParamFile();
  void EnterTransferMode();
  void ModeAcknowledged();
  void StartSender();
  void StartReceiver();
  void ProtocolEnded(bool ok);
  bool KeepReceivedImage();
  void LeaveTransferMode(bool ok);
  void ConfirmEnd(bool ok);

  TBinaryImage FImage;
  bool FSend;
  QString FFileName;
  QByteArray FExpectedAck;
  QByteArray FReceived;
  bool FInMode = false;
  bool FModeAcknowledged = false;
  bool FLost = false;
  bool FClosing = false;
  std::unique_ptr<TXmodemTransfer> FProtocol;
  std::unique_ptr<QFile> FSource;
  std::unique_ptr<QTemporaryFile> FTarget;
};
