#pragma once
// An lrzsz program on the far side of a pseudo-terminal. socat owns the
// terminal and runs the program on its own end, so the program's last ACK
// still reaches us when it exits at once.
#include "TestWait.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

class TXmodemPeer {
public:
  // Empty when every program needed is installed, otherwise what is missing.
  static QString Missing(const QStringList &programs)
  {
    QStringList missing;
    for (const QString &p : programs)
      if (QStandardPaths::findExecutable(p).isEmpty())
        missing << p;
    return missing.join(QLatin1Char(' '));
  }

  ~TXmodemPeer()
  {
    if (FProcess.state() != QProcess::NotRunning) {
      FProcess.kill();
      FProcess.waitForFinished(2000);
    }
  }

  // Runs command in the peer's own folder; true once its terminal exists.
  bool Start(const QString &command)
  {
    if (!FDir.isValid())
      return false;
    FProcess.setWorkingDirectory(FDir.path());
    FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    FProcess.start(QStringLiteral("socat"),
                   {QStringLiteral("pty,raw,echo=0,link=%1").arg(TtyPath()), QStringLiteral("EXEC:") + command});
    if (!FProcess.waitForStarted(5000))
      return false;
    return WaitUntil([this] { return QFileInfo::exists(TtyPath()); }, 5000);
  }

  QString Dir() const { return FDir.path(); }
  QString TtyPath() const { return FDir.filePath(QStringLiteral("tty")); }
  // The terminal's real device name, as a serial port opens it.
  QString Device() const { return QFileInfo(TtyPath()).canonicalFilePath(); }
  bool WaitForExit(int ms) { return WaitUntil([this] { return FProcess.state() == QProcess::NotRunning; }, ms); }
  int ExitCode() const { return FProcess.exitStatus() == QProcess::NormalExit ? FProcess.exitCode() : -1; }

private:
  QTemporaryDir FDir;
  QProcess FProcess;
};
