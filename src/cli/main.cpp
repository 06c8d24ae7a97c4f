// zemovt-cli: the link engine without windows, for scripts, production lines
// and our own end-to-end checks.

#include "CliSession.h"
#include "model/ParamTypes.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>

namespace {

enum ExitCode { ExitOk = 0, ExitController = 1, ExitUsage = 2, ExitPort = 3 };

const char *const HelpText =
  "Usage: zemovt-cli [--port NAME] [--baud RATE] [--timeout S] [--log] [--json] COMMAND ...\n"
  "\n"
  "Talks to one controller over a serial port (COM3, /dev/ttyUSB0, a pseudo-terminal such as\n"
  "the one zemosim prints, or tcp:HOST:PORT for a raw TCP serial server).\n"
  "\n"
  "Options:\n"
  "  --port NAME     the port to open\n"
  "  --baud RATE     line rate (default 19200)\n"
  "  --timeout S     seconds to wait for the controller (default 10)\n"
  "  --log           print the link's debug lines on stderr\n"
  "  --json          print results as JSON\n"
  "  --help          this text\n"
  "\n"
  "Commands on the controller:\n"
  "  read ADDRESS [COUNT]     read COUNT words (default 1) from ADDRESS; prints ADDRESS=VALUE per word\n"
  "  write ADDRESS VALUE...   write the values from ADDRESS on, read them back, print them like read;\n"
  "                           exits 1 when a value read back differs\n"
  "  linktest [--count N]     N reads (default 20) of the 12 words from 3111; prints round trips,\n"
  "                           failures, and minimum, median and maximum round-trip time in ms\n"
  "\n"
  "Commands without a controller:\n"
  "  address KIND CHANNEL...  the parameter address of KIND (e.g. ptAnaTyp) for each channel\n"
  "  decode ADDRESS...        the parameter kind and channel of each address\n"
  "\n"
  "Addresses and values are decimal, or hexadecimal with 0x or $.\n"
  "Exit codes: 0 done, 1 the controller did not answer or answered wrongly, 2 usage error,\n"
  "3 the port cannot be opened.\n";


struct TArgs {
  QString Port;
  int Baud = 19200;
  int TimeoutS = 10;
  bool Log = false;
  bool Json = false;
  QString Command;
  QStringList Rest;
};

int Fail(int code, const QString &sentence)
{
  std::fprintf(stderr, "zemovt-cli: %s\n", qPrintable(sentence));
  return code;
}

void Out(const QString &line) { std::printf("%s\n", qPrintable(line)); }

void OutJson(const QJsonValue &v)
{
  const QByteArray text = v.isArray() ? QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact)
                                      : QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact);
  std::printf("%s\n", text.constData());
}

// One result per line, or the same as one JSON array.
int PrintResult(const TArgs &a, const QJsonArray &json, const QStringList &lines)
{
  if (a.Json)
    OutJson(json);
  else
    for (const QString &l : lines)
      Out(l);
  return ExitOk;
}

bool ParseNumber(const QString &text, int &value)
{
  bool ok = false;
  QString t = text.trimmed();
  bool negative = false;
  if (t.startsWith('-')) {
    negative = true;
    t = t.mid(1);
  }
  qint64 v;
  if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive))
    v = t.mid(2).toLongLong(&ok, 16);
  else if (t.startsWith('$'))
    v = t.mid(1).toLongLong(&ok, 16);
  else
    v = t.toLongLong(&ok, 10);
  if (!ok || v > 0x7FFFFFFF)
    return false;
  value = int(negative ? -v : v);
  return true;
}

// Returns -1 when the arguments are fine, else the exit code.
int ParseArgs(const QStringList &args, TArgs &a)
{
  int i = 1;
  for (; i < args.size(); ++i) {
    const QString &s = args[i];
    auto next = [&](QString &out) {
      if (i + 1 >= args.size())
        return false;
      out = args[++i];
      return true;
    };
    QString v;
    if (s == QLatin1String("--help") || s == QLatin1String("-h")) {
      std::fputs(HelpText, stdout);
      return ExitOk;
    } else if (s == QLatin1String("--port")) {
      if (!next(a.Port))
        return Fail(ExitUsage, "--port needs a port name.");
    } else if (s == QLatin1String("--baud")) {
      if (!next(v) || !ParseNumber(v, a.Baud) || a.Baud <= 0)
        return Fail(ExitUsage, "--baud needs a positive line rate.");
    } else if (s == QLatin1String("--timeout")) {
      if (!next(v) || !ParseNumber(v, a.TimeoutS) || a.TimeoutS <= 0)
        return Fail(ExitUsage, "--timeout needs a positive number of seconds.");
    } else if (s == QLatin1String("--log")) {
      a.Log = true;
    } else if (s == QLatin1String("--json")) {
      a.Json = true;
    } else if (s.startsWith(QLatin1String("--"))) {
      return Fail(ExitUsage, QStringLiteral("Unknown option %1; see --help.").arg(s));
    } else {
      break;
    }
  }
  if (i >= args.size())
    return Fail(ExitUsage, "No command given; see --help.");
  a.Command = args[i];
  a.Rest = args.mid(i + 1);
  return -1;
}

int CmdAddress(const TArgs &a)
{
  if (a.Rest.size() < 2)
    return Fail(ExitUsage, "address needs a kind and at least one channel, e.g. address ptAnaTyp 31.");
  TParamTypes kind;
  if (!ParamTypeFromName(a.Rest[0], kind))
    return Fail(ExitUsage, QStringLiteral("%1 is not a parameter kind.").arg(a.Rest[0]));
  QJsonArray json;
  QStringList lines;
  for (int i = 1; i < a.Rest.size(); ++i) {
    int channel;
    if (!ParseNumber(a.Rest[i], channel))
      return Fail(ExitUsage, QStringLiteral("%1 is not a channel number.").arg(a.Rest[i]));
    const int address = ParamAddress(kind, channel);
    lines << QString::number(address);
    json.append(QJsonObject{{"kind", a.Rest[0]}, {"channel", channel}, {"address", address}});
  }
  return PrintResult(a, json, lines);
}

int CmdDecode(const TArgs &a)
{
  if (a.Rest.isEmpty())
    return Fail(ExitUsage, "decode needs at least one address.");
  QJsonArray json;
  QStringList lines;
  for (const QString &s : a.Rest) {
    int address;
    if (!ParseNumber(s, address))
      return Fail(ExitUsage, QStringLiteral("%1 is not an address.").arg(s));
    TParamTypes kind;
    int channel;
    const bool found = ParamFromAddress(address, kind, channel);
    lines << ParamAddressText(address);
    json.append(QJsonObject{{"address", address}, {"text", ParamAddressText(address)}, {"found", found},
                            {"kind", ParamTypeName(kind)}, {"channel", channel}});
  }
  return PrintResult(a, json, lines);
}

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

int CmdOnline(const TArgs &a)
{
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
      if (!ParseNumber(a.Rest[i], v) || v < -32768 || v > 65535)
        return Fail(ExitUsage, QStringLiteral("%1 is not a 16-bit value.").arg(a.Rest[i]));
      values << v;
    }
    count = int(values.size());
  } else {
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
  if (a.Command != QLatin1String("linktest") && !CheckAddressRange(address, count, why))
    return Fail(ExitUsage, why);

  TCliSession::TOptions o;
  o.Port = a.Port;
  o.Baud = a.Baud;
  o.Log = a.Log;
  TCliSession session(o);
  if (!session.Open())
    return Fail(ExitPort, session.Error());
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
    for (int i = 0; i < values.size(); ++i)
      if ((values[i] & 0xFFFF) != ((*words)[i] & 0xFFFF))
        return Fail(ExitController, QStringLiteral("The controller holds %1 at %2 where %3 was written.")
                                      .arg((*words)[i]).arg(address + i).arg(values[i]));
    return ExitOk;
  }

  const auto r = session.LinkTest(tests, deadline);
  QList<double> ms = r.Millis;
  std::sort(ms.begin(), ms.end());
  const double minMs = ms.isEmpty() ? 0 : ms.first();
  const double maxMs = ms.isEmpty() ? 0 : ms.last();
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
  if (r.RoundTrips == 0)
    return Fail(ExitController, "The controller answered none of the reads.");
  return r.Failures == 0 ? ExitOk : ExitController;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("zemovt-cli"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZEMO_VERSION));

  TArgs a;
  const int parsed = ParseArgs(app.arguments(), a);
  if (parsed >= 0)
    return parsed;

  if (a.Command == QLatin1String("address"))
    return CmdAddress(a);
  if (a.Command == QLatin1String("decode"))
    return CmdDecode(a);
  if (a.Command == QLatin1String("read") || a.Command == QLatin1String("write") || a.Command == QLatin1String("linktest"))
    return CmdOnline(a);
  return Fail(ExitUsage, QStringLiteral("Unknown command %1; see --help.").arg(a.Command));
}
