#pragma once
// The controller's side of XMODEM with CRC-16 block checks, written from the
// firmware's point of view: it either takes an image (asking with "C") or
// hands one out block by block once the PC has asked with "C". Faults can be
// put on the controller's own blocks so the PC's recovery can be exercised.

#include <QByteArray>
#include <QObject>
#include <QTimer>

struct TSimXmodemTimings {
  int StartRepeatMs = 3000; // the receiving controller asks again this often for the first block
  int StartAttempts = 20;   // and gives up after this many requests
  int AnswerTimeoutMs = 10000; // the sending controller repeats a block after this long without answer
  int BlockTimeoutMs = 10000;  // the receiving controller gives up after this long between blocks
  int Retries = 10;
};

class TSimXmodem : public QObject {
  Q_OBJECT
public:
  explicit TSimXmodem(QObject *parent = nullptr);

  void setTimings(const TSimXmodemTimings &t) { m_timings = t; }

  // Starts taking an image; the controller asks with "C" at once.
  void startReceive();
  // Starts handing out `image` (padded with SUB to whole blocks); the PC has
  // already asked with "C", so the first block leaves at once.
  void startSend(const QByteArray &image);
  bool running() const { return m_role != rlIdle; }

  // Faults on the controller's own blocks while sending: the block with this
  // number (from 1) goes out with a broken CRC once; after this many blocks the
  // controller cancels the transfer. 0 switches a fault off.
  void setCorruptBlockOnce(int block) { m_corruptBlock = block; }
  void setCancelAfterBlocks(int blocks) { m_cancelAfter = blocks; }
  // While receiving: the acknowledgement of this block (from 1) is lost on the
  // line once; the block itself is kept, so the PC's repeat is a duplicate.
  void setLoseAckOnce(int block) { m_loseAck = block; }

  static quint16 crc16(const QByteArray &data);

public slots:
  void input(const QByteArray &bytes);

signals:
  void output(const QByteArray &bytes);
  // The transfer is over; a successful receive carries the image (whole blocks).
  void finished(bool ok, const QByteArray &image);

private:
  enum TRole : quint8 { rlIdle, rlReceive, rlSend };
  void timeout();
  void sendBlock();
  void finish(bool ok);
  void cancel();
  void receiveBytes(const QByteArray &bytes);
  void sendAnswer(char c);

  TSimXmodemTimings m_timings;
  TRole m_role = rlIdle;
  QTimer m_timer;
  int m_attempts = 0;
  // Receiving.
  QByteArray m_block;
  QByteArray m_received;
  quint8 m_expected = 1;
  bool m_started = false;
  int m_loseAck = 0;
  int m_blocksTaken = 0;
  // Sending.
  QByteArray m_image;
  int m_next = 0;      // index of the block on the line
  bool m_eotSent = false;
  int m_canRun = 0;
  int m_corruptBlock = 0;
  int m_cancelAfter = 0;
};
