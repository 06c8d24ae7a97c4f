/*
 * Keeps the parameter sets read from the attached controller as project snapshots, and supplies
 * the sides a comparison can take. A detected controller gets one as-found read per serial in this
 * run. Every read goes through ReadController, and only one runs at a time (FJob). ReadController
 * has the engine write the set to a temporary file, then parses and normalises it before calling
 * back. A project close goes through ReadyToClose: when the session journal holds changes newer
 * than FAsLeftMark, it starts an as-left read and keeps the retry. ResumeClose calls that retry
 * once the read has ended. ProjectChanged copies this run's as-found sets into a newly made or
 * opened project.
 */
#include "app/main/Commissioning.h"

#include "app/main/MainContext.h"
#include "comm/Communication.h"
#include "comm/jobs/LinkJob.h"
#include "model/DateValue.h"
#include "model/ParameterFile.h"
#include "model/Parameters.h"
#include "model/ZEMOInfo.h"
#include "project/Project.h"

#include <QFileInfo>
#include <QDateTime>

#include <utility>

namespace {

// A zero generated date counts as unknown and gives an empty text.
QString FirmwareText(const TZEMOInfo &info)
{
  const double generated = info.GeneratedDate();
  return generated == 0 ? QString() : DateValueToDateTime(generated).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

} // namespace

// The history replays changes on the context's parameters and records them in the project journal;
// link state changes are watched so that new controllers are seen.
TCommissioning::TCommissioning(TMainContext &context, QObject *parent)
  : QObject(parent)
  , FContext(context)
  , FHistory(std::make_unique<TEditHistory>(context.Parameters(), context.Project().Journal()))
{
  connect(&FContext.Communication(), &TCommunication::StateChanged, this, &TCommissioning::LinkStateChanged);
}

TCommissioning::~TCommissioning() = default;

// A negative serial number is treated as no controller, so every caller reads an empty string as
// none attached.
QString TCommissioning::ControllerSerial() const
{
  const TZEMOInfo *info = FContext.Communication().ZEMOInfo();
  return info && info->SerialNo() >= 0 ? QString::number(info->SerialNo()) : QString();
}

void TCommissioning::LinkStateChanged()
{
  // The first detection of a controller in this run: its set as found.
  if (FContext.Communication().State() != csNewDevice)
    return;
  const QString serial = ControllerSerial();
  // A controller detected while another read runs is not marked here, so a later detection of it
  // can still start its as-found read.
  if (serial.isEmpty() || FFound.contains(serial) || FJob)
    return;
  // Marked at once: a second detection while the read runs reads nothing more.
  FFound.insert(serial, TSnapshot{});
  // A commissioning of this controller was begun in the project already: its
  // set as found stays until the user starts a new one.
  if (FContext.Project().Snapshots().Find(TSnapshots::AsFoundName(serial)) != nullptr)
    return;
  // The detection's own requests go first; the transfer queues behind them.
  QMetaObject::invokeMethod(this, [this] { TakeSnapshot(TSnapshot::skAsFound); }, Qt::QueuedConnection);
}

bool TCommissioning::ReadController(TLinesDone done)
{
  TCommunication &engine = FContext.Communication();
  if (FJob || engine.IsOffline() || ControllerSerial().isEmpty())
    return false;
  // Each read gets a new temporary folder; replacing the pointer deletes the previous folder
  // together with its file.
  FScratch = std::make_unique<QTemporaryDir>();
  const QString file = FScratch->filePath(QStringLiteral("controller.txt"));
  TLinkJob *job = engine.LoadParamsText(file);
  if (!job)
    return false;
  FJob = job;
  connect(job, &TLinkJob::Finished, this, [this, file, done](bool ok, const QString &text) {
    // FJob is cleared before done runs, so done or the close it resumes can start another read.
    FJob = nullptr;
    TParameterFile parameters;
    // The job's own text is the reason when it gives one; otherwise a generic one is used.
    QString why = text.isEmpty() ? tr("The controller's parameters could not be read.") : text;
    if (ok) {
      try {
        // A file that fails to parse turns success into failure, with the parser's message as the
        // reason.
        parameters.LoadFromFile(file);
        parameters.Normalise();
      } catch (const EParameterFileError &e) {
        ok = false;
        why = e.Message();
      }
    }
    // Lines are passed only on success and a reason only on failure.
    done(ok, ok ? parameters.List() : QStringList(), ok ? QString() : why);
    // A close that waited for this read goes on once its result is kept
    // (and a failure was told).
    if (FCloseRetry)
      QMetaObject::invokeMethod(this, &TCommissioning::ResumeClose, Qt::QueuedConnection);
  });
  return true;
}

bool TCommissioning::TakeSnapshot(TSnapshot::TKind kind, const QString &name)
{
  const QString serial = ControllerSerial();
  // The journal's next serial is taken before the read starts, so every change journalled before
  // this point counts as contained in the as-left set.
  const qint64 mark = FContext.Project().Journal().NextSerial();
  const qint64 previousMark = FAsLeftMark;
  // On failure the mark goes back to its earlier value so the as-left stays owed. During a close
  // it keeps the new mark, so the retried ReadyToClose finds nothing outdated and lets the close
  // go on.
  const bool started = ReadController([this, kind, name, serial, previousMark](bool ok, const QStringList &lines,
                                                                              const QString &why) {
    if (!ok) {
      if (kind == TSnapshot::skAsFound)
        FFound.remove(serial);
      // A failed as-left is still owed, except to a close waiting for it:
      // that one goes on once the user was warned.
      if (kind == TSnapshot::skAsLeft && !FCloseRetry)
        FAsLeftMark = previousMark;
      emit ReadFailed(why);
      return;
    }
    const TZEMOInfo &info = *FContext.Communication().ZEMOInfo();
    TSnapshot s;
    s.Kind = kind;
    s.Serial = serial;
    s.Series = info.Series();
    s.Firmware = FirmwareText(info);
    s.Taken = QDateTime::currentDateTime();
    s.Lines = lines;
    // As-found and as-left names come from the serial, so each controller has one of each; only
    // named snapshots use the given name.
    s.Name = kind == TSnapshot::skAsFound ? TSnapshots::AsFoundName(serial)
             : kind == TSnapshot::skAsLeft ? TSnapshots::AsLeftName(serial)
                                           : name;
    if (kind == TSnapshot::skAsFound)
      FFound.insert(serial, s);
    FContext.Project().Snapshots().Put(s);
    FContext.Project().MarkChanged();
    emit SnapshotTaken(s.Name);
  });
  // The mark is moved only when a read really started; the callback runs later, so it can still
  // restore previousMark.
  if (started && kind == TSnapshot::skAsLeft)
    FAsLeftMark = mark;
  return started;
}

bool TCommissioning::StartNewCommissioning()
{
  return TakeSnapshot(TSnapshot::skAsFound);
}

bool TCommissioning::AsLeftOutdated() const
{
  const TChangeJournal &journal = FContext.Project().Journal();
  // Nothing was journalled since the mark.
  if (FAsLeftMark == journal.NextSerial())
    return false;
  // Entries are walked from the newest back, stopping at the first one from an earlier session.
  // Entry i's serial is NextSerial − Count + i: with NextSerial 50, Count 10 and i 9 it is 49,
  // which is at least a mark of 45, so the set is outdated.
  for (qsizetype i = journal.Count() - 1; i >= 0; --i) {
    const TJournalEntry &e = journal.Entry(int(i));
    if (!e.ThisSession)
      break;
    // Names are the project's; the controller's set is what as-left keeps.
    if (!e.IsRename() && journal.NextSerial() - journal.Count() + i >= FAsLeftMark)
      return true;
  }
  return false;
}

bool TCommissioning::ReadyToClose(std::function<void()> retry)
{
  if (FCloseRetry) {
    // A close is already waiting; the newest request is the one to resume.
    FCloseRetry = std::move(retry);
    return false;
  }
  if (ControllerSerial().isEmpty() || FContext.Communication().IsOffline() || !AsLeftOutdated())
    return true;
  // A read already running is waited for; its callback resumes the close. If no read can be
  // started, the close is not held up.
  if (!FJob && !TakeSnapshot(TSnapshot::skAsLeft))
    return true;
  FCloseRetry = std::move(retry);
  emit CloseDeferred(true);
  return false;
}

void TCommissioning::ResumeClose()
{
  if (FJob || !FCloseRetry)
    return;
  // The retry is cleared before it is called, so a ReadyToClose inside it does not find a close
  // already waiting.
  const std::function<void()> retry = std::exchange(FCloseRetry, {});
  emit CloseDeferred(false);
  retry();
}

void TCommissioning::ProjectChanged()
{
  TSnapshots &snapshots = FContext.Project().Snapshots();
  // Empty names are the placeholders inserted at detection, before the read had finished; they are
  // skipped.
  for (const TSnapshot &s : std::as_const(FFound))
    if (!s.Name.isEmpty() && !snapshots.Find(s.Name))
      snapshots.Put(s);
}

void TCommissioning::LoadSide(const QString &which,
                              std::function<void(bool ok, const TCompareSide &side, const QString &why)> done)
{
  TCompareSide side;
  side.Label = which;
  TProject &project = FContext.Project();
  if (which == QLatin1String("project")) {
    TParameters &parameters = FContext.Parameters();
    parameters.StoreAll();
    TParameterFile file = parameters.ParamFile();
    file.Normalise();
    side.Lines = file.List();
    side.Series = project.ZEMO().Series();
    done(true, side, QString());
  } else if (which == QLatin1String("defaults")) {
    TParameterFile file = FContext.Parameters().DefaultFile();
    file.Normalise();
    side.Lines = file.List();
    done(true, side, QString());
  } else if (which == QLatin1String("device")) {
    const QString serial = ControllerSerial();
    const QString series = FContext.Communication().ZEMOInfo()->Series();
    // The lambda is mutable so that it can fill its own copy of side.
    const bool started = ReadController([done, side, serial, series](bool ok, const QStringList &lines, const QString &why) mutable {
      side.Lines = lines;
      side.Serial = serial;
      side.Series = series;
      done(ok, side, why);
    });
    // When no read can start, done is called at once with the reason.
    if (!started)
      done(false, side, tr("No controller is attached, or it is busy."));
  } else if (which.startsWith(QLatin1String("snapshot:"))) {
    // mid(9) drops the "snapshot:" prefix.
    const TSnapshot *s = project.Snapshots().Find(which.mid(9));
    if (!s) {
      done(false, side, tr("There is no snapshot of that name."));
      return;
    }
    side.Lines = s->Lines;
    side.Serial = s->Serial;
    side.Series = s->Series;
    done(true, side, QString());
  } else if (which.startsWith(QLatin1String("file:"))) {
    // A missing file would read as a set of unknown values, not as a mistake.
    if (!QFileInfo(which.mid(5)).isFile()) {
      // mid(5) drops the "file:" prefix.
      done(false, side, tr("The file %1 does not exist.").arg(which.mid(5)));
      return;
    }
    TParameterFile file;
    try {
      file.LoadFromFile(which.mid(5));
    } catch (const EParameterFileError &e) {
      done(false, side, e.Message());
      return;
    }
    file.Normalise();
    side.Lines = file.List();
    done(true, side, QString());
  } else {
    done(false, side, tr("Unknown side %1.").arg(which));
  }
}
