// Starting jobs, and what the engine does for them.
#include "Communication.h"
#include "jobs/BinaryTransferJobs.h"
#include "jobs/FirmwareJob.h"
#include "jobs/ModemJobs.h"
#include "jobs/TextTransferJobs.h"

TLinkJob *TCommunication::Launch(TLinkJob *job)
{
  job->setParent(this);
  QMetaObject::invokeMethod(job, &TLinkJob::Begin, Qt::QueuedConnection);
  return job;
}

TLinkJob *TCommunication::LoadParamsText(const QString &fileName) { return Launch(new TTextLoadJob(*this, fileName)); }

TLinkJob *TCommunication::SaveParamsText(const QString &fileName) { return Launch(new TTextSaveJob(*this, fileName)); }

TLinkJob *TCommunication::TransmitPLCBinary(const QString &fileName)
{
  return Launch(new TBinaryTransferJob(*this, TBinaryImage::Plc, true, fileName));
}

TLinkJob *TCommunication::ReceivePLCBinary(const QString &fileName)
{
  return Launch(new TBinaryTransferJob(*this, TBinaryImage::Plc, false, fileName));
}

TLinkJob *TCommunication::TransmitParamBinary(const QString &fileName)
{
  return Launch(new TBinaryTransferJob(*this, TBinaryImage::Parameters, true, fileName));
}

TLinkJob *TCommunication::ReceiveParamBinary(const QString &fileName)
{
  return Launch(new TBinaryTransferJob(*this, TBinaryImage::Parameters, false, fileName));
}

TFirmwareJob *TCommunication::EnterFirmwareMode()
{
  auto *job = new TFirmwareJob(*this);
  Launch(job);
  return job;
}

TLinkJob *TCommunication::Dial(const QString &number)
{
  if (FJob)
    ReportModemFailure(mfBusyElsewhere);
  return Launch(new TDialJob(*this, number));
}

TLinkJob *TCommunication::HangUp()
{
  DebugLog(QStringLiteral("HangUp"));
  return Launch(new THangUpJob(*this));
}

// Before an exclusive operation the controller must be out of its menu and
// its stream: the keys and the stop leave now, ahead of the operation's own
// keys, because the queue is held from here on.
void TCommunication::LeaveForExclusive()
{
  const bool streaming = FState == csPeriodical;
  SetZEMOStateToDefault();
  if (streaming && PortOpen()) {
    EmptyQueue(); // the stop queued just now could not leave any more
    WriteToPort(BuildFrame(*TCommRecord::Periodic({}), FrameOptions()));
  }
}
