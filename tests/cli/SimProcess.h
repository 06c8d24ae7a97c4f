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

private:
  QProcess FProcess;
  QString FPort;
};

struct TRunResult {
  int ExitCode = -1;
  QString Out, Err;
};

inline TRunResult RunCli(const QStringList &args, int timeoutMs = 20000)
{
  QProcess p;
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
