/*
 * Writes the event log and the port trace as text files in one folder, both timed by one clock
 * started at construction and restarted by RestartClock. Each line opens, appends to and closes
 * its file, so no file stays open between calls. Event lines are written only while the log is
 * enabled and trace lines only while port tracing is on; before each trace line the trace file is
 * cut to about half its capacity when it has grown past it.
 */
#include "CommLog.h"

#include "Frame.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

TCommLog::TCommLog(const QString &folder) : FFolder(folder) { FClock.start(); }

QString TCommLog::EventLogPath() const { return QDir(FFolder).filePath(QStringLiteral("ZEMOComm.log")); }
QString TCommLog::PortTracePath() const { return QDir(FFolder).filePath(QStringLiteral("ZEMOComPort.log")); }

void TCommLog::DeleteEventLog() { QFile::remove(EventLogPath()); }

QString TCommLog::FormatSeconds(double seconds)
{
  // Three decimals with thousands separators, right-aligned in eight places.
  const qint64 millis = qint64(seconds * 1000.0 + 0.5);
  // E.g. 1234.5678 s gives 1234568 ms, "1234" becomes "1,234" and the text "1,234.568";
  // rightJustified does not cut, so texts over eight places stay whole, while 1.2 s becomes "
  // 1.200".
  QString whole = QString::number(millis / 1000);
  for (int i = whole.size() - 3; i > 0; i -= 3)
    whole.insert(i, QLatin1Char(','));
  const QString text = whole + QLatin1Char('.') + QStringLiteral("%1").arg(millis % 1000, 3, 10, QLatin1Char('0'));
  return text.rightJustified(8, QLatin1Char(' '));
}

QString TCommLog::FormatLine(double seconds, const QString &label, const QString &text)
{
  // The true argument cuts labels longer than LabelWidth, so the ">" always sits at the same
  // column.
  return QLatin1Char('[') + FormatSeconds(seconds) + QStringLiteral("] ")
       + label.leftJustified(LabelWidth, QLatin1Char(' '), true) + QLatin1Char('>') + text;
}

void TCommLog::Log(const QString &label, const QString &text)
{
  if (!FEnabled)
    return;
  AppendEvent(FormatLine(double(FClock.elapsed()) / 1000.0, label, text));
}

void TCommLog::LogRaw(const QString &line)
{
  if (FEnabled)
    AppendEvent(line);
}

void TCommLog::AppendEvent(const QString &line)
{
  // Opened per line so that the file is complete whenever the program stops.
  QFile f(EventLogPath());
  if (f.open(QIODevice::Append | QIODevice::Text))
    f.write(line.toUtf8() + '\n');
}

void TCommLog::TraceSent(const QByteArray &bytes)
{
  if (FPortTrace)
    AppendTrace(QStringLiteral("%1 TX %2").arg(FormatSeconds(double(FClock.elapsed()) / 1000.0), PrintableFrame(bytes)));
}

void TCommLog::TraceReceived(const QByteArray &bytes)
{
  if (FPortTrace)
    AppendTrace(QStringLiteral("%1 RX %2").arg(FormatSeconds(double(FClock.elapsed()) / 1000.0), PrintableFrame(bytes)));
}

void TCommLog::TraceMarker(const QString &text)
{
  if (FPortTrace)
    AppendTrace(text);
}

void TCommLog::AppendTrace(const QString &line)
{
  const QString path = PortTracePath();
  // The trace is bounded: when it outgrows its capacity the older half goes.
  if (QFileInfo(path).size() > PortTraceCapacity) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) {
      QByteArray keep = f.readAll();
      f.close();
      // Keeps the last half of the capacity and drops everything up to its first newline so the
      // file starts on a whole line; a kept part without a newline stays as cut.
      keep = keep.right(PortTraceCapacity / 2);
      const int nl = keep.indexOf('\n');
      if (nl >= 0)
        keep = keep.mid(nl + 1);
      if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(keep);
    }
  }
  QFile f(path);
  if (f.open(QIODevice::Append | QIODevice::Text))
    f.write(line.toUtf8() + '\n');
}
