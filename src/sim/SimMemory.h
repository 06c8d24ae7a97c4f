#pragma once
// The controller's memory: one 16-bit word per parameter address, and byte
// segments that data reads address by offset (segment 3 holds the PLC names
// and the firmware stamps).

#include "SimConfig.h"

#include <QByteArray>
#include <QHash>
#include <QList>

class TSimMemory {
public:
  static constexpr int WordCount = 0x10000;
  static constexpr int SegmentSize = 0x10000;

  TSimMemory();

  quint16 word(int address) const;
  void setWord(int address, quint16 value);

  // Bytes of a segment; bytes never written read 0. Out-of-range parts read 0
  // and are not written.
  QByteArray bytes(int segment, int offset, int length) const;
  void setBytes(int segment, int offset, const QByteArray &bytes);

  // Words the firmware owns (identity, PLC figures): a tool's write to them is
  // acknowledged like any other but changes nothing.
  static bool isFirmwareOwned(int address);

  // The parameter values a controller leaves the factory with.
  void loadStandardParameters();

  // Model, boards, firmware date, serial number and PLC figures (words), and
  // the PLC names and stamps of segment 3. The configuration must be valid.
  void applyIdentity(const TSimConfig &config);

private:
  QList<quint16> m_words;
  QHash<int, QByteArray> m_segments;
};
