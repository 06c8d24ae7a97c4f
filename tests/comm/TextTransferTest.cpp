// The parameter set as text through the controller's menu, against the
// simulated controller: the load's line rules and time-out, the save's
// per-line acknowledgement, its time-out and the EEPROM save that follows.

#include "QtPrinters.h"
#include "TransferFixture.h"

#include "model/ParameterFile.h"
#include "sim/SimMenu.h"

namespace {

// These texts are compared verbatim with Prompts.Messages.
const QString LoadTimeout =
    QStringLiteral("Loading parameter from ZEMO was not succesful. A timeout error occured.");
const QString SaveTimeout =
    QStringLiteral("Saving parameter to ZEMO was not succesful. A timeout error occured.");

// Splits on CRLF and drops the single empty piece a trailing CRLF leaves, e.g. "a\r\nb\r\n" gives
// ["a","b"].
QStringList FileLines(const QByteArray &bytes)
{
  QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

class TextTransfer : public TransferFixture {};

TEST_F(TextTransfer, LoadWritesTheControllersLinesAndTheModelReadsThem)
{
  ASSERT_TRUE(OpenAndConnect());
  // A value the factory set does not have, to see it travel.
  Sim->transfer()->setLine(1120, -4321);
  const QString path = PathOf("load.txt");
  ASSERT_TRUE(Run(Engine->LoadParamsText(path)));

  const QStringList lines = FileLines(Read(path));
  ASSERT_EQ(lines.size(), TSimTransfer::LineCount);
  // Only the first line carries the "333" the load writes in front of it.
  EXPECT_EQ(lines[0], "333" + Sim->transfer()->line(0));
  for (int i = 1; i < TSimTransfer::LineCount; ++i)
    ASSERT_EQ(lines[i], Sim->transfer()->line(i)) << "line " << i;
  EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
  EXPECT_EQ(Prompts.BusyTitle, "Load Parameter from ZEMO");
  // One busy step per line, so the last step equals the line count.
  EXPECT_EQ(Prompts.BusySteps.last(), TSimTransfer::LineCount);
  EXPECT_FALSE(Prompts.BusyVisible);

  TParameterFile model;
  model.LoadFromFile(path);
  EXPECT_EQ(model.GetValue(ptAMaxMa, 0), 580);
  EXPECT_EQ(model.GetValue(ptUserParam, 0), -4321);
  EXPECT_TRUE(BackOnline());
}

TEST_F(TextTransfer, LoadAppliesTheLineRules)
{
  ASSERT_TRUE(OpenAndConnect());
  // Unplugged, the simulator hears nothing. AnswerAfter plays the controller's part once "222" has
  // gone out.
  Line->SetPlugged(false);
  const QByteArray longLine(300, 'A');
  struct TCase {
    QByteArray Received;
    QString Stored; // empty: nothing stored
  };
  // Leading zeros and '+' are dropped, '$' values are read as hex, and "-0" becomes "0". Blank
  // lines are not stored. Other text, inner and trailing spaces, a bare '$' and oversized numbers
  // stay as received. 0x01 and 0x7F are removed, and lines are cut to 255 characters.
  const QList<TCase> cases = {
      {"0012", "12"},          {" +7", "7"},         {"$1F", "31"},        {"P 01 ABC", "P 01 ABC"},
      {"12 ", "12 "},          {"", ""},             {"   ", ""},           {"-$10", "-16"},
      {"-0", "0"},             {"1 2", "1 2"},       {"$", "$"},           {"99999999999", "99999999999"},
      {"7\x01\x7f" "8", "78"}, {longLine, QString(255, 'A')},
  };
  QByteArray stream;
  QStringList expected;
  for (const TCase &c : cases) {
    stream.append(c.Received).append("\r\n");
    // A case with an empty Stored adds nothing to the expected file.
    if (!c.Stored.isEmpty())
      expected << c.Stored;
  }
  // The NUL ends the load: what follows is not stored.
  stream.append('\0').append("55\r\n");
  AnswerAfter("222", stream);

  const QString path = PathOf("rules.txt");
  ASSERT_TRUE(Run(Engine->LoadParamsText(path)));
  EXPECT_EQ(FileLines(Read(path)), expected);
}

TEST_F(TextTransfer, LoadTimeOutLeavesTheFileAlone)
{
  ASSERT_TRUE(OpenAndConnect());
  Line->SetPlugged(false);
  const QString path = PathOf("kept.txt");
  Write(path, "old\r\n");
  // Without the NUL the load never ends and runs into its time-out. The old file stays, and the
  // link returns to csConnected.
  AnswerAfter("222", "1\r\n2\r\n"); // lines, but never the NUL
  EXPECT_FALSE(Run(Engine->LoadParamsText(path)));
  EXPECT_EQ(Prompts.Messages, QStringList{LoadTimeout});
  EXPECT_EQ(Read(path), "old\r\n");
  EXPECT_EQ(Engine->State(), csConnected);
  EXPECT_FALSE(Prompts.BusyVisible);
}

TEST_F(TextTransfer, LogoutKeysLeaveBeforeTheTransferKeys)
{
  ASSERT_TRUE(OpenAndConnect());
  Engine->Login();
  ASSERT_TRUE(WaitUntil([this] { return Engine->State() == csTerminal; }, 3000));
  Line->Port()->ClearWritten();
  const QString path = PathOf("menu.txt");
  ASSERT_TRUE(Run(Engine->LoadParamsText(path)));
  const QByteArray written = Line->Port()->Written();
  // Five 0x7F bytes log out of the menu. They must appear before "222" is sent.
  const qsizetype logout = written.indexOf(QByteArray(5, '\x7f'));
  ASSERT_GE(logout, 0);
  EXPECT_LT(logout, written.indexOf("222"));
  // None of the menu's screens ended up in the file.
  EXPECT_EQ(FileLines(Read(path)).size(), TSimTransfer::LineCount);
  EXPECT_FALSE(Sim->menu()->loggedIn());
}

TEST_F(TextTransfer, SaveSendsEveryLineOnItsStarThenSavesTheEeprom)
{
  ASSERT_TRUE(OpenAndConnect());
  const QString path = PathOf("save.txt");
  ASSERT_TRUE(Run(Engine->LoadParamsText(path)));
  QStringList lines = FileLines(Read(path));
  lines[0] = "333612";          // valve 0 maximum current
  lines[1120] = "  -77 ";       // user parameter 0, sent trimmed
  // 1247 + 50 = 1297, the line checked after the save.
  lines[1247 + 50] = "1234";    // a secret parameter
  Write(path, (lines.join("\r\n") + "\r\n").toLatin1());
  const quint64 saves = Sim->eepromSaves();
  Line->Port()->ClearWritten();
  Prompts = TScriptedPrompts();

  ASSERT_TRUE(Run(Engine->SaveParamsText(path)));
  EXPECT_EQ(Sim->transfer()->uploads(), 1u);
  EXPECT_EQ(Sim->transfer()->line(0), "612");
  EXPECT_EQ(Sim->transfer()->line(1120), "-77");
  EXPECT_EQ(Sim->transfer()->line(1297), "1234");
  // "333", then every line and one empty line, each closed by CR.
  const QByteArray written = Line->Port()->Written();
  const qsizetype from = written.indexOf("333612\r");
  // The upload is taken to end at "4711", its last line, followed by the CR of that line and the
  // CR of the empty line. That is why to + 6 includes both.
  const qsizetype to = written.indexOf("4711\r\r", from);
  ASSERT_GE(from, 0);
  ASSERT_GT(to, from);
  const QByteArray upload = written.mid(from, to + 6 - from);
  // LineCount lines plus one empty line, each closed by one CR.
  EXPECT_EQ(upload.count('\r'), qsizetype(TSimTransfer::LineCount + 1));
  EXPECT_TRUE(upload.contains("\r-77\r"));
  // Each acknowledged line advances the busy steps by one, starting at 1.
  EXPECT_EQ(Prompts.BusySteps.mid(0, 3), (QList<int>{1, 2, 3}));
  // The EEPROM save comes after the upload, so it is awaited rather than checked at once.
  EXPECT_TRUE(WaitUntil([&] { return Sim->eepromSaves() == saves + 1; }, 3000));
  EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
  EXPECT_TRUE(BackOnline());
}

TEST_F(TextTransfer, SaveEndsWithTheErrorWhenTheControllerIsSilent)
{
  ASSERT_TRUE(OpenAndConnect());
  const QString path = PathOf("silent.txt");
  // Unplugged, the first line gets no acknowledgement, so the remaining two are never sent and no
  // EEPROM save happens.
  Write(path, "333580\r\n1\r\n2\r\n");
  Line->SetPlugged(false);
  const quint64 saves = Sim->eepromSaves();
  EXPECT_FALSE(Run(Engine->SaveParamsText(path)));
  EXPECT_EQ(Prompts.Messages, QStringList{SaveTimeout});
  EXPECT_EQ(Engine->State(), csConnected);
  EXPECT_EQ(Sim->eepromSaves(), saves);
  EXPECT_EQ(Line->Port()->Written().count("580\r"), 1); // nothing after the first line
}

TEST_F(TextTransfer, SaveSeesTheEndMarkAfterMuchText)
{
  ASSERT_TRUE(OpenAndConnect());
  const QString path = PathOf("chatty.txt");
  Write(path, "333580\r\n");
  Line->SetPlugged(false);
  // More than the 255 characters kept: the mark at the end still counts.
  // The typing is over: the upload goes on to the EEPROM save.
  AnswerAfter("580\r", QByteArray(600, 'x') + "DOWNLOAD OK");
  // The job is not run to completion here; only the switch to the EEPROM save's busy title is
  // awaited.
  Engine->SaveParamsText(path);
  EXPECT_TRUE(WaitUntil([this] { return Prompts.BusyTitle == QString("Save to EE in ZEMO"); }, 5000));
  EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join('|').toStdString();
}

// No OpenAndConnect: both jobs fail, nothing creates the file, and no message is shown.
TEST_F(TextTransfer, RefusedWhileTheLinkIsTakenOrClosed)
{
  const QString path = PathOf("closed.txt");
  EXPECT_FALSE(Run(Engine->LoadParamsText(path)));
  EXPECT_FALSE(Run(Engine->SaveParamsText(path)));
  EXPECT_FALSE(QFile::exists(path));
  EXPECT_TRUE(Prompts.Messages.isEmpty());
}

} // namespace
