#pragma once
// Finds the tool's framed requests in the received byte stream. Requests have
// no terminator: their length follows from their kind and count, so each byte
// is checked against what may stand at its place, and a frame that cannot be
// one is given up at once and the search goes on at the next ENQ.

#include <QByteArray>
#include <QList>

enum TSimRequestKind : quint8 { rkWrite, rkRead, rkPeriodic, rkReadData, rkReadEnhanced };

struct TSimRequest {
  TSimRequestKind Kind = rkRead;
  quint8 Header2 = 0;        // station, or the segment of data and enhanced reads
  quint8 Header3 = 0;        // sequence character, or the offset of an enhanced read
  quint8 Header4 = 0xFF;     // 0xFF, or the rate byte of a periodic request
  int Address = 0;
  int Count = 0;
  QList<quint16> Values;     // written values, or the periodic address list
  bool ChecksumOk = false;   // right checksum, or the fixed one every controller accepts
  QByteArray Raw;            // the frame as received
};

struct TSimParserEvent {
  enum TType : quint8 { etRequest, etKeys, etDiscarded };
  TType Type = etKeys;
  TSimRequest Request;       // for etRequest
  QByteArray Bytes;          // for etKeys (menu keystrokes) and etDiscarded (a broken frame)
};

class TSimRequestParser {
public:
  // Everything found in `bytes`, in stream order. A request cut at the end of
  // `bytes` is kept and completed by later calls.
  QList<TSimParserEvent> feed(const QByteArray &bytes);

  // Bytes of a request begun but not complete yet.
  int pendingBytes() const { return m_frame.size(); }
  void reset() { m_frame.clear(); }

private:
  enum TCheck : quint8 { ckNeedMore, ckComplete, ckBroken };
  TCheck check() const;
  void take(char c, QList<TSimParserEvent> &events);
  void emitKeys(char c, QList<TSimParserEvent> &events);
  TSimRequest decode() const;

  QByteArray m_frame;
};
