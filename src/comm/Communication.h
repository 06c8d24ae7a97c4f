#pragma once
// The link engine: owns the line to the controller, keeps the link state,
// sends queued requests one at a time, recognises what comes back, matches
// answers to requests and hands received values on.

#include "CommLog.h"
#include "CommRecord.h"
#include "CommunicationState.h"
#include "Frame.h"
#include "LinkTimings.h"
#include "Port.h"
#include "ResponseRecogniser.h"
#include "Xmodem.h"
#include "model/Link.h"
#include "model/ParamTypes.h"
#include "model/ZEMOInfo.h"

#include <QObject>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>

class TAppParams;
class IUserPrompts;
class IValueSink;

// What the engine needs of the terminal display of the communication window.
class ICommTerminal {
public:
  virtual ~ICommTerminal() = default;
  virtual void Feed(const QByteArray &bytes) = 0;
  virtual void Clear() = 0;
  virtual void WriteText(const QString &text) = 0;
};

class TCommunication : public QObject, public ILink {
  Q_OBJECT
public:
  using TPortFactory = std::function<TPort *(const QString &name, QObject *parent)>;
  using TStateHandler = std::function<void(TCommunication *)>;
  using TPeriodicHandler = std::function<void(QObject *sender, const QByteArray &text)>;
  using TFirmwareWizard = std::function<void()>;

  TCommunication(TAppParams &params, IUserPrompts &prompts, const TLinkTimings &timings = {},
                 QObject *parent = nullptr);
  ~TCommunication() override;

  // --- configuration --------------------------------------------------------
  void SetPortFactory(TPortFactory factory) { FPortFactory = std::move(factory); }
  void SetValueSink(IValueSink *sink) { FValueSink = sink; }
  void SetTerminal(ICommTerminal *terminal) { FTerminal = terminal; }
  void SetOnStateChange(TStateHandler handler) { FOnStateChange = std::move(handler); }
  void SetOnPeriodic(TPeriodicHandler handler) { FOnPeriodic = std::move(handler); }
  // Device-information values (model, firmware date, serial number, PLC
  // figures) go to the live ZEMOInfo. Until a value sink routes them there
  // itself (the parameter set does), the engine applies them after handing
  // each value to the sink; with this on it leaves them to the sink.
  void SetDeviceInfoRoutedBySink(bool on) { FDeviceInfoBySink = on; }
  bool DeviceInfoRoutedBySink() const { return FDeviceInfoBySink; }
  // Offered when a controller turns out too old for the framed protocol.
  void SetFirmwareWizard(TFirmwareWizard wizard) { FFirmwareWizard = std::move(wizard); }
  void SetLogFolder(const QString &folder) { FLog.SetFolder(folder); }
  void SetDebugLogging(bool on) { FDebug = on; }
  // The binary transfers' protocol waits (tests run them scaled).
  void SetXmodemTimings(const TXmodemTimings &timings) { FXmodemTimings = timings; }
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
  bool ResponseTimerRunning() const { return FResponseTimer.isActive(); }
  bool ModemPresent() const { return FModemPresent; }
  bool ModemConnected() const { return FModemConnected; }
  bool TerminalActive() const { return FTerminalActive; }
  QString Caption() const { return FCaption; }
  QString ComErrorsText() const;
  quint32 ChecksumErrors() const { return FErrChecksum; }
  quint32 LengthErrors() const { return FErrLength; }
  quint32 HeadErrors() const { return FErrHead; }
  quint32 NoParameterErrors() const { return FErrNoParams; }
  const TCommMulti &MultiList() const { return FMulti; }
  TCommMulti &MultiList() { return FMulti; }
  int QueueCount() const { return FQueue.Count(); }
  const TLinkTimings &Timings() const { return FTimings; }
  int SendingQueueInterval() const { return FSendingQueue.interval(); }
  int WatchdogInterval() const { return FConnectOff.interval(); }
  int ResponseTimerInterval() const { return FResponseTimer.interval(); }
  int MultiRepeatInterval() const { return FMultiRepeat.interval(); }
  TCommLog &Log() { return FLog; }
  TPort *Port() const { return FPort; }

  // --- commands -------------------------------------------------------------
  bool OpenPort(bool open);
  void SetComName(const QString &name);
  // Lets the user pick the port: closes the port, asks, and opens the chosen
  // one (which becomes the configured port). Cancel leaves port and state as
  // they were. True when a port was chosen and opened.
  bool NewCommNumber();
  void SetState(TCommunicationState state);
  void Lock() { ++FLockDepth; }
  void Unlock() { if (FLockDepth > 0) --FLockDepth; }
  void Sleep(int ms);
  void ProcessCommunications();
  void EnableCommunication(bool on);
  void EnableTimer(bool on);
  void Shutdown();

  // --- controller commands ----------------------------------------------------
  void Login();
  void Logout();
  void LogoutImmediately();
  void SetZEMOStateToDefault();
  void DetectNewZEMO();
  void SetBaud(int rate);
  void SaveEE();
  void Reset();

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

  // --- whole-set transfers ------------------------------------------------------
  // Each takes the link for itself and gives it back; each does nothing (and
  // gives false) unless the port is open and TransferBlocked is false. File
  // names come from the caller (the dialogs are the window's). True when the
  // transfer ended normally; failures have been shown through the prompts.
  //
  // Controller -> text file: the menu's parameter text ("222"). The file is
  // written only after a complete transfer.
  bool LoadParamsText(const QString &fileName);
  // Text file -> controller ("333"), then the EEPROM save.
  bool SaveParamsText(const QString &fileName);
  // PLC program image, file -> controller, after the file checks and questions.
  bool TransmitPLCBinary(const QString &fileName);
  // PLC program image, controller -> file. An existing file is replaced only
  // by a complete image of a plausible size.
  bool ReceivePLCBinary(const QString &fileName);
  // Parameter image (4352 bytes), file -> controller. A missing file does nothing.
  bool TransmitParamBinary(const QString &fileName);
  // Parameter image, controller -> file, replaced as with the PLC image.
  bool ReceiveParamBinary(const QString &fileName);
  // Whether a transfer holds the line's input right now.
  bool TransferRunning() const { return bool(FRawInput); }

  // Writes straight to the port, bypassing the queue (menu keys, logout).
  void WriteToPort(const QByteArray &text);

  void DebugLog(const QString &text) override;
  void MultiReadAdd(const QList<int> &addresses) override { FMulti.Add(addresses); }
  void MultiReadRemove(const QList<int> &addresses) override { FMulti.Remove(addresses); }
  bool MultiReadContains(int address) const override { return FMulti.Contains(address); }
  void FileLog(const QString &label, const QString &text = QString());

signals:
  void StateChanged(TCommunicationState state);
  void DebugLine(const QString &line);
  // Every received value, after it has been handed to the value sink.
  void ValueDelivered(int address, int value);
  // An accepted answer to a read, word by word as received (no 32-bit pairing).
  void ReadAnswered(const QList<int> &addresses, const QList<int> &words);
  void WriteAcknowledged(int address);
  // A response was refused and counted in one of the error counters.
  void ResponseRejected();
  // A request has left for the controller.
  void RequestSent(TCommKind kind, int address);

private:
  void StartTimers();
  void ApplyBaudIntervals(int rate);
  void StopResponseTimer();
  void StartSending();

  // Port events and recognised responses.
  void OnBytes(const QByteArray &bytes);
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

  // Timer ticks.
  void SendingQueueTick();
  void ResponseTimerExpired();
  void WatchdogTick();
  void TerminalTimeoutExpired();
  void MultiRepeatTick();
  void DetectTimeoutExpired();

  // Controller commands.
  void DetectionEnded(const QString &reason);
  void ProbeTooOldFirmware();
  void TypeKeys(const QByteArray &keys);
  bool WaitForWord(const QByteArray &word, int timeoutMs);
  void ApplyDeviceValue(int address, int value);

  void Store(TCommunicationState state);
  void UpdateCaption();
  void EmptyQueue();
  void ClearPortBuffers();
  bool TryOpen();
  // Retrying a port that cannot be found (or none at all) offers the choice
  // of another; declining retries the configured one.
  void ChoosePortForRetry();
  void Queue(std::unique_ptr<TCommRecord> record, const QString &label);
  TFrameOptions FrameOptions() const;
  void SetTerminalActive(bool on);
  void ClearTerminal();

  // Whole-set transfers.
  using TRawInput = std::function<void(const QByteArray &)>;
  void SetRawInput(TRawInput hook);
  void RemoveRawInput();
  bool RunUntil(const std::function<bool()> &done, int timeoutMs);
  void LeaveForExclusive();
  void TextLoadInput(const QByteArray &bytes);
  void TextSaveInput(const QByteArray &bytes);
  void SendTextLine(const QString &line);
  bool BinaryStart(int word1, int word2);
  void BinaryEnd();
  bool RunSender(const QString &fileName, int word1, int word2, const QString &title);
  bool RunReceiver(const QString &fileName, int word1, int word2, const QString &title, bool parameterImage);
  void ProtocolError(TXmodemError error);

  // Parts of the system that attach later.
  void NotifyViews() {}
  void StopOscilloscope() {}
  void DetectModem() {}

  TAppParams &FParams;
  IUserPrompts &FPrompts;
  TLinkTimings FTimings;
  TPortFactory FPortFactory;
  TPort *FPort = nullptr;
  QString FComName;
  IValueSink *FValueSink = nullptr;
  ICommTerminal *FTerminal = nullptr;
  TStateHandler FOnStateChange;
  TPeriodicHandler FOnPeriodic;
  TFirmwareWizard FFirmwareWizard;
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
  bool FTimersEnabled = true;
  int FLockDepth = 0;
  int FBaud = 19200;
  // The menu the engine itself asked for while checking an unknown controller.
  bool FMenuProbe = false;
  // The too-old message has been shown for this controller; it is not repeated
  // until the link is lost or the port reopened.
  bool FTooOldReported = false;
  // A framed EEPROM save or reset waits for the acknowledgement of its 999 write.
  bool FCommandPending = false;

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

  QTimer FSendingQueue, FConnectOff, FResponseTimer, FMultiRepeat, FDetectTimeout, FTerminalTimeout;
  TCommLog FLog;

  // Whole-set transfers: the hook that takes every received byte while one
  // runs (the recognisers and the terminal see nothing then), and its state.
  TRawInput FRawInput;
  bool FTransferAborted = false;
  TXmodemTimings FXmodemTimings;
  QTimer FTransferTimeout;
  bool FTransferDone = false;
  bool FTransferTimedOut = false;
  QByteArray FLineBuffer;   // the load's line, the save's collected text
  QStringList FTextLines;   // the load's lines
  int FLineCounter = 0;     // the save's acknowledged lines
  QStringList FSaveLines;   // the save's file lines
};
