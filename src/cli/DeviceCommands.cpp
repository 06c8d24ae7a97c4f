// Commands on the controller as a whole (detect, save-ee, reset, baud) and on
// single settings through their parameter objects (get, set).
#include "CliCommands.h"
#include "model/SettingLimits.h"
#include "CliSession.h"
#include "LoadedProject.h"
#include "model/SettingAccess.h"
#include "comm/ControllerCommands.h"
#include "model/DateValue.h"
#include "model/ZEMOInfo.h"

#include <QJsonObject>

namespace {

QString DateText(double value)
{
  if (value == 0)
    return QStringLiteral("unknown");
  return DateValueToDateTime(value).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

std::unique_ptr<TCliSession> OpenSession(const TArgs &a, int &exitCode)
{
  TCliSession::TOptions o;
  o.Port = a.Port;
  o.Baud = a.Baud;
  o.Log = a.Log;
  o.Dial = a.Dial;
  auto session = std::make_unique<TCliSession>(o);
  if (!session->Open()) {
    exitCode = Fail(session->OpenFailureCode(), session->Error());
    return nullptr;
  }
  exitCode = ExitOk;
  return session;
}

int Detect(const TArgs &a, TCliSession &s, QDeadlineTimer deadline)
{
  if (!s.WaitDetected(deadline))
    return Fail(ExitController, s.Error());
  const TZEMOInfo &i = *s.Engine().ZEMOInfo();
  const TPLCInfo &p = *i.PLCInfo();
  const QList<QPair<QString, QJsonValue>> facts{
    {"Series", i.Series()},
    {"Extensions", i.Extensions()},
    {"Serial number", i.SerialNo()},
    {"Firmware generated", DateText(i.GeneratedDate())},
    {"Firmware download", DateText(i.DownloadDate())},
    {"PLC project", p.Project()},
    {"PLC resource", p.Resource()},
    {"PLC version", qint64(p.Version())},
    {"PLC created", DateText(p.CreationDate())},
    {"PLC downloaded", DateText(p.DownloadDate())},
    {"PLC cycles per second", p.Cycles()},
    {"PLC memory occupied", p.OccupiedMemory()},
    {"PLC memory available", p.AvailableMemory()},
    {"Document", i.DokuManName()},
  };
  if (a.Json) {
    QJsonObject o;
    for (const auto &[k, v] : facts)
      o.insert(k, v);
    OutJson(o);
  } else {
    for (const auto &[k, v] : facts)
      Out(k + QStringLiteral(": ") + (v.isString() ? v.toString() : QString::number(v.toInteger())));
  }
  return ExitOk;
}

int SaveEE(TCliSession &s, QDeadlineTimer deadline)
{
  if (!s.WaitDetected(deadline))
    return Fail(ExitController, s.Error());
  s.Prompts().ClearLastMessage();
  if (!s.RunJob(s.Engine().SaveEE(), deadline))
    return Fail(ExitController, s.Error());
  Out(QStringLiteral("saved to EEPROM"));
  return ExitOk;
}

int Reset(TCliSession &s, QDeadlineTimer deadline)
{
  if (!s.WaitDetected(deadline))
    return Fail(ExitController, s.Error());
  s.Prompts().ClearLastMessage();
  // The job ends once the restarted controller answers again.
  if (!s.RunJob(s.Engine().Reset(), deadline))
    return Fail(ExitController, s.Error());
  Out(QStringLiteral("reset done"));
  return ExitOk;
}

int Baud(const TArgs &a, TCliSession &s, QDeadlineTimer deadline)
{
  int rate = 0;
  if (a.Rest.size() != 2 || !ParseNumber(a.Rest[1], rate) || rate <= 0)
    return Fail(ExitUsage, "baud needs one line rate, e.g. baud 57600.");
  if (!s.WaitDetected(deadline))
    return Fail(ExitController, s.Error());
  if (!s.RunJob(s.Engine().ChangeBaud(rate), deadline))
    return Fail(ExitController, s.Error());
  // Prove the new rate with a read before reporting success.
  const auto words = s.Read(3111, 1, deadline);
  if (!words)
    return Fail(ExitController, QStringLiteral("No answer at %1 baud.").arg(rate));
  Out(QStringLiteral("baud %1").arg(rate));
  return ExitOk;
}

// The project takes the value the controller now holds (without a journal
// entry of its own: the controller's one is there) and is saved with its
// journal. False after the message when it cannot be written.
bool KeepInProject(TLoadedProject &project, const QString &fileName, TParamTypes kind, int channel, int value)
{
  QString why;
  const auto access = TSettingAccess::Find(project.Parameters, kind, channel, why);
  if (access && value != TParameters::UnknownValue) {
    project.Parameters.SetChangeRecorder(nullptr);
    project.Parameters.EditOffline([&] { access->Set(value); });
    project.Parameters.SetChangeRecorder(&project.Project->Journal());
  }
  try {
    if (project.Project->SaveToFile(fileName))
      return true;
  } catch (const std::exception &e) {
    Fail(ExitUsage, QStringLiteral("set: %1").arg(QString::fromLocal8Bit(e.what())));
    return false;
  }
  Fail(ExitFailed, QStringLiteral("set: %1 cannot be written.").arg(fileName));
  return false;
}

} // namespace

int CmdDevice(const TArgs &a)
{
  const QString cmd = a.Command;
  if (cmd != QLatin1String("baud") && !a.Rest.isEmpty())
    return Fail(ExitUsage, QStringLiteral("%1 takes no arguments.").arg(cmd));
  TArgs args = a;
  args.Rest.prepend(cmd);
  int exitCode = ExitOk;
  auto session = OpenSession(a, exitCode);
  if (!session)
    return exitCode;
  const QDeadlineTimer deadline(qint64(a.TimeoutS) * 1000);
  if (cmd == QLatin1String("detect"))
    return Detect(a, *session, deadline);
  if (cmd == QLatin1String("save-ee"))
    return SaveEE(*session, deadline);
  if (cmd == QLatin1String("reset"))
    return Reset(*session, deadline);
  return Baud(args, *session, deadline);
}

int CmdSetting(const TArgs &given)
{
  TArgs a = given;
  const bool set = a.Command == QLatin1String("set");
  // set ... --project FILE: the change goes into that project's journal,
  // and the project keeps the value, as an edit in the program would.
  QString projectFile;
  if (const qsizetype at = a.Rest.indexOf(QStringLiteral("--project")); set && at >= 0) {
    if (at + 1 >= a.Rest.size())
      return Fail(ExitUsage, "set: --project needs a project file.");
    projectFile = a.Rest[at + 1];
    a.Rest.remove(at, 2);
  }
  TParamTypes kind;
  int channel = 0, value = 0;
  if (a.Rest.size() != (set ? 3 : 2) || !ParamTypeFromName(a.Rest[0], kind) || !ParseNumber(a.Rest[1], channel)
      || (set && !ParseNumber(a.Rest[2], value)))
    return Fail(ExitUsage, set ? "set needs a kind, a channel and a value, e.g. set ptDitherAmp 2 400."
                               : "get needs a kind and a channel, e.g. get ptAMaxMa 0.");
  // Refused before the line is opened: nothing of it reaches the controller.
  if (set && !InSettingRange(kind, value))
    return Fail(ExitUsage, QStringLiteral("set: %1").arg(SettingRangeRefusal(kind, channel, value)));

  const TAppPaths paths(ToolDataRoots());
  std::unique_ptr<TLoadedProject> project;
  if (!projectFile.isEmpty()) {
    project = std::make_unique<TLoadedProject>(paths);
    if (const int failed = LoadProject(QStringLiteral("set"), projectFile, *project); failed >= 0)
      return failed;
  }

  int exitCode = ExitOk;
  auto session = OpenSession(a, exitCode);
  if (!session)
    return exitCode;
  TParameters &params = session->UseParameters();
  QString why;
  const auto access = TSettingAccess::Find(params, kind, channel, why);
  if (!access)
    return Fail(ExitUsage, why);
  const QDeadlineTimer deadline(qint64(a.TimeoutS) * 1000);
  if (!session->WaitDetected(deadline))
    return Fail(ExitController, session->Error());

  // What the connection holds comes from the controller first; a setter on a
  // shared word needs the other parts of that word.
  access->ReadAll();
  if (!session->WaitIdle(deadline))
    return Fail(ExitController, session->Error());
  if (set) {
    if (project)
      params.SetChangeRecorder(&project->Project->Journal());
    access->Set(value);
    const bool idle = session->WaitIdle(deadline);
    params.SetChangeRecorder(nullptr);
    if (project && !KeepInProject(*project, projectFile, kind, channel, access->Get()))
      return ExitUsage;
    if (!idle)
      return Fail(ExitController, session->Error());
  }
  const int now = access->Get();
  if (now == TParameters::UnknownValue)
    return Fail(ExitController, QStringLiteral("The controller did not deliver %1(%2).").arg(a.Rest[0]).arg(channel));
  // What became of the change: "confirmed" when the controller read back
  // what was set, "unchanged" when it held the value already.
  const QString state = set ? VerifyStateWord(access->State()) : QString();
  if (a.Json) {
    QJsonObject out{{"kind", a.Rest[0]}, {"channel", channel}, {"value", now}};
    if (set)
      out.insert("state", state);
    OutJson(out);
  } else if (set) {
    Out(QStringLiteral("%1(%2)=%3 %4").arg(a.Rest[0]).arg(channel).arg(now).arg(state));
  } else {
    Out(QStringLiteral("%1(%2)=%3").arg(a.Rest[0]).arg(channel).arg(now));
  }
  // A value the controller rounds to what it can store (the dither) is
  // adjusted, not refused: it holds the nearest it can.
  if (set && now != (access->IsFlag() ? int(value != 0) : value) && access->State() != TVerifyState::vsAdjusted)
    return Fail(ExitController, QStringLiteral("The controller holds %1 where %2 was set.").arg(now).arg(value));
  return ExitOk;
}
