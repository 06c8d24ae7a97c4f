#pragma once
// Starts the real zemosim program and tells where it can be reached.
#include <QProcess>
#include <QString>
#include <QStringList>

class TSimProcess {
public:
  explicit TSimProcess(const QStringList &args = {})
  {
    FProcess.setProgram(QStringLiteral(ZEMO_BINARY_DIR "/src/sim/zemosim"));
    FProcess.setArguments(args);
    FProcess.start();
    if (FProcess.waitForStarted(5000) && FProcess.waitForReadyRead(5000))
      FPort = QString::fromUtf8(FProcess.readLine()).trimmed();
  }
  ~TSimProcess()
  {
    FProcess.terminate();
    if (!FProcess.waitForFinished(3000))
      FProcess.kill();
  }
  QString Port() const { return FPort; }
  // What the simulator printed after its address (one line per command word
  // it acted on), as far as it has arrived.
  QStringList OutputLines()
  {
    FProcess.waitForReadyRead(200);
    FOutput += QString::fromUtf8(FProcess.readAllStandardOutput());
    return FOutput.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
  // The controller dies on the spot: its end of the line goes with it.
  void Kill()
  {
    FProcess.kill();
    FProcess.waitForFinished(3000);
  }

private:
  QProcess FProcess;
  QString FPort;
  QString FOutput;
};

struct TRunResult {
  int ExitCode = -1;
  QString Out, Err;
};

// home: a folder that takes the program's settings and data folders (none:
// the user's own).
inline TRunResult RunCli(const QStringList &args, int timeoutMs = 20000, const QString &home = QString())
{
  QProcess p;
  if (!home.isEmpty()) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
    p.setProcessEnvironment(env);
  }
  p.start(QStringLiteral(ZEMO_BINARY_DIR "/src/cli/zemovt-cli"), args);
  TRunResult r;
  if (!p.waitForFinished(timeoutMs)) {
    p.kill();
    p.waitForFinished();
    return r;
  }
  r.ExitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  r.Out = QString::fromUtf8(p.readAllStandardOutput());
  r.Err = QString::fromUtf8(p.readAllStandardError());
  return r;
}
