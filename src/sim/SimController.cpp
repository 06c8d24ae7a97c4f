#include "SimController.h"

#include "SimBootloader.h"
#include "SimFirmware.h"
#include "SimMenu.h"
#include "SimTransfer.h"
#include "SimWire.h"

TSimController::TSimController(const TSimConfig &config, QObject *parent)
    : QObject(parent),
      m_config(config),
      m_plant(config.Seed),
      m_faults(config.Seed ^ 0x5A5A5A5Au, config.Faults),
      m_noise(config.Seed ^ 0xA5A5A5A5u, config.NoiseBytesPerSecond)
{
  m_baud = SimBaudCode(config.Baud) >= 0 ? config.Baud : 19200;
  m_memory.loadStandardParameters();
  m_memory.applyIdentity(m_config);
  m_memory.setWord(BaudAddress, static_cast<quint16>(SimBaudCode(m_baud)));
  m_eeprom = m_memory;

  m_transfer = new TSimTransfer(this, this);
  m_transfer->setTextIdleMs(config.TextIdleMs);
  m_transfer->xmodem().setTimings(config.Xmodem);
  connect(m_transfer, &TSimTransfer::output, this, &TSimController::transmit);
  setMenu(new TSimMenu(this, this));

  m_plant.setStepMs(config.LivePeriodMs);
  connect(&m_liveTimer, &QTimer::timeout, this, &TSimController::stepLiveValues);
  if (config.LivePeriodMs > 0) {
    m_plant.step(m_memory); // live values are there from the first request on
    m_liveTimer.start(config.LivePeriodMs);
  }
  connect(&m_periodicTimer, &QTimer::timeout, this, &TSimController::sendPeriodicPacket);
  if (m_noise.bytesPerSecond() > 0) {
    // Small bursts, each as many bytes as the time since the last one gives.
    connect(&m_noiseTimer, &QTimer::timeout, this, &TSimController::sendNoise);
    m_noiseClock.start();
    m_noiseTimer.start(20);
  }
  if (config.Bootloader)
    enterBootloader();
}

void TSimController::enterBootloader()
{
  if (m_bootloader)
    return;
  m_periodicTimer.stop();
  m_periodic.clear();
  m_parser.reset();
  m_bootloader = new TSimBootloader(m_config.LoaderSize, m_config.BslFault, this);
  connect(m_bootloader, &TSimBootloader::transmit, this, &TSimController::transmit);
  connect(m_bootloader, &TSimBootloader::finished, this, [this] {
    // The new image runs: the controller reports its stamps from now on.
    TSimBootloader *done = m_bootloader;
    m_bootloader = nullptr;
    ++m_firmwareUploads;
    if (m_config.BslFault == TSimBslFault::SilentRestart) {
      m_silent = true;
      done->deleteLater();
      return;
    }
    if (m_config.BslFault != TSimBslFault::OldImage) {
      if (done->generated().isValid())
        m_config.FirmwareDate = done->generated();
      if (done->uploaded().isValid())
        m_config.DownloadDate = done->uploaded();
    }
    m_config.Bootloader = false;
    m_memory.applyIdentity(m_config);
    m_eeprom = m_memory;
    done->deleteLater();
    restart();
  });
}

TSimController::~TSimController() = default;

QByteArray TSimController::segmentBytes(int segment, int offset, int length) const
{
  return m_memory.bytes(segment, offset, length);
}

void TSimController::setSegmentBytes(int segment, int offset, const QByteArray &bytes)
{
  m_memory.setBytes(segment, offset, bytes);
}

void TSimController::injectFault(TSimFault kind, int count, int delayMs)
{
  m_faults.inject(kind, count, delayMs);
}

void TSimController::setMenu(TSimMenu *menu)
{
  if (!menu || menu == m_menu)
    return;
  if (m_menu && m_menu->parent() == this)
    delete m_menu;
  m_menu = menu;
  m_menu->setParent(this);
  connect(m_menu, &TSimMenu::output, this, &TSimController::transmit);
  connect(m_menu, &TSimMenu::transferCode, m_transfer, &TSimTransfer::code);
}

bool TSimController::speaksFrames() const
{
  return m_config.FirmwareDate.date() >= SimFramedProtocolSince();
}

void TSimController::saveEeprom()
{
  m_eeprom = m_memory;
  ++m_eepromSaves;
}

void TSimController::restart()
{
  if (m_restarting)
    return;
  m_restarting = true;
  ++m_restarts;
  m_periodicTimer.stop();
  m_periodic.clear();
  m_multiRead.clear();
  m_eepromArmed = false;
  m_parser.reset();
  m_menu->reset();
  m_transfer->reset();
  QTimer::singleShot(qMax(0, m_config.RestartMs), this, [this] {
    // What was not saved is gone; the line keeps its rate.
    const quint16 baudCode = m_memory.word(BaudAddress);
    m_memory = m_eeprom;
    m_memory.setWord(BaudAddress, baudCode);
    if (m_config.LivePeriodMs > 0)
      m_plant.step(m_memory);
    m_restarting = false;
    emit transmit(QByteArrayLiteral("\x1b[2J"));
  });
}

void TSimController::receive(const QByteArray &bytes)
{
  if (m_restarting || m_silent)
    return; // a restarting (or dead) controller hears nothing
  if (m_bootloader) {
    m_bootloader->receive(bytes);
    return;
  }
  if (m_transfer->capturing()) {
    m_transfer->rawInput(bytes);
    return;
  }
  const QList<TSimParserEvent> events = m_parser.feed(bytes);
  for (qsizetype n = 0; n < events.size(); ++n) {
    const TSimParserEvent &e = events.at(n);
    if (m_restarting)
      break;
    if (m_transfer->capturing()) {
      // A transfer began inside this chunk: the rest is its data, frames or not.
      m_parser.reset();
      m_transfer->rawInput(e.Type == TSimParserEvent::etRequest ? e.Request.Raw : e.Bytes);
      continue;
    }
    switch (e.Type) {
    case TSimParserEvent::etRequest:
      handle(e.Request);
      break;
    case TSimParserEvent::etKeys: {
      int consumed = 0;
      keys(e.Bytes, consumed);
      if (consumed < e.Bytes.size() && m_transfer->capturing() && !m_restarting)
        m_transfer->rawInput(e.Bytes.mid(consumed));
      break;
    }
    case TSimParserEvent::etDiscarded:
      m_discarded += e.Bytes.size();
      break;
    }
  }
}

// Keys go to the menu one by one, so that a transfer code can take the line
// over in the middle of a chunk; `consumed` tells how far the keys went.
void TSimController::keys(const QByteArray &bytes, int &consumed)
{
  if (m_transfer->mode() != TSimTransfer::tmNone && m_transfer->keys(bytes)) {
    consumed = int(bytes.size()); // the PC asked for the image; its other keys mean nothing
    return;
  }
  consumed = 0;
  while (consumed < bytes.size()) {
    if (m_restarting || m_transfer->capturing())
      return;
    m_menu->keystrokes(bytes.mid(consumed, 1));
    ++consumed;
  }
}

void TSimController::handle(const TSimRequest &r)
{
  if (!r.ChecksumOk) {
    ++m_checksumErrors; // a controller keeps silent; the tool's time-out handles it
    return;
  }
  if (!speaksFrames()) {
    ++m_refused; // firmware this old knows only its text menu
    return;
  }
  bool answered = false;
  switch (r.Kind) {
  case rkWrite:
    ++m_writes[r.Address];
    answered = handleWrite(r);
    break;
  case rkRead: answered = handleRead(r); break;
  case rkPeriodic: answered = handlePeriodic(r); break;
  case rkReadData: answered = handleReadData(r); break;
  case rkReadEnhanced: answered = handleReadEnhanced(r); break;
  }
  if (answered)
    ++m_answered;
  else
    ++m_refused;
}

QByteArray TSimController::header(char first, const TSimRequest &r)
{
  QByteArray h;
  h.append(first);
  h.append(r.Raw.at(1));
  h.append(static_cast<char>(r.Header2));
  h.append(static_cast<char>(r.Header3));
  h.append(static_cast<char>(r.Header4));
  return h;
}

bool TSimController::handleWrite(const TSimRequest &r)
{
  if (r.Address == MultiReadAddress) {
    // A list longer than the controller holds is refused whole rather than
    // acknowledged and cut, so the tool never believes in addresses it lost.
    if (r.Count > MaxListLength)
      return false;
    m_multiRead = r.Values;
    send(header(SimACK, r), fcAcknowledge);
    return true;
  }
  if (r.Address + r.Count > TSimMemory::WordCount)
    return false;
  if (r.Address == TransferModeAddress && r.Count == 2 && m_transfer->modeWords(r.Values.at(0), r.Values.at(1))) {
    emit commandWord(r.Address, r.Values.at(0));
    send(header(SimACK, r), fcAcknowledge);
    return true;
  }
  if (handleCommandWord(r))
    return true;
  int newBaud = 0;
  if (r.Address <= BaudAddress && BaudAddress < r.Address + r.Count) {
    newBaud = SimBaudFromCode(r.Values.at(BaudAddress - r.Address));
    if (newBaud < 0)
      return false; // an unknown rate would leave both ends guessing
  }
  for (int i = 0; i < r.Count; ++i)
    if (!TSimMemory::isFirmwareOwned(r.Address + i))
      m_memory.setWord(r.Address + i, r.Values.at(i));
  if (newBaud == 0) {
    send(header(SimACK, r), fcAcknowledge);
    return true;
  }
  // The acknowledgement still goes out at the old rate; the switch follows it.
  emit commandWord(BaudAddress, r.Values.at(BaudAddress - r.Address));
  send(header(SimACK, r), fcAcknowledge, [this, newBaud] {
    if (newBaud != m_baud) {
      m_baud = newBaud;
      emit baudChanged(m_baud);
    }
  });
  return true;
}

// The EEPROM save and the restart, for firmware that knows their words. Older
// firmware takes the same writes as plain parameter words.
bool TSimController::handleCommandWord(const TSimRequest &r)
{
  if (r.Count != 1)
    return false;
  const QDate firmware = m_config.FirmwareDate.date();
  const quint16 value = r.Values.at(0);
  if (r.Address == SimEepromStartAddress && value == SimEepromStartWord && firmware >= SimEepromWordsSince()) {
    emit commandWord(r.Address, value);
    m_eepromArmed = true;
    send(header(SimACK, r), fcAcknowledge);
    return true;
  }
  if (r.Address != SimEepromDoneAddress || value != SimEepromDoneWord)
    return false;
  if (firmware >= SimResetWordSince())
    emit commandWord(r.Address, value);
  if (m_eepromArmed && firmware >= SimEepromWordsSince()) {
    // The acknowledgement follows once the EEPROM has been written.
    m_eepromArmed = false;
    const QByteArray ack = header(SimACK, r);
    QTimer::singleShot(qMax(0, m_config.EepromWriteMs), this, [this, ack] {
      if (m_restarting)
        return;
      saveEeprom();
      send(ack, fcAcknowledge);
    });
    return true;
  }
  if (firmware >= SimResetWordSince()) {
    send(header(SimACK, r), fcAcknowledge, [this] { restart(); });
    return true;
  }
  return false;
}

bool TSimController::handleRead(const TSimRequest &r)
{
  QByteArray frame = header(SimSTX, r);
  if (r.Address == MultiReadAddress) {
    for (int i = 0; i < r.Count; ++i)
      frame.append(SimHex4(i < m_multiRead.size() ? m_memory.word(m_multiRead.at(i)) : 0));
  } else {
    if (r.Address + r.Count > TSimMemory::WordCount)
      return false;
    for (int i = 0; i < r.Count; ++i)
      frame.append(SimHex4(m_memory.word(r.Address + i)));
  }
  send(SimCloseResponse(frame), fcResponse);
  return true;
}

bool TSimController::handlePeriodic(const TSimRequest &r)
{
  if (r.Count > MaxListLength)
    return false;
  m_periodic = r.Values;
  if (m_periodic.isEmpty()) {
    m_periodicTimer.stop();
  } else {
    // Below 20 ms the controller cannot keep up; it runs at its fastest instead.
    m_periodicTime = qMax<quint8>(r.Header4, 2);
    m_periodicTimer.start(m_periodicTime * 10);
  }
  send(header(SimACK, r), fcAcknowledge);
  return true;
}

bool TSimController::handleReadData(const TSimRequest &r)
{
  if (r.Address + 2 * r.Count > TSimMemory::SegmentSize)
    return false;
  const QByteArray bytes = m_memory.bytes(r.Header2, r.Address, 2 * r.Count);
  QByteArray frame = header(SimSTX, r);
  for (int i = 0; i < r.Count; ++i) {
    // The first byte in memory is the word's low byte.
    const quint8 low = static_cast<quint8>(bytes.at(2 * i));
    const quint8 high = static_cast<quint8>(bytes.at(2 * i + 1));
    frame.append(SimHex4(static_cast<quint16>(high << 8 | low)));
  }
  send(SimCloseResponse(frame), fcData);
  return true;
}

bool TSimController::handleReadEnhanced(const TSimRequest &r)
{
  // One word of the addressed segment, low byte first in memory like data reads.
  if (r.Address + 2 > TSimMemory::SegmentSize)
    return false;
  const QByteArray bytes = m_memory.bytes(r.Header2, r.Address, 2);
  const quint16 value = static_cast<quint16>(static_cast<quint8>(bytes.at(1)) << 8 | static_cast<quint8>(bytes.at(0)));
  send(SimCloseResponse(header(SimSTX, r) + SimHex4(value)), fcResponse);
  return true;
}

void TSimController::sendPeriodicPacket()
{
  QByteArray frame;
  frame.append(SimSTX);
  frame.append("MMM");
  frame.append(static_cast<char>(m_periodicTime));
  for (quint16 address : std::as_const(m_periodic))
    frame.append(SimHex4(m_memory.word(address)));
  send(SimCloseResponse(frame), fcPeriodic);
}

void TSimController::sendNoise()
{
  const QByteArray bytes = m_noise.next(m_noiseClock.restart());
  m_noiseBytes += quint64(bytes.size());
  if (!bytes.isEmpty())
    emit transmit(bytes);
}

void TSimController::send(const QByteArray &frame, TSimFrameClass frameClass, std::function<void()> after)
{
  const TSimFaultAction fault = m_faults.next(frameClass);
  if (fault.Kind != sfNone)
    ++m_faultsApplied;
  switch (fault.Kind) {
  case sfDrop:
    break;
  case sfDelay:
    QTimer::singleShot(fault.DelayMs, this, [this, frame, after] {
      emit transmit(frame);
      if (after)
        after();
    });
    return;
  default:
    emit transmit(ApplySimFault(frame, fault.Kind, frameClass));
    break;
  }
  if (after)
    after();
}
