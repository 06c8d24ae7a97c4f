#pragma once
// The microcontroller's bootstrap loader, as a controller with the loader
// jumper set shows it: a zero byte as the first thing it hears is answered
// with its identification byte (any other first byte leaves it lost),
// then it takes the loader program, and the loader takes the firmware image
// block by block until the final end-of-transmission.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QObject>

enum class TSimBslFault : quint8 {
  None,
  NoInitAnswer,  // the zero bytes go unanswered (jumper not set, device off)
  AckOnly,       // a block is answered with ACK alone, never with EOT
  LostFinalAck,  // the end of the upload is not acknowledged
  OldImage,      // everything is taken, yet the old firmware starts again
  SilentRestart, // everything is taken, and the controller never speaks again
};

class TSimBootloader : public QObject {
  Q_OBJECT
public:
  static constexpr char Identification = char(0xC5);
  static constexpr char STX = 0x02, ACK = 0x06, EOT = 0x04;
  static constexpr int BlockBytes = 260; // 259 data bytes and the checksum

  explicit TSimBootloader(int loaderSize, TSimBslFault fault = TSimBslFault::None, QObject *parent = nullptr);

  void receive(const QByteArray &bytes);

  QByteArray loader() const { return m_loader; }
  const QList<QByteArray> &blocks() const { return m_blocks; }
  quint64 blocksRefused() const { return m_refused; }
  // Its first byte was not a zero byte: it measured a wrong rate and is of no
  // use until the controller is switched off and on again.
  bool lost() const { return m_stage == TStage::Lost; }
  // The stamps the uploaded image carries in its last block: the generation
  // stamp the image was built with and the upload stamp the tool wrote.
  QDateTime generated() const;
  QDateTime uploaded() const;

signals:
  void transmit(const QByteArray &bytes);
  // The final end-of-transmission: the new firmware starts.
  void finished();

private:
  enum class TStage { Init, Loader, Blocks, Block, Done, Lost };

  int m_loaderSize;
  TSimBslFault m_fault;
  TStage m_stage = TStage::Init;
  QByteArray m_loader;
  QByteArray m_block;
  QList<QByteArray> m_blocks;
  quint64 m_refused = 0;
};
