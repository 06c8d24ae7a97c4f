#include "ResponseRecogniser.h"

#include "Frame.h"

namespace {
const QByteArray ClearSeq("\x1b[2J");
const QByteArray HomeSeq("\x1b[1;1H");

bool IsStart(char c) { return c == Ctl::ACK || c == Ctl::STX || c == Ctl::ESC; }
}

TResponseRecogniser::TResponseRecogniser()
{
  for (bool &e : FEnabled)
    e = true;
}

void TResponseRecogniser::SetEnabled(TResponseKind kind, bool on)
{
  FEnabled[kind] = on;
  if (!on && FKindKnown && FKind == kind)
    Restart();
}

void TResponseRecogniser::Reset() { Restart(); }

void TResponseRecogniser::Restart()
{
  FBuf.clear();
  FKindKnown = false;
}

// Decides, from what has been collected so far, whether it is (still) a response.
TResponseRecogniser::TMatch TResponseRecogniser::Classify()
{
  const int n = FBuf.size();
  const char first = FBuf[0];

  if (first == Ctl::ACK) {
    FKind = rpAck;
    FKindKnown = true;
    if (!FEnabled[rpAck])
      return TMatch::Mismatch;
    return n >= 5 ? TMatch::Complete : TMatch::Pending;
  }

  if (first == Ctl::ESC) {
    if (n >= 2 && FBuf[1] != '[')
      return TMatch::Mismatch;
    if (n >= 3) {
      const QByteArray &seq = FBuf[2] == '2' ? ClearSeq : HomeSeq;
      if (FBuf[2] != '2' && FBuf[2] != '1')
        return TMatch::Mismatch;
      FKind = FBuf[2] == '2' ? rpClear : rpHome;
      FKindKnown = true;
      if (!FEnabled[FKind])
        return TMatch::Mismatch;
      for (int i = 3; i < n && i < seq.size(); ++i)
        if (FBuf[i] != seq[i])
          return TMatch::Mismatch;
      return n >= seq.size() ? TMatch::Complete : TMatch::Pending;
    }
    return TMatch::Pending;
  }

  // STX: the second byte says which response it is.
  if (n < 2)
    return TMatch::Pending;
  switch (FBuf[1]) {
  case '0': FKind = rpNormal; break;
  case 'M': FKind = rpPeriodic; break;
  case 'D': FKind = rpData; break;
  case 'E': FKind = rpEnhanced; break;
  default: return TMatch::Mismatch;
  }
  FKindKnown = true;
  if (!FEnabled[FKind])
    return TMatch::Mismatch;
  // A normal response's head ends in 0xFF; anything else is not one of ours.
  if (FKind == rpNormal && n >= 5 && static_cast<unsigned char>(FBuf[4]) != Ctl::NoRate)
    return TMatch::Mismatch;
  // The head may legitimately hold ETX (the periodic time byte, a segment number),
  // so the end is only searched for behind it.
  constexpr int headLength = 5;
  if (n <= headLength)
    return TMatch::Pending;
  const int etx = FBuf.indexOf(Ctl::ETX, headLength);
  if (etx < 0)
    return n > MaxFrameLength ? TMatch::Mismatch : TMatch::Pending;
  return n >= etx + 3 ? TMatch::Complete : TMatch::Pending;
}

QList<TResponse> TResponseRecogniser::Feed(const QByteArray &chunk)
{
  QList<TResponse> out;
  QByteArray pending = chunk;
  int i = 0;
  while (i < pending.size()) {
    const char c = pending[i++];
    if (FBuf.isEmpty()) {
      if (!IsStart(c))
        continue;
      FKindKnown = false;
    }
    FBuf.append(c);
    switch (Classify()) {
    case TMatch::Pending:
      break;
    case TMatch::Complete:
      out.append({FKind, FBuf});
      Restart();
      break;
    case TMatch::Mismatch: {
      // The start byte was a false alarm; look again at what followed it,
      // since a real response may begin inside the rejected bytes.
      const QByteArray rest = FBuf.mid(1);
      Restart();
      pending = rest + pending.mid(i);
      i = 0;
      break;
    }
    }
  }
  return out;
}
