// What the engine does with every byte and every recognised response.
#include "BaudCodes.h"
#include "ControllerCommands.h"
#include "Communication.h"
#include "model/ValueSink.h"

#include <QMetaMethod>

void TCommunication::OnBytes(const QByteArray &bytes)
{
  FLog.TraceReceived(bytes);
  if (FInputHolder) {
    // A job owns the line: its bytes are neither shown nor taken for responses.
    FInputHolder->Input(bytes);
    return;
  }
  if (FProbeStage != 0 && FProbeWatch.Feed(bytes))
    ModemProbeAnswered();
  if (FModemConnected && FCarrierWatch.Feed(bytes)) {
    CarrierLost();
    return;
  }
  // Text, clear-screen and home keep their order inside a chunk: the menu a
  // controller draws right after clearing its screen must not be cleared
  // with the screen. The recogniser takes the bytes one by one so that each
  // response is handled where it ends.
  qsizetype shown = 0;
  for (qsizetype i = 0; i < bytes.size(); ++i) {
    for (const TResponse &r : FRecogniser.Feed(bytes.mid(i, 1))) {
      if (r.Kind == rpClear || r.Kind == rpHome) {
        ShowReceived(bytes.mid(shown, i + 1 - shown));
        shown = i + 1;
      }
      HandleResponse(r);
    }
  }
  ShowReceived(bytes.mid(shown));
}

void TCommunication::ShowReceived(const QByteArray &bytes)
{
  if (bytes.isEmpty() || !FTerminalActive)
    return;
  emit TerminalBytes(bytes);
  // Every character the terminal shows proves that something is on the line.
  FLastConnected = true;
  const bool exclusive = (FState >= csFirmware && FState <= csSpecialAction) || FState == csShutdown;
  if (!exclusive && (FState == csDisconnected || FState == csOffline) && !FTerminalTimeout.isActive())
    FTerminalTimeout.start();
}

void TCommunication::HandleResponse(const TResponse &r)
{
  switch (r.Kind) {
  case rpAck: OnAcknowledgement(r.Bytes); break;
  case rpNormal: OnNormal(r.Bytes, false); break;
  case rpEnhanced:
    FileLog(QStringLiteral("DpReceiveE"), QStringLiteral("--> EString: ") + PrintableFrame(r.Bytes));
    OnNormal(r.Bytes, true);
    break;
  case rpPeriodic: OnPeriodic(r.Bytes); break;
  case rpData: OnData(r.Bytes); break;
  case rpClear: OnClear(); break;
  case rpHome: OnHome(); break;
  }
}

// An answer releases the next request and ends the wait for this one.
void TCommunication::AnswerArrived()
{
  if (FResponseTimer.isActive()) {
    FLastRoundTrip = int(FClock.NowMs() - FSentAt);
    FAnswerWait.Record(FLastRoundTrip);
  }
  StartSending();
  StopResponseTimer();
  ConnectedWhileTerminalOff();
}

void TCommunication::ConnectedWhileTerminalOff()
{
  if (FShuttingDown)
    return;
  DebugLog(QStringLiteral("ConnectedWhileTerminalOff Terminal.Active=")
           + (FTerminalActive ? QStringLiteral("True") : QStringLiteral("False")));
  if (!FTerminalActive)
    FLastConnected = true;
}

void TCommunication::OnAcknowledgement(const QByteArray &text)
{
  FileLog(QStringLiteral("DPAck"), PrintableFrame(text));
  if (text.size() >= 2 && text[1] == 'M') {
    if (FCurrentPeriodic && FCurrentPeriodic->Count == 0)
      SetTerminalActive(true);
    AnswerArrived();
    return;
  }
  if (!FCurrentWrite || text.left(4) != ExpectedAck(*FCurrentWrite).left(4)) {
    FileLog(QStringLiteral("DPAck FAILED ID"), PrintableFrame(text));
    CountRejected(FErrHead);
    return;
  }
  AnswerArrived();
  FRepeatable.reset();
  FRateAsked = 0;
  // While a reset is under way the restarted controller's screen clear ends it;
  // the acknowledgement of the reset word must not end it early.
  if (FState != csReset)
    SetState(csCommunication);
  emit WriteAcknowledged(FCurrentWrite->Address);
  switch (FCurrentWrite->Address) {
  case BaudRateAddress: {
    const int rate = CodeToBaud(FCurrentWrite->Value(0));
    FBaud = rate;
    if (FPort)
      FPort->SetBaud(rate);
    FileLog(QStringLiteral("End  SetBaud --> ") + QString::number(rate));
    ClearPortBuffers();
    DebugLog(QStringLiteral("    Baud changed to ") + QString::number(rate));
    SetState(csBaudChange);
    break;
  }
  default:
    break;
  }
}

void TCommunication::OnNormal(const QByteArray &text, bool enhanced)
{
  FTerminalTimeout.stop();
  DebugLog(QStringLiteral("--> ") + PrintableFrame(text));
  const char *label = enhanced ? "DpReceiveE" : "DPNormal";

  if (!FValueSink) {
    FileLog(QStringLiteral("DPNormal FAILED AllParameters"), PrintableFrame(text));
    CountRejected(FErrNoParams);
    return;
  }
  // An enhanced answer carries its segment and second parameter where a normal
  // one has station and sequence character, so it is matched on those.
  QByteArray expected;
  if (FCurrentRead) {
    if (enhanced && FCurrentRead->Kind == ckReadEnhanced) {
      expected.append(Ctl::STX).append('E').append(char(FCurrentRead->Segment))
          .append(char(FCurrentRead->Offset)).append(char(Ctl::NoRate));
    } else if (!enhanced) {
      expected = ExpectedHeader(*FCurrentRead);
    }
  }
  if (expected.isEmpty() || text.left(5) != expected) {
    FileLog(QStringLiteral("DPNormal FAILED ID"), PrintableFrame(text));
    CountRejected(FErrHead);
    return;
  }
  AnswerArrived();
  // A damaged answer delivers nothing; the request goes out again while it may.
  if (!CheckSumOK(text)) {
    FileLog(QStringLiteral("DPNormal FAILED CheckSumOK"), PrintableFrame(text));
    CountRejected(FErrChecksum);
    RepeatOrGiveUp(QStringLiteral("checksum"));
    return;
  }
  if (!IsDetecting())
    SetState(csCommunication);

  const TCommRecord &req = *FCurrentRead;
  const int count = enhanced ? (text.size() - 8) / 4 : req.Count;
  if (text.size() != 4 * count + 8 || count < 0) {
    FileLog(QStringLiteral("DPNormal FAILED ExpectedSize"),
            QStringLiteral("%1 <> Datalength:%2").arg(4 * count + 8).arg(text.size()));
    CountRejected(FErrLength);
    RepeatOrGiveUp(QStringLiteral("length"));
    return;
  }

  // Every value must decode before any of them is delivered.
  QList<int> words;
  for (int i = 0; i < count; ++i) {
    int value = 0;
    if (!DecodeValue(text.mid(5 + 4 * i, 4), value)) {
      FileLog(QString::fromLatin1(label) + QStringLiteral(" FAILED Value"), PrintableFrame(text));
      CountRejected(FErrLength);
      RepeatOrGiveUp(QStringLiteral("value"));
      return;
    }
    words << value;
  }
  FRepeatable.reset();
  if (FRateProbeStage != 0)
    RateFound();

  QStringList received;
  QList<int> addresses;
  bool serialWhileDetecting = false;
  for (int i = 0; i < count; ++i) {
    const int value = words[i];
    if (enhanced) {
      received << QStringLiteral("ADDR %1, %2, %3=%4").arg(req.Segment).arg(req.Offset).arg(req.Address + i).arg(value);
      continue;
    }
    const int address = req.Address == MultiReadAddress ? req.Value(i) : req.Address + i;
    received << QStringLiteral("%1=%2").arg(ParamAddressText(address)).arg(value);
    addresses << address;
    PostValue(address, value);

    TParamTypes kind;
    int channel;
    if (IsDetecting() && ParamFromAddress(address, kind, channel) && kind == ptSerialNo)
      serialWhileDetecting = true;
  }
  // A low word without its high word in this answer still counts on its own.
  if (FHeldAddress >= 0) {
    const int address = FHeldAddress;
    const int value = FHeldValue;
    FHeldAddress = -1;
    QMetaObject::invokeMethod(this, [this, address, value] { DeliverValue(address, value); }, Qt::QueuedConnection);
  }
  DebugLog(QStringLiteral("      received : ") + received.join(QStringLiteral(", ")));
  if (serialWhileDetecting) {
    // The serial number is read last: detection is complete. The time-out may
    // not fire any more, but the rest runs after this answer's values (the PLC
    // figures that travel with the serial number) have been delivered.
    FDetectTimeout.stop();
    QMetaObject::invokeMethod(this, [this] {
      DetectionEnded(QStringLiteral("SerialNo"));
      SetState(csNewDevice);
    }, Qt::QueuedConnection);
  }
  if (!enhanced)
    emit ReadAnswered(addresses, words);
}

void TCommunication::PostValue(int address, int value)
{
  // The 32-bit PLC figures arrive as low word then high word; they travel on as one value.
  if (address == 3117 || address == 3119 || address == 3121) {
    FHeldAddress = address;
    FHeldValue = value & 0xFFFF;
    return;
  }
  if (FHeldAddress >= 0 && address == FHeldAddress + 1) {
    const qint64 combined = qint64(FHeldValue) + qint64(value & 0xFFFF) * 65536;
    const int low = FHeldAddress;
    FHeldAddress = -1;
    const int v = int(quint32(combined));
    QMetaObject::invokeMethod(this, [this, low, v] { DeliverValue(low, v); }, Qt::QueuedConnection);
    return;
  }
  QMetaObject::invokeMethod(this, [this, address, value] { DeliverValue(address, value); }, Qt::QueuedConnection);
}

void TCommunication::DeliverValue(int address, int value)
{
  if (FValueSink)
    FValueSink->DeliverValue(address, value);
  if (!FDeviceInfoBySink)
    ApplyDeviceValue(address, value);
  emit ValueDelivered(address, value);
}

void TCommunication::ApplyDeviceValue(int address, int value)
{
  TParamTypes kind;
  int channel;
  if (ParamFromAddress(address, kind, channel) && IsDeviceInfoKind(kind))
    FZEMOInfo->ApplyUpdate(TUpdateElement(kind, value, channel));
}

void TCommunication::OnPeriodic(const QByteArray &text)
{
  FileLog(QStringLiteral("DPReceivePeriod"), PrintableFrame(text));
  if (!isSignalConnected(QMetaMethod::fromSignal(&TCommunication::PeriodicPacket))) {
    // Nobody shows the stream: ask the controller to stop sending it.
    if (FState != csPeriodical)
      Enqueue(TCommRecord::Periodic({}));
    StopResponseTimer();
    FTerminalTimeout.stop();
    return;
  }
  StopResponseTimer();
  if (!text.endsWith("AB") && !CheckSumOK(text)) {
    FileLog(QStringLiteral("DPPeriod FAILED CheckSumOK"), PrintableFrame(text));
    CountRejected(FErrChecksum);
    return;
  }
  const int count = FCurrentPeriodic ? FCurrentPeriodic->Count : 0;
  if (text.size() == 4 * count + 8 || count == 0) {
    FTerminalTimeout.stop();
    SetState(csPeriodical);
    DebugLog(QStringLiteral("--> PER: ") + PrintableFrame(text));
    emit PeriodicPacket(text);
  } else {
    FileLog(QStringLiteral("DPPeriod FAILED ExpectedSize"),
            QStringLiteral("%1 <> Datalength:%2").arg(4 * count + 8).arg(text.size()));
    CountRejected(FErrLength);
  }
}

void TCommunication::OnData(const QByteArray &text)
{
  FileLog(QStringLiteral("DPReceiveD"), PrintableFrame(text));
  FTerminalTimeout.stop();
  // A data answer is checked like a normal one: it must answer the data read
  // now outstanding, arrive intact and be as long as asked for. A damaged one
  // is asked for again and never reaches the device information.
  if (!FCurrentRead || FCurrentRead->Kind != ckReadData || text.left(5) != ExpectedHeader(*FCurrentRead)) {
    FileLog(QStringLiteral("DPReceiveD FAILED ID"), PrintableFrame(text));
    CountRejected(FErrHead);
    return;
  }
  AnswerArrived();
  if (!CheckSumOK(text)) {
    FileLog(QStringLiteral("DPReceiveD FAILED CheckSumOK"), PrintableFrame(text));
    CountRejected(FErrChecksum);
    RepeatOrGiveUp(QStringLiteral("checksum"));
    return;
  }
  const TCommRecord &req = *FCurrentRead;
  if (text.size() != 4 * req.Count + 8) {
    FileLog(QStringLiteral("DPReceiveD FAILED ExpectedSize"),
            QStringLiteral("%1 <> Datalength:%2").arg(4 * req.Count + 8).arg(text.size()));
    CountRejected(FErrLength);
    RepeatOrGiveUp(QStringLiteral("length"));
    return;
  }
  for (int i = 0; i < req.Count; ++i) {
    int word = 0;
    if (!DecodeValue(text.mid(5 + 4 * i, 4), word)) {
      FileLog(QStringLiteral("DPReceiveD FAILED Value"), PrintableFrame(text));
      CountRejected(FErrLength);
      RepeatOrGiveUp(QStringLiteral("value"));
      return;
    }
  }
  FRepeatable.reset();
  if (!IsDetecting())
    SetState(csCommunication);
  const QByteArray bytes = DecodeDataBytes(text);
  if (FDebug) {
    for (int i = 0; i < bytes.size(); i += 16) {
      QString hex, chars;
      for (int j = i; j < i + 16 && j < bytes.size(); ++j) {
        const auto b = static_cast<unsigned char>(bytes[j]);
        hex += QStringLiteral("%1 ").arg(b, 2, 16, QLatin1Char('0')).toUpper();
        chars += (b >= 32 && b <= 126) ? QChar(b) : QLatin1Char('.');
      }
      DebugLog(hex.leftJustified(50, QLatin1Char(' ')) + chars);
    }
  }
  TParamTypes kind;
  int channel;
  if (!ParamFromAddress(req.Address, kind, channel))
    return;
  if (kind == ptPLCProject || kind == ptPLCResource || kind == ptZEMOGenerated || kind == ptZEMODownload) {
    QString s;
    for (char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      s += (b >= 32 && b <= 126) ? QChar(b) : QLatin1Char(' ');
    }
    FZEMOInfo->ApplyUpdate(TUpdateElement(kind, s));
  }
}

void TCommunication::RepeatOrGiveUp(const QString &why)
{
  if (SendRepeat(why) || !FCurrentRead)
    return;
  // Every attempt came back damaged: the read is dropped, and whoever relies
  // on its value hears that it will not come.
  FileLog(QStringLiteral("Given up"), why);
  emit ReadGivenUp(FCurrentRead->Kind, FCurrentRead->Address);
}

void TCommunication::OnClear()
{
  if (FShuttingDown)
    return;
  DebugLog(QStringLiteral("--> CLEAR"));
  ConnectedWhileTerminalOff();
  ClearTerminal();
  if (FState == csReset)
    SetState(csConnected);
}

void TCommunication::OnHome()
{
  DebugLog(QStringLiteral("--> HOME"));
  ConnectedWhileTerminalOff();
  FTerminalTimeout.stop();
  StopResponseTimer();
  if (!IsDetecting()) {
    SetState(csTerminal);
    if (FState == csTerminal)
      FTerminalTimeout.start();
  } else if (FState != csTerminal) {
    LogoutImmediately();
  }
}

void TCommunication::CountRejected(quint32 &counter)
{
  ++counter;
  emit ResponseRejected();
  emit CountersChanged();
}

void TCommunication::HoldInput(TLinkJob *job) { FInputHolder = job; }

void TCommunication::ReleaseInput(TLinkJob *job)
{
  if (FInputHolder == job)
    FInputHolder = nullptr;
}
