#include "platform/SingleInstance.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDeadlineTimer>
#include <QDir>
#include <QIODevice>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QThread>

namespace {

const QByteArray Magic = QByteArrayLiteral("ZVT1");
const qsizetype HeadSize = 8; // the magic and the size of the body

// The size of the body a message announces; false when the head is not ours
// or announces more than a message of ours can hold.
bool ReadHead(const QByteArray &data, quint32 &size)
{
  if (data.size() < HeadSize || !data.startsWith(Magic))
    return false;
  QDataStream head(data.mid(Magic.size(), 4));
  head >> size;
  return size <= static_cast<quint32>(TSingleInstance::MaxMessageSize);
}

QString UserName()
{
  QString name = qEnvironmentVariable("USER");
  if (name.isEmpty())
    name = qEnvironmentVariable("USERNAME");
  if (name.isEmpty())
    name = QDir::home().dirName();
  return name;
}

// Socket and lock names must stay portable: letters, digits, '-' and '_';
// a hash keeps distinct keys distinct after the cleaning.
QString SafeName(const QString &key)
{
  QString clean;
  for (const QChar c : key)
    clean += (c.isLetterOrNumber() && c.unicode() < 128) || c == QLatin1Char('-') || c == QLatin1Char('_')
               ? c
               : QLatin1Char('_');
  const QByteArray hash = QCryptographicHash::hash(key.toUtf8(), QCryptographicHash::Sha1).toHex().left(8);
  return clean.left(40) + QLatin1Char('-') + QString::fromLatin1(hash);
}

} // namespace

TSingleInstance::TSingleInstance(const QString &key, QObject *parent)
  : QObject(parent)
  , FKey(key)
  , FServerName(SafeName(key))
{
}

TSingleInstance::~TSingleInstance()
{
  if (FServer != nullptr)
    FServer->close();
  if (FLock)
    FLock->unlock();
}

QString TSingleInstance::DefaultKey()
{
  return QStringLiteral("ZemoVT-") + UserName();
}

bool TSingleInstance::TryBecomePrimary()
{
  if (FPrimary)
    return true;
  FLock = std::make_unique<QLockFile>(QDir::temp().filePath(FServerName + QStringLiteral(".lock")));
  FLock->setStaleLockTime(0);  // only a dead owner makes it stale, never age
  if (!FLock->tryLock(0)) {
    FError = FLock->error() == QLockFile::LockFailedError ? QStringLiteral("another instance runs")
                                                          : QStringLiteral("lock file not accessible");
    FLock.reset();
    return false;
  }
  // We own the lock, so a socket of that name is a leftover of a crash.
  QLocalServer::removeServer(FServerName);
  FServer = new QLocalServer(this);
  FServer->setSocketOptions(QLocalServer::UserAccessOption);
  if (!FServer->listen(FServerName)) {
    FError = FServer->errorString();
    delete FServer;
    FServer = nullptr;
    FLock->unlock();
    FLock.reset();
    return false;
  }
  connect(FServer, &QLocalServer::newConnection, this, &TSingleInstance::NewConnection);
  FPrimary = true;
  return true;
}

bool TSingleInstance::SendToPrimary(const QStringList &args, const QString &workingDir, int timeoutMs)
{
  const QByteArray message = EncodeMessage(args, workingDir);
  QDeadlineTimer deadline(timeoutMs);
  do {
    QLocalSocket socket;
    socket.connectToServer(FServerName, QIODevice::WriteOnly);
    if (socket.waitForConnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())))) {
      socket.write(message);
      bool written = true;
      while (written && socket.bytesToWrite() > 0)
        written = socket.waitForBytesWritten(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
      socket.disconnectFromServer();
      if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(static_cast<int>(std::max<qint64>(1, deadline.remainingTime())));
      return written;
    }
    // The first start may hold the lock but not listen yet.
    QThread::msleep(50);
  } while (!deadline.hasExpired());
  return false;
}

QByteArray TSingleInstance::EncodeMessage(const QStringList &args, const QString &workingDir)
{
  QByteArray body;
  {
    QDataStream out(&body, QIODevice::WriteOnly);
    out.setVersion(QDataStream::Qt_6_0);
    out << workingDir << args;
  }
  QByteArray message = Magic;
  QDataStream head(&message, QIODevice::Append);
  head << static_cast<quint32>(body.size());
  return message + body;
}

bool TSingleInstance::DecodeMessage(const QByteArray &data, QStringList &args, QString &workingDir)
{
  quint32 size = 0;
  if (!ReadHead(data, size) || data.size() != HeadSize + static_cast<qsizetype>(size))
    return false;
  const QByteArray body = data.mid(HeadSize);
  QDataStream in(body);
  in.setVersion(QDataStream::Qt_6_0);
  QString dir;
  in >> dir;
  // The list is read by hand: QDataStream would reserve room for as many
  // strings as the count claims before reading one, and any sender on the
  // machine may claim billions. Each string takes at least its 4-byte length.
  quint32 count = 0;
  in >> count;
  if (in.status() != QDataStream::Ok || count > static_cast<quint32>(MaxArguments) ||
      count > static_cast<quint32>(body.size()) / 4)
    return false;
  QStringList list;
  list.reserve(static_cast<qsizetype>(count));
  for (quint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
    QString arg;
    in >> arg;
    list << arg;
  }
  if (in.status() != QDataStream::Ok || !in.atEnd())
    return false;
  args = list;
  workingDir = dir;
  return true;
}

void TSingleInstance::NewConnection()
{
  while (QLocalSocket *socket = FServer->nextPendingConnection()) {
    FPending.insert(socket, QByteArray());
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
    // The sender closes after writing; the message is complete then.
    connect(socket, &QLocalSocket::disconnected, this, [this, socket] { Finish(socket); });
    ReadFrom(socket);
    if (socket->state() == QLocalSocket::UnconnectedState)
      Finish(socket);
  }
}

void TSingleInstance::Finish(QLocalSocket *socket)
{
  if (!FPending.contains(socket))
    return;
  ReadFrom(socket);
  const QByteArray data = FPending.take(socket);
  socket->deleteLater();
  QStringList args;
  QString dir;
  if (DecodeMessage(data, args, dir))
    emit CommandLineReceived(args, dir);
}

void TSingleInstance::ReadFrom(QLocalSocket *socket)
{
  auto it = FPending.find(socket);
  if (it == FPending.end())
    return;
  it->append(socket->readAll());
  // Not one of ours, or longer than it said: don't let it fill the memory.
  quint32 size = 0;
  if (it->size() >= HeadSize && (!ReadHead(*it, size) || it->size() > HeadSize + static_cast<qsizetype>(size))) {
    it->clear();
    socket->abort();
  }
}
