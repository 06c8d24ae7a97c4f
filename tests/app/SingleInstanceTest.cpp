/*
 * Checks the single-instance mechanism end to end. A first TSingleInstance claims a key with
 * TryBecomePrimary. A later one for the same key cannot claim it, so it passes its arguments and
 * folder on with SendToPrimary, and the first reports them through CommandLineReceived.
 * EncodeMessage and DecodeMessage are also tested on their own against damaged bytes, and a raw
 * QLocalSocket acts as a foreign sender to show the first start drops bad connections and keeps
 * serving.
 */
#include "QtPrinters.h"
#include "TestWait.h"

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

// Each call gives a fresh key, so a test never meets an instance or server left by another test or
// an earlier run.
QString UniqueKey()
{
  return QStringLiteral("zemovt-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

} // namespace

TEST(SingleInstance, SecondStartHandsItsCommandLineToTheFirst)
{
  const QString key = UniqueKey();
  TSingleInstance first(key);
  ASSERT_TRUE(first.TryBecomePrimary()) << first.Error().toStdString();
  // The spy is attached before the second start sends, so the signal cannot fire unseen.
  QSignalSpy received(&first, &TSingleInstance::CommandLineReceived);

  TSingleInstance second(key);
  EXPECT_FALSE(second.TryBecomePrimary());
  // The second argument is built from UTF-8 bytes and holds spaces, so the round trip must keep it
  // as one intact argument.
  const QStringList args{QStringLiteral("plant.qxv"), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f\x65 mit Leerzeichen.qxv")};
  ASSERT_TRUE(second.SendToPrimary(args, QStringLiteral("/home/user/projects")));

  ASSERT_TRUE(received.wait(10000));
  ASSERT_EQ(received.count(), 1);
  EXPECT_EQ(received.at(0).at(0).toStringList(), args);
  EXPECT_EQ(received.at(0).at(1).toString(), QStringLiteral("/home/user/projects"));
}

// Different keys do not block each other, and leaving the inner block destroys both instances,
// which must free the key for next.
TEST(SingleInstance, KeysAreIndependentAndTheLockIsReleased)
{
  const QString key = UniqueKey();
  {
    TSingleInstance first(key);
    ASSERT_TRUE(first.TryBecomePrimary());
    TSingleInstance otherUser(UniqueKey());
    EXPECT_TRUE(otherUser.TryBecomePrimary());
  }
  TSingleInstance next(key);
  EXPECT_TRUE(next.TryBecomePrimary());
  EXPECT_TRUE(TSingleInstance::DefaultKey().startsWith(QStringLiteral("ZemoVT-")));
  EXPECT_GT(TSingleInstance::DefaultKey().size(), 7);
}

TEST(SingleInstance, NobodyListening)
{
  TSingleInstance lonely(UniqueKey());
  EXPECT_FALSE(lonely.SendToPrimary({QStringLiteral("a.qxv")}, QString(), 200));
}

TEST(SingleInstance, DamagedMessagesAreDropped)
{
  const QByteArray good = TSingleInstance::EncodeMessage({QStringLiteral("a.qxv")}, QStringLiteral("/w"));
  QStringList args;
  QString dir;
  ASSERT_TRUE(TSingleInstance::DecodeMessage(good, args, dir));
  EXPECT_EQ(args, QStringList{QStringLiteral("a.qxv")});
  // wrongSize and huge change a valid message only where the case names say. Index 7 lies in what
  // the cases treat as the size field, and huge keeps the first four bytes, then puts a large
  // value after them.
  QByteArray wrongSize = good;
  wrongSize[7] = static_cast<char>(wrongSize[7] + 1);
  QByteArray huge = good.left(4);
  huge += QByteArray::fromHex("7fffffff");
  QStringList tooMany;
  // The loop runs MaxArguments + 1 times, one argument over the limit.
  for (int i = 0; i <= TSingleInstance::MaxArguments; ++i)
    tooMany << QStringLiteral("a.qxv");
  const struct {
    const char *Name;
    QByteArray Bytes;
  } cases[] = {
    {"empty", QByteArray()},
    {"foreign", QByteArrayLiteral("GET / HTTP/1.0\r\n\r\n")},
    {"cut", good.left(good.size() - 3)},
    {"trailing bytes", good + "x"},
    {"size field wrong", wrongSize},
    {"size beyond the limit", huge},
    // A null folder and a list that claims 0xFF000000 strings: QDataStream
    // reserved about 100 GB for it.
    {"list count far beyond the message", QByteArray::fromHex("5a565431" "00000008" "ffffffff" "ff000000")},
    {"list count beyond the message", QByteArray::fromHex("5a565431" "0000000c" "ffffffff" "00000002" "00000000")},
    {"more arguments than a command line has", TSingleInstance::EncodeMessage(tooMany, QString())},
  };
  for (const auto &c : cases) {
    // Clearing matters because the good decode above left one argument in args, and each failed
    // decode must leave args empty.
    args.clear();
    EXPECT_FALSE(TSingleInstance::DecodeMessage(c.Bytes, args, dir)) << c.Name;
    EXPECT_TRUE(args.isEmpty()) << c.Name;
  }
}

TEST(SingleInstance, AForeignSenderIsCutOffAtItsHead)
{
  const QString key = UniqueKey();
  TSingleInstance first(key);
  ASSERT_TRUE(first.TryBecomePrimary()) << first.Error().toStdString();
  QSignalSpy received(&first, &TSingleInstance::CommandLineReceived);
  const struct {
    const char *Name;
    QByteArray Head;
  } cases[] = {
    {"not ours", QByteArrayLiteral("GET / HTTP/1.0\r\n")},
    {"announces more than a message holds", QByteArray::fromHex("5a565431" "7fffffff")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QLocalSocket sender;
    // Each case opens a new raw connection to the primary's server and writes only a head, never a
    // full message.
    sender.connectToServer(first.ServerName());
    ASSERT_TRUE(sender.waitForConnected(5000));
    sender.write(c.Head);
    ASSERT_TRUE(sender.waitForBytesWritten(5000));
    // The sender keeps the line open; the first start ends it as soon as it
    // has read the head.
    EXPECT_TRUE(WaitUntil([&] { return sender.state() == QLocalSocket::UnconnectedState; }, 10000));
  }
  // A proper sender afterwards must still be heard exactly once, so the bad connections neither
  // stopped the server nor produced a signal.
  TSingleInstance second(key);
  ASSERT_TRUE(second.SendToPrimary({QStringLiteral("b.qxv")}, QStringLiteral("/w")));
  ASSERT_TRUE(received.wait(10000));
  ASSERT_EQ(received.count(), 1);
  EXPECT_EQ(received.at(0).at(0).toStringList(), QStringList{QStringLiteral("b.qxv")});
}
