// Commands that talk to a controller: read, write, linktest.
#include "CliCommands.h"
#include "CliSession.h"

#include <QJsonObject>
#include <algorithm>

namespace {

// Word i belongs to address + i, so address 3111 with words {5, 7} prints "3111=5" and "3112=7",
// or one JSON array of {address, value} objects in JSON mode.
void PrintWords(const TArgs &a, int address, const QList<int> &words)
{
  if (a.Json) {
    QJsonArray arr;
    for (int i = 0; i < words.size(); ++i)
      arr.append(QJsonObject{{"address", address + i}, {"value", words[i]}});
    OutJson(arr);
    return;
  }
  for (int i = 0; i < words.size(); ++i)
    Out(QStringLiteral("%1=%2").arg(address + i).arg(words[i]));
}

// Checks only the start address (0..65535) and the count (1..CommRecordCapacity); on failure it
// fills why with the message to show and returns false.
bool CheckAddressRange(int address, int count, QString &why)
{
  if (address < 0 || address > 0xFFFF) {
    why = QStringLiteral("The address %1 is outside 0..65535.").arg(address);
    return false;
  }
  if (count < 1 || count > CommRecordCapacity) {
    why = QStringLiteral("The count must be between 1 and %1.").arg(CommRecordCapacity);
    return false;
  }
  return true;
}

} // namespace

// Handles read, write, and every other command as linktest. It first parses the arguments for that
// command, then opens a session and runs the command against a deadline of TimeoutS seconds.
int CmdOnline(const TArgs &a)
{
  // The defaults apply when they are not given: count 1 for "read ADDRESS" alone, and 20 requests
  // for linktest without --count.
  int address = 0, count = 1, tests = 20;
  QList<int> values;
  if (a.Command == QLatin1String("read")) {
    if (a.Rest.isEmpty() || a.Rest.size() > 2 || !ParseNumber(a.Rest[0], address)
        || (a.Rest.size() == 2 && !ParseNumber(a.Rest[1], count)))
      return Fail(ExitUsage, "read needs an address and an optional count, e.g. read 3111 12.");
  } else if (a.Command == QLatin1String("write")) {
    if (a.Rest.size() < 2 || !ParseNumber(a.Rest[0], address))
      return Fail(ExitUsage, "write needs an address and at least one value, e.g. write 1120 3.");
    for (int i = 1; i < a.Rest.size(); ++i) {
      int v;
      // The range -32768..65535 takes both the signed and the unsigned 16-bit forms, so -1 and
      // 65535 are both accepted.
      if (!ParseNumber(a.Rest[i], v) || v < -32768 || v > 65535)
        return Fail(ExitUsage, QStringLiteral("%1 is not a 16-bit value.").arg(a.Rest[i]));
      values << v;
    }
    // For write the count is the number of values, so the range check below covers the whole block
    // being written.
    count = int(values.size());
  } else {
    // Any token other than a well-formed "--count N" with N > 0 fails; a repeated --count keeps
    // the last N.
    for (int i = 0; i < a.Rest.size(); ++i) {
      if (a.Rest[i] == QLatin1String("--count") && i + 1 < a.Rest.size() && ParseNumber(a.Rest[i + 1], tests)
          && tests > 0) {
        ++i;
        continue;
      }
      return Fail(ExitUsage, "linktest takes only --count N with N > 0.");
    }
  }
  QString why;
  // Linktest has no address, so it skips the range check.
  if (a.Command != QLatin1String("linktest") && !CheckAddressRange(address, count, why))
    return Fail(ExitUsage, why);

  TCliSession::TOptions o;
  o.Port = a.Port;
  o.Baud = a.Baud;
  o.Log = a.Log;
  o.Dial = a.Dial;
  TCliSession session(o);
  if (!session.Open())
    return Fail(session.OpenFailureCode(), session.Error());
  // The deadline starts after Open, so time spent opening the port is not counted against
  // TimeoutS.
  const QDeadlineTimer deadline(qint64(a.TimeoutS) * 1000);

  if (a.Command == QLatin1String("read")) {
    const auto words = session.Read(address, count, deadline);
    if (!words)
      return Fail(ExitController, session.Error());
    PrintWords(a, address, *words);
    return ExitOk;
  }
  if (a.Command == QLatin1String("write")) {
    const auto words = session.WriteAndReadBack(address, values, deadline);
    if (!words)
      return Fail(ExitController, session.Error());
    PrintWords(a, address, *words);
    // Only the low 16 bits are compared, so a written -1 matches 65535 read back. The words are
    // printed before this check, so a mismatch still shows what the controller holds.
    for (int i = 0; i < values.size(); ++i)
      if ((values[i] & 0xFFFF) != ((*words)[i] & 0xFFFF))
        return Fail(ExitController, QStringLiteral("The controller holds %1 at %2 where %3 was written.")
                                      .arg((*words)[i]).arg(address + i).arg(values[i]));
    return ExitOk;
  }

  // The reads are timed, not the connection: detection and the rate change
  // are over before the clock starts.
  if (!session.WaitDetected(deadline) || !session.WaitIdle(deadline))
    return Fail(ExitController, session.Error());
  // The test gets a fresh deadline, so the time spent in the detection and idle waits does not
  // shorten it.
  const auto r = session.LinkTest(tests, QDeadlineTimer(qint64(a.TimeoutS) * 1000));
  QList<double> ms = r.Millis;
  std::sort(ms.begin(), ms.end());
  const double minMs = ms.isEmpty() ? 0 : ms.first();
  const double maxMs = ms.isEmpty() ? 0 : ms.last();
  // The median is taken from the sorted copy: {3, 5, 9} gives 5, and {3, 5, 9, 12} gives (5 + 9) /
  // 2 = 7. With no timings, min, median and max are all 0.
  const double median = ms.isEmpty() ? 0 : (ms.size() % 2 ? ms[ms.size() / 2] : (ms[ms.size() / 2 - 1] + ms[ms.size() / 2]) / 2);
  if (a.Json) {
    OutJson(QJsonObject{{"requests", tests}, {"round_trips", r.RoundTrips}, {"failures", r.Failures},
                        {"min_ms", minMs}, {"median_ms", median}, {"max_ms", maxMs},
                        {"elapsed_ms", r.ElapsedMs}, {"baud", a.Baud}});
  } else {
    Out(QStringLiteral("round trips: %1 of %2").arg(r.RoundTrips).arg(tests));
    Out(QStringLiteral("failures: %1").arg(r.Failures));
    Out(QStringLiteral("min: %1 ms").arg(minMs, 0, 'f', 2));
    Out(QStringLiteral("median: %1 ms").arg(median, 0, 'f', 2));
    Out(QStringLiteral("max: %1 ms").arg(maxMs, 0, 'f', 2));
    Out(QStringLiteral("elapsed: %1 ms").arg(r.ElapsedMs, 0, 'f', 1));
  }
  // No round trips fails with a message. Some failures return ExitController after the statistics,
  // with no message. Only a clean run returns ExitOk.
  if (r.RoundTrips == 0)
    return Fail(ExitController, "The controller answered none of the reads.");
  return r.Failures == 0 ? ExitOk : ExitController;
}

