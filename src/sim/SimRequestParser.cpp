#include "SimRequestParser.h"

#include "SimWire.h"

// Places in a request (0-based): ENQ, kind, two free header bytes, 0xFF or the
// rate byte, "WW0X"/"WR0X", four address digits, two count digits, then four
// digits per value for writes and periodic requests, then two checksum digits.
static constexpr int CommandAt = 5;
static constexpr int AddressAt = 9;
static constexpr int CountAt = 13;
static constexpr int ValuesAt = 15;

QList<TSimParserEvent> TSimRequestParser::feed(const QByteArray &bytes)
{
  QList<TSimParserEvent> events;
  for (char c : bytes)
    take(c, events);
  return events;
}

void TSimRequestParser::emitKeys(char c, QList<TSimParserEvent> &events)
{
  if (!events.isEmpty() && events.last().Type == TSimParserEvent::etKeys)
    events.last().Bytes.append(c);
  else
    events.append({TSimParserEvent::etKeys, {}, QByteArray(1, c)});
}

void TSimRequestParser::take(char c, QList<TSimParserEvent> &events)
{
  if (m_frame.isEmpty()) {
    if (c == SimENQ)
      m_frame.append(c);
    else
      emitKeys(c, events);
    return;
  }
  m_frame.append(c);
  for (;;) {
    const TCheck state = check();
    if (state == ckNeedMore)
      return;
    if (state == ckComplete) {
      events.append({TSimParserEvent::etRequest, decode(), {}});
      m_frame.clear();
      return;
    }
    // Broken: the frame so far cannot be a request. A later ENQ inside it may
    // start the real one (a cut frame followed by a new request); everything
    // before that ENQ is given up.
    const int next = m_frame.indexOf(SimENQ, 1);
    const int drop = next < 0 ? m_frame.size() : next;
    events.append({TSimParserEvent::etDiscarded, {}, m_frame.left(drop)});
    m_frame.remove(0, drop);
    if (m_frame.isEmpty())
      return;
  }
}

TSimRequestParser::TCheck TSimRequestParser::check() const
{
  const QByteArray &f = m_frame;
  const int n = f.size();
  const char kind = n > 1 ? f.at(1) : 0;
  if (n > 1 && kind != '0' && kind != 'M' && kind != 'D' && kind != 'E')
    return ckBroken;
  if (n > 4 && kind != 'M' && f.at(4) != SimNoRate)
    return ckBroken;
  // Command text "WW0X" or "WR0X": periodic requests only write, data and
  // enhanced reads only read.
  if (n > CommandAt && f.at(CommandAt) != 'W')
    return ckBroken;
  if (n > CommandAt + 1) {
    const char op = f.at(CommandAt + 1);
    if (op == 'W' ? (kind != '0' && kind != 'M') : (op != 'R' || kind == 'M'))
      return ckBroken;
  }
  if (n > CommandAt + 2 && f.at(CommandAt + 2) != '0')
    return ckBroken;
  if (n > CommandAt + 3 && f.at(CommandAt + 3) != 'X')
    return ckBroken;
  // Every later byte is an uppercase hex digit.
  for (int i = AddressAt; i < n; ++i)
    if (SimHexDigit(f.at(i)) < 0)
      return ckBroken;
  if (n < ValuesAt)
    return ckNeedMore;
  const bool write = f.at(CommandAt + 1) == 'W';
  const int count = SimHexValue(f, CountAt, 2);
  const int length = ValuesAt + (write ? 4 * count : 0) + 2;
  return n < length ? ckNeedMore : ckComplete;
}

TSimRequest TSimRequestParser::decode() const
{
  const QByteArray &f = m_frame;
  TSimRequest r;
  const char kind = f.at(1);
  const bool write = f.at(CommandAt + 1) == 'W';
  switch (kind) {
  case 'M': r.Kind = rkPeriodic; break;
  case 'D': r.Kind = rkReadData; break;
  case 'E': r.Kind = rkReadEnhanced; break;
  default: r.Kind = write ? rkWrite : rkRead; break;
  }
  r.Header2 = static_cast<quint8>(f.at(2));
  r.Header3 = static_cast<quint8>(f.at(3));
  r.Header4 = static_cast<quint8>(f.at(4));
  r.Address = SimHexValue(f, AddressAt, 4);
  r.Count = SimHexValue(f, CountAt, 2);
  if (write)
    for (int i = 0; i < r.Count; ++i)
      r.Values.append(static_cast<quint16>(SimHexValue(f, ValuesAt + 4 * i, 4)));
  const QByteArray sent = f.right(2);
  r.ChecksumOk = sent == QByteArray(SimFixedChecksum) || sent == SimHex2(SimSum(f, 1, f.size() - 2));
  r.Raw = f;
  return r;
}
