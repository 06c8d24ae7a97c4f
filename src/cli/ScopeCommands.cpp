// The oscilloscope's recorder without a window: the same plot run as the
// desktop program (rate switch, stream, decoding, stop) into a scope dump.
#include "CliCommands.h"
#include "CliSession.h"
#include "scope/MonitorTree.h"
#include "scope/PlotFiles.h"
#include "scope/ScopeAcquisition.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>
#include <cmath>

namespace {

// ADDRESS or ADDRESS:CHANNEL; the channel picks one input of a digital input word.
bool ParseEntry(const QString &text, TPlotEntry &entry)
{
  // "2600" gives address 2600 with channel -1. "3170:4" gives channel 4. "1:2:3", an address
  // outside 0..65535, or a channel outside 0..31 is rejected.
  const QStringList parts = text.split(QLatin1Char(':'));
  int address = 0, channel = -1;
  if (parts.size() > 2 || !ParseNumber(parts[0], address) || address < 0 || address > 0xFFFF)
    return false;
  if (parts.size() == 2 && (!ParseNumber(parts[1], channel) || channel < 0 || channel > 31))
    return false;
  TParamTypes kind = ptUnknown;
  int decoded = 0;
  // Only the kind from ParamFromAddress goes into the entry.
  ParamFromAddress(address, kind, decoded);
  entry.Value = {address, channel, kind};
  entry.Title = text;
  return true;
}

} // namespace

// Reads 1 to 20 entries, --seconds and --out, then waits for detection and idle. It streams until
// the controller's time passes the length, stops, trims the points and writes a scope dump.
int CmdScope(const TArgs &a)
{
  std::vector<TPlotEntry> entries;
  double seconds = 10;
  QString out;
  for (int i = 0; i < a.Rest.size(); ++i) {
    const QString &arg = a.Rest[i];
    TPlotEntry entry;
    // When --seconds or --out is the last argument, it falls through to ParseEntry and fails as
    // "not an address".
    if (arg == QLatin1String("--seconds") && i + 1 < a.Rest.size()) {
      bool ok = false;
      seconds = a.Rest[++i].toDouble(&ok);
      if (!ok || seconds <= 0)
        return Fail(ExitUsage, "--seconds needs a positive number.");
    } else if (arg == QLatin1String("--out") && i + 1 < a.Rest.size()) {
      out = a.Rest[++i];
    } else if (ParseEntry(arg, entry)) {
      // Each entry takes the palette colour for its position, so the first address gets colour 0.
      entry.Color = TMonitorTree::PaletteColor(int(entries.size()));
      entries.push_back(entry);
    } else {
      return Fail(ExitUsage, QStringLiteral("%1 is not an address.").arg(arg));
    }
  }
  if (entries.empty() || entries.size() > 20 || out.isEmpty())
    return Fail(ExitUsage, "scope needs 1 to 20 addresses and --out FILE, e.g. scope 2600 3170 --seconds 3 --out rec.csv.");

  TCliSession::TOptions o;
  o.Port = a.Port;
  o.Baud = a.Baud;
  o.Log = a.Log;
  o.Dial = a.Dial;
  TCliSession session(o);
  if (!session.Open())
    return Fail(session.OpenFailureCode(), session.Error());
  // The title names the controller, so the detection must be over.
  if (!session.WaitDetected(QDeadlineTimer(qint64(a.TimeoutS) * 1000))
      || !session.WaitIdle(QDeadlineTimer(qint64(a.TimeoutS) * 1000)))
    return Fail(ExitController, session.Error());

  TCommunication &e = session.Engine();
  TScopeAcquisition run(e);
  // The acquisition is given the command-line baud rate as its restore rate.
  run.SetRestoreRate([&a] { return a.Baud; });
  if (!run.Start(entries))
    return Fail(ExitController, "The controller is busy; the stream cannot start.");
  // The length is the controller's own time, from the packets' time bytes.
  const double endMs = seconds * 1000;
  // Ends when the run stops by itself or the decoder reaches endMs. The wall-clock limit is the
  // length plus the timeout: 3 seconds with TimeoutS 5 gives 8000 ms.
  session.WaitFor([&] { return !run.Running() || run.Decoder().CurrentX() >= endMs; },
                  QDeadlineTimer(qint64(endMs) + qint64(a.TimeoutS) * 1000));
  run.Stop();
  // After Stop, it waits up to 3 s for the run to end before the store is read.
  session.WaitFor([&] { return !run.Running(); }, QDeadlineTimer(3000));

  TPlotDocument doc = TPlotDocument::FromStore(run.Store());
  for (auto &s : doc.Series) {
    // Points past the requested length are cut from the end of each series, since the last packets
    // can run past endMs.
    while (!s.Points.empty() && s.Points.back().X > endMs)
      s.Points.pop_back();
  }
  // The row count comes from the first series only.
  const size_t rows = doc.Series.empty() ? 0 : doc.Series.front().Points.size();
  if (rows == 0)
    return Fail(ExitController, "The controller sent no periodic values.");
  doc.Name = QFileInfo(out).completeBaseName();
  doc.Title = run.Title();
  const double last = doc.Series.front().Points.back().X;
  // Shows a 10000 ms window ending 500 ms after the last point: last 12000 gives 2500..12500, and
  // last 3000 gives 0..10000.
  doc.Bottom = last > 9500 ? TAxisRange{last - 9500, last + 500, false} : TAxisRange{0, 10000, false};
  const TPlotFileResult written = WriteScopeDump(out, doc);
  if (!written.Ok)
    return Fail(ExitFailed, QStringLiteral("%1 cannot be written: %2").arg(out, written.Error));
  return PrintResult(a, QJsonArray{QJsonObject{{"file", out}, {"rows", qint64(rows)}, {"ms", last}}},
                     {QStringLiteral("%1 rows (%2 ms) written to %3").arg(rows).arg(last).arg(out)});
}
