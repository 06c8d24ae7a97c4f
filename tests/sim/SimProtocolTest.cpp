// The controller's side of the framed protocol, driven with hand-written requests.

#include "SimMenu.h"
#include "SimTestSupport.h"

#include <gtest/gtest.h>

// Gives each identity field a distinct value, so a word read from the wrong position shows up as a
// mismatch. The dates are UTC so that `toSecsSinceEpoch` in the checks does not depend on the
// machine's time zone. The project, resource and two date stamps are also what
// `DataReadsDeliverPlcNamesAndStamps` expects back.
static TSimConfig IdentityConfig()
{
  TSimConfig c;
  c.SerialNumber = 0x1234;
  c.PlcCycles = 310;
  c.PlcOccupied = 9000;
  c.PlcAvailable = 23000;
  // Thirty-two bits that come back split over two words, low word first: 0x0107 in word 6 and
  // 0x0002 in word 7.
  c.PlcVersion = 0x00020107;
  c.PlcCreation = QDateTime(QDate(2010, 5, 6), QTime(7, 8, 9), Qt::UTC);
  c.PlcDownload = QDateTime(QDate(2011, 2, 3), QTime(4, 5, 6), Qt::UTC);
  c.PlcProject = QStringLiteral("PUMP STATION 7");
  c.PlcResource = QStringLiteral("MAIN");
  c.FirmwareDate = QDateTime(QDate(2009, 3, 17), QTime(10, 42, 5), Qt::UTC);
  c.DownloadDate = QDateTime(QDate(2009, 4, 1), QTime(23, 59, 58), Qt::UTC);
  return c;
}

// Reads twelve words starting at the serial number and checks where each identity field lands in
// the reply; words 1 and 2 are not looked at.
TEST(SimProtocol, ReadOfTwelveWordsFromTheSerialNumber)
{
  const TSimConfig config = IdentityConfig();
  TSimTestRig rig(config);
  // ENQ "0" station 0, sequence "!", 0xFF, "WR0X", address 3111, count 12, checksum D0.
  const QList<QByteArray> out = rig.feed(SimBytes("\x05" "0" "\x00" "!" "\xFF" "WR0X" "0C27" "0C" "D0"));
  ASSERT_EQ(out.size(), 1);
  const QByteArray r = out.first();
  // 56 bytes: a 5-byte head (STX, station, the 0x00, sequence, 0xFF), 48 hex digits for 12 words,
  // ETX, and 2 checksum digits.
  ASSERT_EQ(r.size(), 4 * 12 + 8);
  EXPECT_EQ(r.left(5), SimBytes("\x02" "0" "\x00" "!" "\xFF"));
  // ETX sits just before the two checksum digits, so it is at size - 3.
  EXPECT_EQ(r.at(r.size() - 3), '\x03');
  EXPECT_TRUE(SimTestChecksumOk(r));

  const QList<quint16> w = SimTestWords(r);
  ASSERT_EQ(w.size(), 12);
  EXPECT_EQ(w[0], config.SerialNumber);
  EXPECT_EQ(w[3], config.PlcCycles);
  EXPECT_EQ(w[4], config.PlcOccupied);
  EXPECT_EQ(w[5], config.PlcAvailable);
  // Joins two consecutive words, low word first; `pair(6)` is `w[6] | w[7] << 16`.
  auto pair = [&](int low) { return quint32(w[low]) | quint32(w[low + 1]) << 16; };
  EXPECT_EQ(pair(6), config.PlcVersion);
  EXPECT_EQ(pair(8), quint32(config.PlcCreation.toSecsSinceEpoch()));
  EXPECT_EQ(pair(10), quint32(config.PlcDownload.toSecsSinceEpoch()));
  // Counts the one frame just answered, so the controller has not seen any extra frame in the
  // bytes.
  EXPECT_EQ(rig.Controller->requestsAnswered(), 1u);
}

// Each case writes words, checks them in memory, then reads them back through the protocol. The
// values cover the 16-bit sign boundary (0x7FFF, 0x8000). The last case writes two words at
// 0xFFFE, so it reaches 0xFFFF, the highest address the refused-request test allows. A fresh rig
// per case keeps the writes from leaking into each other.
TEST(SimProtocol, WriteIsAcknowledgedAndReadsBack)
{
  struct TCase {
    QByteArray Write;     // request body without checksum
    QByteArray ReadBack;  // read of the same words
    int Address;
    QList<quint16> Values;
  };
  const QList<TCase> cases = {
      {SimBytes("\x05" "0" "\x00" "#" "\xFF" "WW0X" "0409" "01" "0258"),
       SimBytes("\x05" "0" "\x00" "$" "\xFF" "WR0X" "0409" "01"), 1033, {600}},
      {SimBytes("\x05" "0" "\x00" "%" "\xFF" "WW0X" "00C8" "03" "FC18" "7FFF" "8000"),
       SimBytes("\x05" "0" "\x00" "&" "\xFF" "WR0X" "00C8" "03"), 200, {0xFC18, 0x7FFF, 0x8000}},
      {SimBytes("\x05" "0" "\x00" "\x7F" "\xFF" "WW0X" "FFFE" "02" "ABCD" "0001"),
       SimBytes("\x05" "0" "\x00" "!" "\xFF" "WR0X" "FFFE" "02"), 0xFFFE, {0xABCD, 0x0001}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Write.toStdString());
    TSimTestRig rig;
    const QList<QByteArray> ack = rig.feed(SimTestRequest(c.Write));
    ASSERT_EQ(ack.size(), 1);
    // ACK, then kind, station and sequence character as sent, then 0xFF.
    EXPECT_EQ(ack.first(), QByteArray(1, '\x06') + c.Write.mid(1, 3) + QByteArray(1, '\xFF'));
    for (int i = 0; i < c.Values.size(); ++i)
      EXPECT_EQ(rig.Controller->word(c.Address + i), c.Values[i]);

    const QList<QByteArray> read = rig.feed(SimTestRequest(c.ReadBack));
    ASSERT_EQ(read.size(), 1);
    // The reply's head is STX followed by request bytes 1 to 4 unchanged, so the sequence
    // character pairs the reply with its request.
    EXPECT_EQ(read.first().left(5), QByteArray(1, '\x02') + c.ReadBack.mid(1, 4));
    EXPECT_TRUE(SimTestChecksumOk(read.first()));
    EXPECT_EQ(SimTestWords(read.first()), c.Values);
  }
}

// The whole two-word write is acknowledged, but only the second word takes its value: the serial
// number word keeps what it held before.
TEST(SimProtocol, FirmwareOwnedWordsIgnoreWrites)
{
  TSimTestRig rig;
  const quint16 serial = rig.Controller->word(3111);
  // Serial number and the word after it: acknowledged, the first unchanged.
  const QList<QByteArray> ack =
      rig.feed(SimTestRequest(SimBytes("\x05" "0" "\x00" "#" "\xFF" "WW0X" "0C27" "02" "0001" "0002")));
  ASSERT_EQ(ack.size(), 1);
  EXPECT_EQ(ack.first().at(0), '\x06');
  EXPECT_EQ(rig.Controller->word(3111), serial);
  EXPECT_EQ(rig.Controller->word(3112), 2);
}

// The computed sum and the literal "41" are both answered, and "00" is not. The two ASSERT_NEs
// make sure neither literal happens to equal the computed sum, so each case tests what it names.
TEST(SimProtocol, WrongChecksumIsIgnoredButTheFixedOneAccepted)
{
  const QByteArray body = SimBytes("\x05" "0" "\x00" "(" "\xFF" "WR0X" "09C4" "01");
  const QByteArray right = SimTestSum(body, 1, body.size());
  ASSERT_NE(right, "41");
  ASSERT_NE(right, "00");
  struct TCase {
    QByteArray Checksum;
    bool Answered;
  };
  const QList<TCase> cases = {{right, true}, {"41", true}, {"00", false}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Checksum.toStdString());
    TSimTestRig rig;
    // Each case uses a fresh rig, so the ignore counters start at zero and the one bad frame moves
    // them to exactly 1.
    EXPECT_EQ(rig.feed(body + c.Checksum).size(), c.Answered ? 1 : 0);
    EXPECT_EQ(rig.Controller->checksumErrors(), c.Answered ? 0u : 1u);
    EXPECT_EQ(rig.Controller->requestsIgnored(), c.Answered ? 0u : 1u);
    // An ignored frame leaves the parser ready for the next one.
    EXPECT_EQ(rig.feed(body + right).size(), 1);
  }
}

// Feeds a write split at every position from 1 to size - 1, including just after the ENQ and
// before the last checksum digit. Nothing may come back until the last byte arrives, and then
// exactly one acknowledgement with sequence 'A'.
TEST(SimProtocol, RequestsSplitAcrossChunksOrSharingOne)
{
  const QByteArray a = SimTestRequest(SimBytes("\x05" "0" "\x00" "A" "\xFF" "WW0X" "0BB8" "02" "0001" "0002"));
  const QByteArray b = SimTestRequest(SimBytes("\x05" "0" "\x00" "B" "\xFF" "WR0X" "0BB8" "02"));

  for (int cut = 1; cut < a.size(); ++cut) {
    SCOPED_TRACE(cut);
    TSimTestRig rig;
    EXPECT_TRUE(rig.feed(a.left(cut)).isEmpty());
    const QList<QByteArray> out = rig.feed(a.mid(cut));
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().at(3), 'A');
  }

  TSimTestRig rig;
  // Both requests arrive in one chunk. The read returns 1 and 2, so the write was applied before
  // the read in the same chunk was parsed.
  const QList<QByteArray> out = rig.feed(a + b);
  ASSERT_EQ(out.size(), 2);
  EXPECT_EQ(out[0].at(0), '\x06');
  EXPECT_EQ(out[0].at(3), 'A');
  EXPECT_EQ(out[1].at(3), 'B');
  EXPECT_EQ(SimTestWords(out[1]), (QList<quint16>{1, 2}));

  // One byte at a time.
  TSimTestRig slow;
  // Feeds one byte per call; the collected output must equal the whole-chunk output exactly, frame
  // for frame.
  for (char c : a + b)
    slow.feed(QByteArray(1, c));
  EXPECT_EQ(slow.Sent, out);
}

// Writing addresses 2500, 3111 and 1033 to word 3300 (0x0CE4) stores them as a list. Reading three
// words at 3300 then returns the words at those listed addresses, in list order, rather than the
// list itself.
TEST(SimProtocol, MultiReadListAnswersInListOrder)
{
  TSimTestRig rig;
  rig.Controller->setWord(2500, 1003);
  rig.Controller->setWord(3111, 815);
  rig.Controller->setWord(1033, 0xFFFE);
  // List 2500, 3111, 1033 written to 3300.
  const QList<QByteArray> ack =
      rig.feed(SimTestRequest(SimBytes("\x05" "0" "\x00" "K" "\xFF" "WW0X" "0CE4" "03" "09C4" "0C27" "0409")));
  ASSERT_EQ(ack.size(), 1);
  EXPECT_EQ(ack.first().at(0), '\x06');
  EXPECT_EQ(rig.Controller->multiReadList(), (QList<quint16>{2500, 3111, 1033}));

  const QList<QByteArray> out = rig.feed(SimTestRequest(SimBytes("\x05" "0" "\x00" "L" "\xFF" "WR0X" "0CE4" "03")));
  ASSERT_EQ(out.size(), 1);
  // Three words: 5 head bytes + 12 digits + ETX + 2 checksum digits = 20 bytes.
  EXPECT_EQ(out.first().size(), 4 * 3 + 8);
  EXPECT_TRUE(SimTestChecksumOk(out.first()));
  EXPECT_EQ(SimTestWords(out.first()), (QList<quint16>{1003, 815, 0xFFFE}));
}

TEST(SimProtocol, RefusedRequestsGetNoAnswerAndChangeNothing)
{
  // Count 0x33 is 51, one more than the limit; the loop appends 51 copies of address 2500
  // (0x09C4).
  QByteArray list51 = SimBytes("\x05" "0" "\x00" "N" "\xFF" "WW0X" "0CE4" "33");
  QByteArray periodic51 = SimBytes("\x05" "M" "\x00" "O" "\x05" "WW0X" "0CE4" "33");
  for (int i = 0; i < 51; ++i) {
    list51 += "09C4";
    periodic51 += "09C4";
  }
  const QList<QByteArray> cases = {
      list51,                                                              // list longer than 50
      periodic51,                                                          // periodic list longer than 50
      SimBytes("\x05" "0" "\x00" "P" "\xFF" "WR0X" "FFFF" "02"),          // read past the last address
      SimBytes("\x05" "0" "\x00" "Q" "\xFF" "WW0X" "FFFF" "02" "0001" "0002"), // write past it
      SimBytes("\x05" "0" "\x00" "R" "\xFF" "WW0X" "03E5" "01" "0009"),   // no such baud code
      SimBytes("\x05" "D" "\x03" "S" "\xFF" "WR0X" "FFF0" "10"),          // data read past the segment
  };
  // A refused request gets no reply at all, not a negative one. It is counted as refused, and
  // nothing it touches changes: the multi-read list, the periodic stream, word 0xFFFF and word 997
  // (0x03E5, which the baud test writes a code to).
  for (const QByteArray &c : cases) {
    SCOPED_TRACE(c.left(20).toStdString());
    TSimTestRig rig;
    const quint16 before997 = rig.Controller->word(997);
    EXPECT_TRUE(rig.feed(SimTestRequest(c)).isEmpty());
    EXPECT_EQ(rig.Controller->requestsRefused(), 1u);
    EXPECT_TRUE(rig.Controller->multiReadList().isEmpty());
    EXPECT_FALSE(rig.Controller->periodicRunning());
    EXPECT_EQ(rig.Controller->word(0xFFFF), 0);
    EXPECT_EQ(rig.Controller->word(997), before997);
  }
}

// Starts a periodic stream with a kind-'M' write whose fifth byte carries the rate, checks two
// streamed frames, then stops it. A time byte equal to ETX and a rate byte equal to ENQ show that
// the framing does not depend on those byte values appearing only at frame boundaries.
TEST(SimProtocol, PeriodicStreamStartsAndStops)
{
  struct TCase {
    char Rate;
    char TimeByte;
  };
  // Rate 0 runs at the fastest rate, 20 ms; rate 3 gives a time byte equal to
  // ETX, rate 5 a rate byte equal to ENQ inside the request.
  for (const TCase c : {TCase{'\x00', '\x02'}, TCase{'\x03', '\x03'}, TCase{'\x05', '\x05'}}) {
    SCOPED_TRACE(int(c.Rate));
    TSimTestRig rig;
    rig.Controller->setWord(2500, 998);
    rig.Controller->setWord(3171, 0x8001);
    QByteArray start = SimBytes("\x05" "M" "\x00" "T");
    start += c.Rate;
    // List 2500 (0x09C4) and 3171 (0x0C63) written to 3300.
    start += "WW0X" "0CE4" "02" "09C4" "0C63";
    const QList<QByteArray> ack = rig.feed(SimTestRequest(start));
    ASSERT_EQ(ack.size(), 1);
    // The acknowledgement echoes the rate byte where a plain write's ack has 0xFF.
    EXPECT_EQ(ack.first(), SimBytes("\x06" "M" "\x00" "T") + QByteArray(1, c.Rate));
    EXPECT_EQ(rig.Controller->periodicList(), (QList<quint16>{2500, 3171}));

    // The rig only stops the live-value timer, so the stream still runs on the event loop;
    // `Sent[0]` is the acknowledgement, and `Sent[1]` and `Sent[2]` are stream frames.
    ASSERT_TRUE(SimWaitUntil([&] { return rig.Sent.size() >= 3; }));
    for (int i = 1; i < 3; ++i) {
      const QByteArray p = rig.Sent[i];
      ASSERT_EQ(p.size(), 4 * 2 + 8);
      EXPECT_EQ(p.left(5), SimBytes("\x02" "MMM") + QByteArray(1, c.TimeByte));
      // ETX follows the 5-byte head and the 8 digits of two words, at index 13.
      EXPECT_EQ(p.at(13), '\x03');
      EXPECT_TRUE(SimTestChecksumOk(p));
      EXPECT_EQ(SimTestWords(p), (QList<quint16>{998, 0x8001}));
    }

    const QList<QByteArray> stopAck =
        rig.feed(SimTestRequest(SimBytes("\x05" "M" "\x00" "U" "\x02" "WW0X" "0CE4" "00")));
    ASSERT_EQ(stopAck.size(), 1);
    EXPECT_EQ(stopAck.first(), SimBytes("\x06" "M" "\x00" "U" "\x02"));
    EXPECT_FALSE(rig.Controller->periodicRunning());
    EXPECT_TRUE(rig.Controller->periodicList().isEmpty());
  }
}

// Bytes of a data response, the first byte of memory being each word's low byte.
static QByteArray DataBytes(const QByteArray &frame)
{
  // Turns each value word back into memory bytes, low byte first. For example, word 0x4241 gives
  // "A" then "B".
  QByteArray bytes;
  for (quint16 w : SimTestWords(frame)) {
    bytes.append(char(w & 0xFF));
    bytes.append(char(w >> 8));
  }
  return bytes;
}

// Reads names and date stamps from data segment 3 and compares their raw bytes. A stamp is
// "hh:mm:ss dd/mm/yy", 17 characters, plus a NUL, which makes 18 bytes or 9 words; the 32-byte
// names are 16 words.
TEST(SimProtocol, DataReadsDeliverPlcNamesAndStamps)
{
  const TSimConfig config = IdentityConfig();
  auto stamp = [](const QDateTime &t) {
    return QByteArray(QString::asprintf("%02d:%02d:%02d %02d/%02d/%02d", t.time().hour(), t.time().minute(),
                                        t.time().second(), t.date().day(), t.date().month(), t.date().year() % 100)
                          .toLatin1());
  };
  struct TCase {
    QByteArray Body;
    QByteArray Expected;
  };
  const QList<TCase> cases = {
      // project name at 49156, 16 words: blank-padded to 32 bytes
      {SimBytes("\x05" "D" "\x03" "a" "\xFF" "WR0X" "C004" "10"), config.PlcProject.toLatin1().leftJustified(32, ' ')},
      {SimBytes("\x05" "D" "\x03" "b" "\xFF" "WR0X" "C024" "10"), config.PlcResource.toLatin1().leftJustified(32, ' ')},
      // firmware stamp at 32738 and download stamp at 32720, 9 words each
      {SimBytes("\x05" "D" "\x03" "c" "\xFF" "WR0X" "7FE2" "09"), stamp(config.FirmwareDate) + QByteArray(1, '\0')},
      {SimBytes("\x05" "D" "\x03" "d" "\xFF" "WR0X" "7FD0" "09"), stamp(config.DownloadDate) + QByteArray(1, '\0')},
  };
  TSimTestRig rig(config);
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Expected.toStdString());
    const QList<QByteArray> out = rig.feed(SimTestRequest(c.Body));
    ASSERT_EQ(out.size(), 1);
    const QByteArray r = out.first();
    EXPECT_EQ(r.left(5), QByteArray(1, '\x02') + c.Body.mid(1, 4)); // segment byte 3 equals ETX
    // Each memory byte travels as two hex digits, so 32 bytes give 64 digits plus the 8 frame
    // bytes.
    EXPECT_EQ(r.size(), 2 * c.Expected.size() + 8);
    EXPECT_TRUE(SimTestChecksumOk(r));
    EXPECT_EQ(DataBytes(r), c.Expected);
  }
  // Words low byte first: "A", "B" read as "4241".
  rig.Controller->setSegmentBytes(3, 0x100, "AB");
  const QList<QByteArray> out = rig.feed(SimTestRequest(SimBytes("\x05" "D" "\x03" "e" "\xFF" "WR0X" "0100" "01")));
  ASSERT_EQ(out.size(), 1);
  EXPECT_EQ(out.first().mid(5, 4), "4241");
  // The expected frame is STX, the head bytes, "4241", ETX, and the checksum computed from the
  // received frame itself. Equality therefore checks every byte and the checksum's coverage.
  const QList<QByteArray> enhanced = rig.feed(SimTestRequest(SimBytes("\x05" "E" "\x03" "\x07" "\xFF" "WR0X" "0100" "00")));
  ASSERT_EQ(enhanced.size(), 1);
  EXPECT_EQ(enhanced.first(), SimBytes("\x02" "E" "\x03" "\x07" "\xFF" "4241" "\x03") +
                                  SimTestSum(enhanced.first(), 1, enhanced.first().size() - 2));
}

// Each kind of broken frame is followed by one valid read. Exactly one framed answer with sequence
// 'g' shows the parser found the valid frame's ENQ again. `SimTestFrames` leaves out the menu's
// echo of leftover bytes, and `discardedBytes` shows something was dropped.
TEST(SimProtocol, GarbageBeforeAValidFrameDoesNotWedgeTheParser)
{
  const QByteArray valid = SimTestRequest(SimBytes("\x05" "0" "\x00" "g" "\xFF" "WR0X" "0C27" "01"));
  const QList<QByteArray> garbage = {
      SimBytes("\x05\x05\x05"),
      SimBytes("\x05" "0" "\x00" "!" "\xFF" "WR0X" "0C"),           // a request cut short
      SimBytes("\x05" "0" "\x00" "!" "\xFF" "WR0X" "0c27" "01"),    // lowercase digits
      SimBytes("\x05" "M" "\x00" "!" "\x02" "WR0X"),                // periodic that reads
      SimBytes("\x05" "Z" "\xFF\x00\x17"),
      SimBytes("\x05" "0" "\x00" "!" "\x00" "WW0X"),                // no 0xFF in place
  };
  for (const QByteArray &g : garbage) {
    SCOPED_TRACE(g.toStdString());
    TSimTestRig rig;
    // What is left of a broken frame reaches the menu as keys, which it echoes.
    const QList<QByteArray> out = SimTestFrames(rig.feed(g + valid));
    ASSERT_EQ(out.size(), 1);
    EXPECT_EQ(out.first().left(5), SimBytes("\x02" "0" "\x00" "g" "\xFF"));
    EXPECT_GT(rig.Controller->discardedBytes(), 0u);
    EXPECT_EQ(rig.Controller->requestsAnswered(), 1u);
  }
}

TEST(SimProtocol, BytesOutsideFramesGoToTheMenu)
{
  TSimTestRig rig;
  const QByteArray read = SimTestRequest(SimBytes("\x05" "0" "\x00" "h" "\xFF" "WR0X" "0C27" "01"));
  // The "1" before the frame and "73925" plus two 0x7F after it go to the menu in arrival order,
  // with the frame bytes left out; that key sequence leaves the menu logged in.
  const QList<QByteArray> out = rig.feed("1" + read + "73925" + SimBytes("\x7F\x7F"));
  EXPECT_EQ(SimTestFrames(out).size(), 1);
  EXPECT_EQ(rig.Controller->menu()->keys(), SimBytes("173925\x7F\x7F"));
  EXPECT_TRUE(rig.Controller->menu()->loggedIn());
}

TEST(SimProtocol, BaudRateChangesAfterItsAcknowledgementLeft)
{
  TSimTestRig rig;
  QStringList events;
  // Records signals in the order they fire, so the test can show the acknowledgement is sent
  // before the rate changes, at the old 19200.
  QObject::connect(rig.Controller.get(), &TSimController::transmit, [&](const QByteArray &) { events << "ack"; });
  QObject::connect(rig.Controller.get(), &TSimController::baudChanged,
                   [&](int baud) { events << QString::number(baud); });
  ASSERT_EQ(rig.Controller->baud(), 19200);
  // Code 3 to 997.
  rig.feed(SimTestRequest(SimBytes("\x05" "0" "\x00" "i" "\xFF" "WW0X" "03E5" "01" "0003")));
  EXPECT_EQ(events, (QStringList{"ack", "57600"}));
  EXPECT_EQ(rig.Controller->baud(), 57600);
  EXPECT_EQ(rig.Controller->word(997), 3);
}

// Two rigs with seed 42 must agree at every listed address after every step, and a rig with seed
// 43 must differ at least once in 200 steps. The rig turns off the live timer, so `stepLiveValues`
// is called directly.
TEST(SimProtocol, LiveValuesMoveAndRepeatWithTheSeed)
{
  TSimConfig config;
  config.Seed = 42;
  TSimTestRig a(config), b(config);
  config.Seed = 43;
  TSimTestRig other(config);
  const QList<int> live = {750, 751, 400, 401, 800, 900, 2500, 2600, 3170, 3171};
  QList<QList<quint16>> seenA;
  bool differs = false;
  for (int step = 0; step < 200; ++step) {
    a.Controller->stepLiveValues();
    b.Controller->stepLiveValues();
    other.Controller->stepLiveValues();
    QList<quint16> va;
    for (int address : live) {
      va << a.Controller->word(address);
      EXPECT_EQ(a.Controller->word(address), b.Controller->word(address));
      differs = differs || a.Controller->word(address) != other.Controller->word(address);
    }
    seenA << va;
    // 2500 stays within 10 of 2000, and 2600 within 15 of 2400.
    EXPECT_NEAR(a.Controller->word(2500), 2000, 10); // 5 V in quarter hundredths
    EXPECT_NEAR(a.Controller->word(2600), 2400, 15);
    EXPECT_LE(a.Controller->word(750), 1000);
  }
  EXPECT_TRUE(differs);
  // Inputs and switches do move over the run.
  for (int i = 0; i < live.size(); ++i) {
    bool moved = false;
    for (const QList<quint16> &v : seenA)
      moved = moved || v[i] != seenA.first()[i];
    EXPECT_TRUE(moved) << live[i];
  }
}

// Word 800 is the set point and word 900 the measured value. A step counts as close when the set
// point is above zero and the difference is at most 10% of it plus 5; a set point of 1000 allows
// 105. More than 100 of 400 steps must be close.
TEST(SimProtocol, MeasuredCurrentFollowsItsSetPoint)
{
  TSimTestRig rig;
  int closeSteps = 0;
  for (int step = 0; step < 400; ++step) {
    rig.Controller->stepLiveValues();
    const int set = rig.Controller->word(800);
    const int meas = rig.Controller->word(900);
    if (set > 0 && qAbs(set - meas) <= 0.1 * set + 5)
      ++closeSteps;
  }
  EXPECT_GT(closeSteps, 100);
}
