/*
 * Checks that TResponseRecogniser picks the seven response kinds out of a byte stream mixed with
 * menu text, stray control bytes and false starts, and does so however the stream is cut into Feed
 * calls. Each Feed returns the responses completed so far, each with its Kind and its exact Bytes.
 * The other tests cover a response that begins inside a rejected one, kinds switched off and on
 * with SetEnabled, and a frame that never ends and is dropped after MaxFrameLength bytes.
 */
#include "QtPrinters.h"
#include "comm/ResponseRecogniser.h"

#include <gtest/gtest.h>

namespace {

// Each int is cut to a char, so 0, 0x03 and 0xFF can be written where a string literal would stop
// at the NUL.
QByteArray B(std::initializer_list<int> codes)
{
  QByteArray b;
  for (int c : codes)
    b.append(char(c));
  return b;
}

const QByteArray Ack = B({0x06, '0', 0, 0x21, 0xFF});
const QByteArray Normal = B({0x02, '0', 0, 0x22, 0xFF}) + "0001FFFF" + B({0x03}) + "1A";
// Time byte 0x03 (a 30 ms rate) looks like ETX but sits in the head.
const QByteArray Periodic = B({0x02, 'M', 'M', 'M', 0x03}) + "00120034" + B({0x03}) + "AB";
// Segment 3 in the head, again ETX-like.
const QByteArray Data = B({0x02, 'D', 0x03, 0x23, 0xFF}) + "4241" + B({0x03}) + "00";
const QByteArray Enhanced = B({0x02, 'E', 0x03, 0x07, 0xFF}) + "0005" + B({0x03}) + "7F";
const QByteArray Clear("\x1b[2J");
const QByteArray Home("\x1b[1;1H");

// Slices are chunk bytes long, and the last one may be shorter. Every result is kept in the order
// Feed returned it.
QList<TResponse> FeedInChunks(TResponseRecogniser &r, const QByteArray &stream, int chunk)
{
  QList<TResponse> out;
  for (int i = 0; i < stream.size(); i += chunk)
    out += r.Feed(stream.mid(i, chunk));
  return out;
}

TEST(ResponseRecogniser, FindsAllSevenKindsInAnyChunking)
{
  // Menu text, stray control bytes and a false start between the responses.
  const QByteArray stream = QByteArray("menu 1\r\n") + Ack + "x" + Normal + B({0x02, 'Q'}) + Periodic
                          + "\x1b[K" + Data + Enhanced + "text" + Clear + Home + B({0x02, '0', 0, 0x21, 0x41}) + Ack;
  // The bare STX 'Q' and the head that ends in 0x41 give nothing, so eight items are expected and
  // not ten.
  const QList<TResponseKind> expected{rpAck, rpNormal, rpPeriodic, rpData, rpEnhanced, rpClear, rpHome, rpAck};
  const QList<QByteArray> bytes{Ack, Normal, Periodic, Data, Enhanced, Clear, Home, Ack};

  // Chunk sizes run from 1 up to the whole stream, so every split point falls inside some
  // response. A new recogniser each round keeps one split from leaking into the next.
  for (int chunk = 1; chunk <= stream.size(); ++chunk) {
    TResponseRecogniser r;
    const auto found = FeedInChunks(r, stream, chunk);
    ASSERT_EQ(found.size(), expected.size()) << "chunk " << chunk;
    for (int i = 0; i < found.size(); ++i) {
      EXPECT_EQ(found[i].Kind, expected[i]) << "chunk " << chunk << " item " << i;
      EXPECT_EQ(found[i].Bytes, bytes[i]) << "chunk " << chunk << " item " << i;
    }
  }
}

TEST(ResponseRecogniser, ResponseStartingInsideARejectedOneIsFound)
{
  TResponseRecogniser r;
  // STX 0 with a bad fifth byte, immediately followed by a real answer.
  const auto found = r.Feed(B({0x02, '0', 0}) + Normal);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].Bytes, Normal);
}

TEST(ResponseRecogniser, DisabledKindsPassUnseen)
{
  TResponseRecogniser r;
  // A disabled kind is not reported and does not keep its bytes, because Ack is found again once
  // it is enabled.
  r.SetEnabled(rpAck, false);
  r.SetEnabled(rpHome, false);
  auto found = r.Feed(Ack + Home + Normal);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].Kind, rpNormal);
  r.SetEnabled(rpAck, true);
  found = r.Feed(Ack);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].Kind, rpAck);
}

TEST(ResponseRecogniser, UnterminatedFrameIsAbandoned)
{
  TResponseRecogniser r;
  // A valid five-byte head followed by MaxFrameLength bytes of '0' with no terminator runs past
  // the limit. The Ack after it shows that the buffer was let go.
  QByteArray junk = B({0x02, '0', 0, 0x21, 0xFF}) + QByteArray(TResponseRecogniser::MaxFrameLength, '0');
  EXPECT_TRUE(r.Feed(junk).isEmpty());
  const auto found = r.Feed(Ack);
  ASSERT_EQ(found.size(), 1);
  EXPECT_EQ(found[0].Kind, rpAck);
}

} // namespace
