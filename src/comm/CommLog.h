#pragma once
// The link's two optional logs: the event log (one line per event, timed from
// the moment the port was opened) and the byte trace of the port.

#include <QByteArray>
#include <QElapsedTimer>
#include <QString>

class TCommLog {
public:
  static constexpr int LabelWidth = 25;
  static constexpr qint64 PortTraceCapacity = 262144;

  // Both files live in `folder`; nothing is written until Enable(true).
  explicit TCommLog(const QString &folder = QString());

  void SetFolder(const QString &folder) { FFolder = folder; }
  QString EventLogPath() const;
  QString PortTracePath() const;

  void Enable(bool on) { FEnabled = on; }
  bool Enabled() const { return FEnabled; }
  void EnablePortTrace(bool on) { FPortTrace = on; }
  bool PortTraceEnabled() const { return FPortTrace; }

  // Restarts the time base; called whenever the port has been opened.
  void RestartClock() { FClock.restart(); }
  void DeleteEventLog();

  // "[   1.234] " + label cut or padded to 25 + ">" + text.
  void Log(const QString &label, const QString &text = QString());
  // A line without the time and label prefix (start and stop banners).
  void LogRaw(const QString &line);
  void TraceSent(const QByteArray &bytes);
  void TraceReceived(const QByteArray &bytes);
  void TraceMarker(const QString &text);

  // Exposed for tests: the prefix as it appears in the file.
  static QString FormatLine(double seconds, const QString &label, const QString &text);
  static QString FormatSeconds(double seconds);

private:
  void AppendEvent(const QString &line);
  void AppendTrace(const QString &line);

  QString FFolder;
  bool FEnabled = false;
  bool FPortTrace = false;
  QElapsedTimer FClock;
};
