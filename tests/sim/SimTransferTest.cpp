// The simulated controller's whole-set transfers, seen from the line: the
// transfer codes and their stars, the parameter text out and in, the
// transfer-mode words, and its XMODEM side against a hand-made peer.

#include "SimTestSupport.h"
#include "SimMenu.h"
#include "SimTransfer.h"

#include <gtest/gtest.h>

namespace {

QByteArray ModeRequest(quint16 first, quint16 second)
{
  QByteArray body("\x05" "0", 2);
  body.append('\0').append('A').append('\xFF').append("WW0X019002");
  body.append(QByteArray::number(first, 16).toUpper().rightJustified(4, '0'));
  body.append(QByteArray::number(second, 16).toUpper().rightJustified(4, '0'));
  return SimTestRequest(body);
}

QByteArray Block(quint8 number, const QByteArray &data)
{
  QByteArray b;
  b.append('\x01').append(char(number)).append(char(0xFF - number)).append(data);
  const quint16 crc = TSimXmodem::crc16(data);
  return b.append(char(crc >> 8)).append(char(crc & 0xFF));
}

TEST(SimTransfer, TransferCodesDrawNoStarsOtherKeysKeepTheirs)
{
  struct TCase {
    QByteArray Keys;
    QByteArray Stars;
  };
  // A key that may begin a code has its star held until the next key shows it does not.
  const QList<TCase> cases = {{"12", "*"}, {"124", "***"}, {"23", "*"}, {"2231", "****"}, {"33x", "***"}, {"1666", "*"}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Keys.toStdString());
    TSimTestRig rig;
    rig.feed(c.Keys);
    EXPECT_EQ(rig.Sent.join(), c.Stars);
  }
}

TEST(SimTransfer, SendsItsParameterTextAndTakesAnUpload)
{
  TSimTestRig rig;
  const QByteArray text = rig.feed("222").join();
  ASSERT_TRUE(text.endsWith('\0'));
  const QList<QByteArray> lines = text.chopped(1).split('\n');
  ASSERT_EQ(lines.size(), TSimTransfer::LineCount + 1); // the last CR LF leaves an empty rest
  EXPECT_EQ(lines[0], "333580\r");                      // valve 0 maximum current
  EXPECT_EQ(lines[87], "3\r");                          // analog input 0 type
  EXPECT_EQ(lines[1259], "-1812\r");                    // secret parameter 12 of the factory set
  EXPECT_EQ(lines[2192], "4711\r");

  // "333" takes line 0 at once; each line is answered with a star; an empty
  // line ends the upload.
  EXPECT_EQ(rig.feed("333612\r").join(), "*");
  EXPECT_EQ(rig.feed("5\r").join(), "*");
  EXPECT_EQ(rig.feed("x\r").join(), "*"); // no number: line 2 stays as it was
  EXPECT_EQ(rig.feed("\r").join(), "\r\nDOWNLOAD OK\r\n");
  TSimTransfer *t = rig.Controller->transfer();
  EXPECT_EQ(t->line(0), "612");
  EXPECT_EQ(rig.Controller->word(1033), 612);
  EXPECT_EQ(t->line(1), "5");
  EXPECT_EQ(t->line(2), "580");
  EXPECT_EQ(t->uploads(), 1u);
  // Back to frames and keys.
  EXPECT_EQ(rig.feed("9").join(), "*");
}

TEST(SimTransfer, ModeWordsSelectTheImageOnlyAsAPair)
{
  TSimTestRig rig;
  TSimTransfer *t = rig.Controller->transfer();
  const QList<QPair<QPair<int, int>, TSimTransfer::TMode>> cases = {
      {{22, 2}, TSimTransfer::tmPlc}, {{0, 1}, TSimTransfer::tmNone}, {{11, 2}, TSimTransfer::tmParam}};
  for (const auto &c : cases) {
    const QList<QByteArray> out = rig.feed(ModeRequest(quint16(c.first.first), quint16(c.first.second)));
    ASSERT_EQ(SimTestFrames(out).size(), 1);
    EXPECT_EQ(SimTestFrames(out)[0].at(0), '\x06');
    EXPECT_EQ(t->mode(), c.second);
  }
  // Any other pair is the plain words of 400 and 401.
  rig.feed(ModeRequest(5, 6));
  EXPECT_EQ(t->mode(), TSimTransfer::tmParam);
  EXPECT_EQ(rig.Controller->word(400), 5);
}

TEST(SimTransfer, TakesAndHandsOutTheSelectedImage)
{
  TSimConfig config;
  config.Xmodem.StartRepeatMs = 50;
  TSimTestRig rig(config);
  TSimTransfer *t = rig.Controller->transfer();
  rig.feed(ModeRequest(22, 2));
  EXPECT_EQ(rig.feed("666").join(), "C");
  QByteArray image(256, '\0');
  for (int i = 0; i < image.size(); ++i)
    image[i] = char(i * 13);
  EXPECT_EQ(rig.feed(Block(1, image.left(128))).join(), "\x06");
  // A damaged block is refused, a repeated one acknowledged and not stored twice.
  QByteArray broken = Block(2, image.mid(128));
  broken[10] = char(broken[10] ^ 1);
  EXPECT_EQ(rig.feed(broken).join(), "\x15");
  EXPECT_EQ(rig.feed(Block(2, image.mid(128))).join(), "\x06");
  EXPECT_EQ(rig.feed(Block(2, image.mid(128))).join(), "\x06");
  EXPECT_EQ(rig.feed("\x04").join(), "\x06");
  EXPECT_EQ(t->plcImage(), image);

  // Asked with "C", it hands the image out.
  const QByteArray first = rig.feed("C").join();
  EXPECT_EQ(first, Block(1, image.left(128)));
  EXPECT_EQ(rig.feed("\x06").join(), Block(2, image.mid(128)));
  EXPECT_EQ(rig.feed("\x15").join(), Block(2, image.mid(128)));
  EXPECT_EQ(rig.feed("\x06").join(), "\x04");
  rig.feed("\x06");
  EXPECT_FALSE(t->capturing());
}

} // namespace
