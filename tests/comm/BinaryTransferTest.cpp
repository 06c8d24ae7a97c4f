// Binary images by XMODEM-CRC against the simulated controller: all four
// operations byte for byte, the file checks with their messages and
// questions, recovery from a damaged block, a failed receive that keeps the
// user's file, and the common end after a missing acknowledgement.

#include "QtPrinters.h"
#include "TransferFixture.h"

#include "comm/Frame.h"
#include "comm/jobs/PlcImage.h"

#include <QDir>

namespace {

const QString WrongSize = QStringLiteral("Transferfile has wrong filesize");
const QString NotPlc = QStringLiteral("Transferfile not binary PLC");
const QString EmptyQuestion =
    QStringLiteral("Empty binary file!\r\nAre you really shure to clear PLC program on ZEMO?");

// Makes a repeatable pseudo-random byte sequence from the seed. It runs a linear congruential step
// per byte and takes bits 16 to 23 of the state, so equal seeds give equal images.
QByteArray Pattern(int size, int seed)
{
  QByteArray b(size, '\0');
  quint32 x = quint32(seed) * 2654435761u + 1;
  for (int i = 0; i < size; ++i) {
    x = x * 1103515245u + 12345u;
    b[i] = char(x >> 16);
  }
  return b;
}

// Builds a PLC image from Pattern. The two-byte marker goes at offset 0 and bytes 2–3 stay random.
// The project name sits at offsets 4–35 and the resource name at 36–67, each padded with NULs to
// 32 bytes.
QByteArray PlcImage(int size, const QByteArray &marker, const QByteArray &project = "PRESS",
                    const QByteArray &resource = "CPU1", int seed = 7)
{
  QByteArray b = Pattern(size, seed);
  b.replace(0, 2, marker);
  b.replace(4, 32, project.leftJustified(32, '\0'));
  b.replace(36, 32, resource.leftJustified(32, '\0'));
  return b;
}

// The frame body of a transfer-mode write.
QByteArray ModeWrite(int first, int second) { return "WW0X019002" + Hex4(first) + Hex4(second); }

// Adds to the shared transfer fixture one check of the state that every transfer must leave
// behind.
class BinaryTransfer : public TransferFixture {
protected:
  // After a transfer the controller is detected anew and left out of transfer mode.
  void ExpectLinkRestored()
  {
    EXPECT_TRUE(BackOnline());
    // The transfer-mode write with words 0 and 1 must have gone out. The simulator must also have
    // left transfer mode.
    EXPECT_TRUE(WaitUntil([this] { return Line->Port()->Written().contains(ModeWrite(0, 1)); }, 3000));
    EXPECT_TRUE(WaitUntil([this] { return Sim->transfer()->mode() == TSimTransfer::tmNone; }, 3000));
    // A new detection must follow the last csBinaryTransmit, so the device information is read
    // again after the transfer.
    const qsizetype at = Notified.lastIndexOf(csBinaryTransmit);
    ASSERT_GE(at, 0);
    EXPECT_TRUE(Notified.mid(at).contains(csDetectNewDevice));
    EXPECT_FALSE(Prompts.BusyVisible);
  }
};

TEST_F(BinaryTransfer, PlcImageBothWays)
{
  ASSERT_TRUE(OpenAndConnect());
  // 16896 bytes, which is 16384 + 512, is a size the PLC check accepts. The marker makes it a
  // program image.
  const QByteArray image = PlcImage(16384 + 512, "\x8F\xB3");
  const QString path = PathOf("send.qxf");
  Write(path, image);
  // The question comes from the command-side check, before the job starts. The default scripted
  // answer lets it through.
  ASSERT_TRUE(ConfirmPlcImage(path, Prompts));
  ASSERT_TRUE(Run(Engine->TransmitPLCBinary(path)));
  EXPECT_EQ(Sim->transfer()->plcImage(), image);
  EXPECT_EQ(Prompts.Messages,
            QStringList{"Project: PRESS\r\nResource: CPU1\r\nAre you shure to transfer this program to ZEMO?"});
  // A PLC transmit uses the mode words 22 and 2. The parameter transmit below uses 11 and 2.
  EXPECT_TRUE(Line->Port()->Written().contains(ModeWrite(22, 2)));
  EXPECT_EQ(Prompts.BusyTitle, "Binary Transfer");
  ExpectLinkRestored();

  // A second image with another seed and other names makes sure the receive does not simply return
  // the first one.
  const QByteArray other = PlcImage(16384, QByteArray("\x8F\x00", 2), "OTHER", "RES", 11);
  Sim->transfer()->setPlcImage(other);
  const QString back = PathOf("back.qxf");
  // Fresh prompts, so the receive is checked for raising no message of its own.
  Prompts = TScriptedPrompts();
  ASSERT_TRUE(Run(Engine->ReceivePLCBinary(back)));
  EXPECT_EQ(Read(back), other);
  EXPECT_EQ(Prompts.BusyTitle, "Binary Transfer Receive");
  EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
  ExpectLinkRestored();
}

TEST_F(BinaryTransfer, ParameterImageBothWays)
{
  ASSERT_TRUE(OpenAndConnect());
  // 4352 bytes is the accepted parameter image size; 4351 is refused in FileChecksAndQuestions.
  const QByteArray image = Pattern(4352, 3);
  const QString path = PathOf("params.qxf");
  Write(path, image);
  ASSERT_TRUE(Run(Engine->TransmitParamBinary(path)));
  EXPECT_TRUE(Line->Port()->Written().contains(ModeWrite(11, 2)));
  EXPECT_EQ(Sim->transfer()->imagesReceived(), 1u);
  // The controller took the image's words as its parameters.
  const auto word = [&](int index) { return int(qint16(quint8(image[2 * index]) | quint8(image[2 * index + 1]) << 8)); };
  EXPECT_EQ(Sim->transfer()->line(0), QString::number(word(33)));
  EXPECT_EQ(Sim->transfer()->line(1120), QString::number(word(2048)));
  ExpectLinkRestored();

  const QString back = PathOf("params-back.qxf");
  // An existing file at the target path must be replaced by the received image.
  Write(back, "an older file");
  ASSERT_TRUE(Run(Engine->ReceiveParamBinary(back)));
  EXPECT_EQ(Read(back), image);
  EXPECT_EQ(Prompts.BusyTitle, "Binary Parameter Receive");
  ExpectLinkRestored();
}

TEST_F(BinaryTransfer, DamagedBlockIsRepeated)
{
  ASSERT_TRUE(OpenAndConnect());
  const QByteArray image = PlcImage(16384, "\x8F\xB3");
  Sim->transfer()->setPlcImage(image);
  // Block 3 is sent damaged once. The receiver must refuse it and get it again, ending with an
  // exact copy and no message.
  Sim->transfer()->xmodem().setCorruptBlockOnce(3);
  const QString path = PathOf("retry.qxf");
  ASSERT_TRUE(Run(Engine->ReceivePLCBinary(path)));
  EXPECT_EQ(Read(path), image);
  EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
}

TEST_F(BinaryTransfer, LostAcknowledgementGivesADuplicateThatIsNotStoredTwice)
{
  ASSERT_TRUE(OpenAndConnect());
  const QByteArray image = PlcImage(16384, "\x8F\xB3");
  const QString path = PathOf("lost-ack.qxf");
  Write(path, image);
  // The acknowledgement of block 5 is lost once, so the sender repeats a block the simulator
  // already has. The image must still match byte for byte.
  Sim->transfer()->xmodem().setLoseAckOnce(5);
  ASSERT_TRUE(Run(Engine->TransmitPLCBinary(path)));
  EXPECT_EQ(Sim->transfer()->plcImage(), image);
  ExpectLinkRestored();
}

TEST_F(BinaryTransfer, FailedReceiveKeepsTheUsersFile)
{
  ASSERT_TRUE(OpenAndConnect());
  // The simulator cancels the XMODEM session after five blocks.
  Sim->transfer()->xmodem().setCancelAfterBlocks(5);
  const QString path = PathOf("precious.qxf");
  Write(path, "the user's own image");
  EXPECT_FALSE(Run(Engine->ReceivePLCBinary(path)));
  EXPECT_EQ(Read(path), "the user's own image");
  ASSERT_EQ(Prompts.Messages.size(), 1);
  EXPECT_TRUE(Prompts.Messages[0].startsWith("Protocol aborted:\r\n")) << Prompts.Messages[0].toStdString();
  // No temporary file is left beside it.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden).filter("precious").size(), 1);
  ExpectLinkRestored();

  // A complete transfer of an image that cannot be a program is not taken either.
  Sim->transfer()->xmodem().setCancelAfterBlocks(0);
  // A complete transfer of 16512 bytes, which is 16384 + 128, fails the size check after receipt.
  // The old file stays and a size message is shown.
  Sim->transfer()->setPlcImage(PlcImage(16384 + 128, "\x8F\xB3"));
  Prompts = TScriptedPrompts();
  EXPECT_FALSE(Run(Engine->ReceivePLCBinary(path)));
  EXPECT_EQ(Read(path), "the user's own image");
  EXPECT_EQ(Prompts.Messages, QStringList{"Received file has wrong filesize"});
}

TEST_F(BinaryTransfer, MissingAcknowledgementEndsAtOnce)
{
  ASSERT_TRUE(OpenAndConnect());
  const QString path = PathOf("p.qxf");
  Write(path, Pattern(4352, 1));
  // The controller is unplugged before the job starts. It is plugged back only once the engine
  // reports csConnected after csBinaryTransmit.
  Line->SetPlugged(false);
  // The controller comes back once the transfer has given up on it.
  QObject ctx;
  QObject::connect(Engine.get(), &TCommunication::StateChanged, &ctx, [this](TCommunicationState s) {
    if (s == csConnected && Notified.contains(csBinaryTransmit))
      Line->SetPlugged(true);
  });
  // The transmit fails without a message. No "666" is written, and the engine leaves the
  // binary-transmit state.
  EXPECT_FALSE(Run(Engine->TransmitParamBinary(path)));
  EXPECT_TRUE(Prompts.Messages.isEmpty());
  EXPECT_FALSE(Line->Port()->Written().contains("666"));
  EXPECT_NE(Engine->State(), csBinaryTransmit);
  const qsizetype at = Notified.lastIndexOf(csBinaryTransmit);
  ASSERT_GE(at, 0);
  EXPECT_TRUE(Notified.mid(at).contains(csConnected));
  // The job ended only after the controller had confirmed the end words, so
  // it is not left in transfer mode.
  EXPECT_TRUE(Line->Port()->Written().contains(ModeWrite(0, 1)));
}

TEST_F(BinaryTransfer, EndWordsLostWithTheLinkAreReportedNotSentAgain)
{
  ASSERT_TRUE(OpenAndConnect());
  const QString path = PathOf("p.qxf");
  Write(path, Pattern(4352, 1));
  // Unplugged just before the end words leave: they are lost with the link.
  // A command word goes out once; the transfer's end stays unconfirmed.
  int sent = 0;
  QObject ctx;
  QObject::connect(Engine.get(), &TCommunication::RequestSent, &ctx, [&](TCommKind kind, int address) {
    if (kind == ckWrite && address == 400 && ++sent == 1)
      Line->SetPlugged(false);
  });
  // After the link drops, the controller returns 20 ms later. The engine has to carry on without
  // sending the end words again.
  QObject::connect(Engine.get(), &TCommunication::StateChanged, &ctx, [this](TCommunicationState s) {
    if (s == csDisconnected && !Line->Plugged())
      QTimer::singleShot(20, Engine.get(), [this] { Line->SetPlugged(true); });
  });
  QString failure;
  EXPECT_FALSE(Run(Engine->TransmitParamBinary(path), 20000, &failure));
  EXPECT_TRUE(failure.startsWith("The controller did not confirm the end of the transfer")) << failure.toStdString();
  // The image itself arrived complete before the end words were lost.
  EXPECT_EQ(Sim->transfer()->paramImage(), Pattern(4352, 1));
  // Nor later, once the controller is back.
  EXPECT_TRUE(BackOnline());
  Pump(200);
  // Even after the controller is back and the queue has run for 200 ms, address 400 was written
  // only once. That holds for the engine's count and for the simulator's.
  EXPECT_EQ(sent, 1);
  EXPECT_EQ(Sim->writesTo(400), 1);
}

TEST_F(BinaryTransfer, FileChecksAndQuestions)
{
  // One row per check: the file content (empty means the file is removed), whether it is a PLC or
  // parameter transmit, the scripted answers, the expected messages, and whether the image goes
  // out.
  struct TCase {
    const char *Name;
    QByteArray Content;         // empty: no file
    bool Plc;
    std::deque<TPromptButton> Answers;
    QStringList Messages;
    bool Sent;
  };
  const QString projectQuestion =
      QStringLiteral("Project: PRESS\r\nResource: CPU1\r\nAre you shure to transfer this program to ZEMO?");
  // 16383 and 16641 bytes fail the size check. A marker with only one of its two bytes still
  // counts as a program, while 12 34 does not. An FF FF marker asks about clearing the program,
  // and only Ok sends it.
  const QList<TCase> cases = {
      {"16383 bytes", PlcImage(16383, "\x8F\xB3"), true, {}, {WrongSize}, false},
      {"16641 bytes", PlcImage(16641, "\x8F\xB3"), true, {}, {WrongSize}, false},
      {"8F marker", PlcImage(16384, QByteArray("\x8F\x00", 2)), true, {TPromptButton::Cancel}, {projectQuestion}, false},
      {"B3 marker", PlcImage(16384, QByteArray("\x00\xB3", 2)), true, {TPromptButton::Cancel}, {projectQuestion}, false},
      {"no marker", PlcImage(16384, "\x12\x34"), true, {}, {NotPlc}, false},
      {"empty, cancelled", PlcImage(16384, "\xFF\xFF"), true, {TPromptButton::Cancel}, {EmptyQuestion}, false},
      {"empty, confirmed", PlcImage(16384, "\xFF\xFF"), true, {TPromptButton::Ok}, {EmptyQuestion}, true},
      {"parameter 4351 bytes", Pattern(4351, 2), false, {}, {WrongSize}, false},
      {"parameter missing", QByteArray(), false, {}, {}, false},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // A fresh fixture per case, so no prompt, simulator state or written bytes carry over from the
    // case before.
    TearDown();
    SetUp();
    ASSERT_TRUE(OpenAndConnect());
    const QString path = PathOf(QStringLiteral("check.qxf"));
    // Removes any file from a previous case, so the "parameter missing" row really has no file.
    QFile::remove(path);
    if (!c.Content.isEmpty())
      Write(path, c.Content);
    Prompts.Answers = c.Answers;
    Line->Port()->ClearWritten();
    // The command asks before the job starts; the job itself never asks.
    const bool ok = c.Plc ? ConfirmPlcImage(path, Prompts) && Run(Engine->TransmitPLCBinary(path))
                          : Run(Engine->TransmitParamBinary(path));
    EXPECT_EQ(ok, c.Sent);
    EXPECT_EQ(Prompts.Messages, c.Messages);
    EXPECT_EQ(Line->Port()->Written().contains("666"), c.Sent);
    if (c.Sent)
      EXPECT_EQ(Sim->transfer()->plcImage(), c.Content);
    else
      EXPECT_EQ(Engine->State(), csCommunication);
  }
}

TEST_F(BinaryTransfer, AFileThatTurnedBadIsRefusedWithoutAQuestion)
{
  ASSERT_TRUE(OpenAndConnect());
  const QString path = PathOf("changed.qxf");
  // The command-side question was never asked here. The job itself re-checks the file and refuses
  // it with the same message.
  Write(path, PlcImage(16384, "\x12\x34"));
  EXPECT_FALSE(Run(Engine->TransmitPLCBinary(path)));
  EXPECT_EQ(Prompts.Messages, QStringList{NotPlc});
  EXPECT_FALSE(Line->Port()->Written().contains("666"));
}

// No port was opened, so each of the four operations fails with no message. The receive creates no
// file.
TEST_F(BinaryTransfer, RefusedWhileTheLinkIsClosed)
{
  const QString path = PathOf("closed.qxf");
  Write(path, PlcImage(16384, "\x8F\xB3"));
  EXPECT_FALSE(Run(Engine->TransmitPLCBinary(path)));
  EXPECT_FALSE(Run(Engine->ReceivePLCBinary(PathOf("r.qxf"))));
  EXPECT_FALSE(Run(Engine->TransmitParamBinary(path)));
  EXPECT_FALSE(Run(Engine->ReceiveParamBinary(PathOf("r.qxf"))));
  EXPECT_TRUE(Prompts.Messages.isEmpty());
  EXPECT_FALSE(QFile::exists(PathOf("r.qxf")));
}

} // namespace
