/*
 * Tests the request frames BuildFrame makes from TCommRecord factories under TFrameOptions, the
 * acknowledgement and header each request expects, the hex codecs, the checksum of received
 * frames, and the rule choosing the fixed checksum by firmware date. The sequence character comes
 * from a counter shared by all records; the fixture resets it before each test, so byte layouts
 * can be written out in full. It also tests how a record stores its values, the FIFO queue and the
 * multi-address list with its log lines and capacity.
 */
#include "QtPrinters.h"
#include "comm/CommRecord.h"
#include "comm/Frame.h"

#include <gtest/gtest.h>

namespace {

// Each code is truncated to a char, so 0xFF and 0x05 go in as raw bytes.
QByteArray Bytes(std::initializer_list<int> codes)
{
  QByteArray b;
  for (int c : codes)
    b.append(char(c));
  return b;
}

// Checksum computed here independently: sum of everything after the first byte.
QByteArray Sum(const QByteArray &body)
{
  // Starting at 1 skips the leading control byte (0x05 or 0x02); only the low byte is kept, as two
  // upper-case hex digits, e.g. a sum of 0x1A3 gives "A3".
  unsigned s = 0;
  for (int i = 1; i < body.size(); ++i)
    s += static_cast<unsigned char>(body[i]);
  return QByteArray::number(s & 0xFF, 16).rightJustified(2, '0').toUpper();
}

// Resets the shared sequence counter before every test so the first record's character is known.
class FrameTest : public ::testing::Test {
protected:
  void SetUp() override { ResetSeqChar(0x20); } // the next record takes 0x21
};

// Layout worked through: 0x05, '0', 0x00, sequence '!' (0x21), 0xFF, then "WW0X", the address 997
// as 03E5, the count 01 and the value 0001, followed by the checksum.
TEST_F(FrameTest, WriteOfBaudCodeHasTheDocumentedLayout)
{
  auto rec = TCommRecord::Write(997, {1});
  ASSERT_EQ(rec->SeqChar, 0x21);
  const QByteArray body = Bytes({0x05, '0', 0x00, '!', 0xFF}) + "WW0X03E5010001";

  TFrameOptions real;
  real.FixedChecksum = false;
  EXPECT_EQ(BuildFrame(*rec, real), body + Sum(body));

  TFrameOptions old; // firmware before the checksum era, or not known yet
  // With the fixed checksum the frame always ends in "41", whatever the body.
  EXPECT_EQ(BuildFrame(*rec, old), body + "41");
}

// The header bytes tell the kinds apart: '0' for read, 'M' with a rate byte for periodic, 'D' with
// a bank for data, and 'E' whose two numbers take the bank and sequence positions. Addresses are
// hex: 3111 is 0C27, the periodic list goes to 3300 as 0CE4, and 49156 is C004.
TEST_F(FrameTest, RequestLayoutsOfEveryKind)
{
  TFrameOptions o;
  o.FixedChecksum = false;
  o.ContinuousRateMs = 20;

  auto read = TCommRecord::Read(3111, 12);
  QByteArray body = Bytes({0x05, '0', 0, read->SeqChar, 0xFF}) + "WR0X0C270C";
  EXPECT_EQ(BuildFrame(*read, o), body + Sum(body));

  auto periodic = TCommRecord::Periodic({400, 3170});
  body = Bytes({0x05, 'M', 0, periodic->SeqChar, 2}) + "WW0X0CE402" + "01900C62";
  EXPECT_EQ(BuildFrame(*periodic, o), body + Sum(body));

  auto data = TCommRecord::ReadData(3, 49156, 16);
  body = Bytes({0x05, 'D', 3, data->SeqChar, 0xFF}) + "WR0XC00410";
  EXPECT_EQ(BuildFrame(*data, o), body + Sum(body));

  auto enhanced = TCommRecord::ReadEnhanced(2, 7, 0x1234);
  body = Bytes({0x05, 'E', 2, 7, 0xFF}) + "WR0X123400";
  EXPECT_EQ(BuildFrame(*enhanced, o), body + Sum(body));

  // A string record is sent as its raw text, with no frame or checksum, and holds no values.
  auto text = TCommRecord::String("73925");
  EXPECT_EQ(BuildFrame(*text, o), QByteArray("73925"));
  EXPECT_EQ(text->Count, 0);
}

// Values keep only their low 16 bits: -1 is FFFF, -32768 is 8000 and 65537 is 0001.
TEST_F(FrameTest, NegativeValuesGoOutInTwosComplement)
{
  auto rec = TCommRecord::Write(200, {-1, -32768, 65537});
  TFrameOptions o;
  EXPECT_TRUE(BuildFrame(*rec, o).contains("WW0X00C803FFFF80000001"));
}

TEST_F(FrameTest, PeriodicRateByte)
{
  struct Case { int ms; int byte; };
  // The rate byte is the period in tens of milliseconds, rounded down, with a floor of 2: 39 ms
  // gives 3, 5 or 0 ms give 2. The acknowledgement carries the same byte.
  for (const Case c : {Case{20, 2}, Case{2500, 250}, Case{0, 2}, Case{5, 2}, Case{39, 3}}) {
    TFrameOptions o;
    o.ContinuousRateMs = c.ms;
    auto rec = TCommRecord::Periodic({400});
    EXPECT_EQ(static_cast<unsigned char>(BuildFrame(*rec, o)[4]), c.byte) << c.ms;
    EXPECT_EQ(static_cast<unsigned char>(ExpectedAck(*rec, o)[4]), c.byte) << c.ms;
  }
  auto stop = TCommRecord::Periodic({});
  const QByteArray frame = BuildFrame(*stop, {});
  // An empty periodic list sends count 00; the default options give the fixed checksum "41".
  EXPECT_EQ(frame.mid(5), QByteArray("WW0X0CE40041"));
}

// The counter runs 0x21 to 0x7F; after 0x7F, and from any value outside that range such as 0 or
// 0xC0, the next character is 0x21.
TEST_F(FrameTest, SequenceCharacterRunsFrom21To7FAndWraps)
{
  ResetSeqChar(0);
  EXPECT_EQ(NextSeqChar(), 0x21);
  ResetSeqChar(0x7E);
  EXPECT_EQ(NextSeqChar(), 0x7F);
  EXPECT_EQ(NextSeqChar(), 0x21);
  ResetSeqChar(0xC0);
  EXPECT_EQ(NextSeqChar(), 0x21);
  // Every record takes its own.
  auto a = TCommRecord::Read(1, 1);
  auto b = TCommRecord::Read(1, 1);
  EXPECT_EQ(b->SeqChar, a->SeqChar + 1);
}

// The acknowledgement starts with 0x06 and the answer header with 0x02, both followed by the
// request's own four header bytes; for a periodic request 30 ms makes the rate byte 3.
TEST_F(FrameTest, AcknowledgementAndHeaderExpectations)
{
  auto w = TCommRecord::Write(100, {5});
  EXPECT_EQ(ExpectedAck(*w), Bytes({0x06, '0', 0, w->SeqChar, 0xFF}));
  EXPECT_EQ(ExpectedHeader(*w), Bytes({0x02, '0', 0, w->SeqChar, 0xFF}));
  auto p = TCommRecord::Periodic({1});
  TFrameOptions o;
  o.ContinuousRateMs = 30;
  EXPECT_EQ(ExpectedAck(*p, o), Bytes({0x06, 'M', 0, p->SeqChar, 3}));
}

TEST(FrameCodec, ValuesAreSigned16Bit)
{
  struct Case { const char *digits; bool ok; int value; };
  // DecodeValue needs exactly four hex digits in either case and reads them as signed 16-bit;
  // three digits or a 'G' fail.
  for (const Case c : {Case{"8000", true, -32768}, Case{"7FFF", true, 32767}, Case{"FFFF", true, -1},
                       Case{"0000", true, 0}, Case{"00ff", true, 255}, Case{"12G4", false, 0},
                       Case{"123", false, 0}}) {
    int v = 0;
    EXPECT_EQ(DecodeValue(c.digits, v), c.ok) << c.digits;
    if (c.ok)
      EXPECT_EQ(v, c.value) << c.digits;
  }
  EXPECT_EQ(Hex4(-1), QByteArray("FFFF"));
  EXPECT_EQ(Hex4(0x1ABCD), QByteArray("ABCD"));
  // Hex2 keeps the low byte: 300 is 0x12C, giving "2C".
  EXPECT_EQ(Hex2(300), QByteArray("2C"));
}

TEST(FrameCodec, ChecksumOfReceivedFrames)
{
  // A received frame: STX header, data "0001", ETX, then the checksum over everything after the
  // STX; changing a data digit at index 6 breaks it.
  QByteArray resp = Bytes({0x02, '0', 0, 0x21, 0xFF}) + "0001" + QByteArray(1, 0x03);
  const QByteArray good = resp + Sum(resp);
  EXPECT_TRUE(CheckSumOK(good));
  QByteArray bad = good;
  bad[6] = '2';
  EXPECT_FALSE(CheckSumOK(bad));
  EXPECT_FALSE(CheckSumOK(QByteArray("4")));
}

TEST(FrameCodec, DataResponseBytesLowByteFirst)
{
  // Data words go out low byte first: "4241" gives 0x41 'A' then 0x42 'B', so "42414443" decodes
  // to "ABCD".
  QByteArray resp = Bytes({0x02, 'D', 3, 0x21, 0xFF}) + "42414443" + QByteArray(1, 0x03) + "00";
  EXPECT_EQ(DecodeDataBytes(resp), QByteArray("ABCD"));
  // Frame length 4n+8 gives 2n bytes.
  EXPECT_EQ(DecodeDataBytes(resp).size(), resp.size() / 2 - 4);
}

TEST(FrameCodec, FixedChecksumUntilTheRealChecksumFirmware)
{
  // Firmware dates are counted in days from 1899-12-30; 0 and any time up to the end of 2007-08-29
  // use the fixed checksum, and from 2007-08-30 on the real one.
  const QDate epoch(1899, 12, 30);
  auto days = [&](int y, int m, int d) { return double(epoch.daysTo(QDate(y, m, d))); };
  EXPECT_TRUE(UsesFixedChecksum(0));
  EXPECT_TRUE(UsesFixedChecksum(days(2007, 8, 29) + 0.99));
  EXPECT_FALSE(UsesFixedChecksum(days(2007, 8, 30)));
  EXPECT_FALSE(UsesFixedChecksum(days(2012, 1, 1)));
}

// SetValue at index Count appends, below Count replaces, above Count is ignored; reads outside 0
// to Count - 1 give 0, and Count stops at CommRecordCapacity however many appends follow.
TEST(CommRecord, ValueStorageRules)
{
  auto r = TCommRecord::Write(0, {});
  EXPECT_EQ(r->Value(0), 0);
  r->SetValue(1, 9); // beyond Count: ignored
  EXPECT_EQ(r->Count, 0);
  r->SetValue(0, 7);
  r->SetValue(0, 8); // below Count: replaced
  EXPECT_EQ(r->Count, 1);
  EXPECT_EQ(r->Value(0), 8);
  EXPECT_EQ(r->Value(-1), 0);
  for (int i = 1; i < 60; ++i)
    r->SetValue(r->Count, i);
  EXPECT_EQ(r->Count, CommRecordCapacity);
  EXPECT_EQ(r->Value(CommRecordCapacity), 0);
}

// Pop on an empty queue returns nullptr rather than failing.
TEST(CommRecord, QueueIsFirstInFirstOut)
{
  TCommQueue q;
  q.Push(TCommRecord::Read(1, 1));
  q.Push(TCommRecord::Read(2, 1));
  EXPECT_EQ(q.Count(), 2);
  EXPECT_EQ(q.Pop()->Address, 1);
  EXPECT_EQ(q.Pop()->Address, 2);
  EXPECT_EQ(q.Pop(), nullptr);
}

// Add sets ListChanged only for an address not yet listed, and Remove of an absent address leaves
// it unset. In the capacity check 1121 still holds one slot, so 200 to 248 fill the list and 249
// is refused.
TEST(CommMulti, AddRemoveContainsAndLog)
{
  QStringList log;
  TCommMulti m([&](const QString &l) { log << l; });
  EXPECT_EQ(m.Address, 3300);
  m.Add({3170, 1121});
  EXPECT_TRUE(m.ListChanged);
  EXPECT_EQ(m.Values(), (QList<int>{3170, 1121}));
  EXPECT_EQ(log.last(), QString("CommMulti.Add 1121 new  ptAnaTyp(1)"));

  m.ListChanged = false;
  m.Add({1121});
  EXPECT_FALSE(m.ListChanged);
  EXPECT_EQ(log.last(), QString("CommMulti.Add 1121 found ptAnaTyp(1)"));

  m.Remove({9999});
  EXPECT_FALSE(m.ListChanged);
  m.Remove({3170});
  EXPECT_TRUE(m.ListChanged);
  EXPECT_EQ(m.Values(), (QList<int>{1121}));
  EXPECT_EQ(log.last(), QString("CommMulti.Remove 0: 3170 ptDigIn(0)"));
  EXPECT_FALSE(m.Contains(3170));

  for (int a = 0; a < 60; ++a)
    m.Add({200 + a});
  EXPECT_EQ(m.Count, CommRecordCapacity);
  EXPECT_FALSE(m.Contains(200 + 49));
  EXPECT_TRUE(m.Contains(200 + 48));
}

} // namespace
