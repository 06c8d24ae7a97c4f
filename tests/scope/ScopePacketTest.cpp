// Decoding the periodic stream: conversions per address, the time axis, the
// X value, and gaps where a packet does not hold a usable value.
#include "scope/ScopePacket.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// STX "MMM", the time byte, the digits, ETX and a checksum.
QByteArray Packet(quint8 dt, const QByteArray &digits)
{
  // A frame is seven bytes longer than its digits, so twelve digits give a 20-byte frame, as the
  // gap test checks at its end.
  return QByteArray("\x02MMM", 4) + char(dt) + digits + QByteArray("\x03", 1) + "AB";
}

TEST(ScopeValue, ConvertsByAddress)
{
  struct Case {
    const char *digits;
    int address, channel;
    double expected;
  } cases[] = {
    {"FFFF", 2500, -1, -0.25}, {"0190", 2500, -1, 100}, {"FFFF", 2600, -1, -1}, {"7FFF", 400, 0, 32767},
    {"8000", 400, 0, -32768},  {"0002", 3171, 17, 1.17}, {"FFFD", 3171, 17, 0.17}, {"8000", 3170, 15, 1.15},
    {"0001", 3170, 0, 1},      {"00F0", 3170, -1, 240},
  };
  // The expected values work out as follows. At 2500 the signed word counts in quarters: 0x0190 =
  // 400 gives 100, and 0xFFFF = -1 gives -0.25. 2600 and 400 are plain signed words. At 3170/3171
  // with a channel, the tested bit is added to the channel in hundredths: channel 17 and 0x0002
  // give 1.17, 0xFFFD gives 0.17. 3170 without a channel keeps the raw word.
  for (const Case &c : cases) {
    int raw = 0;
    ASSERT_TRUE(ParseScopeDigits(c.digits, 4, raw)) << c.digits;
    EXPECT_DOUBLE_EQ(ScopeValueOf(c.address, c.channel, raw), c.expected) << c.digits << " @" << c.address;
  }
  int raw = 0;
  // Parsing fails on a non-hex character and when fewer than four digits are given.
  EXPECT_FALSE(ParseScopeDigits("12G4", 4, raw));
  EXPECT_FALSE(ParseScopeDigits("123", 3, raw));
}

TEST(ScopeDecoder, GapsWhereThePacketHoldsNoUsableValue)
{
  struct Case {
    const char *name;
    std::vector<TScopeEntry> entries;
    QByteArray packet;
    std::vector<double> expected; // NaN: a gap
  };
  const double gap = TScopeDecoder::NaN;
  // A 16-byte frame holds only two four-digit words, so the third entry is a gap. An entry with
  // address -1, or a word that cannot be parsed, also gives a gap, while the other entries keep
  // their values.
  const Case cases[] = {
    {"three values, a 20-character packet", {{2600}, {2500}, {400}}, Packet(2, "0010FFFF0003"), {16, -0.25, 3}},
    {"a 16-character packet for three entries", {{2600}, {2500}, {400}}, Packet(2, "00100004"), {16, 1, gap}},
    {"an entry without address", {{2600}, {-1}}, Packet(2, "00100004"), {16, gap}},
    {"digits that are not hexadecimal", {{2600}, {400}}, Packet(2, "0010zz04"), {16, gap}},
  };
  for (const Case &c : cases) {
    ASSERT_EQ(c.packet.size() >= 8, true);
    TScopeDecoder d;
    // With -1 as the second argument no entry supplies X, so X follows the time byte.
    d.Reset(c.entries, -1);
    TScopeSample s;
    ASSERT_TRUE(d.Decode(c.packet, s)) << c.name;
    ASSERT_EQ(s.Y.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      if (std::isnan(c.expected[i]))
        EXPECT_TRUE(std::isnan(s.Y[i])) << c.name << " entry " << i;
      else
        EXPECT_DOUBLE_EQ(s.Y[i], c.expected[i]) << c.name << " entry " << i;
    }
  }
  EXPECT_EQ(Packet(2, "0010FFFF0003").size(), 20);
}

TEST(ScopeDecoder, TimeAdvancesByTheTimeByteInTensOfMilliseconds)
{
  TScopeDecoder d;
  d.Reset({{2600}}, -1);
  // The counter is 1 after Reset and grows by one with each decoded packet.
  EXPECT_EQ(d.SampleCounter(), 1);
  TScopeSample s;
  d.Decode(Packet(0x0A, "0001"), s);
  EXPECT_DOUBLE_EQ(s.X, 100);
  d.Decode(Packet(0xFF, "0001"), s);
  // X adds up the time bytes in tens of milliseconds: 0x0A gives 100, then 0xFF adds 2550, for
  // 2650.
  EXPECT_DOUBLE_EQ(s.X, 2650);
  EXPECT_EQ(d.SampleCounter(), 3);
  ASSERT_EQ(s.Raw.size(), 1);
  // Raw pairs each address with its parsed word, here 2600 and 1.
  EXPECT_EQ(s.Raw[0], qMakePair(2600, 1));
}

TEST(ScopeDecoder, AnXValuePlacesThePacketAndAMissingOneMakesItAGap)
{
  TScopeDecoder d;
  // Entry 1 (address 400) supplies X, so 0x0064 = 100 is both the packet's X and its second value.
  d.Reset({{2600}, {400}}, 1);
  EXPECT_TRUE(std::isnan(d.CurrentX())) << "no X value before the first packet";
  TScopeSample s;
  d.Decode(Packet(2, "000A0064"), s);
  EXPECT_DOUBLE_EQ(s.X, 100);
  EXPECT_DOUBLE_EQ(s.Y[0], 10);
  EXPECT_DOUBLE_EQ(s.Y[1], 100);

  d.Decode(Packet(2, "000A00x4"), s);
  EXPECT_TRUE(std::isnan(s.X));
  // An unreadable X word turns the whole sample into a gap, but Raw still carries the one word
  // that could be read.
  EXPECT_TRUE(std::isnan(s.Y[0])) << "the whole packet is a gap";
  EXPECT_EQ(s.Raw.size(), 1) << "the readable word still reaches the model";

  d.Decode(Packet(2, "000A"), s);
  EXPECT_TRUE(std::isnan(s.X)) << "the X value lies beyond the packet";
}

TEST(ScopeDecoder, NothingPlottedIgnoresThePacket)
{
  TScopeDecoder d;
  d.Reset({}, -1);
  TScopeSample s;
  // With no entries, Decode returns false and gives no sample.
  EXPECT_FALSE(d.Decode(Packet(2, "0001"), s));
}

} // namespace
