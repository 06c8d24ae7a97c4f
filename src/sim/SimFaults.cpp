/*
 * Decides which line faults fit which outgoing frame, reads a command-line fault mix, and picks
 * and applies a fault for each frame. A TSimFaultInjector is asked once per frame through next().
 * Injected faults are served first, in injection order; otherwise one random draw is matched
 * against the cumulative rates of the mix. ApplySimFault then rewrites the finished frame for the
 * corrupting kinds, and leaves drop and delay for the sender to act on. TSimNoise turns elapsed
 * line time into seeded random bytes and carries fractions of a byte over to the next call.
 */
#include "SimFaults.h"

#include "SimWire.h"

// Drop and delay fit every frame. A sequence fault needs a sequence character, so it skips
// periodic packets. A digit fault only hits data answers, and checksum and length faults skip
// acknowledgements. sfNone falls out of the switch and never applies.
bool SimFaultApplies(TSimFault fault, TSimFrameClass frameClass)
{
  switch (fault) {
  case sfDrop:
  case sfDelay:
    return true;
  case sfSequence:
    return frameClass != fcPeriodic;
  case sfDigit:
    return frameClass == fcData;
  case sfChecksum:
  case sfTooLong:
  case sfTooShort:
    return frameClass != fcAcknowledge;
  case sfNone:
    break;
  }
  return false;
}

QString SimFaultName(TSimFault fault)
{
  switch (fault) {
  case sfNone: return QStringLiteral("none");
  case sfDrop: return QStringLiteral("drop");
  case sfChecksum: return QStringLiteral("checksum");
  case sfTooLong: return QStringLiteral("long");
  case sfTooShort: return QStringLiteral("short");
  case sfSequence: return QStringLiteral("seq");
  case sfDelay: return QStringLiteral("delay");
  case sfDigit: return QStringLiteral("digit");
  }
  return {};
}

bool ParseSimFaultSpec(const QString &text, QList<TSimFaultRate> &rates, QString &error)
{
  QList<TSimFaultRate> parsed;
  double total = 0.0;
  // SkipEmptyParts lets stray or trailing commas through, so "drop:0.1," parses as one entry; only
  // a text with no entries at all is refused.
  const QStringList items = text.split(QLatin1Char(','), Qt::SkipEmptyParts);
  if (items.isEmpty()) {
    error = QStringLiteral("empty fault list");
    return false;
  }
  for (const QString &rawItem : items) {
    const QStringList parts = rawItem.trimmed().split(QLatin1Char(':'));
    // Two fields are NAME:RATE; a third field is accepted only for delay:RATE:MS, which is checked
    // further down.
    if (parts.size() < 2 || parts.size() > 3) {
      error = QStringLiteral("fault \"%1\" is not NAME:RATE").arg(rawItem);
      return false;
    }
    TSimFaultRate rate;
    const QString name = parts.at(0).trimmed().toLower();
    // "length" is matched here because SimFaultName has no such name; next() later splits each hit
    // of it between long and short.
    if (name == QLatin1String("length")) {
      rate.Kind = sfTooLong;
      rate.EitherLength = true;
    } else {
      // sfNone is not in this list, so "none" stays unmatched and is refused as unknown.
      for (TSimFault f : {sfDrop, sfChecksum, sfTooLong, sfTooShort, sfSequence, sfDelay, sfDigit})
        if (SimFaultName(f) == name)
          rate.Kind = f;
    }
    if (rate.Kind == sfNone) {
      error = QStringLiteral("unknown fault \"%1\" (drop, checksum, length, long, short, seq, delay, digit)").arg(name);
      return false;
    }
    bool ok = false;
    rate.Rate = parts.at(1).trimmed().toDouble(&ok);
    // The negated range test also refuses NaN, which compares false both ways.
    if (!ok || !(rate.Rate >= 0.0 && rate.Rate <= 1.0)) {
      error = QStringLiteral("fault rate \"%1\" is not a number between 0 and 1").arg(parts.at(1));
      return false;
    }
    if (parts.size() == 3) {
      if (rate.Kind != sfDelay) {
        error = QStringLiteral("only a delay takes a time (delay:RATE:MS)");
        return false;
      }
      rate.DelayMs = parts.at(2).trimmed().toInt(&ok);
      if (!ok || rate.DelayMs < 0 || rate.DelayMs > 60000) {
        error = QStringLiteral("delay time \"%1\" is not 0..60000 ms").arg(parts.at(2));
        return false;
      }
    }
    total += rate.Rate;
    parsed.append(rate);
  }
  // All rates share one draw in next(), so together they must fit in 1. The small tolerance lets
  // decimal sums such as 0.7+0.2+0.1 through despite rounding.
  if (total > 1.0 + 1e-9) {
    error = QStringLiteral("fault rates add up to more than 1");
    return false;
  }
  // The caller's list is replaced only when every entry has parsed, so after an error it is left
  // as it was.
  rates = parsed;
  return true;
}

TSimFaultInjector::TSimFaultInjector(quint32 seed, QList<TSimFaultRate> rates)
    : m_rates(std::move(rates)), m_random(seed)
{
}

void TSimFaultInjector::inject(TSimFault kind, int count, int delayMs)
{
  // A zero or negative count adds nothing, and a negative delay is stored as 0.
  if (kind == sfNone || count <= 0)
    return;
  m_pending.append({kind, count, qMax(0, delayMs)});
}

void TSimFaultInjector::clear()
{
  m_pending.clear();
}

int TSimFaultInjector::pending() const
{
  int n = 0;
  for (const TPending &p : m_pending)
    n += p.Remaining;
  return n;
}

TSimFaultAction TSimFaultInjector::next(TSimFrameClass frameClass)
{
  // An injected fault that does not fit this frame class is not used up; it waits for a later
  // frame. The first fitting entry is consumed, and it is removed when its count reaches zero.
  for (int i = 0; i < m_pending.size(); ++i) {
    TPending &p = m_pending[i];
    if (!SimFaultApplies(p.Kind, frameClass))
      continue;
    const TSimFaultAction action{p.Kind, p.DelayMs};
    if (--p.Remaining == 0)
      m_pending.removeAt(i);
    return action;
  }
  if (m_rates.isEmpty())
    return {};
  // One draw per frame whatever its class, so the random sequence does not
  // depend on which frames a fault could have hit.
  const double u = m_random.generateDouble();
  double start = 0.0;
  for (const TSimFaultRate &r : m_rates) {
    // Walks cumulative intervals. With drop:0.05,checksum:0.02, u=0.06 falls in [0.05,0.07) and
    // picks checksum. Any u at or above the sum of all rates leaves the frame alone.
    if (u < start + r.Rate) {
      TSimFault kind = r.Kind;
      if (r.EitherLength)
        kind = (u - start) < r.Rate / 2 ? sfTooLong : sfTooShort;
      // A drawn fault that does not fit this frame is skipped, not redrawn, so each frame still
      // costs exactly one draw.
      if (!SimFaultApplies(kind, frameClass))
        return {};
      return {kind, kind == sfDelay ? r.DelayMs : 0};
    }
    start += r.Rate;
  }
  return {};
}

TSimNoise::TSimNoise(quint32 seed, int bytesPerSecond)
    : m_random(seed), m_rate(qBound(0, bytesPerSecond, MaxBytesPerSecond))
{
}

QByteArray TSimNoise::next(qint64 ms)
{
  // At 300 bytes per second, 5 ms owes 1500 thousandths: one byte is sent now and 500 are carried
  // over. Negative times count as zero.
  m_owed += qMax<qint64>(0, ms) * m_rate;
  const qint64 count = m_owed / 1000;
  m_owed %= 1000;
  QByteArray bytes(count, Qt::Uninitialized);
  for (char &b : bytes)
    b = static_cast<char>(m_random.bounded(256));
  return bytes;
}

static QByteArray Reclose(QByteArray frame)
{
  // Drops ETX and checksum and closes again, so only the length is wrong.
  frame.chop(3);
  return SimCloseResponse(frame);
}

QByteArray ApplySimFault(const QByteArray &frame, TSimFault fault, TSimFrameClass frameClass)
{
  if (!SimFaultApplies(fault, frameClass))
    return frame;
  constexpr int HeadLength = 5; // STX and four header bytes before the digits
  QByteArray out = frame;
  switch (fault) {
  case sfChecksum: {
    if (out.size() < HeadLength + 3)
      break;
    const quint8 right = SimSum(out, 1, out.size() - 2);
    // One more than the correct sum, so the two digits can never match by chance.
    quint8 wrong = static_cast<quint8>(right + 1);
    // Tools accept "AB" on periodic packets without checking; never hit it by chance.
    if (wrong == 0xAB)
      wrong = static_cast<quint8>(wrong + 1);
    out.replace(out.size() - 2, 2, SimHex2(wrong));
    break;
  }
  case sfTooShort:
    if (out.size() > HeadLength + 3) {
      // Removes the last value digit, just before ETX, and recloses so the checksum fits the
      // shorter frame.
      out.remove(out.size() - 4, 1);
      out = Reclose(out);
      break;
    }
    [[fallthrough]]; // nothing to take away: the frame grows instead
  case sfTooLong:
    if (out.size() >= HeadLength + 3) {
      // Adds a '0' just before ETX; Reclose then gives the longer frame a matching checksum.
      out.insert(out.size() - 3, '0');
      out = Reclose(out);
    }
    break;
  case sfSequence:
    if (out.size() > 3) {
      const quint8 seq = static_cast<quint8>(out.at(3));
      // The sequence byte steps to the next value, wrapping from 0x7F or above back to 0x21.
      out[3] = static_cast<char>(seq >= 0x7F ? 0x21 : seq + 1);
      // Only the identification is wrong: a response keeps a matching checksum.
      if (frameClass == fcResponse || frameClass == fcData)
        out = Reclose(out);
    }
    break;
  case sfDigit:
    // The checksum stays that of the true digits, as after a bit flipped on the line.
    if (out.size() >= HeadLength + 4 + 3)
      out[HeadLength] = out.at(HeadLength) == '0' ? '1' : '0';
    break;
  case sfNone:
  case sfDrop:
  case sfDelay:
    break;
  }
  return out;
}
