// How the link's bytes are shown: terminal tokens and decoded request lines.

#include "comm/Frame.h"
#include "comm/LinkText.h"
#include "model/ParamTypes.h"

#include <gtest/gtest.h>

namespace {

// Control bytes below 0x20 become named tokens except NUL, tab, CR, LF and ESC, which pass
// unchanged; 0x7F passes too. High bytes are shown in hex, and 0xFE and 0xFF with a '$'.
TEST(LinkText, ControlAndHighBytesBecomeTokens)
{
  struct Case {
    QByteArray in;
    QByteArray out;
  };
  const Case cases[] = {
    {"\x06", "[ACK]"},       {"\x01\x02\x03", "[SOH][STX][ETX]"}, {QByteArray(1, char(0xC5)), "[C5]"},
    {"\x7f", "\x7f"},        {"\x1b[2J", "\x1b[2J"},                {"a\r\n\tb", "a\r\n\tb"},
    {QByteArray(1, 0), QByteArray(1, 0)}, {QByteArray(1, char(0xFE)), "[$FE]"}, {QByteArray(1, char(0xFF)), "[$FF]"},
    {"\x1c\x1f", "[FS][US]"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(TerminalTokens(c.in), c.out) << c.in.toHex().constData();
}

TEST(LinkText, RequestFramesAreDecoded)
{
  // With the counter at 0x40 the read record takes 'A' (0x41), which is what the sent line shows
  // in its header.
  ResetSeqChar(0x40);
  const auto read = TCommRecord::Read(1120, 3);
  const auto write = TCommRecord::Write(1120, {1, 2});
  const auto data = TCommRecord::ReadData(3, 0x7FD0, 16);
  const auto enhanced = TCommRecord::ReadEnhanced(2, 5, 300);
  EXPECT_EQ(DecodedRequestLine(BuildFrame(*read)), "      read : " + ParamAddressText(1120) + " -> 3 value(s)");
  EXPECT_EQ(DecodedRequestLine(BuildFrame(*write)), "      write : " + ParamAddressText(1120) + " -> 2 value(s)");
  // A data request shows bank 3 and address 7FD0 joined as "37FD0"; text that is no request frame
  // decodes to an empty line.
  EXPECT_EQ(DecodedRequestLine(BuildFrame(*data)), "      readtext : ADDR 37FD0 -> 16 value(s)");
  EXPECT_EQ(DecodedRequestLine(BuildFrame(*enhanced)), "      readvar : ADDR 2, 5, 300");
  EXPECT_EQ(DecodedRequestLine("2846"), QString());
  EXPECT_TRUE(SentFrameLine(BuildFrame(*read)).startsWith("<-- [05]0[00]A[FF]WR0X0460"))
      << SentFrameLine(BuildFrame(*read)).toStdString();
}

} // namespace
