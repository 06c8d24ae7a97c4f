// The reader owns a share of the bytes it reads: the caller's array may be
// a temporary, or change, without the reader seeing anything but the bytes
// it was given.
#include "tagstream/BelBinaryReader.h"

#include <gtest/gtest.h>

TEST(BelBinaryReader, KeepsTheBytesItWasGiven)
{
  QByteArray bytes("\x01\x02\x03\x04", 4);
  TBelBinaryReader reader(bytes);
  // Writing detaches the caller's array from the reader's share.
  bytes[0] = '\x7F';
  bytes.clear();
  std::uint32_t value = 0;
  ASSERT_TRUE(reader.ReadU32(value));
  EXPECT_EQ(value, 0x04030201u);
  EXPECT_EQ(reader.Remaining(), 0);

  // A temporary lives as long as the reader needs it.
  TBelBinaryReader fromTemporary(QByteArray("\x05\x06", 2) + QByteArray("\x07", 1));
  QByteArray rest;
  ASSERT_TRUE(fromTemporary.ReadBytes(3, rest));
  EXPECT_EQ(rest, QByteArray("\x05\x06\x07", 3));
}
