#pragma once
// Turning one packet of the controller's periodic stream into plot values.
// The packet is STX, "MMM", a time byte, four hexadecimal digits per address
// of the request, ETX and two checksum characters. This is the only work done
// when a packet arrives: slicing and converting; drawing happens elsewhere.

#include "model/ParamTypes.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <limits>
#include <vector>

// One plotted value: where it is read and what it stands for.
struct TScopeEntry {
  int Address = -1;
  // The connection's channel; it picks the bit of a digital input word.
  int Channel = -1;
  TParamTypes Kind = ptUnknown;
};

// The four digits read as a signed 16-bit number; false when they are not
// four hexadecimal digits.
bool ParseScopeDigits(const char *digits, qsizetype available, int &raw);

// The plotted value of a raw word at this address: the sensor supply in
// quarters, each digital input as its bit lifted by channel / 100 so the
// traces do not lie on top of each other, everything else as it is. A
// digital input word without a channel is plotted as the whole word.
double ScopeValueOf(int address, int channel, int raw);

// The point in time (or the X value) and one value per entry; NaN marks a gap.
struct TScopeSample {
  double X = 0;
  std::vector<double> Y;
  // The (address, raw word) pairs read, for the parameter model.
  QList<QPair<int, int>> Raw;
};

class TScopeDecoder {
public:
  static constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

  // xIndex: the entry that is the horizontal axis, -1 for time.
  void Reset(const std::vector<TScopeEntry> &entries, int xIndex);

  // False when nothing is plotted (the packet is ignored).
  bool Decode(const QByteArray &packet, TScopeSample &sample);

  int XIndex() const { return FXIndex; }
  double CurrentX() const { return FCurrentX; }
  // 0 while nothing is acquired, then 1 + the packets decoded since Reset.
  qint64 SampleCounter() const { return FSamples; }
  void ClearSampleCounter() { FSamples = 0; }
  const std::vector<TScopeEntry> &Entries() const { return FEntries; }

private:
  // The digits of entry j as the plotted value, or NaN.
  double ValueAt(const QByteArray &packet, int j, int &raw, bool &ok) const;

  std::vector<TScopeEntry> FEntries;
  int FXIndex = -1;
  double FTime = 0;
  double FCurrentX = 0;
  qint64 FSamples = 0;
};
