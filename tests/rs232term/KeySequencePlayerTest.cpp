#include "KeySequencePlayer.h"

#include "QtPrinters.h"
#include "TestWait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

// Everything the player did, in order: bytes as they are, level switches as
// "<n>".
struct TPlayerLog
{
    explicit TPlayerLog(TKeySequencePlayer &player)
    {
        QObject::connect(&player, &TKeySequencePlayer::bytesOut, [this](const QByteArray &b) { Events += b; });
        QObject::connect(&player, &TKeySequencePlayer::levelRequested,
                         [this](int level) { Events += "<" + QByteArray::number(level) + ">"; });
    }
    QByteArray Events;
};

TEST(KeySequencePlayer, StepsBeforeThePauseGoAtOnceTheRestFromTheEventLoop)
{
    TKeySequencePlayer player;
    player.setPauseUnitMs(30);
    TPlayerLog log(player);
    QSignalSpy finished(&player, &TKeySequencePlayer::finished);

    // Level 2 "SPEICHERN INS EE": Q, wait, q, wait, S, wait 4, S, level 3.
    player.play("Q\xf6q\xf6S\xf9S\xf3");
    EXPECT_EQ(log.Events, QByteArray("Q"));
    EXPECT_TRUE(player.isBusy());

    // Keys typed during the pause wait their turn behind the sequence.
    player.type("x");
    EXPECT_EQ(log.Events, QByteArray("Q"));

    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(log.Events, QByteArray("QqSS<3>x"));
    EXPECT_FALSE(player.isBusy());
    EXPECT_EQ(finished.size(), 1);

    // Idle again: typed keys go straight out.
    player.type("y");
    EXPECT_EQ(log.Events, QByteArray("QqSS<3>xy"));
}

TEST(KeySequencePlayer, SequencesWithoutPausesRunAtOnce)
{
    TKeySequencePlayer player;
    TPlayerLog log(player);
    player.play("582\xf3");
    EXPECT_EQ(log.Events, QByteArray("582<3>"));
    EXPECT_FALSE(player.isBusy());
    player.play("\xf4Q");
    EXPECT_EQ(log.Events, QByteArray("582<3><4>Q"));
}

TEST(KeySequencePlayer, ASecondButtonQueuesBehindTheFirst)
{
    TKeySequencePlayer player;
    player.setPauseUnitMs(20);
    TPlayerLog log(player);
    QSignalSpy finished(&player, &TKeySequencePlayer::finished);

    // RESET ends in a pause: the next button still waits for it.
    player.play("582\xf6\x12\xf8");
    player.play("863");
    EXPECT_EQ(log.Events, QByteArray("582"));
    ASSERT_TRUE(WaitUntil([&] { return !finished.isEmpty(); }));
    EXPECT_EQ(log.Events, QByteArray("582\x12" "863"));
}

TEST(KeySequencePlayer, CancelDropsWhatIsLeft)
{
    TKeySequencePlayer player;
    player.setPauseUnitMs(10);
    TPlayerLog log(player);
    player.play("a\xf6" "b");
    player.type("c");
    player.cancel();
    EXPECT_FALSE(player.isBusy());
    Pump(60);
    EXPECT_EQ(log.Events, QByteArray("a"));
    player.type("d");
    EXPECT_EQ(log.Events, QByteArray("ad"));
}

TEST(KeySequencePlayer, KeysQueuedFromASlotKeepTheirOrder)
{
    TKeySequencePlayer player;
    TPlayerLog log(player);
    bool once = false;
    QObject::connect(&player, &TKeySequencePlayer::levelRequested, [&](int) {
        if (!once) {
            once = true;
            player.play("Z");
        }
    });
    player.play("a\xf2" "b");
    EXPECT_EQ(log.Events, QByteArray("a<2>bZ"));
}
