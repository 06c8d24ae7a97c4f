// The controller commands against the simulated controller: detection, the
// too-old firmware path, baud changes, the EEPROM save and the reset in their
// framed and text-menu forms, logging out, and the failures of the menu forms.

#include "QtPrinters.h"
#include "EngineFixture.h"

#include "comm/BaudCodes.h"
#include "comm/ControllerCommands.h"
#include "comm/Frame.h"
#include "model/DateValue.h"
#include "sim/SimMenu.h"

#include <QRegularExpression>

namespace {

// The exact warning text the engine shows once for firmware below the supported date.
const QString TooOld = QStringLiteral("Software on Device is too old, there will not be all function available!");
constexpr char DEL = 0x7F;

// Builds a UTC time, so comparisons with decoded device dates do not depend on the test machine's
// zone.
QDateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0)
{
  return QDateTime(QDate(y, mo, d), QTime(h, mi, s), Qt::UTC);
}

// A simulator configuration with the given firmware date at 10:20:30 UTC. The restart takes 20 and
// the EEPROM write 10, so the command paths finish quickly.
TSimConfig Firmware(const QDate &date)
{
  TSimConfig c;
  c.FirmwareDate = QDateTime(date, QTime(10, 20, 30), Qt::UTC);
  c.RestartMs = 20;
  c.EepromWriteMs = 10;
  return c;
}

// The frame body of a single-word write, used to look for a given write in the port log.
QByteArray WriteFrameBody(int address, int value)
{
  return "WW0X" + Hex4(address) + "01" + Hex4(value);
}

class CommandsFixture : public EngineFixture {
protected:
  // Waits that end as soon as their word or answer is there may be generous;
  // only the failure cases sit them out.
  TLinkTimings MakeTimings() const override
  {
    TLinkTimings t = EngineFixture::MakeTimings();
    t.CommandSleep = 150;
    t.WordWait = 400;
    t.WordWaitLong = 600;
    return t;
  }

  // Port open and the controller detected, with nothing left on the line.
  bool Detected()
  {
    // Opens the port with detection and waits up to 5 s. It needs csNewDevice announced and the
    // queue idle, so later writes in the log belong to the test alone.
    return Engine->OpenPort(true) && WaitUntil([this] { return Notified.contains(csNewDevice) && Idle(); }, 5000);
  }

  // The states announced from the first `from` on.
  QList<TCommunicationState> StatesFrom(TCommunicationState from) const
  {
    // Returns the announced states from the first occurrence of `from`, or an empty list if it
    // never came.
    const qsizetype at = Notified.indexOf(from);
    return at < 0 ? QList<TCommunicationState>{} : Notified.mid(at);
  }
};

TEST_F(CommandsFixture, DetectionFillsTheLiveDeviceInformation)
{
  // Sets every device and PLC field the detection reads, each to a value unlike the defaults.
  TSimConfig config = Firmware(QDate(2008, 11, 20));
  config.Series = "ZEMO4/4";
  config.Extensions = "IPWM2 POW2";
  config.SerialNumber = 4242;
  config.FirmwareDate = At(2008, 11, 20, 14, 35, 12);
  config.DownloadDate = At(2009, 4, 1, 23, 59, 58);
  config.PlcProject = "PUMP STATION 7";
  config.PlcResource = "MAIN";
  config.PlcCycles = 310;
  config.PlcOccupied = 9000;
  config.PlcAvailable = 23000;
  config.PlcVersion = 0x00020107;
  config.PlcCreation = At(2010, 5, 6, 7, 8, 9);
  config.PlcDownload = At(2011, 2, 3, 4, 5, 6);
  UseSim(config);
  int changes = 0;
  QObject ctx;
  QObject::connect(Engine->ZEMOInfo(), &TZEMOInfo::OnChange, &ctx, [&] { ++changes; });

  ASSERT_TRUE(Detected());
  const TZEMOInfo &info = *Engine->ZEMOInfo();
  EXPECT_EQ(info.Series(), QString("ZEMO4/4"));
  EXPECT_EQ(info.Extensions(), QString("IPWM2 POW2"));
  // The documentation name is built from the series and the extensions: "ZEMO4/4" with "IPWM2
  // POW2" gives "ZEMO4/4-X-IPWM-POW".
  EXPECT_EQ(info.DokuManName(), QString("ZEMO4/4-X-IPWM-POW"));
  EXPECT_EQ(info.SerialNo(), 4242);
  EXPECT_EQ(DateValueToDateTime(info.GeneratedDate()), config.FirmwareDate);
  EXPECT_EQ(DateValueToDateTime(info.DownloadDate()), config.DownloadDate);
  const TPLCInfo &plc = *info.PLCInfo();
  EXPECT_EQ(plc.Project(), QString("PUMP STATION 7"));
  EXPECT_EQ(plc.Resource(), QString("MAIN"));
  EXPECT_EQ(plc.Cycles(), 310);
  EXPECT_EQ(plc.OccupiedMemory(), 9000);
  EXPECT_EQ(plc.AvailableMemory(), 23000);
  EXPECT_EQ(plc.Version(), 0x00020107u);
  EXPECT_EQ(DateValueToDateTime(plc.CreationDate()), config.PlcCreation);
  EXPECT_EQ(DateValueToDateTime(plc.DownloadDate()), config.PlcDownload);
  EXPECT_GE(changes, 1);
  EXPECT_TRUE(Prompts.Messages.isEmpty());
  // Connected, then detecting, then done; in that order.
  const QList<TCommunicationState> states = StatesFrom(csCommunication);
  ASSERT_GE(states.size(), 3);
  // The first three states after csCommunication must be detection start and then its end, with
  // nothing between.
  EXPECT_EQ(states.mid(0, 3), (QList<TCommunicationState>{csCommunication, csDetectNewDevice, csNewDevice}));
}

// A sink that routes device values itself, as the parameter set does.
struct TRoutingSink : TRecordingSink {
  TZEMOInfo *Info = nullptr;
  // Records the value as the base sink does. It then applies device-information addresses to Info
  // itself, when Info is set.
  void DeliverValue(int address, int value) override
  {
    TRecordingSink::DeliverValue(address, value);
    TParamTypes kind;
    int channel;
    if (Info && ParamFromAddress(address, kind, channel) && IsDeviceInfoKind(kind))
      Info->ApplyUpdate(TUpdateElement(kind, value, channel));
  }
};

TEST_F(CommandsFixture, DeviceValuesAreAppliedOnceWhoeverRoutesThem)
{
  // Runs once with the engine routing device values and once with the sink doing it. The engine
  // must not apply them a second time in the sinked case.
  for (const bool sinkRoutes : {false, true}) {
    SCOPED_TRACE(sinkRoutes);
    TearDown();
    SetUp();
    TRoutingSink sink;
    sink.Info = sinkRoutes ? Engine->ZEMOInfo() : nullptr;
    Engine->SetValueSink(&sink);
    // Tells the engine whether the sink applies the device information, so the engine skips its
    // own application.
    Engine->SetDeviceInfoRoutedBySink(sinkRoutes);
    int changes = 0; // each application of the third board raises one
    QObject ctx;
    QObject::connect(Engine->ZEMOInfo(), &TZEMOInfo::OnChange, &ctx, [&] { ++changes; });
    ASSERT_TRUE(Detected());
    // Exactly one OnChange shows the values were applied once. The series and serial number are
    // the simulator's defaults.
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Engine->ZEMOInfo()->Series(), QString("ZEMO4"));
    EXPECT_EQ(Engine->ZEMOInfo()->SerialNo(), 4711);
    // Puts back the fixture's sink before the local one goes out of scope.
    Engine->SetValueSink(&Sink);
  }
}

TEST_F(CommandsFixture, TooOldFirmwareIsReportedOnceAndTheInformationCleared)
{
  UseSim(Firmware(QDate(2006, 6, 1)));
  int wizards = 0;
  QObject ctx;
  QObject::connect(Engine.get(), &TCommunication::FirmwareUpdateSuggested, &ctx, [&] { ++wizards; });
  int timeouts = 0;
  QObject::connect(Engine.get(), &TCommunication::DebugLine, &ctx, [&](const QString &line) {
    timeouts += line.contains("DetectNewDeviceTimeout");
  });
  Engine->SetDebugLogging(true);
  // A serial number set beforehand must be wiped by the clearing that follows the too-old message.
  Engine->ZEMOInfo()->SetSerialNo(1234); // something the clearing must remove

  ASSERT_TRUE(Engine->OpenPort(true));
  ASSERT_TRUE(WaitUntil([this] { return Prompts.Messages.contains(TooOld); }, 8000));
  EXPECT_EQ(wizards, 1);
  // After clearing, the serial number is -2, the generated date is 0 and the series is "Unknown".
  EXPECT_EQ(Engine->ZEMOInfo()->SerialNo(), -2);
  EXPECT_EQ(Engine->ZEMOInfo()->GeneratedDate(), 0.0);
  EXPECT_EQ(Engine->ZEMOInfo()->Series(), QString("Unknown"));
  EXPECT_FALSE(Sim->menu()->loggedIn());
  // The menu answered the login the engine typed, and was left at once with four DEL.
  const QByteArray written = Line->Port()->Written();
  // The login typed into the text menu is followed by four DEL characters, which leave the menu.
  EXPECT_TRUE(written.contains("73925" + QByteArray(4, DEL))) << PrintableFrame(written).toStdString();
  EXPECT_TRUE(Notified.contains(csConnected));
  // The old controller never answered a framed request.
  EXPECT_EQ(Sim->requestsAnswered(), 0u);

  // Detection goes on failing against this controller; the message is not repeated.
  ASSERT_TRUE(WaitUntil([&] { return timeouts >= 2; }, 8000));
  EXPECT_EQ(Prompts.Messages.count(TooOld), 1);
  EXPECT_EQ(wizards, 1);
}

TEST_F(CommandsFixture, DetectNewZEMOWhileDetectingDoesNothing)
{
  ASSERT_TRUE(Detected());
  // The first call starts a detection and queues its requests. The second call, made while
  // detecting, must queue nothing and announce nothing.
  Engine->DetectNewZEMO();
  ASSERT_EQ(Engine->State(), csDetectNewDevice);
  const int queued = Engine->QueueCount();
  const qsizetype notified = Notified.size();
  EXPECT_GT(queued, 0);
  Engine->DetectNewZEMO();
  EXPECT_EQ(Engine->QueueCount(), queued);
  EXPECT_EQ(Notified.size(), notified);
  EXPECT_TRUE(WaitUntil([this] { return Engine->State() == csNewDevice; }));
}

TEST_F(CommandsFixture, LogoutWaitsInTheQueueWhileTheQuickLogoutGoesFirst)
{
  ASSERT_TRUE(Detected());
  // Removes the cyclic reads of 3170 and 3171 and waits for idle, so the port log holds only what
  // this test sends.
  Engine->MultiList().Remove({3170, 3171});
  ASSERT_TRUE(WaitUntil([this] { return Idle(); }));
  // Delays one answer, so the two reads are still queued when the logouts are given.
  Sim->injectFault(sfDelay, 1, 60);
  Line->Port()->ClearWritten();
  Engine->ReadIdx(1120, 1);
  Engine->ReadIdx(1121, 1);
  Engine->Logout();
  Engine->LogoutImmediately();
  ASSERT_TRUE(WaitUntil([this] { return Line->Port()->Written().contains(QByteArray(5, DEL)); }));
  const QByteArray w = Line->Port()->Written();
  // "WR0X046101" is the framed read of one word at 1121, since 0x0461 is 1121, which is the second
  // queued read.
  const qsizetype secondRead = w.indexOf("WR0X046101");
  ASSERT_GT(secondRead, 0);
  // The immediate logout's four DEL go out before the second read. The queued logout's five DEL
  // come after it.
  EXPECT_LT(w.indexOf(QByteArray(4, DEL)), secondRead);
  EXPECT_GT(w.indexOf(QByteArray(5, DEL)), secondRead);
  // Keys draw no framed answer: the link stays up.
  EXPECT_TRUE(WaitUntil([this] { return Idle(); }));
}

// A firmware date, and whether that firmware should get the framed command or the text-menu form.
struct TSaveCase {
  QDate Firmware;
  bool Framed;
};

class SaveEETest : public CommandsFixture, public testing::WithParamInterface<TSaveCase> {};

TEST_P(SaveEETest, FormFollowsTheFirmwareDate)
{
  UseSim(Firmware(GetParam().Firmware));
  ASSERT_TRUE(Detected());
  Line->Port()->ClearWritten();
  Engine->SaveEE();
  // Done means one EEPROM save in the simulator and the busy display closed.
  ASSERT_TRUE(WaitUntil([this] { return Sim->eepromSaves() == 1 && !Prompts.BusyVisible; }));
  EXPECT_EQ(Prompts.BusyTitle, QString("Save to EE in ZEMO"));
  EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join("|").toStdString();
  const QByteArray w = Line->Port()->Written();
  const QByteArray start = WriteFrameBody(SaveEEStartAddress, SaveEEStartWord);
  const QByteArray done = WriteFrameBody(SaveEEReadyAddress, SaveEEReadyWord);
  if (GetParam().Framed) {
    // The framed form uses busy steps 0, 1, 3 and 4. It writes the start word and then the ready
    // word, never touches the menu, and causes no restart.
    EXPECT_EQ(Prompts.BusySteps, (QList<int>{0, 1, 3, 4}));
    ASSERT_GE(w.indexOf(start), 0) << PrintableFrame(w).toStdString();
    EXPECT_GT(w.indexOf(done), w.indexOf(start));
    EXPECT_FALSE(w.contains("2846"));
    EXPECT_EQ(Sim->restarts(), 0u);
  } else {
    // The text-menu form adds steps 5 to 7. It types "2846SS" and leaves with four DEL, and the
    // engine ends in terminal mode, connected and logged out.
    EXPECT_EQ(Prompts.BusySteps, (QList<int>{0, 1, 3, 4, 5, 6, 7}));
    EXPECT_TRUE(w.startsWith("2846SS" + QByteArray(4, DEL))) << PrintableFrame(w).toStdString();
    EXPECT_FALSE(w.contains(start));
    EXPECT_EQ(Engine->State(), csConnected);
    EXPECT_TRUE(Engine->TerminalActive());
    EXPECT_TRUE(WaitUntil([this] { return !Sim->menu()->loggedIn(); }));
  }
  // The timers are back: the link carries on by itself.
  Sink.Values.clear();
  Engine->MultiList().Add({400});
  EXPECT_TRUE(WaitUntil([this] { return Sink.Has(400); }));
}

// 2007-06-17 is the last date with the text-menu save, and 2007-06-18 the first with the framed
// one.
INSTANTIATE_TEST_SUITE_P(Thresholds, SaveEETest,
                         testing::Values(TSaveCase{QDate(2007, 6, 17), false}, TSaveCase{QDate(2007, 6, 18), true}));

class ResetTest : public CommandsFixture, public testing::WithParamInterface<TSaveCase> {};

TEST_P(ResetTest, FormFollowsTheFirmwareDateAndEndsWhenTheControllerIsBack)
{
  UseSim(Firmware(GetParam().Firmware));
  ASSERT_TRUE(Detected());
  Line->Port()->ClearWritten();
  // Clears the announced states, so StatesFrom(csReset) sees only this reset.
  Notified.clear();
  // The job ends once the restarted controller answers again.
  EXPECT_TRUE(Run(Engine->Reset()));
  EXPECT_EQ(Sim->restarts(), 1u);
  ASSERT_TRUE(WaitUntil([this] { return Notified.contains(csNewDevice); }, 5000));
  // Back through the screen clear of the restarted controller, then detected anew.
  const QList<TCommunicationState> states = StatesFrom(csReset);
  ASSERT_GE(states.size(), 3);
  // The restarted controller is seen first as csConnected after csReset, then detection starts.
  EXPECT_EQ(states.mid(0, 3), (QList<TCommunicationState>{csReset, csConnected, csDetectNewDevice}));
  EXPECT_TRUE(Prompts.Messages.isEmpty()) << Prompts.Messages.join("|").toStdString();
  const QByteArray w = Line->Port()->Written();
  if (GetParam().Framed) {
    EXPECT_TRUE(w.contains(WriteFrameBody(SaveEEReadyAddress, SaveEEReadyWord))) << PrintableFrame(w).toStdString();
    EXPECT_FALSE(w.contains("2846"));
  } else {
    // The text-menu reset types "2846" and then Ctrl-R (0x12), with busy steps 1 to 3 and the busy
    // display closed at the end.
    EXPECT_TRUE(w.startsWith("2846\x12")) << PrintableFrame(w).toStdString();
    EXPECT_EQ(Prompts.BusyTitle, QString("Reset ZEMO"));
    EXPECT_EQ(Prompts.BusySteps, (QList<int>{1, 2, 3}));
    EXPECT_FALSE(Prompts.BusyVisible);
  }
}

// For reset the threshold is earlier: 2007-04-10 still uses the menu, and 2007-04-11 the framed
// write.
INSTANTIATE_TEST_SUITE_P(Thresholds, ResetTest,
                         testing::Values(TSaveCase{QDate(2007, 4, 10), false}, TSaveCase{QDate(2007, 4, 11), true}));

TEST_F(CommandsFixture, TextMenuFailuresAreReportedAndTheLinkRestored)
{
  enum TOp { opSave, opReset };
  // Each row gives the command, the menu keys the simulator ignores, whether the line is
  // unplugged, the EEPROM write time, the message shown, and the debug reason expected at the end
  // of a debug line.
  struct Case { const char *Name; TOp Op; QByteArray Ignored; bool Unplugged; int WriteMs; QString Message; QString Debug; };
  // Unplugged gives a login error. A lost key, or a write of 2000 that outlasts the 600 long wait,
  // gives a wait error, with the debug reason telling the two apart.
  const Case cases[] = {
    {"save, no controller", opSave, "", true, 10, "EEPROM Login Error", ""},
    {"save, first S lost", opSave, "S", false, 10, "EEPROM WaitError", "EEPROM WaitError"},
    {"save, EEPROM too slow", opSave, "", false, 2000, "EEPROM WaitError", "EEPROM WaitError2"},
    {"reset, no controller", opReset, "", true, 10, "EEPROM Login Error", ""},
    {"reset, Ctrl-R lost", opReset, "\x12", false, 10, "EEPROM WaitError", "EEPROM WaitError"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    // Firmware of 2007-04-10 uses the text-menu form for both save and reset.
    TSimConfig config = Firmware(QDate(2007, 4, 10));
    config.EepromWriteMs = c.WriteMs;
    UseSim(config);
    ASSERT_TRUE(Detected());
    QStringList debug;
    QObject ctx;
    QObject::connect(Engine.get(), &TCommunication::DebugLine, &ctx, [&](const QString &l) { debug << l; });
    Engine->SetDebugLogging(true);
    Sim->menu()->setIgnoredKeys(c.Ignored);
    Line->SetPlugged(!c.Unplugged);
    Prompts.Messages.clear();

    EXPECT_FALSE(Run(c.Op == opSave ? Engine->SaveEE() : Engine->Reset()));
    EXPECT_EQ(Prompts.Messages, QStringList{c.Message});
    if (!c.Debug.isEmpty())
      EXPECT_FALSE(debug.filter(QRegularExpression("\\(" + c.Debug + "\\)$")).isEmpty()) << debug.join("\n").toStdString();
    // A failed save leaves the engine connected. A failed reset stays in csReset. Both keep the
    // terminal active, and neither saves nor restarts.
    EXPECT_EQ(Engine->State(), c.Op == opSave ? csConnected : csReset);
    EXPECT_TRUE(Engine->TerminalActive());
    EXPECT_FALSE(Prompts.BusyVisible);
    EXPECT_EQ(Sim->eepromSaves(), 0u);
    EXPECT_EQ(Sim->restarts(), 0u);
    Engine->SetDebugLogging(false);
  }
}

TEST_F(CommandsFixture, BaudChangesByPortStateAndAcknowledgement)
{
  // Each row gives the port state, whether a controller answers, whether the acknowledgement is
  // dropped, the chosen rate, the rate right after SetBaud, the rate once settled, and whether
  // csBaudChange is announced.
  struct Case { const char *Name; bool Open; bool Controller; bool DropAck; int Rate; int RateAtOnce; int RateLater; bool Notified; };
  // With no controller the rate changes at once. A connected controller keeps 19200 until it
  // acknowledges. Without an acknowledgement, the new rate is still found by asking there.
  const Case cases[] = {
    {"closed port: at once", false, false, false, 9600, 9600, 9600, true},
    {"open, nobody there: at once", true, false, false, 38400, 38400, 38400, true},
    {"connected: after the acknowledgement", true, true, false, 57600, 19200, 57600, true},
    // The controller took the rate; the tool finds it there.
    {"connected, acknowledgement lost: found at the new rate", true, true, true, 9600, 19200, 9600, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Name);
    TearDown();
    SetUp();
    Line->SetPlugged(c.Controller);
    if (c.Open) {
      ASSERT_TRUE(Engine->OpenPort(true));
      if (c.Controller)
        ASSERT_TRUE(WaitUntil([this] { return Notified.contains(csNewDevice) && Idle(); }));
    }
    if (c.DropAck)
      Sim->injectFault(sfDrop, 1);
    Notified.clear();
    Engine->SetBaud(c.Rate);
    EXPECT_EQ(Engine->Baud(), c.RateAtOnce);
    // The intervals follow the chosen rate at once, acknowledged or not.
    const TLinkTimings &t = Engine->Timings();
    // The 9600 timings apply only to 9600. Every other rate takes the "Other" values, and they
    // change before any acknowledgement.
    EXPECT_EQ(Engine->SendingQueueInterval(), c.Rate == 9600 ? t.Send9600 : t.SendOther);
    EXPECT_EQ(Engine->WatchdogInterval(), c.Rate == 9600 ? t.Watchdog9600 : t.WatchdogOther);
    EXPECT_EQ(Engine->MultiRepeatInterval(), c.Rate == 9600 ? t.MultiRepeat9600 : t.MultiRepeatOther);
    if (c.Controller)
      ASSERT_TRUE(WaitUntil([&] { return Engine->Baud() == c.Rate && Notified.contains(csBaudChange); }));
    EXPECT_EQ(Engine->Baud(), c.RateLater);
    EXPECT_EQ(Notified.contains(csBaudChange), c.Notified);
    // Only with a connected controller is the rate written to it, as its baud code at
    // BaudRateAddress.
    if (c.Open && c.Controller)
      EXPECT_TRUE(Line->Port()->Written().contains(WriteFrameBody(BaudRateAddress, BaudToCode(c.Rate))));
  }
}

} // namespace
