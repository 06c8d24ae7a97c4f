#pragma once
// The engine against the simulated controller for whole-set transfers: text
// and binary timings scaled like the rest, and helpers to step in for an
// unplugged controller once a transfer's keys have gone out.

#include "EngineFixture.h"
#include "sim/SimTransfer.h"

#include <QFile>
#include <QTimer>

class TransferFixture : public EngineFixture {
protected:
  void SetUp() override
  {
    EngineFixture::SetUp();
    TSimConfig config;
    config.RestartMs = 20;
    config.EepromWriteMs = 10;
    config.TextIdleMs = 500;
    config.Xmodem.StartRepeatMs = 150;
    config.Xmodem.AnswerTimeoutMs = 500;
    config.Xmodem.BlockTimeoutMs = 500;
    UseSim(config);
    Engine->SetXmodemTimings(TXmodemTimings().Scaled(Scale));
  }

  // Once `keys` have been written to the line, `answer` arrives as if from the
  // controller (which itself hears nothing while unplugged).
  void AnswerAfter(const QByteArray &keys, const QByteArray &answer)
  {
    auto *poll = new QTimer(Engine.get());
    QObject::connect(poll, &QTimer::timeout, poll, [this, poll, keys, answer] {
      if (Line->Port() && Line->Port()->Written().contains(keys)) {
        poll->deleteLater();
        poll->stop();
        Line->Port()->FromPeer(answer);
      }
    });
    poll->start(2);
  }

  QString PathOf(const QString &name) const { return Dir.filePath(name); }

  static QByteArray Read(const QString &path)
  {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  static void Write(const QString &path, const QByteArray &bytes)
  {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    ASSERT_EQ(f.write(bytes), bytes.size());
  }

  // The link is back to ordinary requests after an exclusive operation.
  bool BackOnline() { return WaitUntil([this] { return Idle(); }, 5000); }
};
