#pragma once
// A firmware upload through the controller's bootstrap loader. The job takes
// the line into firmware mode when it starts and keeps it until Leave():
// the upload wizard holds it for as long as it is open, the command-line tool
// for one upload. Upload() runs the wire steps: wake the loader with zero
// bytes, send the loader program, send every block of the image, end it.
// Leaving gives the line back to the engine, which detects the controller anew.

#include "MenuJob.h"
#include "comm/firmware/FirmwareFiles.h"

class TFirmwareJob : public TMenuJob {
  Q_OBJECT
public:
  explicit TFirmwareJob(TCommunication &engine);

  bool InFirmwareMode() const { return FEntered && !Ended(); }
  bool Uploading() const { return FUploading; }

  // `blockBaud`: the rate the blocks go at (0 keeps the line's); the port
  // returns to 19200 afterwards, as the rate-named loaders expect.
  void Upload(const QByteArray &loader, const QList<TProgBsl::TBlock> &blocks, int blockBaud = 0);
  // Leaves firmware mode and ends the job (with the last upload's result).
  void Leave();

signals:
  // Firmware mode has been entered; uploads may start.
  void Entered();
  // The current step, in the words the wizard shows ("Initialize ZEMO", ...).
  void Step(const QString &text);
  // Block `row` (counting from 1) is on its way; the rest is estimated to
  // take `remainingMs` (-1 before the first block has been acknowledged).
  void RowProgress(int row, int rows, qint64 remainingMs);
  // `errorClass` names the kind of failure ("ENoBslConnectionError", ...).
  void UploadEnded(bool ok, const QString &errorClass, const QString &text);

protected:
  void Run() override;
  void LineLost() override;

private:
  void Entering();
  void InitAttempt(int attempt);
  void SendLoader();
  void SendBlock(int index);
  void SendEnd();
  void Fail(const QString &errorClass, const QString &text);
  void RestoreRate();

  bool FEntered = false;
  bool FUploading = false;
  bool FLastOk = false;
  QByteArray FLoader;
  QList<TProgBsl::TBlock> FBlocks;
  int FBlockBaud = 0;
  qint64 FFirstBlockAt = 0;
};
