/*
 * Wraps a QSerialPort as a TPort. Open applies the rate with fixed 8N1 framing and no flow
 * control, then maps the library's error to TPortError. readyRead forwards each received chunk as
 * BytesReceived, and OnError turns resource and read errors on an open port into a close plus
 * Lost. Most calls that touch the open device clear the library's error afterwards, so a refused
 * operation does not linger as a stale error.
 */
#include "SerialPort.h"

#include <QSerialPort>

TSerialPort::TSerialPort(const QString &name, QObject *parent)
    : TPort(parent), FName(name), FPort(new QSerialPort(this))
{
  connect(FPort, &QSerialPort::readyRead, this, &TSerialPort::OnReadyRead);
  connect(FPort, &QSerialPort::errorOccurred, this, &TSerialPort::OnError);
}

TSerialPort::~TSerialPort() { Close(); }

TPortError TSerialPort::Open()
{
  if (FName.isEmpty())
    return TPortError::NotSelected;
  if (FPort->isOpen())
    return TPortError::None;
  FPort->setPortName(FName);
  FPort->setBaudRate(FBaud);
  FPort->setDataBits(QSerialPort::Data8);
  FPort->setParity(QSerialPort::NoParity);
  FPort->setStopBits(QSerialPort::OneStop);
  FPort->setFlowControl(QSerialPort::NoFlowControl);
  // Zero asks QSerialPort for an unbounded read buffer, so no size limit holds incoming bytes
  // back.
  FPort->setReadBufferSize(0);
  // FOpening makes OnError ignore errors raised during open, because they are read and mapped
  // below.
  FOpening = true;
  const bool opened = FPort->open(QIODevice::ReadWrite);
  FOpening = false;
  if (opened) {
    // Pseudo-terminals refuse modem-line calls; that is not a failure to open.
    FPort->clearError();
    return TPortError::None;
  }
  const auto err = FPort->error();
  FPort->clearError();
  // Missing devices count as Unknown and permission problems as InUse; read, write, resource and
  // timeout errors become InputOutput, and everything else Config.
  switch (err) {
  case QSerialPort::DeviceNotFoundError: return TPortError::Unknown;
  case QSerialPort::PermissionError: return TPortError::InUse;
  case QSerialPort::ReadError:
  case QSerialPort::WriteError:
  case QSerialPort::ResourceError:
  case QSerialPort::TimeoutError: return TPortError::InputOutput;
  default: return TPortError::Config;
  }
}

void TSerialPort::Close()
{
  if (FPort->isOpen())
    FPort->close();
}

bool TSerialPort::IsOpen() const { return FPort->isOpen(); }

bool TSerialPort::Write(const QByteArray &bytes)
{
  if (!FPort->isOpen())
    return false;
  // Succeeds only when the library accepted every byte; a short count returns false.
  return FPort->write(bytes) == bytes.size();
}

void TSerialPort::SetBaud(int baud)
{
  FBaud = baud;
  if (FPort->isOpen()) {
    FPort->setBaudRate(baud);
    FPort->clearError();
  }
}

void TSerialPort::ClearBuffers()
{
  if (!FPort->isOpen())
    return;
  // Discards the driver buffers in both directions, then drains whatever QSerialPort itself has
  // already read.
  FPort->clear(QSerialPort::AllDirections);
  FPort->readAll();
  FPort->clearError();
}

TModemLines TSerialPort::ModemLines() const
{
  TModemLines lines;
  if (!FPort->isOpen())
    return lines;
  const auto pins = FPort->pinoutSignals();
  // Devices that refuse to report pins, as pseudo-terminals do, come back with Known false.
  if (FPort->error() == QSerialPort::UnsupportedOperationError) {
    const_cast<QSerialPort *>(FPort)->clearError();
    return lines;
  }
  lines.Known = true;
  lines.CTS = pins & QSerialPort::ClearToSendSignal;
  lines.DSR = pins & QSerialPort::DataSetReadySignal;
  lines.DCD = pins & QSerialPort::DataCarrierDetectSignal;
  lines.RI = pins & QSerialPort::RingIndicatorSignal;
  lines.DTR = pins & QSerialPort::DataTerminalReadySignal;
  lines.RTS = pins & QSerialPort::RequestToSendSignal;
  return lines;
}

void TSerialPort::SetDtr(bool on)
{
  if (FPort->isOpen()) {
    FPort->setDataTerminalReady(on);
    FPort->clearError();
  }
}

void TSerialPort::SetRts(bool on)
{
  if (FPort->isOpen()) {
    FPort->setRequestToSend(on);
    FPort->clearError();
  }
}

void TSerialPort::OnReadyRead()
{
  const QByteArray bytes = FPort->readAll();
  if (!bytes.isEmpty())
    emit BytesReceived(bytes);
}

void TSerialPort::OnError()
{
  if (FOpening)
    return; // Open() reads the error itself
  const auto err = FPort->error();
  // When the far side of a line goes away the port reports the same error in a
  // tight loop; close it so the engine sees the line as gone.
  if (err == QSerialPort::ResourceError || err == QSerialPort::ReadError) {
    const QString reason = FPort->errorString();
    FPort->clearError();
    if (FPort->isOpen()) {
      FPort->close();
      emit Lost(reason);
    }
  } else if (err != QSerialPort::NoError) {
    FPort->clearError();
  }
}

void TSerialPort::Flush(int timeoutMs)
{
  // Blocks for up to timeoutMs, and only while output is still queued.
  if (FPort->isOpen() && FPort->bytesToWrite() > 0)
    FPort->waitForBytesWritten(timeoutMs);
}
