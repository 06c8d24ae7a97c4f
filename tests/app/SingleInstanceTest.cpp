#include "QtPrinters.h"

#include "platform/SingleInstance.h"

#include <QCoreApplication>
#include <QSignalSpy>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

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
  QSignalSpy received(&first, &TSingleInstance::CommandLineReceived);

  TSingleInstance second(key);
  EXPECT_FALSE(second.TryBecomePrimary());
  const QStringList args{QStringLiteral("plant.qxv"), QString::fromUtf8("Gr\xc3\xbc\xc3\x9f\x65 mit Leerzeichen.qxv")};
  ASSERT_TRUE(second.SendToPrimary(args, QStringLiteral("/home/user/projects")));

  ASSERT_TRUE(received.wait(10000));
  ASSERT_EQ(received.count(), 1);
  EXPECT_EQ(received.at(0).at(0).toStringList(), args);
  EXPECT_EQ(received.at(0).at(1).toString(), QStringLiteral("/home/user/projects"));
}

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
  QByteArray wrongSize = good;
  wrongSize[7] = static_cast<char>(wrongSize[7] + 1);
  QByteArray huge = good.left(4);
  huge += QByteArray::fromHex("7fffffff");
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
  };
  for (const auto &c : cases) {
    args.clear();
    EXPECT_FALSE(TSingleInstance::DecodeMessage(c.Bytes, args, dir)) << c.Name;
    EXPECT_TRUE(args.isEmpty()) << c.Name;
  }
}
