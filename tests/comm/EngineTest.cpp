/*
 * Checks the link engine against the simulated controller on the fixture's in-memory line:
 * connecting through the watchdog, one request at a time, rejection counters, timeouts and a lost
 * controller, state announcements, 32-bit figures, the multi-read list, port-open failures with
 * their prompts, a baud change and the checksum choice. Most tests first let detection finish with
 * OpenAndConnect, then inject faults into Sim, queue reads or writes on Engine and wait on what
 * reaches Sink, on a counter or on the state. Fault counts are consumed answer by answer, so each
 * test keeps unrelated requests off the line. Prompts answers the engine's questions from lists
 * set up before each call.
 */
#include "QtPrinters.h"
#include "EngineFixture.h"

#include "comm/Frame.h"

namespace {

// Counts each non-overlapping occurrence of the marker anywhere in the bytes written so far; with
// "WR0X" this counts the read frames sent.
int FramesOfKind(const QByteArray &written, const QByteArray &marker)
{
  return int(written.count(marker));
}

TEST_F(EngineFixture, WatchdogProvokesTheControllerAndTheLinkComesUp)
{
  ASSERT_TRUE(Engine->OpenPort(true));
  // OpenPort returns before the link is up; the watchdog has to provoke the controller first.
  EXPECT_EQ(Engine->State(), csDisconnected);
  ASSERT_TRUE(WaitUntil([this] { return Engine->State() == csCommunication; }));
  // Holds every byte the engine has sent since the port was created, detection included.
  const QByteArray written = Line->Port()->Written();
  // A menu key first, the question for a modem, then the framed question for
  // the firmware date with the fixed checksum.
  EXPECT_TRUE(written.startsWith("1AT\r\n\x05")) << PrintableFrame(written).toStdString();
  EXPECT_TRUE(written.contains("WR0X0C200341")) << PrintableFrame(written).toStdString();
  // Values at these addresses reaching the sink show that answers are delivered once detection is
  // over.
  EXPECT_TRUE(WaitUntil([this] { return Sink.Has(3104) && Sink.Has(3106); }));
  EXPECT_EQ(Notified.first(), csDisconnected);
  EXPECT_EQ(Notified.last(), csCommunication);
}

TEST_F(EngineFixture, OnlyOneRequestIsOutstanding)
{
  ASSERT_TRUE(OpenAndConnect());
  // Only the next answer is held back, and the later Pump(40) is shorter than this hold, so the
  // first answer is still pending when the frames are counted.
  Sim->injectFault(sfDelay, 1, 60);
  // Cleared so that detection frames do not count as reads of this test.
  Line->Port()->ClearWritten();
  Engine->ReadIdx(1120, 2);
  Engine->ReadIdx(1152, 2);
  Engine->ReadIdx(1184, 2);
  // While the first answer is held back, nothing else may go out.
  ASSERT_TRUE(WaitUntil([this] { return FramesOfKind(Line->Port()->Written(), "WR0X") >= 1; }));
  Pump(40);
  EXPECT_EQ(FramesOfKind(Line->Port()->Written(), "WR0X"), 1);
  // The last request's two words arriving shows that the queued reads went out one after another.
  ASSERT_TRUE(WaitUntil([this] { return Sink.Has(1184) && Sink.Has(1185); }));
  // At least three rather than exactly three, which leaves room for any further read frames after
  // the queue moves on.
  EXPECT_GE(FramesOfKind(Line->Port()->Written(), "WR0X"), 3);
  // A held-back answer is late, not damaged, so no error counter moves.
  EXPECT_EQ(Engine->HeadErrors() + Engine->ChecksumErrors() + Engine->LengthErrors(), 0u);
}

TEST_F(EngineFixture, EachRejectionIsCountedAndDeliversNothing)
{
  ASSERT_TRUE(OpenAndConnect());
  // Only the requests of this test on the line, so each fault hits the one meant.
  Engine->MultiList().Remove({3170, 3171});
  // Pairs each fault with the getter of the counter it must raise, called through a
  // member-function pointer.
  struct Case { TSimFault fault; quint32 (TCommunication::*counter)() const; };
  const Case cases[] = {
    {sfChecksum, &TCommunication::ChecksumErrors},
    {sfTooLong, &TCommunication::LengthErrors},
    {sfTooShort, &TCommunication::LengthErrors},
    {sfSequence, &TCommunication::HeadErrors},
  };
  int address = 1400;
  for (const Case &c : cases) {
    // A case's given-up read can leave the engine outside these two states, so each case waits
    // until it is back in one of them.
    ASSERT_TRUE(WaitUntil([this] { return Engine->State() == csCommunication || Engine->State() == csConnected; }))
        << SimFaultName(c.fault).toStdString();
    // Counters carry over from case to case, and both length faults share one counter, so only the
    // difference is checked: with LengthErrors at 3 after sfTooLong, sfTooShort must bring it to
    // 6.
    const quint32 before = (Engine.get()->*c.counter)();
    Sim->setWord(address, 777);
    // The first answer and both repeats arrive damaged.
    Sim->injectFault(c.fault, 3);
    Engine->ReadIdx(address, 1);
    ASSERT_TRUE(WaitUntil([&] { return (Engine.get()->*c.counter)() == before + 3; }))
        << SimFaultName(c.fault).toStdString();
    // Gives a late delivery time to show up before checking that none happened.
    Pump(30);
    EXPECT_FALSE(Sink.Has(address)) << SimFaultName(c.fault).toStdString();
    // A fresh address per case keeps an earlier value from satisfying Has.
    ++address;
  }
}

TEST_F(EngineFixture, AnswersWithoutAParameterSetAreCountedSeparately)
{
  // With no sink, answers that arrive have nowhere to go and land in their own counter.
  Engine->SetValueSink(nullptr);
  ASSERT_TRUE(Engine->OpenPort(true));
  // Detection traffic alone is enough to raise this counter.
  ASSERT_TRUE(WaitUntil([this] { return Engine->NoParameterErrors() > 0; }));
  EXPECT_EQ(Engine->HeadErrors(), 0u);
  EXPECT_TRUE(Sink.Values.isEmpty());
}

TEST_F(EngineFixture, ResponseTimeoutEmptiesTheQueueAndDisconnects)
{
  ASSERT_TRUE(OpenAndConnect());
  // Lost three times: the answer and both repeats.
  Sim->injectFault(sfDrop, 3);
  Engine->ReadIdx(1120, 1);
  Engine->ReadIdx(1121, 1);
  Engine->ReadIdx(1122, 1);
  ASSERT_TRUE(WaitUntil([this] { return Engine->State() == csDisconnected; }));
  // The two reads still queued are dropped along with the one that timed out.
  EXPECT_EQ(Engine->QueueCount(), 0);
  // After the disconnect the response timer runs on the longer after-stop interval.
  EXPECT_EQ(Engine->ResponseTimerInterval(), Engine->Timings().ResponseAfterStop);
  // The watchdog brings it back by itself.
  EXPECT_TRUE(WaitUntil([this] { return Engine->State() == csCommunication; }));
}

TEST_F(EngineFixture, LostControllerIsNoticed)
{
  ASSERT_TRUE(OpenAndConnect());
  // A non-zero firmware date shows that detection read it before the line goes silent.
  ASSERT_NE(Engine->ZEMOInfo()->GeneratedDate(), 0.0);
  Line->SetPlugged(false);
  ASSERT_TRUE(WaitUntil([this] { return Engine->State() == csDisconnected; }));
  EXPECT_EQ(Engine->QueueCount(), 0);
  // Two silent watchdog intervals forget the controller.
  EXPECT_TRUE(WaitUntil([this] { return Engine->ZEMOInfo()->GeneratedDate() == 0.0; }));
  EXPECT_EQ(Engine->ZEMOInfo()->SerialNo(), -2);
}

// In the controller's menu no framed request goes out, so only the watchdog
// can tell a silent line: two silent intervals lose it, any character keeps it.
TEST_F(EngineFixture, WatchdogNeedsTwoSilentIntervals)
{
  for (const bool chatter : {false, true}) {
    // Unplugging, closing and reopening lets each pass start disconnected on a freshly opened
    // port.
    Line->SetPlugged(false);
    Engine->OpenPort(false);
    ASSERT_TRUE(Engine->OpenPort(true));
    Engine->MultiList().Remove({3170, 3171});
    // Let the first provocation's read run out.
    ASSERT_TRUE(WaitUntil([this] { return !Engine->ResponseTimerRunning() && Engine->State() == csDisconnected; }));
    Engine->SetState(csConnected);
    Engine->SetState(csTerminal);
    ASSERT_EQ(Engine->State(), csTerminal);

    QTimer talk;
    // A single space from the controller is enough to count as a character on the line.
    QObject::connect(&talk, &QTimer::timeout, [this] { Line->Port()->FromPeer(" "); });
    if (chatter) {
      Line->Port()->FromPeer(" ");
      // Four characters per watchdog interval, at least 1 ms apart: an interval of 100 gives a
      // period of 25, and an interval under 4 would otherwise give 0.
      talk.start(std::max(1, Engine->WatchdogInterval() / 4));
    }
    int ticks = 0;
    QObject ctx;
    // Watchdog ticks are counted from the debug lines that name the timer; these only come while
    // debug logging is on, hence the next call.
    QObject::connect(Engine.get(), &TCommunication::DebugLine, &ctx, [&](const QString &l) {
      if (l.contains("ConnectOffTimer"))
        ++ticks;
    });
    Engine->SetDebugLogging(true);
    // Stops at five ticks or at the disconnect, whichever comes first, within 3000.
    WaitUntil([&] { return ticks >= 5 || Engine->State() == csDisconnected; }, 3000);
    if (chatter) {
      EXPECT_EQ(Engine->State(), csTerminal);
      EXPECT_GE(ticks, 5);
    } else {
      EXPECT_EQ(Engine->State(), csDisconnected);
      // Two silent intervals end the link, so few ticks are seen before the state drops.
      EXPECT_LE(ticks, 3);
    }
    Engine->SetDebugLogging(false);
  }
}

TEST_F(EngineFixture, StateChangeNotifications)
{
  // Emptied here so that only the announcements from the calls below are counted.
  Notified.clear();
  SecondSubscriberCalls = 0;
  Engine->SetState(csOffline); // already there: no call
  EXPECT_TRUE(Notified.isEmpty());
  EXPECT_EQ(SecondSubscriberCalls, 0);
  // Both subscribers hear the baud change, yet the stored state stays offline.
  Engine->SetState(csBaudChange); // a notification, never stored
  EXPECT_EQ(Notified, QList<TCommunicationState>{csBaudChange});
  EXPECT_EQ(SecondSubscriberCalls, 1);
  EXPECT_EQ(Engine->State(), csOffline);
  Engine->SetState(csPortChange);
  EXPECT_EQ(Engine->State(), csOffline);
  EXPECT_EQ(SecondSubscriberCalls, 2);
  // The caption is built from the stored state and the current rate.
  EXPECT_EQ(Engine->Caption(), QString("Communication Offline: 19200"));
}

TEST_F(EngineFixture, MenuAppearingWhileDisconnectedIsLeftAtOnce)
{
  Line->SetPlugged(false);
  ASSERT_TRUE(Engine->OpenPort(true));
  ASSERT_EQ(Engine->State(), csDisconnected);
  Line->Port()->ClearWritten();
  // The controller's screen arrives unasked: a clear-screen sequence followed by the menu text.
  Line->Port()->FromPeer("\x1b[2J\x1b[1;1H   ZEMO menu");
  ASSERT_TRUE(WaitUntil([this] { return Notified.contains(csConnected); }));
  // Four DEL bytes go out first to leave the menu.
  EXPECT_TRUE(Line->Port()->Written().startsWith(QByteArray(4, '\x7f')));
  EXPECT_FALSE(Notified.contains(csTerminal));
  // Connected after being disconnected: the controller is detected next.
  EXPECT_EQ(Notified.indexOf(csDetectNewDevice), Notified.indexOf(csConnected) + 1);
}

TEST_F(EngineFixture, ThirtyTwoBitFiguresArriveAsOneValue)
{
  ASSERT_TRUE(OpenAndConnect());
  // Each figure is split into a low and a high word: 0x00012345 puts 0x2345 at 3117 and 0x0001 at
  // 3118.
  const QList<QPair<int, quint32>> figures{{3117, 0x00012345u}, {3119, 1234567890u}, {3121, 0xFFFF0001u}};
  for (const auto &[a, v] : figures) {
    Sim->setWord(a, quint16(v & 0xFFFF));
    Sim->setWord(a + 1, quint16(v >> 16));
  }
  Sink.Values.clear();
  // Six words cover the three figures, two words each.
  Engine->ReadIdx(3117, 6);
  ASSERT_TRUE(WaitUntil([this] { return Sink.Has(3121); }));
  for (const auto &[a, v] : figures) {
    // The sink stores an int, so the cast back is needed: 0xFFFF0001 is negative as an int.
    EXPECT_EQ(quint32(Sink.Last(a)), v) << a;
    // The high word's address gets no value of its own.
    EXPECT_FALSE(Sink.Has(a + 1)) << a + 1;
  }
}

TEST_F(EngineFixture, MultiReadListIsReadAndResentAfterAForeignList)
{
  ASSERT_TRUE(OpenAndConnect());
  Engine->MultiList().Add({400, 401});
  Sim->setWord(400, 11);
  Sim->setWord(401, 22);
  ASSERT_TRUE(WaitUntil([this] { return Sink.Last(400) == 11 && Sink.Last(401) == 22; }));
  // The engine's own 3170 and 3171 lead the list, followed by the added addresses.
  EXPECT_EQ(Sim->multiReadList(), (QList<quint16>{3170, 3171, 400, 401}));
  // Someone else defines the controller's list; the engine puts its own back.
  Engine->WriteIdx(3300, {2500, 2600});
  ASSERT_TRUE(WaitUntil([this] { return Sim->multiReadList() == QList<quint16>{2500, 2600}; }));
  ASSERT_TRUE(WaitUntil([this] { return Sim->multiReadList() == QList<quint16>{3170, 3171, 400, 401}; }));
  // Values read through the foreign list still reach the sink.
  EXPECT_TRUE(Sink.Has(2500));
}

TEST_F(EngineFixture, ResponseTimerIntervalAfterAStopIsTheLongOne)
{
  // Before the port is ever opened, the timer holds the initial interval.
  EXPECT_EQ(Engine->ResponseTimerInterval(), Engine->Timings().ResponseInitial);
  ASSERT_TRUE(OpenAndConnect());
  EXPECT_EQ(Engine->ResponseTimerInterval(), Engine->Timings().ResponseAfterStop);
}

TEST_F(EngineFixture, PortOpenFailuresAskAbortOrRetry)
{
  struct Case { TPortError error; const char *tail; };
  const Case cases[] = {
    {TPortError::InUse, "COM-Port memory is already used."},
    {TPortError::Unknown, "COM-Port memory unknown."},
    {TPortError::Config, "COM-Port Configuration Error."},
  };
  for (const Case &c : cases) {
    // Close, name the port and open it once so that the port object exists, then close again so
    // that the planned failure hits the next open.
    Engine->OpenPort(false);
    Engine->SetComName("memory");
    Engine->OpenPort(true); // creates the port object
    Engine->OpenPort(false);
    Prompts.Messages.clear();
    Line->Port()->FailNextOpen(c.error);
    Prompts.Answers = {TPromptButton::Abort};
    // The open fails at once; the question is asked later.
    EXPECT_FALSE(Engine->OpenPort(true));
    // The question comes once the engine has settled, never inside the opening.
    EXPECT_TRUE(Prompts.Messages.isEmpty());
    ASSERT_TRUE(WaitUntil([this] { return Prompts.Messages.size() == 1; }));
    EXPECT_EQ(Prompts.Messages[0], QString("Connection to ZEMO can't be established. \r\n") + c.tail);
    Pump(20);
    EXPECT_FALSE(Engine->PortOpen());
    // Abort leaves the engine working offline.
    EXPECT_TRUE(Engine->WorkOffline());
    // The user's port survives: an adapter may only be unplugged for now.
    EXPECT_EQ(Engine->ComName(), "memory");
    EXPECT_EQ(Params->COMPortName(), "memory");
  }

  // Retry opens the port once it is free or plugged in again; a port that
  // could not be found is first offered for a change, and declining keeps it.
  for (const TPortError error : {TPortError::InUse, TPortError::Unknown}) {
    Engine->OpenPort(false);
    Prompts.PortOffers.clear();
    Line->Port()->FailNextOpen(error);
    Prompts.Answers = {TPromptButton::Retry};
    // The first open fails and returns false; Retry opens the port later.
    EXPECT_FALSE(Engine->OpenPort(true));
    EXPECT_TRUE(WaitUntil([this] { return Engine->PortOpen(); }));
    EXPECT_FALSE(Engine->WorkOffline());
    EXPECT_EQ(Engine->ComName(), "memory");
    // Only an unknown port is offered for a change, under its current name; with no choice
    // scripted the offer is declined.
    EXPECT_EQ(Prompts.PortOffers, error == TPortError::Unknown ? QStringList{"memory"} : QStringList{});
  }
}

TEST_F(EngineFixture, NewCommNumberOpensTheChosenPort)
{
  ASSERT_TRUE(Engine->OpenPort(true));
  // Cancelled: the same port, open again.
  EXPECT_FALSE(Presenter->NewCommNumber());
  EXPECT_EQ(Prompts.PortOffers, QStringList{"memory"});
  EXPECT_TRUE(Engine->PortOpen());
  EXPECT_EQ(Engine->ComName(), "memory");

  // Chosen: it becomes the configured port and is opened.
  Prompts.PortChoices = {"memory2"};
  Notified.clear();
  EXPECT_TRUE(Presenter->NewCommNumber());
  EXPECT_EQ(Engine->ComName(), "memory2");
  ASSERT_TRUE(Line->Port());
  EXPECT_EQ(Line->Port()->Name(), "memory2");
  EXPECT_TRUE(Engine->PortOpen());
  EXPECT_EQ(Params->COMPortName(), "memory2");
  // Switching ports is announced as a port change.
  EXPECT_TRUE(Notified.contains(csPortChange));
}

TEST_F(EngineFixture, InputOutputErrorsAreRetriedQuietlyButNotForever)
{
  Engine->OpenPort(true);
  Engine->OpenPort(false);
  Prompts.Messages.clear();
  // Two input/output failures are absorbed without a prompt, and the open still succeeds.
  Line->Port()->FailNextOpen(TPortError::InputOutput, 2);
  EXPECT_TRUE(Engine->OpenPort(true));
  Pump(20);
  EXPECT_TRUE(Prompts.Messages.isEmpty());

  Engine->OpenPort(false);
  // This many failures outlast the quiet retries, so the user is asked after all.
  Line->Port()->FailNextOpen(TPortError::InputOutput, 1000);
  Prompts.Answers = {TPromptButton::Abort};
  EXPECT_FALSE(Engine->OpenPort(true));
  ASSERT_TRUE(WaitUntil([this] { return Prompts.Messages.size() == 1; }));
  EXPECT_TRUE(Prompts.Messages[0].endsWith("COM-Port Configuration Error."));
}

TEST_F(EngineFixture, NoPortNameAsksForOne)
{
  Engine->SetComName(QString());
  Prompts.Answers = {TPromptButton::Abort};
  EXPECT_FALSE(Engine->OpenPort(true));
  ASSERT_TRUE(WaitUntil([this] { return Prompts.Messages.size() == 1; }));
  EXPECT_EQ(Prompts.Messages[0], QString("Connection to ZEMO can't be established. \r\nNo COM-Port selected."));

  // Retry asks for a port; the one chosen is opened and kept.
  Prompts.Answers = {TPromptButton::Retry};
  Prompts.PortChoices = {"memory"};
  EXPECT_FALSE(Engine->OpenPort(true));
  EXPECT_TRUE(WaitUntil([this] { return Engine->PortOpen(); }));
  // The offer shows the current name, which is empty.
  EXPECT_EQ(Prompts.PortOffers, QStringList{QString()});
  EXPECT_EQ(Params->COMPortName(), "memory");
}

TEST_F(EngineFixture, BaudChangeWaitsForTheAcknowledgement)
{
  ASSERT_TRUE(OpenAndConnect());
  // Holds back the answer to the baud request.
  Sim->injectFault(sfDelay, 1, 80);
  Line->Port()->ClearWritten();
  Engine->SetBaud(9600);
  // The send-queue interval switches to the 9600 timing at once, while the rate itself waits.
  EXPECT_EQ(Engine->SendingQueueInterval(), Engine->Timings().Send9600);
  ASSERT_TRUE(WaitUntil([this] { return Line->Port()->Written().contains("WW0X03E5010001"); }));
  // Still at the old rate, since the acknowledgement has not come yet.
  EXPECT_EQ(Engine->Baud(), 19200);
  ASSERT_TRUE(WaitUntil([this] { return Engine->Baud() == 9600; }));
  EXPECT_TRUE(Notified.contains(csBaudChange));

  // The same rate again changes nothing at all.
  const int before = int(Notified.size());
  // The rate is already 9600, so nothing is announced.
  Engine->SetBaud(9600);
  EXPECT_EQ(Notified.size(), before);
}

TEST_F(EngineFixture, RealChecksumOnceTheFirmwareIsNewEnough)
{
  ASSERT_TRUE(OpenAndConnect());
  // The firmware date is stored as a day count from 1899-12-30; here it is set to 2008-01-01.
  Engine->ZEMOInfo()->SetGeneratedDate(double(QDate(1899, 12, 30).daysTo(QDate(2008, 1, 1))));
  Line->Port()->ClearWritten();
  Sim->setWord(1200, 5);
  Engine->ReadIdx(1200, 1);
  ASSERT_TRUE(WaitUntil([this] { return Sink.Last(1200) == 5; }));
  const QByteArray w = Line->Port()->Written();
  const int at = int(w.indexOf("WR0X04B001"));
  // The frame starts five bytes before the marker, so the marker must be at least that far in.
  ASSERT_GE(at, 5);
  const QByteArray frame = w.mid(at - 5, 17);
  // The frame is 17 bytes, and its last two are the checksum over the first fifteen.
  EXPECT_EQ(frame.right(2), FrameChecksum(frame.left(15)));
  // The simulator accepted every frame's checksum.
  EXPECT_EQ(Sim->checksumErrors(), 0u);
}

} // namespace
