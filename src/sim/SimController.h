#pragma once
// The simulated controller: takes the bytes the tool sends, answers framed
// requests from its memory, streams periodic packets, and hands everything
// else to its text menu. Written from the controller's side of the line and
// sharing nothing with the tool's protocol code.

#include "SimConfig.h"
#include "SimFaults.h"
#include "SimMemory.h"
#include "SimMenuHost.h"
#include "SimPlant.h"
#include "SimRequestParser.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QTimer>
#include <functional>

class TSimBootloader;
class TSimMenu;
class TSimTransfer;

class TSimController : public QObject, public ISimMenuHost {
  Q_OBJECT
public:
  static constexpr int MultiReadAddress = 3300;
  static constexpr int MaxListLength = 50;
  static constexpr int BaudAddress = 997;
  // A pair written here is a transfer-mode command (see TSimTransfer); any
  // other write is the plain word of analog input 0.
  static constexpr int TransferModeAddress = 400;

  explicit TSimController(const TSimConfig &config, QObject *parent = nullptr);
  ~TSimController() override;

  const TSimConfig &config() const override { return m_config; }

  // Parameter words, and the byte segments of the data reads. Live values
  // (inputs, currents, supplies, switches) are overwritten at the next step.
  quint16 word(int address) const override { return m_memory.word(address); }
  void setWord(int address, quint16 v) override { m_memory.setWord(address, v); }
  QByteArray segmentBytes(int segment, int offset, int length) const;
  void setSegmentBytes(int segment, int offset, const QByteArray &bytes);

  // The address list a read of 3300 answers, and the list of the periodic stream.
  QList<quint16> multiReadList() const { return m_multiRead; }
  QList<quint16> periodicList() const { return m_periodic; }
  bool periodicRunning() const { return m_periodicTimer.isActive(); }
  int periodicIntervalMs() const { return m_periodicTimer.interval(); }

  quint64 requestsAnswered() const { return m_answered; }
  // Frames with a wrong checksum plus well-formed requests the controller refuses
  // (outside memory, a list longer than 50, an unknown baud code).
  quint64 requestsIgnored() const { return m_checksumErrors + m_refused; }
  quint64 checksumErrors() const { return m_checksumErrors; }
  quint64 requestsRefused() const { return m_refused; }
  // Bytes of frames that turned out broken and were given up.
  quint64 discardedBytes() const { return m_discarded; }
  quint64 faultsApplied() const { return m_faultsApplied; }
  // Random bytes put on the line by the noise (TSimConfig::NoiseBytesPerSecond).
  quint64 noiseBytesSent() const { return m_noiseBytes; }

  int baud() const { return m_baud; }

  // Framed writes received (well-formed, whatever became of them) by their
  // first address: a command word the tool sent twice shows here.
  int writesTo(int address) const { return m_writes.value(address); }

  // Puts `kind` on the next `count` frames it fits (see TSimFaultInjector).
  void injectFault(TSimFault kind, int count = 1, int delayMs = 1000);
  void clearFaults() { m_faults.clear(); }
  int pendingFaults() const { return m_faults.pending(); }

  // The text menu that gets every byte outside a frame. The controller owns it;
  // a replacement takes over its output.
  TSimMenu *menu() const { return m_menu; }
  void setMenu(TSimMenu *menu);

  // Text and binary transfers of the parameter set and the PLC image.
  TSimTransfer *transfer() const { return m_transfer; }

  // One step of the live values (the timer does this every LivePeriodMs).
  void stepLiveValues() { m_plant.step(m_memory); }

  // Whether the firmware answers framed requests at all (by its date).
  bool speaksFrames() const;
  // The parameters go to the EEPROM; a restart brings back what was saved.
  void saveEeprom() override;
  quint64 eepromSaves() const { return m_eepromSaves; }
  // The controller restarts: for RestartMs it takes nothing in, then it comes
  // back logged out, with its saved parameters, and clears the screen.
  void restart() override;
  bool restarting() const { return m_restarting; }
  quint64 restarts() const { return m_restarts; }

  // With the loader jumper set the bootstrap loader takes every byte; after
  // a complete upload the controller restarts with the new image's stamps.
  void enterBootloader();
  TSimBootloader *bootloader() const { return m_bootloader; }
  quint64 firmwareUploads() const { return m_firmwareUploads; }

public slots:
  void receive(const QByteArray &bytes);

signals:
  void transmit(const QByteArray &bytes);
  // After the acknowledgement of a baud-rate write has left at the old rate.
  void baudChanged(int baud);
  // The controller acts on a command word: a transfer mode, a rate, the
  // EEPROM save's start or completion, a restart. `value` is the first word.
  void commandWord(int address, int value);

private:
  void handle(const TSimRequest &r);
  bool handleWrite(const TSimRequest &r);
  bool handleCommandWord(const TSimRequest &r);
  void keys(const QByteArray &bytes, int &consumed);
  bool handleRead(const TSimRequest &r);
  bool handlePeriodic(const TSimRequest &r);
  bool handleReadData(const TSimRequest &r);
  bool handleReadEnhanced(const TSimRequest &r);
  void sendPeriodicPacket();
  void sendNoise();
  void send(const QByteArray &frame, TSimFrameClass frameClass, std::function<void()> after = {});
  static QByteArray header(char first, const TSimRequest &r);

  TSimConfig m_config;
  TSimMemory m_memory;
  TSimPlant m_plant;
  TSimRequestParser m_parser;
  TSimFaultInjector m_faults;
  TSimNoise m_noise;
  QTimer m_noiseTimer;
  QElapsedTimer m_noiseClock;
  quint64 m_noiseBytes = 0;
  TSimMenu *m_menu = nullptr;
  TSimTransfer *m_transfer = nullptr;
  QTimer m_liveTimer;
  QTimer m_periodicTimer;
  QList<quint16> m_multiRead;
  QList<quint16> m_periodic;
  quint8 m_periodicTime = 2;
  int m_baud = 19200;
  quint64 m_answered = 0;
  quint64 m_checksumErrors = 0;
  quint64 m_refused = 0;
  quint64 m_discarded = 0;
  quint64 m_faultsApplied = 0;
  TSimMemory m_eeprom;
  bool m_eepromArmed = false;
  bool m_restarting = false;
  TSimBootloader *m_bootloader = nullptr;
  bool m_silent = false;
  quint64 m_firmwareUploads = 0;
  quint64 m_eepromSaves = 0;
  quint64 m_restarts = 0;
  QHash<int, int> m_writes;
};
