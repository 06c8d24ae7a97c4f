// Two parameter sets side by side (compare), and snapshots of a controller's
// parameter set kept with a project (snapshot).
#include "CliCommands.h"
#include "CliSession.h"
#include "LoadedProject.h"
#include "model/ParameterCompare.h"
#include "model/ParameterFile.h"
#include "model/DateValue.h"
#include "model/ZEMOInfo.h"
#include "project/Project.h"
#include "catalogue/Configuration.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

// A whole set at 9600 baud takes minutes; the time-out option covers the answers around it.
constexpr qint64 TransferAllowanceMs = 10 * 60 * 1000;

// Opens the port and waits for detection, both bounded by --timeout; on failure the reason has
// been reported through Fail, exitCode holds its code and the result is null, so callers need only
// return exitCode.
std::unique_ptr<TCliSession> OpenDetected(const TArgs &a, int &exitCode)
{
  // Refused before any port is touched; a.Command names the command in the message.
  if (a.Port.isEmpty()) {
    exitCode = Fail(ExitUsage, QStringLiteral("%1 with a controller needs --port.").arg(a.Command));
    return nullptr;
  }
  TCliSession::TOptions o;
  o.Port = a.Port;
  o.Baud = a.Baud;
  o.Log = a.Log;
  auto session = std::make_unique<TCliSession>(o);
  if (!session->Open()) {
    exitCode = Fail(ExitPort, session->Error());
    return nullptr;
  }
  // The deadline starts here, after opening: --timeout 30 allows 30 s for detection alone.
  if (!session->WaitDetected(QDeadlineTimer(qint64(a.TimeoutS) * 1000))) {
    exitCode = Fail(ExitNoParameters, session->Error());
    return nullptr;
  }
  exitCode = ExitOk;
  return session;
}

// The controller's whole parameter set in one block transfer; the side
// carries its serial number and series.
bool ReadDevice(const TArgs &a, TCliSession &session, TCompareSide &side, int &exitCode)
{
  // The block transfer writes the set to a scratch file that is parsed below and removed with dir
  // when this returns.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("device.txt"));
  session.Prompts().ClearLastMessage();
  if (!session.RunJob(session.Engine().LoadParamsText(file),
                      QDeadlineTimer(qint64(a.TimeoutS) * 1000 + TransferAllowanceMs))) {
    exitCode = Fail(ExitNoParameters, session.Error());
    return false;
  }
  TParameterFile parameters;
  try {
    parameters.LoadFromFile(file);
  } catch (const EParameterFileError &e) {
    exitCode = Fail(ExitNoParameters, QStringLiteral("The controller's parameters cannot be read: %1").arg(e.Message()));
    return false;
  }
  side.Lines = parameters.List();
  const TZEMOInfo &info = *session.Engine().ZEMOInfo();
  // A negative serial number leaves Serial empty.
  side.Serial = info.SerialNo() >= 0 ? QString::number(info.SerialNo()) : QString();
  side.Series = info.Series();
  return true;
}

// The default set, built from the tool's data files; the parameter set's writable directory is a
// scratch one, so nothing written there outlives the call.
QStringList DefaultLines()
{
  const TAppPaths paths(ToolDataRoots());
  QTemporaryDir scratch;
  TParametersSetup setup;
  setup.FindDataFile = [&paths](const QString &name) { return paths.findDataFile(name); };
  setup.WritableDataDir = scratch.path();
  TParameters parameters(setup);
  TParameterFile file = parameters.DefaultFile();
  // Normalised as a loaded file is below, so both kinds of side go through the same step.
  file.Normalise();
  return file.List();
}

// One side from its word: "defaults", "device" or a parameter file.
bool LoadSide(const TArgs &a, const QString &word, std::unique_ptr<TCliSession> &session, TCompareSide &side,
              int &exitCode)
{
  side.Label = word;
  if (word == QLatin1String("defaults")) {
    side.Lines = DefaultLines();
    return true;
  }
  if (word == QLatin1String("device")) {
    // Both sides share one session: "compare device device" opens and detects once, then reads the
    // set twice over that connection.
    if (!session)
      session = OpenDetected(a, exitCode);
    return session && ReadDevice(a, *session, side, exitCode);
  }
  // Any other word must name an existing file; a missing one is a usage error, not a controller
  // one.
  if (!QFileInfo(word).isFile()) {
    exitCode = Fail(ExitUsage, QStringLiteral("compare: %1 is neither a file nor defaults or device.").arg(word));
    return false;
  }
  TParameterFile file;
  try {
    file.LoadFromFile(word);
  } catch (const EParameterFileError &e) {
    exitCode = Fail(ExitUsage, QStringLiteral("compare: %1: %2").arg(word, e.Message()));
    return false;
  }
  file.Normalise();
  side.Lines = file.List();
  return true;
}

// The link options may also follow the command's own arguments
// ("compare defaults device --port /dev/ttyUSB0").
bool TakeTrailingOptions(TArgs &a, int &exitCode)
{
  // Recognised options are taken out and every other word is kept in order; an option needing a
  // value is taken only when a word follows it, so a trailing "--port" stays in rest as a side
  // word.
  QStringList rest;
  for (int i = 0; i < a.Rest.size(); ++i) {
    const QString &s = a.Rest[i];
    const bool hasValue = i + 1 < a.Rest.size();
    if (s == QLatin1String("--port") && hasValue) {
      a.Port = a.Rest[++i];
    } else if (s == QLatin1String("--baud") && hasValue) {
      if (!ParseNumber(a.Rest[++i], a.Baud) || a.Baud <= 0) {
        exitCode = Fail(ExitUsage, "--baud needs a positive line rate.");
        return false;
      }
    } else if (s == QLatin1String("--timeout") && hasValue) {
      if (!ParseNumber(a.Rest[++i], a.TimeoutS) || a.TimeoutS <= 0) {
        exitCode = Fail(ExitUsage, "--timeout needs a positive number of seconds.");
        return false;
      }
    } else if (s == QLatin1String("--json")) {
      a.Json = true;
    } else if (s == QLatin1String("--log")) {
      a.Log = true;
    } else {
      rest << s;
    }
  }
  a.Rest = rest;
  return true;
}

// Takes its arguments by value because TakeTrailingOptions rewrites them.
int Compare(TArgs a)
{
  int exitCode = ExitOk;
  if (!TakeTrailingOptions(a, exitCode))
    return exitCode;
  // Counted after the trailing options are gone: "compare a.txt b.txt --json" leaves exactly two
  // words.
  if (a.Rest.size() != 2)
    return Fail(ExitUsage, "compare needs two sides, each a parameter file, defaults or device (with --port).");
  std::unique_ptr<TCliSession> session;
  TCompareSide sides[2];
  // The first side that fails ends the command with that side's exit code; the left side is loaded
  // first, so a bad left file stops before the port is opened for a right "device".
  for (int i = 0; i < 2; ++i)
    if (!LoadSide(a, a.Rest[i], session, sides[i], exitCode))
      return exitCode;
  const QList<TCompareRow> rows = TParameterCompare::Compare(sides[0], sides[1]);
  const QString warning = TParameterCompare::SideWarning(sides[0], sides[1]);
  if (a.Json) {
    QJsonArray list;
    for (const TCompareRow &r : rows)
      list.append(QJsonObject{{"kind", ParamTypeName(r.Kind)}, {"channel", r.Channel}, {"line", r.Line},
                              {"left", r.Left}, {"right", r.Right}});
    QJsonObject out{{"left", sides[0].Label}, {"right", sides[1].Label}, {"count", int(rows.size())}, {"rows", list}};
    if (!warning.isEmpty())
      out.insert("warning", warning);
    OutJson(out);
  } else {
    if (!warning.isEmpty())
      std::fprintf(stderr, "zemovt-cli: %s\n", qPrintable(warning));
    for (const TCompareRow &r : rows)
      Out(QStringLiteral("%1 %2: %3 %4").arg(ParamTypeName(r.Kind)).arg(r.Channel).arg(r.Left).arg(r.Right));
    Out(QStringLiteral("%1 values differ").arg(rows.size()));
  }
  // Equal sets exit with ExitOk; one or more differing rows exit with ExitController after the
  // listing has been printed.
  return rows.isEmpty() ? ExitOk : ExitController;
}

int Snapshot(TArgs a)
{
  int exitCode = ExitOk;
  if (!TakeTrailingOptions(a, exitCode))
    return exitCode;
  const QString usage = QStringLiteral("snapshot needs PROJECT and one of --as-found [--replace], --as-left or --name NAME.");
  QString projectFile, name;
  TSnapshot::TKind kind = TSnapshot::skNamed;
  // Counts the kind options given; exactly one is required below, so "--as-found --as-left" or a
  // repeated "--name" is a usage error.
  int kinds = 0;
  bool replace = false;
  for (int i = 0; i < a.Rest.size(); ++i) {
    const QString &s = a.Rest[i];
    if (s == QLatin1String("--replace")) {
      replace = true;
    } else if (s == QLatin1String("--as-found")) {
      kind = TSnapshot::skAsFound;
      ++kinds;
    } else if (s == QLatin1String("--as-left")) {
      kind = TSnapshot::skAsLeft;
      ++kinds;
    } else if (s == QLatin1String("--name") && i + 1 < a.Rest.size()) {
      kind = TSnapshot::skNamed;
      name = a.Rest[++i];
      ++kinds;
    } else if (!s.startsWith(QLatin1String("--")) && projectFile.isEmpty()) {
      projectFile = s;
    } else {
      return Fail(ExitUsage, usage);
    }
  }
  // --replace is accepted only together with --as-found.
  if (projectFile.isEmpty() || kinds != 1 || (replace && kind != TSnapshot::skAsFound))
    return Fail(ExitUsage, usage);
  QString why;
  if (kind == TSnapshot::skNamed && !TSnapshots::IsValidName(name, why))
    return Fail(ExitUsage, why);

  const TAppPaths paths(ToolDataRoots());
  TLoadedProject loaded(paths);
  // A negative result means the project loaded; any other value is the exit code to return, its
  // message already given.
  if (const int failed = LoadProject(QStringLiteral("snapshot"), projectFile, loaded); failed >= 0)
    return failed;
  TProject &project = *loaded.Project;

  // Opened only after the arguments and the project have been checked, so those mistakes never
  // reach the controller.
  auto session = OpenDetected(a, exitCode);
  if (!session)
    return exitCode;
  // The set as found is taken once per controller and project: a second one
  // would pass the controller as left off as found and hide every change.
  if (const int serial = session->Engine().ZEMOInfo()->SerialNo(); kind == TSnapshot::skAsFound && !replace) {
    const TSnapshot *kept = project.Snapshots().Find(TSnapshots::AsFoundName(QString::number(serial)));
    // A negative serial number never blocks here; --replace skips the whole check.
    if (serial >= 0 && kept != nullptr)
      return Fail(ExitController, QStringLiteral("snapshot: %1 already holds the set of controller %2 as found on %3; "
                                                 "--replace takes it anew.")
                                    .arg(projectFile)
                                    .arg(serial)
                                    .arg(kept->Taken.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
  }
  TCompareSide device;
  if (!ReadDevice(a, *session, device, exitCode))
    return exitCode;
  TSnapshot snapshot;
  snapshot.Kind = kind;
  snapshot.Serial = device.Serial;
  snapshot.Series = device.Series;
  // A generated date of 0 leaves Firmware empty.
  if (const double generated = session->Engine().ZEMOInfo()->GeneratedDate(); generated != 0)
    snapshot.Firmware = DateValueToDateTime(generated).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  snapshot.Taken = QDateTime::currentDateTime();
  snapshot.Lines = device.Lines;
  // As-found and as-left names come from the serial number read from the controller; named
  // snapshots use --name as given.
  snapshot.Name = kind == TSnapshot::skAsFound ? TSnapshots::AsFoundName(device.Serial)
                  : kind == TSnapshot::skAsLeft ? TSnapshots::AsLeftName(device.Serial)
                                                : name;
  project.Snapshots().Put(snapshot);
  try {
    // A false result and a thrown error end with different codes: ExitFailed for a file that
    // cannot be written, ExitUsage for the thrown message.
    if (!project.SaveToFile(projectFile))
      return Fail(ExitFailed, QStringLiteral("snapshot: %1 cannot be written.").arg(projectFile));
  } catch (const std::exception &e) {
    return Fail(ExitUsage, QStringLiteral("snapshot: %1").arg(QString::fromLocal8Bit(e.what())));
  }
  Out(QStringLiteral("%1 kept in %2").arg(snapshot.Name, TSnapshots::FolderFor(projectFile)));
  return ExitOk;
}

} // namespace

int CmdCompare(const TArgs &a) { return Compare(a); }
int CmdSnapshot(const TArgs &a) { return Snapshot(a); }
