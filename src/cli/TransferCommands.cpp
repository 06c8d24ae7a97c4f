// Whole parameter sets and PLC images between a file and the controller, and
// the controller's periodic stream of live values.
#include "CliCommands.h"
#include "CliSession.h"
#include "comm/jobs/PlcImage.h"
#include "model/ParameterFile.h"
#include "model/SettingLimits.h"

#include <cstdio>

#include <QElapsedTimer>
#include <memory>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// A whole set at 9600 baud takes minutes; the time-out option covers the answers around it.
constexpr qint64 TransferAllowanceMs = 10 * 60 * 1000;

bool IsBinary(const QString &file) { return QFileInfo(file).suffix().compare(QLatin1String("qxf"), Qt::CaseInsensitive) == 0; }

std::unique_ptr<TCliSession> OpenDetected(const TArgs &a, bool answerYes, int &exitCode)
{
  TCliSession::TOptions o;
  o.Port = a.Port;
  o.Baud = a.Baud;
  o.Log = a.Log;
  o.Dial = a.Dial;
  auto session = std::make_unique<TCliSession>(o);
  session->Prompts().SetAnswerYes(answerYes);
  if (!session->Open()) {
    exitCode = Fail(session->OpenFailureCode(), session->Error());
    return nullptr;
  }
  // The transfer's choices (binary parameter files, checksums) follow the firmware date.
  if (!session->WaitDetected(QDeadlineTimer(qint64(a.TimeoutS) * 1000))) {
    exitCode = Fail(ExitController, session->Error());
    return nullptr;
  }
  exitCode = ExitOk;
  return session;
}

// A file with a setting outside its range is not sent at all: the
// controller would take every word of it as it stands.
int RefuseOutOfRange(const QString &fileName)
{
  if (!QFileInfo(fileName).isFile())
    return ExitOk; // the transfer says what is wrong with it
  TParameterFile checked;
  try {
    checked.LoadFromFile(fileName);
  } catch (const EParameterFileError &) {
    return ExitOk;
  }
  const QStringList refusals = OutOfRangeSettings(checked);
  for (const QString &why : refusals)
    std::fprintf(stderr, "zemovt-cli: %s\n", qPrintable(why));
  if (refusals.isEmpty())
    return ExitOk;
  return Fail(ExitUsage, QStringLiteral("params-upload: %1 holds %2 settings outside their limits; nothing was written.")
                           .arg(fileName)
                           .arg(refusals.size()));
}

int Transfer(const TArgs &a)
{
  QStringList rest = a.Rest;
  const bool yes = rest.removeAll(QStringLiteral("--yes")) > 0;
  if (rest.size() != 1 || rest[0].startsWith(QLatin1String("--")))
    return Fail(ExitUsage, QStringLiteral("%1 needs one file (and --yes for plc-upload).").arg(a.Command));
  const QString file = rest[0];
  if (a.Command == QLatin1String("params-upload")) {
    if (const int refused = RefuseOutOfRange(file); refused != ExitOk)
      return refused;
  }
  int exitCode = ExitOk;
  auto session = OpenDetected(a, yes, exitCode);
  if (!session)
    return exitCode;
  TCommunication &e = session->Engine();
  session->Prompts().ClearLastMessage();

  QElapsedTimer clock;
  clock.start();
  TLinkJob *job = nullptr;
  if (a.Command == QLatin1String("params-download"))
    job = IsBinary(file) ? e.ReceiveParamBinary(file) : e.LoadParamsText(file);
  else if (a.Command == QLatin1String("params-upload"))
    job = IsBinary(file) ? e.TransmitParamBinary(file) : e.SaveParamsText(file);
  else if (a.Command == QLatin1String("plc-download"))
    job = e.ReceivePLCBinary(file);
  else if (ConfirmPlcImage(file, session->Prompts()))
    job = e.TransmitPLCBinary(file);
  else
    return Fail(ExitController, session->Prompts().LastMessage());
  // A transfer is done when the controller has confirmed its end (the EEPROM
  // save after a text upload, the end of transfer mode after an image) and
  // nothing it queued is left.
  if (!session->RunJob(job, QDeadlineTimer(qint64(a.TimeoutS) * 1000 + TransferAllowanceMs)))
    return Fail(ExitController, session->Error());
  const qint64 ms = clock.elapsed();
  Out(QStringLiteral("%1 %2 in %3 ms").arg(a.Command, file).arg(ms));
  return ExitOk;
}

int Monitor(const TArgs &a)
{
  QList<int> addresses;
  double seconds = 2;
  for (int i = 0; i < a.Rest.size(); ++i) {
    int v = 0;
    if (a.Rest[i] == QLatin1String("--seconds") && i + 1 < a.Rest.size()) {
      bool ok = false;
      seconds = a.Rest[++i].toDouble(&ok);
      if (!ok || seconds <= 0)
        return Fail(ExitUsage, "--seconds needs a positive number.");
    } else if (ParseNumber(a.Rest[i], v) && v >= 0 && v <= 0xFFFF) {
      addresses << v;
    } else {
      return Fail(ExitUsage, QStringLiteral("%1 is not an address.").arg(a.Rest[i]));
    }
  }
  if (addresses.isEmpty() || addresses.size() > CommRecordCapacity)
    return Fail(ExitUsage, "monitor needs 1 to 50 addresses, e.g. monitor 2600 3170 --seconds 2.");

  int exitCode = ExitOk;
  auto session = OpenDetected(a, false, exitCode);
  if (!session)
    return exitCode;
  TCommunication &e = session->Engine();
  if (!session->WaitIdle(QDeadlineTimer(qint64(a.TimeoutS) * 1000)))
    return Fail(ExitController, session->Error());

  QStringList header{QStringLiteral("ms")};
  for (int address : addresses)
    header << QString::number(address);
  QElapsedTimer clock;
  int rows = 0;
  auto listener = std::make_unique<QObject>();
  QObject::connect(&e, &TCommunication::PeriodicPacket, listener.get(), [&](const QByteArray &text) {
    if (!clock.isValid())
      clock.start();
    const qint64 ms = clock.elapsed();
    QStringList cells{QString::number(ms)};
    QJsonObject row{{"ms", ms}};
    for (int i = 0; i < addresses.size(); ++i) {
      int value = 0;
      if (!DecodeValue(text.mid(5 + 4 * i, 4), value))
        return;
      cells << QString::number(value);
      row.insert(QString::number(addresses[i]), value);
    }
    if (a.Json) {
      OutJson(row);
    } else {
      // The header waits for the first good row, so a stream that never comes
      // leaves nothing on stdout for a CSV reader to mistake for data.
      if (rows == 0)
        Out(header.join(','));
      Out(cells.join(','));
    }
    ++rows;
  });
  if (!e.WritePeriodic(addresses))
    return Fail(ExitController, "The controller is busy; the stream cannot start.");
  session->WaitFor([&] { return clock.isValid() && clock.elapsed() >= qint64(seconds * 1000); },
                   QDeadlineTimer(qint64(seconds * 1000) + qint64(a.TimeoutS) * 1000));
  // Stop the stream before leaving, so the controller is quiet for the next
  // tool: with nobody listening the engine asks the controller to stop.
  listener.reset();
  session->WaitFor([&] { return e.State() != csPeriodical; }, QDeadlineTimer(2000));
  if (rows == 0)
    return Fail(ExitController, "The controller sent no periodic values.");
  return ExitOk;
}

} // namespace

int CmdTransfer(const TArgs &a) { return Transfer(a); }
int CmdMonitor(const TArgs &a) { return Monitor(a); }
