#include "SimBootloader.h"

namespace {
// "hh:nn:ss" and "dd/mm/yy" at the two offsets of a block.
QDateTime Stamp(const QByteArray &block, int timeAt, int dateAt)
{
  if (block.size() < dateAt + 8)
    return {};
  const QString text = QString::fromLatin1(block.mid(dateAt, 8)) + QLatin1Char(' ') + QString::fromLatin1(block.mid(timeAt, 8));
  QDateTime stamp = QDateTime::fromString(text, QStringLiteral("dd/MM/yy HH:mm:ss"));
  if (!stamp.isValid())
    return {};
  if (stamp.date().year() < 1990)
    stamp = stamp.addYears(100);
  return QDateTime(stamp.date(), stamp.time(), Qt::UTC);
}
} // namespace

TSimBootloader::TSimBootloader(int loaderSize, TSimBslFault fault, QObject *parent)
    : QObject(parent), m_loaderSize(loaderSize), m_fault(fault)
{
}

void TSimBootloader::receive(const QByteArray &bytes)
{
  if (bytes.isEmpty() || m_stage == TStage::Lost)
    return;
  qsizetype from = 0;
  if (m_stage == TStage::Init) {
    if (m_fault == TSimBslFault::NoInitAnswer)
      return; // the jumper is not set: nothing listens
    // The loader measures the line's rate on the first byte it hears, whatever
    // traffic it is part of: a zero byte (start bit and eight zero bits) gives
    // the rate and is answered; any other byte gives a wrong rate, and nothing
    // said or heard afterwards makes sense until the next power-up.
    if (bytes.at(0) != 0) {
      m_stage = TStage::Lost;
      return;
    }
    m_stage = TStage::Loader;
    emit transmit(QByteArray(1, Identification));
    from = 1;
  }
  for (char c : bytes.mid(from)) {
    switch (m_stage) {
    case TStage::Init:
    case TStage::Lost:
      break;
    case TStage::Loader:
      m_loader.append(c);
      if (m_loader.size() == m_loaderSize) {
        m_stage = TStage::Blocks;
        emit transmit(QByteArray(1, ACK));
      }
      break;
    case TStage::Blocks:
      if (c == STX) {
        m_block.clear();
        m_stage = TStage::Block;
      } else if (c == EOT) {
        m_stage = TStage::Done;
        if (m_fault != TSimBslFault::LostFinalAck)
          emit transmit(QByteArray(1, ACK));
        emit finished();
      }
      break;
    case TStage::Block: {
      m_block.append(c);
      if (m_block.size() < BlockBytes)
        break;
      m_stage = TStage::Blocks;
      int sum = 0;
      for (int i = 0; i < BlockBytes - 1; ++i)
        sum += quint8(m_block.at(i));
      if (((254 - sum) & 0xFF) != quint8(m_block.at(BlockBytes - 1))) {
        // A damaged block is not taken; the tool hears nothing and gives up.
        ++m_refused;
        break;
      }
      m_blocks << m_block;
      emit transmit(m_fault == TSimBslFault::AckOnly ? QByteArray(1, ACK) : QByteArray() + ACK + EOT);
      break;
    }
    case TStage::Done:
      break;
    }
  }
}

QDateTime TSimBootloader::generated() const { return m_blocks.isEmpty() ? QDateTime() : Stamp(m_blocks.last(), 229, 238); }

QDateTime TSimBootloader::uploaded() const { return m_blocks.isEmpty() ? QDateTime() : Stamp(m_blocks.last(), 211, 220); }
