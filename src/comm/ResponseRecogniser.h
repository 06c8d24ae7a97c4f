#pragma once
// Finds the controller's responses in a received byte stream that arrives in
// arbitrary chunks. Everything else on the line is text-menu output.

#include <QByteArray>
#include <QList>
#include <cstdint>

enum TResponseKind : std::uint8_t {
  rpAck,        // ACK, "0"/"M", station, seq, one more byte
  rpNormal,     // STX "0" ...
  rpPeriodic,   // STX "M" ...
  rpData,       // STX "D" ...
  rpEnhanced,   // STX "E" ...
  rpClear,      // ESC "[2J"
  rpHome,       // ESC "[1;1H"
};
constexpr int ResponseKindCount = rpHome + 1;

struct TResponse {
  TResponseKind Kind;
  QByteArray Bytes;
};

class TResponseRecogniser {
public:
  TResponseRecogniser();

  // Feeds the next chunk; returns the responses completed by it, in stream order.
  QList<TResponse> Feed(const QByteArray &chunk);

  void SetEnabled(TResponseKind kind, bool on);
  bool Enabled(TResponseKind kind) const { return FEnabled[kind]; }
  void Reset();

  // A framed response longer than this cannot be one (50 values, head and tail).
  static constexpr int MaxFrameLength = 4 * 64 + 8;

private:
  enum class TMatch { Pending, Mismatch, Complete };
  TMatch Classify();
  void Restart();

  bool FEnabled[ResponseKindCount];
  QByteArray FBuf;                    // bytes of the response being collected
  TResponseKind FKind = rpAck;
  bool FKindKnown = false;
};
