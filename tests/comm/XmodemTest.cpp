/*
 * Tests the XMODEM implementation at several levels: the block check against a bit-by-bit
 * reference, the layout of framed blocks, our sender against our receiver over a memory line that
 * tests can damage, scripted input fed to one side at a time, the time-outs, and transfers with
 * the lrzsz programs over a pseudo-terminal. TPair joins a sender, a receiver, their recorders and
 * two buffers, and Run starts both sides and waits until both have reported Finished. Most tests
 * use TestTimings so that every time-out is short. The lrzsz tests skip themselves when rx, sx or
 * socat is not installed.
 */
#include "QtPrinters.h"
#include "TestWait.h"
#include "XmodemLine.h"
#include "XmodemPeer.h"
#include "comm/SerialPort.h"
#include "comm/XmodemReceiver.h"
#include "comm/XmodemSender.h"

#include <QBuffer>
#include <QFile>
#include <gtest/gtest.h>

namespace {

// Control bytes of the protocol as this test writes and expects them on the line.
constexpr char SOH = 0x01, EOT = 0x04, ACK = 0x06, NAK = 0x15, CAN = 0x18;

// The check as the protocol defines it, bit by bit, to hold the table-driven one against.
std::uint16_t ReferenceCrc(const QByteArray &data)
{
  // MSB-first CRC with polynomial 0x1021 and a zero start value; each byte goes into the high
  // half, then eight shifts each XOR in the polynomial when the top bit falls out.
  std::uint16_t crc = 0;
  for (char c : data) {
    // The byte is widened to unsigned first, so bytes of 0x80 and above do not sign-extend into
    // the high bits.
    crc ^= std::uint16_t(static_cast<unsigned char>(c) << 8);
    for (int bit = 0; bit < 8; ++bit)
      crc = std::uint16_t((crc & 0x8000) ? (crc << 1) ^ 0x1021 : crc << 1);
  }
  return crc;
}

// Time-outs short enough for tests, in the relations the real table keeps:
// the receiver waits longer for a block than the sender waits for its answer,
// and still answers a repeated end mark after the sender's time-out.
TXmodemTimings TestTimings(double factor = 0.05)
{
  // Scaled is applied first; the next two lines then replace two of the scaled values. For
  // example, if the scaled AckTimeout is A, BlockTimeout becomes 3A and EotLinger becomes 6A,
  // whatever the factor.
  TXmodemTimings t = TXmodemTimings{}.Scaled(factor);
  t.BlockTimeout = 3 * t.AckTimeout;
  t.EotLinger = 6 * t.AckTimeout;
  return t;
}

// A full cancel sequence: XmodemCancelCount CAN bytes in one chunk. The failure tests look for it
// as a whole chunk on the line.
QByteArray Cancel() { return QByteArray(XmodemCancelCount, CAN); }

// ---------------------------------------------------------------- block check

struct TCrcCase {
  const char *Data;
  std::uint16_t Crc;
};

class XmodemCrcTest : public ::testing::TestWithParam<TCrcCase> {};

TEST_P(XmodemCrcTest, KnownVectors)
{
  const QByteArray data(GetParam().Data);
  // The table-driven CRC and the reference must both give the listed value, so a wrong vector
  // fails in both checks, not just one.
  EXPECT_EQ(XmodemCrc16(data), GetParam().Crc);
  EXPECT_EQ(ReferenceCrc(data), GetParam().Crc);
}

// The empty input keeps the zero start value. "123456789" is the usual check string for this CRC.
INSTANTIATE_TEST_SUITE_P(Xmodem, XmodemCrcTest,
                         ::testing::Values(TCrcCase{"", 0x0000}, TCrcCase{"123456789", 0x31C3},
                                           TCrcCase{"A", 0x58E5}));

TEST(XmodemCrc, MatchesTheBitwiseDefinitionAndChecksItself)
{
  // The sizes cover one byte, just under a block, exactly a block and several blocks. The size
  // doubles as the seed, so each size gets different bytes.
  for (qsizetype size : {1, 2, 127, 128, 1000}) {
    const QByteArray data = TestImage(size, std::uint32_t(size));
    const std::uint16_t crc = XmodemCrc16(data);
    // Because the start value is zero and nothing is XORed at the end, appending the check high
    // byte first drives the register to zero.
    EXPECT_EQ(crc, ReferenceCrc(data)) << size;
    // A block followed by its check, high byte first, leaves no remainder.
    EXPECT_EQ(XmodemCrc16(data + char(crc >> 8) + char(crc & 0xFF)), 0) << size;
  }
}

// ---------------------------------------------------------------- framing

struct TFrameCase {
  int Number;
  int DataSize;
  bool Crc;
};

class XmodemFramingTest : public ::testing::TestWithParam<TFrameCase> {};

TEST_P(XmodemFramingTest, HeaderPaddingAndCheck)
{
  const auto &p = GetParam();
  const QByteArray data = TestImage(p.DataSize, std::uint32_t(p.Number + 7));
  // Calls XmodemBlock with the number cast to eight bits, so the 0 and 255 cases show both ends of
  // the number and complement fields.
  const QByteArray frame = XmodemBlock(std::uint8_t(p.Number), data, p.Crc);

  // 3 header bytes (SOH, number, complement) plus 128 payload bytes, then 2 CRC bytes (133) or 1
  // checksum byte (132).
  ASSERT_EQ(frame.size(), p.Crc ? 133 : 132);
  EXPECT_EQ(frame[0], SOH);
  EXPECT_EQ(static_cast<unsigned char>(frame[1]), p.Number);
  // The complement is 255 minus the number, so number 0 carries 255 and number 255 carries 0.
  EXPECT_EQ(static_cast<unsigned char>(frame[2]), 255 - p.Number);
  const QByteArray payload = frame.mid(3, 128);
  EXPECT_EQ(payload.left(p.DataSize), data);
  // Short data is filled up to 128 bytes with SUB (0x1A). For example, the case with 1 data byte
  // expects 127 SUB bytes.
  EXPECT_EQ(payload.mid(p.DataSize), QByteArray(128 - p.DataSize, char(0x1A)));
  if (p.Crc) {
    const std::uint16_t crc = ReferenceCrc(payload);
    // The CRC covers only the 128 payload bytes, not the header, and is stored high byte first.
    EXPECT_EQ(static_cast<unsigned char>(frame[131]), crc >> 8);
    EXPECT_EQ(static_cast<unsigned char>(frame[132]), crc & 0xFF);
  } else {
    // In checksum mode the check is the byte sum of the payload, kept modulo 256.
    unsigned sum = 0;
    for (char c : payload)
      sum += static_cast<unsigned char>(c);
    EXPECT_EQ(static_cast<unsigned char>(frame[131]), sum & 0xFF);
  }
}

// The cases cover a full block, one byte, 127 bytes with number 255, number 0, and one
// checksum-mode frame.
INSTANTIATE_TEST_SUITE_P(Xmodem, XmodemFramingTest,
                         ::testing::Values(TFrameCase{1, 128, true}, TFrameCase{2, 1, true},
                                           TFrameCase{255, 127, true}, TFrameCase{0, 64, true},
                                           TFrameCase{3, 100, false}));

// ---------------------------------------------------------------- our two sides

// Runs our sender against our receiver over a memory line.
struct TPair {
  // Both sides get the same timings, so the relations TestTimings sets up hold between them.
  explicit TPair(const TXmodemTimings &timings = TestTimings()) : Sender(timings), Receiver(timings)
  {
    // Attaching ties each side to its own end of the memory line, whose chunks then pass through
    // the fault hooks in TXmodemLine.
    Sender.Attach(&Line.SenderPort);
    Receiver.Attach(&Line.ReceiverPort);
    SenderLog.Watch(Sender);
    ReceiverLog.Watch(Receiver);
  }

  // True once both sides have finished, whatever the outcome.
  bool Run(const QByteArray &data, int timeoutMs = 10000)
  {
    // The data is handed over before the buffers are opened. The target opens write-only, which
    // receiver Start requires according to the device-refusal test.
    Source.setData(data);
    Source.open(QIODevice::ReadOnly);
    Target.open(QIODevice::WriteOnly);
    // The receiver is given the real size, so its Status reports that size as Total while Bytes
    // counts the padded blocks.
    if (!Sender.Start(&Source) || !Receiver.Start(&Target, data.size()))
      return false;
    // Waits only for both results to exist; whether they are true or false is left to the caller.
    return WaitUntil([this] { return SenderLog.Success && ReceiverLog.Success; }, timeoutMs);
  }

  // Frames the sender put on the line with this block number.
  qsizetype CopiesOf(int number) const { return BlockNumbers(Line.FromSender).count(number); }

  // Line is declared before Sender and Receiver, so the ports they attach to are built before them
  // and destroyed after them.
  TXmodemLine Line;
  TXmodemSender Sender;
  TXmodemReceiver Receiver;
  TXmodemRecord SenderLog, ReceiverLog;
  QBuffer Source, Target;
};

class XmodemRoundTripTest : public ::testing::TestWithParam<int> {};

TEST_P(XmodemRoundTripTest, ArrivesPaddedWithNumbersWrapping)
{
  // The default seed is used, so every size draws from the same byte sequence.
  const QByteArray data = TestImage(GetParam());
  TPair pair;
  ASSERT_TRUE(pair.Run(data));

  EXPECT_TRUE(*pair.SenderLog.Success);
  EXPECT_TRUE(*pair.ReceiverLog.Success);
  EXPECT_EQ(pair.Target.data(), Padded(data));

  // Rounds up to whole blocks: 129 bytes give 2 blocks, 0 bytes give none, and 128*255+1 bytes
  // give 256 blocks.
  const int blocks = (GetParam() + 127) / 128;
  QList<int> expected;
  for (int i = 1; i <= blocks; ++i)
    expected.append(i % 256);
  // Numbers start at 1 and wrap modulo 256, so the 256th block of the largest case goes out as
  // number 0.
  EXPECT_EQ(BlockNumbers(pair.Line.FromSender), expected);
  ASSERT_FALSE(pair.Line.FromSender.isEmpty());
  EXPECT_EQ(pair.Line.FromSender.last(), QByteArray(1, EOT));
  // The receiver opens with "C", which asks for CRC mode, so no block should need a retry.
  EXPECT_EQ(pair.Line.FromReceiver.first(), QByteArray("C"));

  // Both sides count the same blocks. An empty image ends with a count of 0, which still differs
  // from the recorder's starting value of -1.
  EXPECT_EQ(pair.SenderLog.Blocks, blocks);
  EXPECT_EQ(pair.SenderLog.Bytes, GetParam());
  EXPECT_EQ(pair.SenderLog.Total, GetParam());
  EXPECT_EQ(pair.ReceiverLog.Blocks, blocks);
  // The sender's Bytes counts the source bytes read, while the receiver's counts everything it
  // stored, padding included.
  EXPECT_EQ(pair.ReceiverLog.Bytes, Padded(data).size());
  EXPECT_EQ(pair.ReceiverLog.Total, GetParam());
  EXPECT_TRUE(pair.SenderLog.Retries.isEmpty());
  EXPECT_TRUE(pair.ReceiverLog.Retries.isEmpty());
}

// The sizes are empty, tiny, just under, at and just over one block, and a count large enough for
// block numbers to wrap.
INSTANTIATE_TEST_SUITE_P(Xmodem, XmodemRoundTripTest, ::testing::Values(0, 1, 127, 128, 129, 128 * 255 + 1));

// A fault on the line that the protocol repairs.
struct TRepairCase {
  const char *Name;
  TLineFault ToReceiver, ToSender;
  QList<TXmodemError> SenderRetries, ReceiverRetries;
  int CopiesOfBlock2;
};

// Builds a fault that alters only the chunk with the given per-side index and passes every other
// chunk unchanged. For example, OnChunk(1, Drop) on the sender side removes block 2.
TLineFault OnChunk(int index, std::function<QByteArray(const QByteArray &)> change)
{
  return [index, change](int i, const QByteArray &chunk) { return i == index ? change(chunk) : chunk; };
}
// An empty chunk means nothing arrives at the other side.
QByteArray Drop(const QByteArray &) { return {}; }

// Sender chunks: block 1 is index 0. Receiver chunks: "C" is index 0, the ACK of block n is index n.
const TRepairCase RepairCases[] = {
    {"CorruptedData", OnChunk(1, [](const QByteArray &c) { return Flipped(c, 40); }), {},
     {xeNak}, {xeCrcError}, 2},
    {"CorruptedComplement", OnChunk(1, [](const QByteArray &c) { return Flipped(c, 2); }), {},
     {xeNak}, {xeHeaderError}, 2},
    {"CorruptedCrc", OnChunk(1, [](const QByteArray &c) { return Flipped(c, 132); }), {},
     {xeNak}, {xeCrcError}, 2},
    {"TruncatedBlock", OnChunk(1, [](const QByteArray &c) { return c.left(60); }), {},
     {xeNak}, {xeShortBlock}, 2},
    {"NoiseBeforeBlock", OnChunk(1, [](const QByteArray &c) { return QByteArray("x") + c; }), {},
     {xeNak}, {xeNoise}, 2},
    {"LostAckGivesDuplicate", {}, OnChunk(2, Drop), {xeTimeout}, {}, 2},
    {"LostNak", OnChunk(1, [](const QByteArray &c) { return Flipped(c, 70); }), OnChunk(2, Drop),
     {xeTimeout}, {xeCrcError}, 2},
    {"LostStartRequest", {}, OnChunk(0, Drop), {}, {}, 1},
    {"LostAckOfEndMark", {}, OnChunk(4, Drop), {xeTimeout}, {}, 1},
};

class XmodemRepairTest : public ::testing::TestWithParam<TRepairCase> {};

TEST_P(XmodemRepairTest, TransferSucceedsWithTheRightRetries)
{
  const auto &c = GetParam();
  // 389 bytes: three full blocks and a fourth with 5 data bytes, so block 2 is neither the first
  // nor the last.
  const QByteArray data = TestImage(3 * 128 + 5); // four blocks
  TPair pair;
  pair.Line.ToReceiver = c.ToReceiver;
  pair.Line.ToSender = c.ToSender;
  ASSERT_TRUE(pair.Run(data));

  EXPECT_EQ(pair.Target.data(), Padded(data));
  EXPECT_EQ(pair.SenderLog.Retries, c.SenderRetries);
  EXPECT_EQ(pair.ReceiverLog.Retries, c.ReceiverRetries);
  // A repaired block 2 goes out twice; a fault elsewhere leaves block 2 sent once.
  EXPECT_EQ(pair.CopiesOf(2), c.CopiesOfBlock2);
  EXPECT_EQ(pair.Sender.Errors(), c.SenderRetries.size());
}

INSTANTIATE_TEST_SUITE_P(Xmodem, XmodemRepairTest, ::testing::ValuesIn(RepairCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(XmodemRepair, LostStartRequestIsRepeated)
{
  TPair pair;
  pair.Line.ToSender = OnChunk(0, Drop);
  ASSERT_TRUE(pair.Run(TestImage(10)));
  // When the first "C" is dropped, the receiver has to send it again before the sender starts, so
  // at least two copies appear among the receiver's chunks.
  EXPECT_GE(pair.Line.FromReceiver.count(QByteArray("C")), 2);
}

// Transfers that must end in failure, with what each side reports.
struct TFailureCase {
  const char *Name;
  std::function<void(TPair &)> Arrange;
  TXmodemError SenderError, ReceiverError;
  std::function<void(const TPair &)> Check = [](const TPair &) {};
};

// In every case, one side must report that it gave up and the other that its peer cancelled.
const TFailureCase FailureCases[] = {
    {"BlockDamagedEveryTime",
     [](TPair &p) {
       // Damages every copy of block 2 and no other chunk, so repeating the block can never
       // succeed.
       p.Line.ToReceiver = [](int, const QByteArray &c) {
         return BlockNumbers({c}) == QList<int>{2} ? Flipped(c, 50) : c;
       };
     },
     xeCancelledByPeer, xeTooManyRetries,
     [](const TPair &p) { // ten bad copies are asked for again, the eleventh ends it
       // Each bad copy up to MaxRetries gets a NAK. The copy after that gets a cancel instead of
       // another NAK.
       EXPECT_EQ(p.Line.FromReceiver.count(QByteArray(1, NAK)), p.Receiver.Timings().MaxRetries);
     }},
    {"ReceiverGoesSilent",
     [](TPair &p) { p.Line.ToSender = [](int i, const QByteArray &c) { return i == 0 ? c : QByteArray(); }; },
     xeTooManyRetries, xeCancelledByPeer,
     [](const TPair &p) { EXPECT_EQ(p.CopiesOf(1), 1 + p.Sender.Timings().MaxRetries); }},
    {"SenderCancelledByUser",
     [](TPair &p) {
       QObject::connect(&p.Sender, &TXmodemTransfer::Status, &p.Sender,
                        [&p](qint64 block, qint64, qint64, int) {
                          // Cancels from inside the Status handler once block 2 is reported, that
                          // is, during the transfer.
                          if (block == 2)
                            p.Sender.Cancel();
                        });
     },
     xeCancelledByUser, xeCancelledByPeer},
    {"ReceiverCancelledByUser",
     [](TPair &p) {
       QObject::connect(&p.Receiver, &TXmodemTransfer::Status, &p.Receiver,
                        [&p](qint64 block, qint64, qint64, int) {
                          if (block == 2)
                            p.Receiver.Cancel();
                        });
     },
     xeCancelledByPeer, xeCancelledByUser},
};

class XmodemFailureTest : public ::testing::TestWithParam<TFailureCase> {};

TEST_P(XmodemFailureTest, BothSidesStopAndSayWhy)
{
  const auto &c = GetParam();
  // Halved time-outs, because these cases wait through many retries.
  TPair pair(TestTimings(0.025));
  c.Arrange(pair);
  ASSERT_TRUE(pair.Run(TestImage(5 * 128)));

  EXPECT_FALSE(*pair.SenderLog.Success);
  EXPECT_FALSE(*pair.ReceiverLog.Success);
  EXPECT_EQ(pair.SenderLog.Errors, QList<TXmodemError>{c.SenderError});
  EXPECT_EQ(pair.ReceiverLog.Errors, QList<TXmodemError>{c.ReceiverError});
  EXPECT_EQ(pair.Sender.LastError(), c.SenderError);
  EXPECT_FALSE(pair.Sender.IsRunning());
  EXPECT_FALSE(pair.Receiver.IsRunning());
  // Whoever gave up said so with CANs.
  const bool senderCancelled = c.SenderError != xeCancelledByPeer;
  // A side that gave up must have put a full CAN run on the line, and the other side must not have
  // sent one.
  EXPECT_EQ(pair.Line.FromSender.contains(Cancel()), senderCancelled);
  EXPECT_EQ(pair.Line.FromReceiver.contains(Cancel()), !senderCancelled);
  // Nothing accepted is lost or doubled on the way.
  EXPECT_EQ(pair.Target.data(), TestImage(5 * 128).left(pair.Target.data().size()));
  c.Check(pair);
}

INSTANTIATE_TEST_SUITE_P(Xmodem, XmodemFailureTest, ::testing::ValuesIn(FailureCases),
                         [](const auto &info) { return std::string(info.param.Name); });

// Both halves use TBrokenDevice, which serves or takes a set number of bytes and then fails every
// further call.
TEST(XmodemFailure, FilesThatFailPartWay)
{
  { // the source stops being readable in the second block
    TPair pair(TestTimings(0.01));
    // 200 good bytes are enough for the first 128-byte block but not for the second, so only one
    // block reaches the target.
    TBrokenDevice source(200);
    // Unbuffered, so each read goes straight to readData and the failure shows up inside the
    // transfer.
    ASSERT_TRUE(source.open(QIODevice::ReadOnly | QIODevice::Unbuffered));
    pair.Target.open(QIODevice::WriteOnly);
    ASSERT_TRUE(pair.Sender.Start(&source));
    ASSERT_TRUE(pair.Receiver.Start(&pair.Target));
    ASSERT_TRUE(WaitUntil([&] { return pair.SenderLog.Success && pair.ReceiverLog.Success; }));
    EXPECT_EQ(pair.SenderLog.Errors, QList<TXmodemError>{xeReadFailed});
    EXPECT_EQ(pair.ReceiverLog.Errors, QList<TXmodemError>{xeCancelledByPeer});
    EXPECT_EQ(pair.Target.data().size(), 128);
  }
  { // the target refuses the third block
    TPair pair(TestTimings(0.01));
    // The first two 128-byte writes are accepted, because the count is still under 200 when each
    // starts. The third write fails, so the sender's last reported block is 2.
    TBrokenDevice target(200);
    ASSERT_TRUE(target.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
    pair.Source.setData(TestImage(1000));
    pair.Source.open(QIODevice::ReadOnly);
    ASSERT_TRUE(pair.Sender.Start(&pair.Source));
    ASSERT_TRUE(pair.Receiver.Start(&target));
    ASSERT_TRUE(WaitUntil([&] { return pair.SenderLog.Success && pair.ReceiverLog.Success; }));
    EXPECT_EQ(pair.ReceiverLog.Errors, QList<TXmodemError>{xeWriteFailed});
    EXPECT_EQ(pair.SenderLog.Errors, QList<TXmodemError>{xeCancelledByPeer});
    EXPECT_EQ(pair.SenderLog.Blocks, 2);
  }
}

TEST(XmodemStart, RefusesDevicesItCannotUse)
{
  TXmodemSender sender;
  TXmodemReceiver receiver;
  QBuffer closed, readOnly, writeOnly;
  readOnly.open(QIODevice::ReadOnly);
  writeOnly.open(QIODevice::WriteOnly);
  EXPECT_FALSE(sender.Start(nullptr));
  EXPECT_FALSE(sender.Start(&closed));
  EXPECT_FALSE(sender.Start(&writeOnly));
  EXPECT_FALSE(receiver.Start(&closed));
  EXPECT_FALSE(receiver.Start(&readOnly));
  EXPECT_FALSE(sender.IsRunning());
  EXPECT_FALSE(receiver.IsRunning());
  // A refused Start leaves nothing running, so a valid device still starts afterwards.
  EXPECT_TRUE(sender.Start(&readOnly));
  EXPECT_FALSE(sender.Start(&readOnly)); // one transfer at a time
}

TEST(XmodemStart, SidesWiredDirectlyTakeAnswersInOrder)
{
  // Each side answers from inside the other's input handling.
  TXmodemSender sender;
  TXmodemReceiver receiver;
  // Direct connections with no line between them: each SendBytes calls the other side's Input
  // while the emitting side is still inside its own code.
  QObject::connect(&sender, &TXmodemTransfer::SendBytes, &receiver, &TXmodemTransfer::Input);
  QObject::connect(&receiver, &TXmodemTransfer::SendBytes, &sender, &TXmodemTransfer::Input);
  TXmodemRecord sent, received;
  sent.Watch(sender);
  received.Watch(receiver);
  const QByteArray data = TestImage(1000);
  QBuffer source, target;
  source.setData(data);
  source.open(QIODevice::ReadOnly);
  target.open(QIODevice::WriteOnly);
  // The sender starts first and waits. The receiver's Start then sends "C", and the whole exchange
  // runs to its end before receiver Start returns, so no wait is needed below.
  ASSERT_TRUE(sender.Start(&source));
  ASSERT_TRUE(receiver.Start(&target));
  // value_or(false) also fails the test when no result has been reported yet.
  EXPECT_TRUE(sent.Success.value_or(false));
  EXPECT_TRUE(received.Success.value_or(false));
  EXPECT_EQ(target.data(), Padded(data));
}

// ---------------------------------------------------------------- one side by hand

// Feeds the receiver what a sender would send, step by step, and checks its answers.
struct TReceiveStep {
  QByteArray Input;
  // The answer is compared byte for byte with what the receiver sends after this step's input.
  QByteArray Answer; // empty: the step ends the transfer without an answer
};

struct TReceiveCase {
  const char *Name;
  QList<TReceiveStep> Steps;
  bool Success;
  TXmodemError Error;
  QByteArray Stored;
};

// Three distinct full blocks, so a stored copy of the wrong block is detected.
const QByteArray One = TestImage(128, 1), Two = TestImage(128, 2), Three = TestImage(128, 3);
// Frames in the default check mode of XmodemBlock; the receiver asks with "C", so these cases rely
// on that default being CRC.
QByteArray Crc(int number, const QByteArray &data) { return XmodemBlock(std::uint8_t(number), data); }
QByteArray Bytes(std::initializer_list<char> b) { return QByteArray(b.begin(), qsizetype(b.size())); }

// Each step waits for its answer before the next step. In BlockOutOfSequence the receiver answers
// with a full cancel run. In CancelledBySender two CANs end the transfer with no answer, and the
// block already taken stays stored.
const TReceiveCase ReceiveCases[] = {
    {"BlocksThenEnd", {{Crc(1, One), Bytes({ACK})}, {Crc(2, Two), Bytes({ACK})}, {Bytes({EOT}), Bytes({ACK})}},
     true, xeNone, One + Two},
    {"RepeatedBlockIsAcknowledgedAndDropped",
     {{Crc(1, One), Bytes({ACK})}, {Crc(1, One), Bytes({ACK})}, {Crc(2, Two), Bytes({ACK})},
      {Bytes({EOT}), Bytes({ACK})}},
     true, xeNone, One + Two},
    {"DamagedBlockIsAskedAgain",
     {{Flipped(Crc(1, One), 99), Bytes({NAK})}, {Crc(1, One), Bytes({ACK})}, {Bytes({EOT}), Bytes({ACK})}},
     true, xeNone, One},
    {"EmptyImage", {{Bytes({EOT}), Bytes({ACK})}}, true, xeNone, {}},
    {"LoneCanIsNoise", {{Bytes({CAN}) + Crc(1, One), Bytes({ACK})}, {Bytes({EOT}), Bytes({ACK})}}, true, xeNone,
     One},
    {"BlockOutOfSequence", {{Crc(1, One), Bytes({ACK})}, {Crc(3, Three), Cancel()}}, false, xeOutOfSequence, One},
    {"FirstBlockMustBeOne", {{Crc(0, One), Cancel()}}, false, xeOutOfSequence, {}},
    {"CancelledBySender", {{Crc(1, One), Bytes({ACK})}, {Bytes({CAN, CAN}), {}}}, false, xeCancelledByPeer, One},
};

class XmodemReceiverScriptTest : public ::testing::TestWithParam<TReceiveCase> {};

TEST_P(XmodemReceiverScriptTest, AnswersEachStep)
{
  const auto &c = GetParam();
  TXmodemReceiver receiver(TestTimings(0.01));
  TXmodemRecord log;
  log.Watch(receiver);
  QBuffer target;
  target.open(QIODevice::WriteOnly);
  // Start sends the "C" request at once, before any input.
  ASSERT_TRUE(receiver.Start(&target));
  ASSERT_EQ(log.Sent, QByteArray("C"));

  for (const auto &step : c.Steps) {
    const qsizetype before = log.Sent.size();
    receiver.Input(step.Input);
    // With no expected answer, the step waits for the outcome and then checks that nothing more
    // was sent.
    if (step.Answer.isEmpty()) {
      ASSERT_TRUE(WaitUntil([&] { return log.Success.has_value(); }));
      EXPECT_EQ(log.Sent.size(), before);
    } else {
      // Waits for at least as many bytes as expected, then compares them exactly, so an extra byte
      // in the same burst still fails the step.
      ASSERT_TRUE(WaitUntil([&] { return log.Sent.size() >= before + step.Answer.size(); }));
      EXPECT_EQ(log.Sent.mid(before), step.Answer);
    }
  }
  ASSERT_TRUE(log.Success.has_value());
  EXPECT_EQ(*log.Success, c.Success);
  EXPECT_EQ(receiver.LastError(), c.Error);
  EXPECT_EQ(target.data(), c.Stored);
}

INSTANTIATE_TEST_SUITE_P(Xmodem, XmodemReceiverScriptTest, ::testing::ValuesIn(ReceiveCases),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(XmodemReceiverScript, RepeatedEndMarkIsAnsweredOnlyForAWhile)
{
  TXmodemReceiver receiver(TestTimings(0.01));
  TXmodemRecord log;
  log.Watch(receiver);
  QBuffer target;
  target.open(QIODevice::WriteOnly);
  receiver.Start(&target);
  // The block and the end mark arrive in one chunk. The receiver has to act on both, acknowledging
  // each, and finish before Input returns.
  receiver.Input(Crc(1, One) + Bytes({EOT}));
  ASSERT_TRUE(log.Success.value_or(false));
  receiver.Input(Bytes({EOT})); // our ACK was lost, the sender asks again
  // One "C" and three ACKs: the block, the first EOT and the repeated EOT.
  EXPECT_EQ(log.Sent, Bytes({'C', ACK, ACK, ACK}));
  // Once the sender has had its time, the line belongs to others again.
  Pump(receiver.Timings().EotLinger + 100);
  // After EotLinger has passed, an EOT gets no answer, so the sent count stays at four.
  receiver.Input(Bytes({EOT}));
  EXPECT_EQ(log.Sent.size(), 4);
  EXPECT_EQ(target.data(), One);
}

struct TSendCase {
  char Start;
  bool Crc;
};

class XmodemSenderScriptTest : public ::testing::TestWithParam<TSendCase> {};

TEST_P(XmodemSenderScriptTest, FollowsTheBlockCheckTheReceiverAsksFor)
{
  TXmodemSender sender(TestTimings(0.01));
  TXmodemRecord log;
  log.Watch(sender);
  const QByteArray data = TestImage(130);
  QBuffer source;
  source.setData(data);
  source.open(QIODevice::ReadOnly);
  ASSERT_TRUE(sender.Start(&source));
  EXPECT_TRUE(log.Sent.isEmpty()); // the receiver speaks first

  // The first request decides the mode: "C" gives CRC blocks, NAK gives checksum blocks.
  sender.Input(Bytes({GetParam().Start}));
  EXPECT_EQ(log.Sent, XmodemBlock(1, data.left(128), GetParam().Crc));
  sender.Input(Bytes({ACK, ACK})); // the second ACK is stale and must not pass block 2
  EXPECT_EQ(log.Sent.size(), 2 * XmodemBlock(1, {}, GetParam().Crc).size());
  sender.Input(Bytes({'C'})); // not an answer to a block
  // The NAK is the only real answer to block 2, so block 2 goes out again right after its first
  // copy.
  sender.Input(Bytes({NAK}));
  const QByteArray two = XmodemBlock(2, data.mid(128), GetParam().Crc);
  // 130 bytes give two blocks, and block 2 holds 2 data bytes plus padding.
  EXPECT_EQ(log.Sent.right(2 * two.size()), two + two);
  sender.Input(Bytes({ACK}));
  EXPECT_EQ(log.Sent.right(1), Bytes({EOT}));
  // A NAK of the end mark makes the sender repeat the EOT.
  sender.Input(Bytes({NAK}));
  EXPECT_EQ(log.Sent.right(2), Bytes({EOT, EOT}));
  sender.Input(Bytes({ACK}));
  EXPECT_TRUE(log.Success.value_or(false));
  EXPECT_EQ(sender.CrcMode(), GetParam().Crc);
  // One NAK of block 2 and one NAK of the EOT; the stray "C" is not counted as a retry.
  EXPECT_EQ(log.Retries, (QList<TXmodemError>{xeNak, xeNak}));
}

INSTANTIATE_TEST_SUITE_P(Xmodem, XmodemSenderScriptTest,
                         ::testing::Values(TSendCase{'C', true}, TSendCase{NAK, false}));

// ---------------------------------------------------------------- time-outs

TEST(XmodemTimeout, SenderWithoutReceiverGivesUp)
{
  TXmodemSender sender(TestTimings(0.01));
  TXmodemRecord log;
  log.Watch(sender);
  QBuffer source;
  source.setData(TestImage(10));
  source.open(QIODevice::ReadOnly);
  sender.Start(&source);
  ASSERT_TRUE(WaitUntil([&] { return log.Success.has_value(); }));
  EXPECT_FALSE(*log.Success);
  EXPECT_EQ(log.Errors, QList<TXmodemError>{xeHandshakeTimeout});
  // A sender that never hears a request sends no block, only the cancel run.
  EXPECT_EQ(log.Sent, Cancel());
}

TEST(XmodemTimeout, ReceiverWithoutSenderRepeatsItsRequestThenGivesUp)
{
  const TXmodemTimings t = TestTimings(0.01);
  TXmodemReceiver receiver(t);
  TXmodemRecord log;
  log.Watch(receiver);
  QBuffer target;
  target.open(QIODevice::WriteOnly);
  receiver.Start(&target);
  ASSERT_TRUE(WaitUntil([&] { return log.Success.has_value(); }));
  EXPECT_FALSE(*log.Success);
  EXPECT_EQ(log.Errors, QList<TXmodemError>{xeHandshakeTimeout});
  ASSERT_TRUE(log.Sent.endsWith(Cancel()));
  const QByteArray requests = log.Sent.chopped(Cancel().size());
  EXPECT_GE(requests.size(), 2);
  // The receiver repeats "C" every HandshakeRepeat until HandshakeTimeout. For example, a time-out
  // ten times the repeat allows at most 11 requests.
  EXPECT_LE(requests.size(), t.HandshakeTimeout / t.HandshakeRepeat + 1);
  EXPECT_EQ(requests, QByteArray(requests.size(), 'C'));
}

TEST(XmodemTimeout, ReceiverWhoseSenderStopsAsksAgainThenGivesUp)
{
  // The plain scaled table is used here, not TestTimings, so the BlockTimeout relation is not
  // adjusted.
  TXmodemReceiver receiver(TXmodemTimings{}.Scaled(0.01));
  TXmodemRecord log;
  log.Watch(receiver);
  QBuffer target;
  target.open(QIODevice::WriteOnly);
  receiver.Start(&target);
  // Block 1 is ACKed; after that nothing arrives, so every later wait ends in a time-out.
  receiver.Input(Crc(1, One));
  ASSERT_TRUE(WaitUntil([&] { return log.Success.has_value(); }));
  EXPECT_EQ(log.Errors, QList<TXmodemError>{xeTooManyRetries});
  const int retries = receiver.Timings().MaxRetries;
  // Each time-out before the limit sends a NAK; the last one sends the cancel run instead.
  EXPECT_EQ(log.Sent, "C" + Bytes({ACK}) + QByteArray(retries, NAK) + Cancel());
  // There is one more time-out than NAKs, because the time-out that ends the transfer is counted
  // too.
  EXPECT_EQ(log.Retries, QList<TXmodemError>(retries + 1, xeTimeout));
  EXPECT_EQ(target.data(), One);
}

// ---------------------------------------------------------------- lrzsz on a pseudo-terminal

// The peers run on their own clocks; ours keep their real values apart from the start.
TXmodemTimings PeerTimings()
{
  TXmodemTimings t;
  // Only the handshake wait is raised, so socat and the lrzsz program have time to start.
  t.HandshakeTimeout = 20000;
  return t;
}

struct TToRxCase {
  const char *Name;
  int Size;
  const char *Options;
  bool Crc, Retries;
};

class XmodemToRxTest : public ::testing::TestWithParam<TToRxCase> {};

TEST_P(XmodemToRxTest, ArrivesByteForByte)
{
  // Skips when a program is not installed, so the test does not fail for that reason.
  const QString missing = TXmodemPeer::Missing({"rx", "socat"});
  if (!missing.isEmpty())
    GTEST_SKIP() << "not installed: " << missing.toStdString();
  const auto &c = GetParam();
  const QByteArray data = TestImage(c.Size, std::uint32_t(c.Size));

  TXmodemPeer peer;
  // rx runs in the peer's own folder and writes out.bin there; the options are the case's own.
  ASSERT_TRUE(peer.Start(QStringLiteral("rx -q %1 out.bin").arg(QLatin1String(c.Options))));
  // Opens the canonical device path, not the link in the peer's folder.
  TSerialPort port(peer.Device());
  ASSERT_EQ(port.Open(), TPortError::None);
  TXmodemSender sender(PeerTimings());
  TXmodemRecord log;
  log.Watch(sender);
  sender.Attach(&port);
  QBuffer source;
  source.setData(data);
  source.open(QIODevice::ReadOnly);
  ASSERT_TRUE(sender.Start(&source));
  // Sixty seconds, because these transfers run on the real time-outs.
  ASSERT_TRUE(WaitUntil([&] { return log.Success.has_value(); }, 60000));
  EXPECT_TRUE(*log.Success) << TXmodemTransfer::ErrorText(sender.LastError()).toStdString();
  ASSERT_TRUE(peer.WaitForExit(10000));

  QFile out(QDir(peer.Dir()).filePath(QStringLiteral("out.bin")));
  ASSERT_TRUE(out.open(QIODevice::ReadOnly));
  const QByteArray received = out.readAll();
  // Cut to the size we know, the image is exact; what was cut is padding.
  EXPECT_EQ(received.left(data.size()), data);
  // rx stores whole blocks, so the file is the image followed by SUB padding.
  EXPECT_EQ(received, Padded(data));
  EXPECT_EQ(sender.CrcMode(), c.Crc);
  // Only the DamagedOnTheWay options are expected to cause at least one retry.
  EXPECT_EQ(sender.Errors() > 0, c.Retries);
}

// The Crc field says whether the receiver asked for CRC; only the case without -c expects checksum
// mode.
INSTANTIATE_TEST_SUITE_P(
    Xmodem, XmodemToRxTest,
    ::testing::Values(TToRxCase{"PlcImage", 16384, "-c", true, false},
                      TToRxCase{"ParameterImage", 4352, "-c", true, false},
                      TToRxCase{"OddSize", 1001, "-c", true, false},
                      TToRxCase{"EmptyImage", 0, "-c", true, false},
                      TToRxCase{"ChecksumReceiver", 1001, "", false, false},
                      TToRxCase{"DamagedOnTheWay", 4352, "-c --errors 1500", true, true}),
    [](const auto &info) { return std::string(info.param.Name); });

class XmodemFromSxTest : public ::testing::TestWithParam<int> {};

TEST_P(XmodemFromSxTest, ArrivesByteForByte)
{
  const QString missing = TXmodemPeer::Missing({"sx", "socat"});
  if (!missing.isEmpty())
    GTEST_SKIP() << "not installed: " << missing.toStdString();
  const QByteArray data = TestImage(GetParam(), std::uint32_t(GetParam()) + 1);

  TXmodemPeer peer;
  // The image is written before sx starts, so the file is complete when sx opens it.
  QFile in(QDir(peer.Dir()).filePath(QStringLiteral("in.bin")));
  ASSERT_TRUE(in.open(QIODevice::WriteOnly));
  in.write(data);
  in.close();
  ASSERT_TRUE(peer.Start(QStringLiteral("sx -q in.bin")));
  TSerialPort port(peer.Device());
  ASSERT_EQ(port.Open(), TPortError::None);
  TXmodemReceiver receiver(PeerTimings());
  TXmodemRecord log;
  log.Watch(receiver);
  receiver.Attach(&port);
  QBuffer target;
  target.open(QIODevice::WriteOnly);
  // Given the size, the receiver's Status reports the real length as Total.
  ASSERT_TRUE(receiver.Start(&target, data.size()));
  ASSERT_TRUE(WaitUntil([&] { return log.Success.has_value(); }, 60000));
  EXPECT_TRUE(*log.Success) << TXmodemTransfer::ErrorText(receiver.LastError()).toStdString();
  ASSERT_TRUE(peer.WaitForExit(10000));

  // What we store is padded to whole blocks, so only the first data.size() bytes must match the
  // image.
  EXPECT_EQ(target.data().left(data.size()), data);
  EXPECT_EQ(target.data(), Padded(data));
}

// The same sizes as the rx cases, including an empty file.
INSTANTIATE_TEST_SUITE_P(Xmodem, XmodemFromSxTest, ::testing::Values(16384, 4352, 1001, 0));

} // namespace
