/*
 * Runs one XMODEM-CRC transfer at a time, in the role set by startReceive() or startSend(). It is
 * driven by bytes from input() and by one single-shot timer whose wait depends on the role and
 * stage. Every ending passes through finish(), which stops the timer, returns to idle and emits
 * finished(); cancel() sends eight CANs before it.
 */
#include "SimXmodem.h"

static constexpr char SOH = 0x01;
static constexpr char EOT = 0x04;
static constexpr char ACK = 0x06;
static constexpr char NAK = 0x15;
static constexpr char CAN = 0x18;
static constexpr char SUB = 0x1A;
static constexpr int BlockSize = 128;
// SOH, number, its complement, 128 data bytes and the CRC high byte first: 133 bytes.
static constexpr int FrameSize = 3 + BlockSize + 2;

TSimXmodem::TSimXmodem(QObject *parent) : QObject(parent)
{
  m_timer.setSingleShot(true);
  connect(&m_timer, &QTimer::timeout, this, &TSimXmodem::timeout);
}

// CRC-16 with polynomial 0x1021, initial value 0, most significant bit first.
quint16 TSimXmodem::crc16(const QByteArray &data)
{
  quint16 crc = 0;
  for (char ch : data) {
    crc ^= static_cast<quint16>(static_cast<quint8>(ch) << 8);
    for (int i = 0; i < 8; ++i)
      crc = (crc & 0x8000) ? static_cast<quint16>((crc << 1) ^ 0x1021) : static_cast<quint16>(crc << 1);
  }
  return crc;
}

void TSimXmodem::startReceive()
{
  m_role = rlReceive;
  m_block.clear();
  m_received.clear();
  m_expected = 1;
  m_started = false;
  m_blocksTaken = 0;
  // The "C" below counts as the first request: with StartAttempts 20, twenty go out before
  // timeout() gives up.
  m_attempts = 1;
  m_canRun = 0;
  emit output("C");
  m_timer.start(m_timings.StartRepeatMs);
}

void TSimXmodem::startSend(const QByteArray &image)
{
  m_role = rlSend;
  m_image = image;
  if (m_image.size() % BlockSize)
    m_image.append(QByteArray(BlockSize - m_image.size() % BlockSize, SUB));
  m_next = 0;
  m_eotSent = false;
  m_attempts = 0;
  m_canRun = 0;
  sendBlock();
}

void TSimXmodem::sendBlock()
{
  // With a limit of 3, blocks 1..3 go out, and the controller cancels instead of sending block 4
  // or EOT.
  if (m_cancelAfter > 0 && m_next >= m_cancelAfter) {
    cancel();
    return;
  }
  if (m_next * BlockSize >= m_image.size()) {
    m_eotSent = true;
    emit output(QByteArray(1, EOT));
  } else {
    const QByteArray data = m_image.mid(m_next * BlockSize, BlockSize);
    const auto number = static_cast<quint8>((m_next + 1) & 0xFF);
    QByteArray frame;
    frame.append(SOH).append(static_cast<char>(number)).append(static_cast<char>(0xFF - number)).append(data);
    quint16 crc = crc16(data);
    if (m_corruptBlock == m_next + 1) {
      // Cleared first, so the repeat of that block carries the right CRC.
      m_corruptBlock = 0;
      crc ^= 0x5A5A;
    }
    frame.append(static_cast<char>(crc >> 8)).append(static_cast<char>(crc & 0xFF));
    emit output(frame);
  }
  m_timer.start(m_timings.AnswerTimeoutMs);
}

void TSimXmodem::input(const QByteArray &bytes)
{
  if (m_role == rlReceive) {
    receiveBytes(bytes);
    return;
  }
  if (m_role != rlSend)
    return;
  for (char c : bytes) {
    if (m_role != rlSend)
      return;
    if (c == CAN) {
      // Two CANs in a row end the transfer; any other byte resets the run.
      if (++m_canRun >= 2) {
        finish(false);
        return;
      }
      continue;
    }
    m_canRun = 0;
    if (c == ACK) {
      m_attempts = 0;
      if (m_eotSent) {
        finish(true);
        return;
      }
      ++m_next;
      sendBlock();
    } else if (c == NAK || (c == 'C' && m_next == 0)) {
      if (++m_attempts > m_timings.Retries) {
        cancel();
        return;
      }
      sendBlock();
    }
  }
}

void TSimXmodem::sendAnswer(char c)
{
  emit output(QByteArray(1, c));
  m_timer.start(m_timings.BlockTimeoutMs);
}

void TSimXmodem::receiveBytes(const QByteArray &bytes)
{
  for (char c : bytes) {
    if (m_role != rlReceive)
      return;
    // Between blocks only SOH, EOT and CAN count; once SOH arrives, every byte is taken until 133
    // are collected.
    if (m_block.isEmpty()) {
      if (c == CAN) {
        if (++m_canRun >= 2) {
          finish(false);
          return;
        }
        continue;
      }
      m_canRun = 0;
      if (c == EOT) {
        // An EOT before any block is NAKed rather than ending an empty transfer.
        if (!m_started) {
          sendAnswer(NAK);
          continue;
        }
        emit output(QByteArray(1, ACK));
        finish(true);
        return;
      }
      if (c != SOH)
        continue; // noise between blocks
    }
    m_block.append(c);
    if (m_block.size() < FrameSize)
      continue;
    const QByteArray frame = m_block;
    m_block.clear();
    const auto number = static_cast<quint8>(frame.at(1));
    const auto complement = static_cast<quint8>(frame.at(2));
    const QByteArray data = frame.mid(3, BlockSize);
    const quint16 crc = static_cast<quint16>(static_cast<quint8>(frame.at(3 + BlockSize)) << 8
                                             | static_cast<quint8>(frame.at(4 + BlockSize)));
    if (number != static_cast<quint8>(0xFF - complement) || crc != crc16(data)) {
      if (++m_attempts > m_timings.Retries) {
        cancel();
        return;
      }
      sendAnswer(NAK);
      continue;
    }
    m_attempts = 0;
    if (number == m_expected) {
      m_started = true;
      m_received.append(data);
      ++m_expected;
      // The block is stored but no ACK goes out, so the PC repeats it and the duplicate branch
      // answers that repeat.
      if (++m_blocksTaken == m_loseAck) {
        m_loseAck = 0;
        continue;
      }
      sendAnswer(ACK);
    } else if (number == static_cast<quint8>(m_expected - 1) && m_started) {
      sendAnswer(ACK); // our ACK was lost; the repeat is not stored twice
    } else {
      cancel();
      return;
    }
  }
}

void TSimXmodem::timeout()
{
  if (m_role == rlReceive) {
    // Before the first block, silence only repeats the "C" and ends without CANs.
    if (!m_started && m_block.isEmpty()) {
      if (++m_attempts > m_timings.StartAttempts) {
        finish(false);
        return;
      }
      emit output("C");
      m_timer.start(m_timings.StartRepeatMs);
      return;
    }
    // Later, a partial block is dropped and NAKed so that the PC sends it whole.
    m_block.clear();
    if (++m_attempts > m_timings.Retries) {
      cancel();
      return;
    }
    sendAnswer(NAK);
  } else if (m_role == rlSend) {
    if (++m_attempts > m_timings.Retries) {
      cancel();
      return;
    }
    sendBlock();
  }
}

void TSimXmodem::cancel()
{
  emit output(QByteArray(8, CAN));
  finish(false);
}

void TSimXmodem::finish(bool ok)
{
  m_timer.stop();
  m_role = rlIdle;
  // A failed transfer carries an empty image even after blocks were stored.
  const QByteArray image = ok ? m_received : QByteArray();
  m_received.clear();
  emit finished(ok, image);
}
