#pragma once
// The link engine: owns the line to the controller, keeps the link state,
// sends queued requests one at a time, recognises what comes back, matches
// answers to requests and hands received values on.

#include "CommLog.h"
#include "CommRecord.h"
#include "AnswerWait.h"
#include "CommunicationState.h"
#include "Frame.h"
#include "HayesModem.h"
#include "LinkClock.h"
#include "LinkSettings.h"
#include "LinkTimings.h"
#include "Port.h"
#include "ResponseRecogniser.h"
#include "Xmodem.h"
#include "jobs/LinkJob.h"
#include "jobs/WordWatch.h"
#include "model/Link.h"
#include "model/ParamTypes.h"
#include "model/ZEMOInfo.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>
#include <memory>

class IValueSink;
class TLinkJob;
class TFirmwareJob;

class TCommunication : public QObject, public ILink {
  Q_OBJECT
public:
  using TPortFactory = std::function<TPort *(const QString &name, QObject *parent)>;

  TCommunication(const TLinkSettings &settings, const TLinkTimings &timings = {},
                 TLinkClock &clock = TLinkClock::System(), QObject *parent = nullptr);
  ~TCommunication() override;

  // --- configuration --------------------------------------------------------
  void SetPortFactory(TPortFactory factory) { FPortFactory = std::move(factory); }
  void SetValueSink(IValueSink *sink) { FValueSink = sink; }
  // Device-information values (model, firmware date, serial number, PLC
  // figures) go to the live ZEMOInfo. Until a value sink routes them there
  // itself (the parameter set does), the engine applies them after handing
  // each value to the sink; with this on it leaves them to the sink.
  void SetDeviceInfoRoutedBySink(bool on) { FDeviceInfoBySink = on; }
  bool DeviceInfoRoutedBySink() const { return FDeviceInfoBySink; }
  void SetLogFolder(const QString &folder) { FLog.SetFolder(folder); }
  // The user's settings changed: the periodic rate and the menu codes take
  // effect with the next request (port and rate change through their commands).
  void SetSettings(const TLinkSettings &settings);
  const TLinkSettings &Settings() const { return FSettings; }
  void SetDebugLogging(bool on) { FDebug = on; }
  // The binary transfers' protocol waits (tests run them scaled).
  void SetXmodemTimings(const TXmodemTimings &timings) { FXmodemTimings = timings; }
  const TXmodemTimings &XmodemTimings() const { return FXmodemTimings; }
  // What is known about the attached controller; owned by the engine.
  TZEMOInfo *ZEMOInfo() const { return FZEMOInfo.get(); }
  // Whether the attached controller's firmware dates from that day or later.
  bool FirmwareFrom(const QDate &day) const;

  // --- state and queries ----------------------------------------------------
  TCommunicationState State() const { return FState; }
  bool IsBusy() const override;
  bool IsOffline() const override;
  bool OnlineBlocked() const override;
  bool TransferBlocked() const;
  bool IsDetecting() const { return FState == csDetectNewDevice; }
  bool PortOpen() const;
  QString ComName() const { return FComName; }
  int ComNumber() const;
  int Baud() const;
  bool WorkOffline() const { return FWorkOffline; }
  // Whether a request is waiting for its answer.
  bool ResponseTimerRunning() const { return FResponseTimer.isActive(); }
  bool ModemPresent() const { return FModemPresent; }
  bool ModemConnected() const { return FModemConnected; }
  // A modem answers on the port and no call is up: the line belongs to the
  // modem's commands, and the controller is out of reach.
  bool ModemCommandMode() const { return FModemPresent && !FModemConnected; }
  bool ModemProbing() const { return FProbeStage != 0; }
  bool TerminalActive() const { return FTerminalActive; }
  // The communication window's "Terminal active": the line's bytes show again.
  void ActivateTerminal() { SetTerminalActive(true); }
  QString Caption() const { return FCaption; }
  QString ComErrorsText() const;
  quint32 ChecksumErrors() const { return FErrChecksum; }
  quint32 LengthErrors() const { return FErrLength; }
  quint32 HeadErrors() const { return FErrHead; }
  quint32 NoParameterErrors() const { return FErrNoParams; }
  const TCommMulti &MultiList() const { return FMulti; }
  TCommMulti &MultiList() { return FMulti; }
  // Requests waiting to be sent, a repeat included.
  int QueueCount() const;
  const TLinkTimings &Timings() const { return FTimings; }
  // The gap the line keeps between an answer and the next request.
  int SendingQueueInterval() const { return FSendGap; }
  int WatchdogInterval() const { return FConnectOff.interval(); }
  // The wait for answers to requests that are never repeated (the command words).
  int ResponseTimerInterval() const { return FResponseInterval; }
  // The wait for the answer now expected; -1 when none is.
  int AnswerWaitMs() const { return FResponseTimer.isActive() ? FResponseTimer.interval() : -1; }
  // Requests sent again because their answer was lost or damaged.
  quint32 Repeats() const { return FRepeats; }
  // Milliseconds from the last answered request's leaving to its answer; -1 before one.
  int LastRoundTripMs() const { return FLastRoundTrip; }
  int MultiRepeatInterval() const { return FMultiRepeat.interval(); }
  TCommLog &Log() { return FLog; }
  TPort *Port() const { return FPort; }
  TLinkClock &Clock() const { return FClock; }

  // --- commands -------------------------------------------------------------
  // False when the port would not open; PortOpenFailed then says why.
  bool OpenPort(bool open);
  // Opens the port without a word to the controller (no key, no request, no
  // modem probe, timers off) for a firmware upload at once: a controller
  // already in its bootstrap loader must hear nothing before the zero byte.
  bool OpenPortSilently();
  void SetComName(const QString &name);
  // Opens the port the user chose elsewhere (a dialog of the options, the
  // presenter's choice): it becomes the configured port. True when it opened.
  bool UsePort(const QString &name);
  void SetState(TCommunicationState state);
  void EnableCommunication(bool on);
  void EnableTimer(bool on);
  void Shutdown();

  // --- controller commands ----------------------------------------------------
  void Login();
  void Logout();
  void LogoutImmediately();
  void SetZEMOStateToDefault();
  void DetectNewZEMO();
  // Switches the line rate (with the controller's consent while it is connected).
  void SetBaud(int rate);
  // The same as a job that ends once the new rate is in force.
  TLinkJob *ChangeBaud(int rate);
  TLinkJob *SaveEE();
  TLinkJob *Reset();

  // --- requests -------------------------------------------------------------
  void WriteIdx(int address, const QList<int> &values) override;
  void WriteIdxTriple(int value1, int value2, int value3, int address);
  TCommRecord *WritePeriodic(const QList<int> &addresses);
  void StopPeriodic();
  void WriteStringToQueue(const QByteArray &text);
  void ReadIdx(int address, int count) override;
  void ReadDataIdx(std::uint8_t segment, int offset, int count) override;
  void ReadEnhancedIdx(std::uint8_t segment, std::uint8_t second, int address);
  void ReadMulti();

  // --- jobs -----------------------------------------------------------------
  // Every exclusive operation is a job (comm/jobs): it borrows the line,
  // reports by its signals and ends with Finished(ok, text). Each function
  // below hands back the job, which starts on the next turn of the event loop
  // so that the caller can connect to it first; the engine owns and deletes
  // it. One job runs at a time; a job asked for meanwhile ends as refused.
  TLinkJob *Launch(TLinkJob *job);
  TLinkJob *CurrentJob() const { return FJob; }
  bool JobRunning() const { return FJob != nullptr; }
  // Whether a job holds the line's input right now.
  bool TransferRunning() const { return FInputHolder != nullptr; }

  // Controller -> text file: the menu's parameter text ("222"). The file is
  // written only after a complete transfer.
  TLinkJob *LoadParamsText(const QString &fileName);
  // Text file -> controller ("333"), then the EEPROM save.
  TLinkJob *SaveParamsText(const QString &fileName);
  // PLC program image, file -> controller, after the file checks and questions.
  TLinkJob *TransmitPLCBinary(const QString &fileName);
  // PLC program image, controller -> file. An existing file is replaced only
  // by a complete image of a plausible size.
  TLinkJob *ReceivePLCBinary(const QString &fileName);
  // Parameter image (4352 bytes), file -> controller. A missing file does nothing.
  TLinkJob *TransmitParamBinary(const QString &fileName);
  // Parameter image, controller -> file, replaced as with the PLC image.
  TLinkJob *ReceiveParamBinary(const QString &fileName);
  // Calls the controller's modem through the modem on the port; the job ends
  // once the call is up (the engine then provokes the controller) or with the
  // modem's failure text.
  TLinkJob *Dial(const QString &number);
  // Ends the call: escape to the modem's commands, hang up, drop DTR.
  TLinkJob *HangUp();
  // Takes the line into firmware mode for uploads through the bootstrap
  // loader until the job's Leave() (see TFirmwareJob).
  TFirmwareJob *EnterFirmwareMode();

  // --- modem ----------------------------------------------------------------
  // Probes the port for a modem ("AT", waiting for "OK"); the watchdog runs
  // it on every silent tick.
  void DetectModem();

  // --- what jobs use of the engine ---------------------------------------------
  void CancelModemProbe();
  void SetModemPresent(bool on);
  void SetModemConnected(bool on);
  void ReportModemFailure(int code, const QString &text = QString());
  void ReportModemStatus(const QString &text) { emit ModemStatusChanged(text); }
  // A silent watchdog tick now: the controller behind a new call hears from us at once.
  void ProvokeController();
  // Before an exclusive operation the controller leaves its menu and its stream.
  void LeaveForExclusive();
  void ClearPortBuffers();
  void ClearTerminal();
  // The user-interface language changed: noted in the port trace, and the
  // response recognition starts afresh.
  void LanguageChanged();
  void StopResponseTimer();
  void StartSending();
  // Sets the state without telling anyone (a step inside a job's sequence).
  void StoreState(TCommunicationState state) { Store(state); }
  TFrameOptions FrameOptions() const;
  void HoldInput(TLinkJob *job);
  void ReleaseInput(TLinkJob *job);

  // Writes straight to the port, bypassing the queue (menu keys, logout).
  void WriteToPort(const QByteArray &text);
  // When the last byte written to the port will have left it, at the line's
  // rate, on the engine's clock.
  qint64 WrittenUntilMs() const { return FWrittenUntil; }

  void DebugLog(const QString &text) override;
  void MultiReadAdd(const QList<int> &addresses) override { FMulti.Add(addresses); }
  void MultiReadRemove(const QList<int> &addresses) override { FMulti.Remove(addresses); }
  bool MultiReadContains(int address) const override { return FMulti.Contains(address); }
  void FileLog(const QString &label, const QString &text = QString());

signals:
  // Every state taken or announced (csBaudChange, csPortChange and
  // csModemConnected are announcements that leave the stored state as it is).
  void StateChanged(TCommunicationState state);
  void DebugLine(const QString &line);
  // Every received value, after it has been handed to the value sink.
  void ValueDelivered(int address, int value);
  // An accepted answer to a read, word by word as received (no 32-bit pairing).
  void ReadAnswered(const QList<int> &addresses, const QList<int> &words);
  void WriteAcknowledged(int address);
  // A read whose every attempt was answered damaged has been dropped: its
  // values will not come.
  void ReadGivenUp(TCommKind kind, int address);
  // A rate change went unacknowledged and the controller was looked for at
  // the new rate, then the old: it answers at `rate` (the port runs at it now).
  void ControllerRateFound(int rate);
  // A response was refused and counted in one of the error counters.
  void ResponseRejected();
  // The error counters changed (ComErrorsText has the new figures).
  void CountersChanged();
  // A request has left for the controller.
  void RequestSent(TCommKind kind, int address);
  // Bytes written to the port (frames, keys, the loader's bytes).
  void BytesSent(const QByteArray &bytes);
  // A packet of the periodic stream, as received. While nobody listens the
  // engine stops the stream.
  void PeriodicPacket(const QByteArray &text);
  // What the communication window's terminal shows: bytes from the line while
  // the terminal is active, a clear, and the engine's own short notes.
  void TerminalBytes(const QByteArray &bytes);
  void TerminalCleared();
  void TerminalText(const QString &text);
  // A job has taken the link (its signals drive the busy display).
  void JobStarted(TLinkJob *job);
  // The link went down: live displays (oscilloscope, watches) stop.
  void StreamStopRequested();
  // A controller is being detected anew: views re-read what they show.
  void DetectionStarted();
  // A modem was found or lost, or a call came up or ended.
  void ModemChanged();
  // A call could not be made (a code of TModemFailure and its text).
  void ModemFailed(int code, const QString &text);
  // What the modem is doing, in the words of the dial dialog's status line.
  void ModemStatusChanged(const QString &text);
  // The controller's firmware predates the framed protocol: offer an update.
  void FirmwareUpdateSuggested();
  // The controller confirmed that its working values are in its EEPROM.
  void EepromSaved();
  // The user chose a port (or the engine took the configured one): it is the
  // configured port from now on.
  void PortConfigured(const QString &name);
  // The port would not open (the user's message); whether choosing another
  // port may help (not for one that another program holds).
  void PortOpenFailed(const QString &text, bool mayChooseAnother);

private:
  friend class TTooOldProbeJob;
  friend class TLinkJob;

  void StartTimers();
  void ApplyBaudIntervals(int rate);

  // Port events and recognised responses.
  void OnBytes(const QByteArray &bytes);
  // Received text for the terminal while it is active.
  void ShowReceived(const QByteArray &bytes);
  void OnPortLost(const QString &reason);
  void HandleResponse(const TResponse &response);
  void OnAcknowledgement(const QByteArray &text);
  void OnNormal(const QByteArray &text, bool enhanced);
  void OnPeriodic(const QByteArray &text);
  void OnData(const QByteArray &text);
  void OnClear();
  void OnHome();
  void AnswerArrived();
  void ConnectedWhileTerminalOff();
  void PostValue(int address, int value);
  void DeliverValue(int address, int value);

  // Sending: one request out at a time, each after the line's gap since the
  // last answer; a lost or damaged answer sends a repeatable request again.
  void ScheduleSend();
  void StopSending();
  void SendRecord(std::unique_ptr<TCommRecord> record);
  bool SendRepeat(const QString &why);
  void RepeatOrGiveUp(const QString &why);
  // The controller's rate after an unacknowledged rate change: stage 1 asks
  // at the new rate, stage 2 at the old one.
  void ProbeRate(int stage);
  void RateFound();
  int WireMs(const TCommRecord &record) const;

  // Timer ticks.
  void SendingQueueTick();
  void ResponseTimerExpired();
  void WatchdogTick();
  void TerminalTimeoutExpired();
  void MultiRepeatTick();
  void DetectTimeoutExpired();
  void ModemProbeExpired();
  void ModemProbeAnswered();
  void StartModemProbe(int stage);
  void CarrierLost();

  // Controller commands.
  void DetectionEnded(const QString &reason);
  void ApplyDeviceValue(int address, int value);
  void CountRejected(quint32 &counter);

  void Store(TCommunicationState state);
  void UpdateCaption();
  void EmptyQueue();
  bool TryOpen();
  void Queue(std::unique_ptr<TCommRecord> record, const QString &label);
  void Enqueue(std::unique_ptr<TCommRecord> record);
  void SetTerminalActive(bool on);

  TLinkSettings FSettings;
  TLinkTimings FTimings;
  TLinkClock &FClock;
  TPortFactory FPortFactory;
  TPort *FPort = nullptr;
  QString FComName;
  IValueSink *FValueSink = nullptr;
  std::unique_ptr<TZEMOInfo> FZEMOInfo;
  bool FDeviceInfoBySink = false;

  TCommunicationState FState = csOffline;
  QString FCaption;
  bool FWorkOffline = true;
  bool FModemPresent = false;
  bool FModemConnected = false;
  bool FLastConnected = false;
  bool FLastConnectry = false;
  bool FTerminalActive = true;
  bool FDebug = false;
  bool FShuttingDown = false;
  bool FSilentOpen = false;
  bool FTimersEnabled = true;
  int FBaud = 19200;
  // The menu the engine itself asked for while checking an unknown controller.
  bool FMenuProbe = false;
  // The too-old message has been shown for this controller; it is not repeated
  // until the link is lost or the port reopened.
  bool FTooOldReported = false;

  TCommQueue FQueue;
  std::unique_ptr<TCommRecord> FCurrentWrite;
  std::unique_ptr<TCommRecord> FCurrentRead;
  std::unique_ptr<TCommRecord> FCurrentPeriodic;
  TCommMulti FMulti;
  TResponseRecogniser FRecogniser;
  // A low word of a 32-bit pair waiting for its high word.
  int FHeldAddress = -1;
  int FHeldValue = 0;

  quint32 FErrChecksum = 0, FErrLength = 0, FErrHead = 0, FErrNoParams = 0;

  TLinkTimer FSendingQueue, FConnectOff, FResponseTimer, FMultiRepeat, FDetectTimeout, FTerminalTimeout;
  // The modem probe: 0 idle, 1 the first "AT", 2 the one at 9600 baud.
  TLinkTimer FModemProbe;
  int FProbeStage = 0;
  TWordWatch FProbeWatch;
  // While a call is up the modem's "NO CARRIER" tells that it has ended.
  TWordWatch FCarrierWatch;
  int FSendGap = 0;
  int FResponseInterval = 0;
  // Sending is allowed (no request waits for its answer and the engine's
  // handling of the link is on); the line has been free since FLineFreeAt.
  bool FSending = true;
  qint64 FLineFreeAt = 0;
  // The request waiting for its answer: when it left, which attempt it is,
  // and a copy to send again.
  qint64 FSentAt = 0;
  int FAttempt = 0;
  std::unique_ptr<TCommRecord> FRepeatable;
  std::unique_ptr<TCommRecord> FRepeatDue;
  TAnswerWait FAnswerWait;
  quint32 FRepeats = 0;
  // The rate a write to the rate address asked for, until acknowledged, the
  // rate before it, and the stage of the search after a lost acknowledgement.
  int FRateAsked = 0;
  int FRateBefore = 0;
  int FRateProbeStage = 0;
  int FLastRoundTrip = -1;
  TCommLog FLog;
  qint64 FWrittenUntil = 0;

  TXmodemTimings FXmodemTimings;
  QPointer<TLinkJob> FJob;
  // The job that takes every received byte (the recognisers and the terminal
  // see nothing meanwhile).
  QPointer<TLinkJob> FInputHolder;
};
