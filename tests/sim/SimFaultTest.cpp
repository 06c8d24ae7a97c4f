// Faults the controller puts on its own answers.

#include "SimTestSupport.h"

#include <gtest/gtest.h>

// Read of 3 words from 1033, sequence character `seq`.
static QByteArray ReadRequest(char seq)
{
  // The body is the head bytes, the sequence character, "WR0X", start 0x0409 (1033) and count 03;
  // SimTestRequest completes it into a request frame.
  QByteArray body = SimBytes("\x05" "0" "\x00");
  body += seq;
  body += SimBytes("\xFF" "WR0X" "0409" "03");
  return SimTestRequest(body);
}

TEST(SimFaults, EachKindDoesWhatItSaysOnTheNextFrames)
{
  using TCheck = std::function<void(const QByteArray &faulty, const QByteArray &clean)>;
  struct TCase {
    TSimFault Kind;
    TCheck Check;
  };
  const QList<TCase> cases = {
      {sfChecksum,
       [](const QByteArray &f, const QByteArray &c) {
         // Same length, and the same bytes up to the last two, which now fail the checksum.
         EXPECT_EQ(f.size(), c.size());
         EXPECT_EQ(f.left(f.size() - 2), c.left(c.size() - 2));
         EXPECT_FALSE(SimTestChecksumOk(f));
       }},
      {sfTooLong,
       [](const QByteArray &f, const QByteArray &c) {
         // One byte more, yet ETX is still third from the end and the checksum matches the new
         // content.
         EXPECT_EQ(f.size(), c.size() + 1);
         EXPECT_EQ(f.at(f.size() - 3), '\x03');
         EXPECT_TRUE(SimTestChecksumOk(f));
       }},
      {sfTooShort,
       [](const QByteArray &f, const QByteArray &c) {
         // One byte less, with ETX still third from the end and a matching checksum.
         EXPECT_EQ(f.size(), c.size() - 1);
         EXPECT_EQ(f.at(f.size() - 3), '\x03');
         EXPECT_TRUE(SimTestChecksumOk(f));
       }},
      {sfSequence,
       [](const QByteArray &f, const QByteArray &c) {
         EXPECT_EQ(f.size(), c.size());
         // Byte 3 is the sequence character and differs. Everything from byte 4 up to the checksum
         // is unchanged, and the checksum matches.
         EXPECT_NE(f.at(3), c.at(3));
         EXPECT_EQ(f.mid(4, f.size() - 6), c.mid(4, c.size() - 6));
         EXPECT_TRUE(SimTestChecksumOk(f));
       }},
      {sfDelay, [](const QByteArray &f, const QByteArray &c) { EXPECT_EQ(f, c); }},
      {sfDrop, {}},
  };
  // The fault is injected for two frames, so the answers to x and y carry it and z's answer is
  // clean.
  const QByteArray seqs = "xyz";
  for (const TCase &c : cases) {
    SCOPED_TRACE(SimFaultName(c.Kind).toStdString());
    // cleanRig answers the same requests without faults, giving each faulty frame a clean twin to
    // compare with.
    TSimTestRig rig, cleanRig;
    rig.Controller->injectFault(c.Kind, 2, 20);
    QList<QByteArray> clean;
    for (char s : seqs) {
      const QList<QByteArray> immediate = rig.feed(ReadRequest(s));
      clean << cleanRig.feed(ReadRequest(s)).value(0);
      // Faulty frames that are sent at all are sent at once, except delayed ones.
      const bool faulty = s != 'z';
      // Delayed and dropped answers do not come back from feed at once; every other answer does.
      const bool sentNow = !faulty || (c.Kind != sfDelay && c.Kind != sfDrop);
      EXPECT_EQ(immediate.size(), sentNow ? 1 : 0) << s;
    }
    // A drop leaves only z's answer; every other kind ends with three frames in Sent.
    const int expected = c.Kind == sfDrop ? 1 : 3;
    ASSERT_TRUE(SimWaitUntil([&] { return rig.Sent.size() >= expected; }));
    EXPECT_EQ(rig.Controller->faultsApplied(), 2u);
    EXPECT_EQ(rig.Controller->pendingFaults(), 0);
    if (c.Kind == sfDrop) {
      EXPECT_EQ(rig.Sent, QList<QByteArray>{clean[2]});
      continue;
    }
    // Delayed frames arrive after the clean third one.
    const QList<QByteArray> faulty = c.Kind == sfDelay ? rig.Sent.mid(1, 2) : rig.Sent.mid(0, 2);
    const QByteArray last = c.Kind == sfDelay ? rig.Sent[0] : rig.Sent[2];
    for (int i = 0; i < 2; ++i)
      c.Check(faulty[i], clean[i]);
    EXPECT_EQ(last, clean[2]);
  }
}

TEST(SimFaults, FaultWaitsForAFrameItFits)
{
  TSimTestRig rig;
  rig.Controller->injectFault(sfChecksum);
  // An acknowledgement has no checksum to spoil.
  const QList<QByteArray> ack = rig.feed(SimTestRequest(SimBytes("\x05" "0" "\x00" "a" "\xFF" "WW0X" "0409" "01" "0001")));
  ASSERT_EQ(ack.size(), 1);
  EXPECT_EQ(ack.first(), SimBytes("\x06" "0" "\x00" "a" "\xFF"));
  // The fault is still pending and is spent on the next answer that has a checksum.
  EXPECT_EQ(rig.Controller->pendingFaults(), 1);
  const QList<QByteArray> read = rig.feed(ReadRequest('b'));
  ASSERT_EQ(read.size(), 1);
  EXPECT_FALSE(SimTestChecksumOk(read.first()));
  EXPECT_EQ(rig.Controller->pendingFaults(), 0);
}

TEST(SimFaults, RandomFaultsRepeatWithTheSeed)
{
  QList<TSimFaultRate> rates;
  QString error;
  // The rates add up to 0.7, so some answers stay clean.
  ASSERT_TRUE(ParseSimFaultSpec(QStringLiteral("drop:0.25,checksum:0.25,length:0.2"), rates, error)) << error.toStdString();
  auto run = [&](quint32 seed) {
    TSimConfig config;
    config.Faults = rates;
    config.Seed = seed;
    TSimTestRig rig(config);
    // Sixty reads, each with its own sequence character starting at 0x21.
    for (int i = 0; i < 60; ++i)
      rig.feed(ReadRequest(char(0x21 + i)));
    return std::make_pair(rig.Sent, rig.Controller->faultsApplied());
  };
  // The same seed gives the same frames, and another seed gives different ones.
  const auto a = run(7), b = run(7), c = run(8);
  EXPECT_EQ(a.first, b.first);
  EXPECT_NE(a.first, c.first);
  EXPECT_GT(a.second, 0u);
  EXPECT_LT(a.second, 60u);
  int clean = 0, dropped = 60 - int(a.first.size());
  for (const QByteArray &f : a.first)
    clean += SimTestChecksumOk(f) && f.size() == 4 * 3 + 8;
  EXPECT_GT(clean, 0);
  EXPECT_GT(dropped, 0);
}

TEST(SimFaults, FaultListParsing)
{
  struct TCase {
    QString Text;
    bool Ok;
    int Entries;
  };
  const QList<TCase> cases = {
      {"drop:0.05,checksum:0.02", true, 2},
      {"delay:0.1:250,seq:0.1,long:0.1,short:0.1,length:0.1", true, 5},
      {"drop:1", true, 1},
      {"drop:0.6,checksum:0.6", false, 0},   // more than certain
      {"drop", false, 0},
      {"drop:-0.1", false, 0},
      {"drop:x", false, 0},
      {"noise:0.1", false, 0},
      {"checksum:0.1:50", false, 0},         // only a delay has a time
      {"", false, 0},
  };
  // Rates above 1 in total, a missing, negative or non-numeric rate, an unknown kind, an empty
  // text and a time on anything but delay must all fail. A failure leaves the list empty and sets
  // an error; a success leaves the error empty.
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Text.toStdString());
    QList<TSimFaultRate> rates;
    QString error;
    EXPECT_EQ(ParseSimFaultSpec(c.Text, rates, error), c.Ok);
    EXPECT_EQ(rates.size(), c.Entries);
    EXPECT_EQ(error.isEmpty(), c.Ok);
  }
  QList<TSimFaultRate> rates;
  QString error;
  // The optional third field of delay is the delay in milliseconds.
  ASSERT_TRUE(ParseSimFaultSpec("delay:0.5:250", rates, error));
  EXPECT_EQ(rates.first().Kind, sfDelay);
  EXPECT_EQ(rates.first().DelayMs, 250);
}

TEST(SimFaults, NoiseGivesItsRateOfSeededBytes)
{
  // next(ms) returns the bytes due for that span: 1000 ms at 500 per second gives 500. The same
  // seed gives the same bytes.
  TSimNoise a(5, 500), b(5, 500), c(6, 500);
  const QByteArray second = a.next(1000);
  EXPECT_EQ(second.size(), 500);
  EXPECT_EQ(b.next(1000), second);
  EXPECT_NE(c.next(1000), second);
  // A fraction of a byte waits for the next call.
  TSimNoise slow(5, 500);
  qsizetype bytes = 0;
  // Each 1 ms call is due half a byte; carrying the fraction over gives 5 bytes in 10 calls.
  for (int i = 0; i < 10; ++i)
    bytes += slow.next(1).size();
  EXPECT_EQ(bytes, 5);
  // A rate of zero gives nothing, however long the span.
  EXPECT_TRUE(TSimNoise(5, 0).next(60000).isEmpty());

  // The controller puts it on the line on its own, between its answers.
  TSimConfig config;
  config.NoiseBytesPerSecond = 2000;
  TSimTestRig rig(config);
  // No request is fed, so everything in Sent is noise and must add up to the controller's own
  // count.
  ASSERT_TRUE(SimWaitUntil([&] { return rig.Controller->noiseBytesSent() >= 100; }));
  qsizetype sent = 0;
  for (const QByteArray &burst : rig.Sent)
    sent += burst.size();
  EXPECT_EQ(quint64(sent), rig.Controller->noiseBytesSent());
  TSimTestRig quiet;
  // A rig without noise stays silent for 100 ms.
  SimWaitUntil([] { return false; }, 100);
  EXPECT_TRUE(quiet.Sent.isEmpty());
}

TEST(SimFaults, DigitFaultWaitsForADataAnswerAndSpoilsItsChecksum)
{
  TSimTestRig rig, cleanRig;
  rig.Controller->injectFault(sfDigit);
  const QList<QByteArray> read = rig.feed(ReadRequest('a'));
  ASSERT_EQ(read.size(), 1);
  EXPECT_TRUE(SimTestChecksumOk(read.first()));
  // The answer to the first read is left clean and the fault stays pending until the second
  // request, which carries its own head bytes.
  EXPECT_EQ(rig.Controller->pendingFaults(), 1);
  const QByteArray dataRead = SimTestRequest(SimBytes("\x05" "D" "\x03" "b" "\xFF" "WR0X" "0000" "04"));
  const QByteArray faulty = rig.feed(dataRead).value(0);
  const QByteArray clean = cleanRig.feed(dataRead).value(0);
  ASSERT_EQ(faulty.size(), clean.size());
  EXPECT_NE(faulty, clean);
  // The length, ETX and checksum characters are unchanged, yet the checksum fails, so a character
  // before them was altered.
  EXPECT_EQ(faulty.right(3), clean.right(3));
  EXPECT_FALSE(SimTestChecksumOk(faulty));
  EXPECT_EQ(rig.Controller->pendingFaults(), 0);
}
