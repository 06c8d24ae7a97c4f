// The link through a dial-up modem, in virtual time with the real timings:
// the probe on a silent line, requests held until a call is up, dialling and
// its refusals, the escape with its guard times, hang-up with DTR, and the
// end of a call the far side drops. The modem here is a small Hayes peer in
// front of the simulated controller.

#include "ScriptedPrompts.h"
#include "SteppedClock.h"
#include "comm/Communication.h"
#include "comm/DialNumbers.h"
#include "platform/AppParams.h"
#include "comm/HayesModem.h"
#include "comm/LinkPresenter.h"
#include "comm/MemoryPort.h"
#include "model/ValueSink.h"
#include "sim/SimController.h"

#include <QPointer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

namespace {

// A modem as the tool meets it: commands answered while no call is up; after
// CONNECT the bytes pass to the controller until "+++" framed by a guard time
// of silence on either side. Every write of the tool is recorded with its instant.
class TModemPeer : public QObject {
public:
  // Result the peer gives to ATD; Silent sends nothing, leaving the engine to its dial timeout.
  enum class TDialAnswer { Connect, Busy, NoAnswer, NoCarrier, NoDialtone, Error, Silent };

  // The escape timer is a link timer on the stepped clock, so the guard times run in virtual time.
  TModemPeer(TSteppedClock &clock, TSimController &controller, TMemoryPort &port)
      : FClock(clock), FController(controller), FPort(port), FEscape(clock)
  {
    FEscape.setSingleShot(true);
    // Fires one guard after "+++"; only if the tool wrote nothing since then does the peer leave
    // online mode and answer OK. The call itself stays up until ATH.
    QObject::connect(&FEscape, &TLinkTimer::timeout, this, [this] {
      if (FClock.NowMs() - FLastAt >= Guard) {
        FOnline = false;
        Answer("OK");
      }
    });
    // The controller's answers reach the tool only while a call is up and online.
    QObject::connect(&controller, &TSimController::transmit, this, [this](const QByteArray &bytes) {
      if (FCall && FOnline)
        Reply(bytes);
    });
  }

  // The peer's guard in milliseconds; the hang-up test checks the engine's own guard is at least
  // 1100, above this.
  static constexpr int Guard = 1000;
  TDialAnswer DialAnswer = TDialAnswer::Connect;
  bool Present = true;
  // Escapes that go unanswered, as on a noisy line or with the escape off.
  int EscapesIgnored = 0;
  // Dropping DTR ends the call (AT&D2); otherwise the modem ignores DTR.
  bool DtrEndsCall = false;
  struct TWrite {
    qint64 AtMs;
    QByteArray Bytes;
  };
  QList<TWrite> Writes;
  QList<QByteArray> Commands;
  bool Call() const { return FCall; }

  // Records every write with its instant and measures the silence before it. Without a modem the
  // bytes go straight to the controller.
  void FromTool(const QByteArray &bytes)
  {
    const qint64 now = FClock.NowMs();
    const qint64 quiet = now - FLastAt;
    FLastAt = now;
    Writes.append({now, bytes});
    if (!Present) {
      FController.receive(bytes);
      return;
    }
    // A DTR drop not yet seen in the port's history ends the call, but only when DtrEndsCall is
    // set.
    if (DtrEndsCall && FPort.DtrChanges().count(false) > FDtrDrops) {
      FDtrDrops = int(FPort.DtrChanges().count(false));
      FCall = FOnline = false;
    }
    if (FCall && FOnline) {
      // "+++" counts only after a guard of silence, and the first EscapesIgnored such escapes are
      // passed over; any other write cancels a pending escape. Online bytes, "+++" included, still
      // reach the controller.
      if (bytes == "+++" && quiet >= Guard && FEscapes++ >= EscapesIgnored)
        FEscape.start(Guard);
      else
        FEscape.stop();
      FController.receive(bytes);
      return;
    }
    // In command mode characters gather up to CR and LF is dropped; the line is trimmed and
    // upper-cased, text before "AT" is skipped, and a line without "AT" is ignored.
    for (char c : bytes) {
      if (c == '\r') {
        const QByteArray line = FLine.trimmed().toUpper();
        FLine.clear();
        const int at = line.indexOf("AT");
        if (at >= 0)
          Execute(line.mid(at));
      } else if (c != '\n') {
        FLine.append(c);
      }
    }
  }

  // The far side hangs up.
  void DropCarrier()
  {
    FCall = false;
    FOnline = false;
    Answer("NO CARRIER");
  }

private:
  void Execute(const QByteArray &command)
  {
    Commands.append(command);
    // ATD answers only with the chosen dial result, never with OK; only Connect puts the call up
    // and online.
    if (command.startsWith("ATD")) {
      switch (DialAnswer) {
      case TDialAnswer::Connect:
        FCall = FOnline = true;
        Answer("CONNECT 9600");
        break;
      case TDialAnswer::Busy: Answer("BUSY"); break;
      case TDialAnswer::NoAnswer: Answer("NO ANSWER"); break;
      case TDialAnswer::NoCarrier: Answer("NO CARRIER"); break;
      case TDialAnswer::NoDialtone: Answer("NO DIALTONE"); break;
      case TDialAnswer::Error: Answer("ERROR"); break;
      case TDialAnswer::Silent: break;
      }
      return;
    }
    // ATH ends the call and, like every other command, is answered with OK.
    if (command.startsWith("ATH"))
      FCall = false;
    Answer("OK");
  }

  // Results are framed by CR LF on both sides, as the modem's text lines.
  void Answer(const char *text) { Reply(QByteArrayLiteral("\r\n") + text + QByteArrayLiteral("\r\n")); }
  // Queued, so the answer arrives only after the tool's write has returned; the QPointer drops the
  // answer if the port is gone by then.
  void Reply(const QByteArray &bytes)
  {
    QPointer<TMemoryPort> port(&FPort);
    QMetaObject::invokeMethod(this, [port, bytes] {
      if (port)
        port->FromPeer(bytes);
    }, Qt::QueuedConnection);
  }

  TSteppedClock &FClock;
  TSimController &FController;
  TMemoryPort &FPort;
  TLinkTimer FEscape;
  // Starts far in the past so the first write counts as coming after a long silence.
  qint64 FLastAt = -100000;
  int FEscapes = 0;
  // How many DTR drops have already been acted on.
  int FDtrDrops = 0;
  bool FCall = false;
  bool FOnline = false;
  QByteArray FLine;
};

// Values delivered by the engine are discarded; these tests watch the line, states and failures.
struct TNoSink : IValueSink {
  void DeliverValue(int, int) override {}
};

class ModemLink : public ::testing::Test {
protected:
  void SetUp() override
  {
    TSimConfig config;
    config.LivePeriodMs = 0;
    Sim = std::make_unique<TSimController>(config);
    TLinkSettings settings;
    settings.Port = "modem";
    settings.ModemDetection = true;
    Engine = std::make_unique<TCommunication>(settings, TLinkTimings(), Clock);
    Presenter = std::make_unique<TLinkPresenter>(*Engine, Prompts);
    Engine->SetValueSink(&Sink);
    // Each opening of the port makes a new memory port and a new modem peer; the tool's writes
    // reach the peer queued.
    Engine->SetPortFactory([this](const QString &name, QObject *parent) -> TPort * {
      Port = new TMemoryPort(name, parent);
      Modem = std::make_unique<TModemPeer>(Clock, *Sim, *Port);
      Modem->Present = ModemPresent;
      QObject::connect(Port, &TMemoryPort::WrittenToPeer, Modem.get(),
                       [this](const QByteArray &bytes) { Modem->FromTool(bytes); }, Qt::QueuedConnection);
      // Without a modem the peer passes the tool's bytes straight to the controller, and this
      // connection carries the controller's answers straight back to the port.
      if (!ModemPresent)
        QObject::connect(Sim.get(), &TSimController::transmit, Port, &TMemoryPort::FromPeer);
      return Port;
    });
    QObject::connect(Engine.get(), &TCommunication::ModemFailed, Engine.get(),
                     [this](int code, const QString &text) { Failures.append({code, text}); });
    QObject::connect(Engine.get(), &TCommunication::StateChanged, Engine.get(),
                     [this](TCommunicationState s) { States.append(s); });
    QObject::connect(Engine.get(), &TCommunication::RequestSent, Engine.get(),
                     [this](TCommKind, int address) { Sent.append(address); });
  }

  void TearDown() override
  {
    Engine.reset();
    Modem.reset();
  }

  // Opens the port and lets the first silent tick find the modem.
  void OpenWithModem()
  {
    ASSERT_TRUE(Engine->OpenPort(true));
    Clock.Advance(Engine->Timings().ModemProbeWait * 2 + 10);
    ASSERT_TRUE(Engine->ModemPresent());
  }

  // Steps the clock in 5 ms steps until the job finishes; an empty result means it did not finish
  // within the limit.
  std::optional<bool> RunJob(TLinkJob *job, qint64 limitMs = 120000)
  {
    std::optional<bool> result;
    QObject::connect(job, &TLinkJob::Finished, Engine.get(), [&result](bool ok, const QString &) { result = ok; });
    Clock.AdvanceUntil([&] { return result.has_value(); }, limitMs, 5);
    return result;
  }

  // The states in which the controller is reached and answering.
  bool LinkUp() const
  {
    const TCommunicationState s = Engine->State();
    return s == csCommunication || s == csNewDevice || s == csConnected;
  }

  TSteppedClock Clock;
  TScriptedPrompts Prompts;
  TNoSink Sink;
  std::unique_ptr<TSimController> Sim;
  std::unique_ptr<TCommunication> Engine;
  std::unique_ptr<TLinkPresenter> Presenter;
  TMemoryPort *Port = nullptr;
  std::unique_ptr<TModemPeer> Modem;
  // Read by the port factory, so it must be set before the port is opened.
  bool ModemPresent = true;
  QList<QPair<int, QString>> Failures;
  QList<TCommunicationState> States;
  QList<int> Sent;
};

// The echoed "AT" is no result, an unfinished line waits for its end, "busy" is matched in any
// case, and ConnectLine keeps the whole CONNECT text.
TEST(HayesReader, PicksResultCodesOutOfTheModemsLines)
{
  THayesReader r;
  EXPECT_EQ(r.Feed("AT\r\r\nOK\r\n"), (QList<THayesResult>{THayesResult::Ok})) << "the echoed command is no result";
  EXPECT_TRUE(r.Feed("\r\nCONN").isEmpty()) << "a line is complete only at its end";
  EXPECT_EQ(r.Feed("ECT 9600\r\n"), (QList<THayesResult>{THayesResult::Connect}));
  EXPECT_EQ(r.ConnectLine(), QByteArray("CONNECT 9600"));
  EXPECT_EQ(r.Feed("\r\nRING\r\n\r\nbusy\r\nNO DIALTONE\r\nNO ANSWER\r\nNO CARRIER\r\nERROR\r\n"),
            (QList<THayesResult>{THayesResult::Ring, THayesResult::Busy, THayesResult::NoDialtone,
                                 THayesResult::NoAnswer, THayesResult::NoCarrier, THayesResult::Error}));
}

TEST(HayesReader, DialNumbersCannotCarryCommands)
{
  // Only digits, W, ',', '*' and '#' are kept, upper-cased; spaces, parentheses and hyphens are
  // dropped. A ';' or a CR anywhere rejects the whole number, and pauses alone leave nothing to
  // dial.
  EXPECT_EQ(DialDigits("0049 (89) 555-1234"), QByteArray("0049895551234"));
  EXPECT_EQ(DialDigits("0w,555*12#"), QByteArray("0W,555*12#"));
  EXPECT_TRUE(DialDigits("555;H").isEmpty());
  EXPECT_TRUE(DialDigits("555\rATH").isEmpty());
  EXPECT_TRUE(DialDigits(",,W").isEmpty()) << "nothing to dial";
  // "atdt" is taken upper-cased; a prefix carrying a second command or lacking "AT" falls back to
  // the given default.
  EXPECT_EQ(ModemCommandPrefix("atdt", "ATD"), QByteArray("ATDT"));
  EXPECT_EQ(ModemCommandPrefix("ATD;ATH", "ATD"), QByteArray("ATD"));
  EXPECT_EQ(ModemCommandPrefix("DT", "ATD"), QByteArray("ATD"));
}

TEST_F(ModemLink, SilentLineFindsTheModemAndRequestsWaitForACall)
{
  OpenWithModem();
  EXPECT_EQ(Engine->Baud(), 9600);
  EXPECT_TRUE(States.contains(csModemConnected));
  EXPECT_TRUE(Prompts.Messages.contains("Modem connected with 9600 baud")) << Prompts.Messages.join('|').toStdString();
  EXPECT_TRUE(Engine->IsBusy());
  EXPECT_TRUE(Engine->IsOffline());

  Sent.clear();
  // The modem's write count so far, to show that the held read sends nothing at all.
  const qsizetype written = Modem->Writes.size();
  Engine->ReadIdx(3111, 1);
  Clock.Advance(10000);
  EXPECT_TRUE(Sent.isEmpty()) << "nothing goes to a modem without a call";
  EXPECT_EQ(Modem->Writes.size(), written) << "no key or probe reaches the modem's command line either";

  const auto dialled = RunJob(Engine->Dial("555-1234"));
  ASSERT_EQ(dialled, std::optional<bool>(true));
  // The hyphen of "555-1234" is dropped before the number reaches the ATD command.
  EXPECT_EQ(Modem->Commands.last(), QByteArray("ATD5551234"));
  EXPECT_TRUE(Engine->ModemConnected());
  EXPECT_FALSE(Engine->IsBusy());
  // Once the call is up, detection runs through the modem and reads the simulated controller's
  // serial number.
  ASSERT_TRUE(Clock.AdvanceUntil([this] { return Engine->State() == csNewDevice; }, 20000, 5))
      << CommunicationStateName(Engine->State()).toStdString();
  EXPECT_EQ(Engine->ZEMOInfo()->SerialNo(), 4711);
}

TEST_F(ModemLink, HangUpKeepsTheGuardTimesFromTheLastByteOnTheWire)
{
  OpenWithModem();
  ASSERT_EQ(RunJob(Engine->Dial("5551234")), std::optional<bool>(true));
  ASSERT_TRUE(Clock.AdvanceUntil([this] { return Engine->State() == csNewDevice; }, 20000, 5));

  // 96 bytes at 9600 baud are on the wire for 100 ms after they were written.
  ASSERT_EQ(Engine->Baud(), 9600);
  Engine->WriteToPort(QByteArray(96, ' '));
  const qint64 lastByteGone = Clock.NowMs() + 100;
  const auto hungUp = RunJob(Engine->HangUp());
  ASSERT_EQ(hungUp, std::optional<bool>(true));
  EXPECT_FALSE(Engine->ModemConnected());
  EXPECT_FALSE(Modem->Call()) << "the modem took the hang-up";
  EXPECT_EQ(Engine->State(), csDisconnected);
  EXPECT_TRUE(Port->DtrChanges().isEmpty()) << "an escape answered with OK needs no DTR";

  // Exactly one escape is expected, since the peer answers the first with OK.
  QList<int> escapes;
  for (int i = 0; i < Modem->Writes.size(); ++i)
    if (Modem->Writes[i].Bytes == "+++")
      escapes << i;
  ASSERT_EQ(escapes.size(), 1);
  const int escape = escapes[0];
  const auto &plus = Modem->Writes[escape];
  ASSERT_LT(escape + 1, Modem->Writes.size());
  const auto &hang = Modem->Writes[escape + 1];
  const int guard = Engine->Timings().ModemGuard;
  // The engine's guard is checked against the peer's 1000 ms with margin to spare.
  EXPECT_GE(guard, 1100);
  EXPECT_GE(plus.AtMs - lastByteGone, guard) << "silence before the escape, counted from the last byte's leaving";
  EXPECT_GE(hang.AtMs - (plus.AtMs + 4), guard) << "and after it (3 bytes take 4 ms at 9600 baud)";
  EXPECT_EQ(hang.Bytes, QByteArray("ATH\r"));

  // Without a call the engine is back to holding requests.
  EXPECT_TRUE(Engine->IsBusy());
}

// The escape unanswered: DTR is dropped and a second escape and hang-up
// follow; a call that nothing confirms ended is reported as perhaps still up.
TEST_F(ModemLink, UnansweredEscapeDropsDtrAndTriesAgain)
{
  const struct {
    int escapesIgnored;
    bool dtrEndsCall;
    bool ended;
  } cases[] = {
      {1, false, true},   // the second escape is taken
      {99, true, true},   // DTR ends the call; the hang-up's OK confirms it
      {99, false, false}, // nothing ends it
  };
  // One call serves all cases; a case that ended the call makes the next one dial again.
  OpenWithModem();
  for (const auto &c : cases) {
    SCOPED_TRACE(testing::Message() << c.escapesIgnored << " " << c.dtrEndsCall);
    if (!Engine->ModemConnected())
      ASSERT_EQ(RunJob(Engine->Dial("5551234")), std::optional<bool>(true));
    ASSERT_TRUE(Clock.AdvanceUntil([this] { return LinkUp(); }, 20000, 5));
    Modem->EscapesIgnored = c.escapesIgnored;
    Modem->DtrEndsCall = c.dtrEndsCall;
    Failures.clear();
    const qsizetype dtrBefore = Port->DtrChanges().size();
    const qsizetype writesBefore = Modem->Writes.size();

    const auto hungUp = RunJob(Engine->HangUp());
    ASSERT_EQ(hungUp, std::optional<bool>(c.ended));
    // Every case drops DTR once and raises it again, whether or not the second escape is answered.
    EXPECT_EQ(Port->DtrChanges().mid(dtrBefore), (QList<bool>{false, true}));
    int escapes = 0;
    for (qsizetype i = writesBefore; i < Modem->Writes.size(); ++i)
      escapes += Modem->Writes[i].Bytes == "+++" ? 1 : 0;
    EXPECT_EQ(escapes, 2);
    EXPECT_EQ(Modem->Call(), !c.ended);
    EXPECT_EQ(Engine->ModemConnected(), !c.ended) << "a call perhaps still up stays the engine's";
    if (!c.ended) {
      ASSERT_EQ(Failures.size(), 1);
      EXPECT_EQ(Failures[0].second, "The call may still be up.");
    }
    // Puts the peer back to its defaults before the next case.
    Modem->EscapesIgnored = 0;
    Modem->DtrEndsCall = false;
  }
}

// Each refusal maps to its failure code and text, and requests stay held afterwards; a silent
// modem is given up only after the full dial wait.
TEST_F(ModemLink, RefusedCallsEndWithTheModemsText)
{
  const struct {
    TModemPeer::TDialAnswer answer;
    int code;
    const char *text;
  } cases[] = {
      {TModemPeer::TDialAnswer::Busy, mfBusy, "Called number is busy"},
      {TModemPeer::TDialAnswer::NoAnswer, mfNoAnswer, "No answer"},
      {TModemPeer::TDialAnswer::NoCarrier, mfNoCarrier, "No carrier"},
      {TModemPeer::TDialAnswer::NoDialtone, mfNoDialtone, "No dialtone"},
      {TModemPeer::TDialAnswer::Error, mfInvalidCommand, "Invalid command sent to modem\r\n"},
      {TModemPeer::TDialAnswer::Silent, mfNotResponding, "Modem is not responding"},
  };
  OpenWithModem();
  for (const auto &c : cases) {
    Failures.clear();
    Modem->DialAnswer = c.answer;
    const qint64 start = Clock.NowMs();
    EXPECT_EQ(RunJob(Engine->Dial("5551234")), std::optional<bool>(false)) << c.text;
    ASSERT_EQ(Failures.size(), 1) << c.text;
    EXPECT_EQ(Failures[0].first, c.code);
    EXPECT_EQ(Failures[0].second, QString::fromLatin1(c.text));
    EXPECT_FALSE(Engine->ModemConnected());
    EXPECT_TRUE(Engine->IsBusy()) << "requests stay held";
    if (c.answer == TModemPeer::TDialAnswer::Silent)
      EXPECT_GE(Clock.NowMs() - start, Engine->Timings().ModemDialWait);
  }
}

TEST_F(ModemLink, CallEndedByTheFarSideTakesTheLinkDown)
{
  OpenWithModem();
  ASSERT_EQ(RunJob(Engine->Dial("5551234")), std::optional<bool>(true));
  ASSERT_TRUE(Clock.AdvanceUntil([this] { return Engine->State() == csNewDevice; }, 20000, 5));
  // The modem's NO CARRIER alone must take the link down and put requests on hold again.
  Modem->DropCarrier();
  Clock.Advance(10);
  EXPECT_FALSE(Engine->ModemConnected());
  EXPECT_EQ(Engine->State(), csDisconnected);
  EXPECT_TRUE(Engine->IsBusy());
}

TEST_F(ModemLink, ClosingDuringACallDropsDtr)
{
  OpenWithModem();
  ASSERT_EQ(RunJob(Engine->Dial("5551234")), std::optional<bool>(true));
  TMemoryPort *port = Port;
  Engine->Shutdown();
  // Shutting down during a call drops DTR once and does not raise it again.
  EXPECT_EQ(port->DtrChanges(), (QList<bool>{false}));
}

TEST_F(ModemLink, ControllerOnACableIsNoModem)
{
  // Set before opening, so the port factory wires the controller straight to the port with no
  // modem in between.
  ModemPresent = false;
  ASSERT_TRUE(Engine->OpenPort(true));
  ASSERT_TRUE(Clock.AdvanceUntil([this] { return Engine->State() == csNewDevice; }, 20000, 5));
  // Even a further probe wait after detection finds no modem, and the rate stays at 19200.
  Clock.Advance(Engine->Timings().ModemProbeWait + 10);
  EXPECT_FALSE(Engine->ModemPresent());
  EXPECT_FALSE(States.contains(csModemConnected));
  EXPECT_EQ(Engine->Baud(), 19200);
}

} // namespace

namespace {

TEST(DialNumbers, RememberedNumbersGrowOnlyByNewOnes)
{
  QTemporaryDir dir;
  // The parameters live in an ini file in a temporary directory, so each run starts empty.
  TAppParams params(dir.filePath("dial.ini"));
  params.AppendLastDialed("0815");
  params.AppendLastDialed("555 1234w");
  params.SetDialNumber("0049");

  TDialNumbers numbers = TDialNumbers::Load(params);
  // The list joins the remembered numbers and the current dial number, upper-cased and sorted.
  EXPECT_EQ(numbers.Numbers, (QStringList{"0049", "0815", "555 1234W"})) << "upper case, sorted, the last one added";
  EXPECT_EQ(numbers.Current, "0049");

  TDialNumbers::Remember(params, "0815");
  EXPECT_EQ(params.LastDialedCount(), 2) << "a number from the list is not added again";
  EXPECT_EQ(params.DialNumber(), "0815");

  // A new number is appended after the two remembered ones, stored as given; the next Load lists
  // it, and "0049" drops out because it is no longer the current number.
  TDialNumbers::Remember(params, "0711 42");
  EXPECT_EQ(params.LastDialedCount(), 3);
  EXPECT_EQ(params.LastDialed(2), "0711 42");
  EXPECT_EQ(TDialNumbers::Load(params).Numbers, (QStringList{"0711 42", "0815", "555 1234W"}));
}

} // namespace
