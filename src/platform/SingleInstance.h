#pragma once
// At most one ZemoVT runs per user. The first start owns a lock file and a
// local server; a later start finds the lock taken, hands its command line
// (and the folder it was started in, so relative names keep their meaning)
// to the server and ends.
//
// The lock file decides who is first, not the server: two starts at the same
// moment would otherwise both fail to connect, and the one listening second
// would remove the other's socket. A lock left by a crashed instance is
// stale (its process is gone) and is taken over.

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

class TSingleInstance : public QObject {
  Q_OBJECT
public:
  // key: names the lock and the server; DefaultKey() for the program, a
  // distinct key per test.
  explicit TSingleInstance(const QString &key = DefaultKey(), QObject *parent = nullptr);
  ~TSingleInstance() override;

  // "ZemoVT-" and the user's name: other users on the machine run their own.
  static QString DefaultKey();

  // Takes the lock and starts listening. False: another instance holds the
  // lock (or the server could not be started; Error() says which).
  bool TryBecomePrimary();
  bool IsPrimary() const { return FPrimary; }
  QString Error() const { return FError; }
  QString ServerName() const { return FServerName; }

  // From a second start: delivers the arguments to the running instance.
  // Retries for a short while in case the first start is still coming up.
  // False when nobody took them.
  bool SendToPrimary(const QStringList &args, const QString &workingDir, int timeoutMs = 3000);

  // The wire form; public for the tests of damaged input.
  static QByteArray EncodeMessage(const QStringList &args, const QString &workingDir);
  // False for anything that is not one complete message of ours.
  static bool DecodeMessage(const QByteArray &data, QStringList &args, QString &workingDir);

  // Largest message accepted from a second start, and most arguments in it;
  // anything else is dropped.
  static constexpr int MaxMessageSize = 256 * 1024;
  static constexpr int MaxArguments = 1000;

signals:
  // In the running instance, on the user-interface thread.
  void CommandLineReceived(const QStringList &args, const QString &workingDir);

private:
  void NewConnection();
  void ReadFrom(QLocalSocket *socket);
  void Finish(QLocalSocket *socket);

  QString FKey;
  QString FServerName;
  QString FError;
  bool FPrimary = false;
  std::unique_ptr<QLockFile> FLock;
  QLocalServer *FServer = nullptr;
  QHash<QLocalSocket *, QByteArray> FPending;
};
