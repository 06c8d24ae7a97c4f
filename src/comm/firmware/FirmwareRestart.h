#pragma once
// What follows an upload and what may precede it, shared by the upload wizard
// and the command-line tool: the restarted controller is known to run the new
// image only once the engine has detected it anew and it reports the image's
// generation stamp; before an upload, a controller that still answers framed
// requests can have its parameter set saved.

#include "comm/LinkClock.h"

#include <QDateTime>
#include <QObject>
#include <QString>

class TCommunication;

// Watches the engine's detection after firmware mode has been left. Ended()
// comes with `answered` when the controller has been detected, or without
// when `timeoutMs` on the engine's clock passed first; a controller detected
// after that still gives a late Ended(true).
class TRestartWatch : public QObject {
  Q_OBJECT
public:
  TRestartWatch(TCommunication &engine, int timeoutMs, QObject *parent = nullptr);

  bool Done() const { return FDone; }
  bool Answered() const { return FAnswered; }
  // The firmware generation date the restarted controller reports (0: none).
  double GeneratedDate() const { return FGenerated; }
  int SerialNo() const { return FSerialNo; }

  // The wait a restart is given: the detection's own time-out twice over.
  static int DefaultTimeoutMs(const TCommunication &engine);

signals:
  void Ended(bool answered);

private:
  void Finish(bool answered);

  TCommunication &FEngine;
  TLinkTimer FTimer;
  bool FDone = false;
  bool FAnswered = false;
  double FGenerated = 0;
  int FSerialNo = -1;
};

// Whether the controller's reported generation date is the file's stamp (both
// wall-clock times, to the second).
bool FirmwareStampsMatch(const QDateTime &fileStamp, double controllerDate);

// How an upload ended once the restarted controller has been heard (or not):
// it runs the file's image, it reports another generation date, or it has
// not answered since its restart. Only the first is a success.
enum class TRestartVerdict { Verified, DatesDiffer, NoAnswer };
TRestartVerdict RestartVerdict(bool answered, const QDateTime &fileStamp, double controllerDate);
// The firmware log's result: "verified", "dates differ", "no answer after restart".
QString RestartLogResult(TRestartVerdict verdict);

// The controller answers framed requests: the link is up and its device
// information (serial number, firmware date) is known.
bool ControllerAnswersFramed(const TCommunication &engine);

// "params-<serial>-<yyyyMMdd-hhmmss>.txt"; the serial keeps only letters,
// digits, '-' and '_'.
QString ParameterBackupName(const QString &serial, const QDateTime &time);
