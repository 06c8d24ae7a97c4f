// Firmware files and their upload through the controller's bootstrap loader.
#include "CliCommands.h"
#include "CliSession.h"
#include "comm/firmware/FirmwareLog.h"
#include "comm/firmware/FirmwareRestart.h"

#include "comm/firmware/FirmwareChecks.h"
#include "comm/firmware/FirmwareFiles.h"
#include "comm/jobs/FirmwareJob.h"
#include "model/DateValue.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <cstdio>
#ifdef Q_OS_WIN
#include <io.h>
// On Windows the POSIX names are mapped to the C runtime's underscored functions, so the terminal
// check in Upload compiles on both platforms.
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

namespace {

// Everything one firmware command works on: the image's absolute path, the loader and the parsed
// image, and where the parameter backup goes.
struct TFirmwareFiles {
  QString ImageFile;
  TBLoadH Loader;
  TProgBsl Image;
  // True unless --no-backup was given; only firmware-upload reads it.
  bool Backup = true;
  // Empty until --backup names a file or SaveParameters picks a name in the user's data folder.
  QString BackupFile;
};

QString LanguageName(TBslLanguage language)
{
  // Any other language value is shown as "unknown".
  switch (language) {
  case blEnglish: return QStringLiteral("English");
  case blGerman: return QStringLiteral("German");
  default: return QStringLiteral("unknown");
  }
}

// The bsl folder under the user's data directory, the last place searched for a loader.
QString BslFolder() { return QDir(TAppPaths(ToolDataRoots()).userDataDir()).filePath(QStringLiteral("bsl")); }

QString NoLoaderText()
{
  return QStringLiteral("No loader file: the upload needs the BLOAD.H that comes with the firmware. Put it beside "
                        "the firmware file or into %1, or name it with --loader FILE.")
      .arg(QDir::toNativeSeparators(BslFolder()));
}

// FILE [--loader FILE] [--yes] [--backup FILE | --no-backup]: reads both
// files; on a problem gives the exit code. The loader is the one named, else
// BLOAD.H beside the image, else the one in the user's data folder.
int ReadFiles(const TArgs &a, TFirmwareFiles &files, bool &yes, int baud)
{
  // The upload-only flags are not matched for firmware-check, so they fall through to its usage
  // sentence.
  const bool upload = a.Command == QLatin1String("firmware-upload");
  QString image, loader;
  bool noBackup = false;
  // A second image name, --loader or --backup without a value, or --backup together with
  // --no-backup in either order all end in the usage sentence.
  for (int i = 0; i < a.Rest.size(); ++i) {
    const QString &s = a.Rest[i];
    if (s == QLatin1String("--loader") && i + 1 < a.Rest.size())
      loader = a.Rest[++i];
    else if (upload && s == QLatin1String("--yes"))
      yes = true;
    else if (upload && s == QLatin1String("--backup") && i + 1 < a.Rest.size() && !noBackup)
      files.BackupFile = a.Rest[++i];
    else if (upload && s == QLatin1String("--no-backup") && files.BackupFile.isEmpty())
      noBackup = true;
    else if (!s.startsWith(QLatin1String("--")) && image.isEmpty())
      image = s;
    else
      return Fail(ExitUsage, upload ? QStringLiteral("firmware-upload takes FILE [--loader FILE] [--backup FILE | --no-backup] --yes.")
                                    : QStringLiteral("firmware-check takes FILE [--loader FILE]."));
  }
  files.Backup = !noBackup;
  if (image.isEmpty())
    return Fail(ExitUsage, QStringLiteral("%1 needs the firmware file.").arg(a.Command));
  // The image must be an existing file, and so must a loader that is named; a loader that is not
  // named is only searched for, and not finding one is no error here.
  if (!QFileInfo(image).isFile())
    return Fail(ExitUsage, QStringLiteral("File %1 not found.").arg(image));
  if (!loader.isEmpty() && !QFileInfo(loader).isFile())
    return Fail(ExitUsage, QStringLiteral("File %1 not found.").arg(loader));
  if (loader.isEmpty())
    loader = LoaderBesideImage(image);
  // The last try is the default loader in the user's bsl folder for the given baud rate; the name
  // may still be empty, which LoaderProblem reports later.
  if (loader.isEmpty())
    loader = DefaultLoaderFile(QString(), BslFolder(), baud);

  // The absolute path is kept for the firmware log.
  files.ImageFile = QFileInfo(image).absoluteFilePath();
  if (!loader.isEmpty())
    files.Loader.SetFileName(QFileInfo(loader).absoluteFilePath());
  files.Image.SetFileName(image);
  // Checksum and format errors from parsing become usage failures naming the row or place the
  // exception reports.
  try {
    files.Image.Parse();
  } catch (const EChecksumError &e) {
    return Fail(ExitUsage, QStringLiteral("Firmware code of %1 has wrong checksum in row %2.").arg(image, e.Text()));
  } catch (const EWrongFileFormatError &e) {
    return Fail(ExitUsage, QStringLiteral("File %1 has wrong format in %2.").arg(image, e.Text()));
  }
  return ExitOk;
}

QString LoaderProblem(const TBLoadH &loader)
{
  // Only asked when the loader is not usable. The checks go in order: no file, then a block size
  // over the controller's limit, then a block size that differs from the byte count.
  if (loader.FileName().isEmpty())
    return NoLoaderText();
  if (loader.BlockSize() > TBLoadH::MaxBytes)
    return QStringLiteral("Driver code of %1 declares %2 bytes; the controller takes at most %3.")
        .arg(loader.FileName())
        .arg(loader.BlockSize())
        .arg(TBLoadH::MaxBytes);
  return QStringLiteral("Driver code of %1 has wrong blocksize (should be: %2, is %3).")
      .arg(loader.FileName())
      .arg(loader.BlockSize())
      .arg(loader.ByteCount());
}

int Check(const TArgs &a)
{
  TFirmwareFiles files;
  bool yes = false;
  if (const int code = ReadFiles(a, files, yes, a.Baud); code != ExitOk)
    return code;
  // An image without a valid generated date shows an empty stamp.
  const QDateTime generated = files.Image.GeneratedDate();
  const QString stamp = generated.isValid() ? generated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
  const bool usable = files.Loader.Usable();
  // The report is printed in full even when the loader is not usable; the failure sentence and
  // exit code come after it.
  if (a.Json) {
    OutJson(QJsonObject{{"generated", stamp}, {"rows", files.Image.Size()},
                        {"language", LanguageName(files.Image.Language())},
                        {"loader", files.Loader.FileName().isEmpty() ? QStringLiteral("none") : QFileInfo(files.Loader.FileName()).fileName()},
                        {"blocksize", files.Loader.BlockSize()}, {"bytes", files.Loader.ByteCount()},
                        {"usable", usable}});
  } else {
    Out(QStringLiteral("Generated: ") + stamp);
    Out(QStringLiteral("Rows: %1").arg(files.Image.Size()));
    Out(QStringLiteral("Language: ") + LanguageName(files.Image.Language()));
    Out(QStringLiteral("Loader: ") + (files.Loader.FileName().isEmpty() ? QStringLiteral("none") : QFileInfo(files.Loader.FileName()).fileName()));
    Out(QStringLiteral("Blocksize: %1").arg(files.Loader.BlockSize()));
    Out(QStringLiteral("Usable: ") + (usable ? QStringLiteral("yes") : QStringLiteral("no")));
  }
  if (!usable)
    return Fail(ExitUsage, LoaderProblem(files.Loader));
  return ExitOk;
}

QString MinutesSeconds(qint64 ms)
{
  // Negative times count as zero; e.g. 125400 ms gives 125 s, shown as "2:05".
  const qint64 s = qMax<qint64>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

QString StampText(double date)
{
  // A date of 0 means the controller gave none and is shown as "unknown".
  return date == 0 ? QStringLiteral("unknown") : DateValueToDateTime(date).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Saves the running controller's parameters before its firmware is replaced,
// as the upload wizard does. False (with the exit code) when that fails:
// nothing is uploaded then.
bool SaveParameters(const TArgs &a, TCliSession &session, TFirmwareFiles &files, int &exitCode)
{
  // The controller gets the command's timeout to be detected.
  const QDeadlineTimer deadline(qint64(a.TimeoutS) * 1000);
  if (!session.WaitDetected(deadline)) {
    exitCode = Fail(ExitController,
                    QStringLiteral("The controller does not answer, so its parameters cannot be saved before the "
                                   "upload; nothing has been uploaded. A controller that is in its loader already "
                                   "takes the upload with --no-backup (switch it off and on again first)."));
    return false;
  }
  const TZEMOInfo &info = *session.Engine().ZEMOInfo();
  // Without --backup, the file is named from the serial number and the current time, in the user's
  // data folder, which is created first if needed.
  if (files.BackupFile.isEmpty()) {
    const QString folder = TAppPaths(ToolDataRoots()).userDataDir();
    QDir().mkpath(folder);
    files.BackupFile = QDir(folder).filePath(ParameterBackupName(QString::number(info.SerialNo()), QDateTime::currentDateTime()));
  }
  session.Prompts().ClearLastMessage();
  // The save gets the timeout plus ten minutes; it counts as done only when the job succeeds and
  // the file exists afterwards.
  if (!session.RunJob(session.Engine().LoadParamsText(files.BackupFile),
                      QDeadlineTimer(qint64(a.TimeoutS) * 1000 + 10 * 60 * 1000))
      || !QFileInfo(files.BackupFile).isFile()) {
    exitCode = Fail(ExitController, QStringLiteral("The controller's parameters could not be saved: %1 Nothing has "
                                                   "been uploaded.").arg(session.Error()));
    return false;
  }
  Out(QStringLiteral("The controller's parameters have been saved to %1").arg(files.BackupFile));
  return true;
}

int Upload(const TArgs &a)
{
  TFirmwareFiles files;
  bool yes = false;
  if (const int code = ReadFiles(a, files, yes, a.Baud); code != ExitOk)
    return code;
  // Nothing opens the port until --yes is given and the loader is usable.
  if (!yes)
    return Fail(ExitUsage, "firmware-upload replaces the controller's firmware; add --yes to go ahead.");
  if (!files.Loader.Usable())
    return Fail(ExitUsage, LoaderProblem(files.Loader));

  TCliSession::TOptions o;
  o.Port = a.Port;
  o.Baud = a.Baud;
  o.Log = a.Log;
  o.Dial = a.Dial;
  TCliSession session(o);
  // Without the backup the controller may be in its loader already: it must
  // hear nothing before the first zero byte.
  if (!session.Open(!files.Backup))
    return Fail(session.OpenFailureCode(), session.Error());
  TCommunication &e = session.Engine();
  int exitCode = ExitOk;
  if (files.Backup && !SaveParameters(a, session, files, exitCode))
    return exitCode;

  // Every attempt leaves its line in the firmware log, however it ends.
  TFirmwareLogEntry entry;
  // The entry holds what is known before the upload; logResult adds the result and the date
  // reported afterwards.
  entry.Time = QDateTime::currentDateTime();
  entry.File = files.ImageFile;
  entry.Sha256 = TFirmwareLog::FileSha256(entry.File);
  entry.LoaderFile = files.Loader.FileName();
  entry.LoaderSha256 = TFirmwareLog::FileSha256(entry.LoaderFile);
  entry.SerialNo = e.ZEMOInfo()->SerialNo();
  entry.DateBefore = e.ZEMOInfo()->GeneratedDate();
  // A log that cannot be written only gets a warning on stderr; the command's exit code is
  // unchanged.
  auto logResult = [&entry](const QString &result, double after) {
    entry.DateAfter = after;
    entry.Result = result;
    QString why;
    if (!TFirmwareLog(TAppPaths(ToolDataRoots()).userDataDir()).Append(entry, &why))
      std::fprintf(stderr, "zemovt-cli: the firmware log cannot be written: %s\n", qPrintable(why));
  };

  TFirmwareJob *job = e.EnterFirmwareMode();
  bool ended = false, ok = false;
  QString failure;
  // The handlers use the job as their context object, so they are disconnected with it; steps go
  // to stdout, and row progress goes to one stderr line rewritten after each carriage return.
  QObject::connect(job, &TFirmwareJob::Step, job, [](const QString &step) { Out(step); });
  QObject::connect(job, &TFirmwareJob::RowProgress, job, [](int row, int rows, qint64 remainingMs) {
    std::fprintf(stderr, "\rRow %d of %d, time remaining %s   ", row, rows,
                 remainingMs < 0 ? "-:--" : qPrintable(MinutesSeconds(remainingMs)));
    std::fflush(stderr);
  });
  // failure joins the error class and the text, with CR LF turned into spaces so the message fits
  // on one line.
  QObject::connect(job, &TFirmwareJob::UploadEnded, job, [&](bool success, const QString &cls, const QString &text) {
    ended = true;
    ok = success;
    failure = success ? QString() : cls + QStringLiteral(": ") + QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
  });
  bool modeFailed = false;
  QObject::connect(job, &TLinkJob::Finished, job, [&](bool success, const QString &text) {
    // Only a refusal to enter firmware mode is news here; the upload's own
    // end has been reported already.
    if (!success && !ended) {
      modeFailed = true;
      failure = QString(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }
  });
  // Waits until the job reports firmware mode or the Finished handler marks a refusal; a timeout
  // also ends here, with the general sentence when no text came.
  if (!session.WaitFor([&] { return job->InFirmwareMode() || modeFailed; }, QDeadlineTimer(qint64(a.TimeoutS) * 1000))
      || modeFailed) {
    const QString why = failure.isEmpty() ? QStringLiteral("Firmware mode could not be entered.") : failure;
    logResult(why, 0);
    return Fail(ExitController, why);
  }
  if (files.Backup) {
    // The controller ran its firmware for the backup; the link is silent now,
    // and the loader is woken once it has been switched on with the jumper set.
    Out(QStringLiteral("Switch the controller off, set the loader jumper and switch it on again."));
    std::fflush(stdout);
    // Only an interactive stdin is asked to confirm; with input from a pipe or file, the upload
    // goes on at once.
    if (isatty(fileno(stdin))) {
      std::fputs("Press Enter once it is on again. ", stderr);
      std::fflush(stderr);
      char line[16];
      // End of input before an answer stops the command before anything is uploaded; this case
      // leaves no line in the firmware log.
      if (!std::fgets(line, sizeof line, stdin))
        return Fail(ExitUsage, "No answer; nothing has been uploaded.");
    }
  }

  // The image is stamped with the upload time before its blocks are handed to the job.
  files.Image.StampUpload(QDateTime::currentDateTime());
  job->Upload(files.Loader.Bytes(), files.Image.Blocks(), LoaderBaud(files.Loader.FileName()));
  // Each block has its own wait; the whole upload is bounded by them.
  session.WaitFor([&] { return ended; }, QDeadlineTimer(QDeadlineTimer::Forever));
  // Ends the progress line that the row handler kept rewriting.
  std::fputs("\n", stderr);
  // Watching from before the line is given back, so that no detection is missed.
  TRestartWatch restart(e, a.TimeoutS * 1000);
  job->Leave();
  // A failed upload is logged with date 0 and reported without waiting for a restart.
  if (!ok) {
    logResult(failure, 0);
    return Fail(ExitController, failure);
  }
  // Only the restarted controller can tell which image it runs.
  session.WaitFor([&] { return restart.Done(); }, QDeadlineTimer(QDeadlineTimer::Forever));
  // A controller that never answered gives 0, which StampText shows as "unknown".
  const double generated = restart.Answered() ? restart.GeneratedDate() : 0;
  const TRestartVerdict verdict = RestartVerdict(restart.Answered(), files.Image.GeneratedDate(), generated);
  // A serial number below zero, meaning none was known before the upload, is taken from the
  // restarted controller when it answered.
  if (restart.Answered() && entry.SerialNo < 0)
    entry.SerialNo = restart.SerialNo();
  logResult(RestartLogResult(verdict), generated);
  const QString fileStamp = files.Image.GeneratedDate().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
  switch (verdict) {
  case TRestartVerdict::Verified:
    Out(QStringLiteral("Controller reports firmware generated: ") + StampText(generated));
    Out(QStringLiteral("Firmware verified: the controller runs the new image."));
    return ExitOk;
  case TRestartVerdict::DatesDiffer:
    Out(QStringLiteral("Controller reports firmware generated: ") + StampText(generated));
    return Fail(ExitController, QStringLiteral("The controller reports firmware generated %1, the file's is %2: the "
                                               "dates differ, so it does not run the new image.")
                                    .arg(StampText(generated), fileStamp));
  // NoAnswer falls through to the sentence after the switch.
  case TRestartVerdict::NoAnswer: break;
  }
  return Fail(ExitController, QStringLiteral("The controller has not answered since its restart, so the upload "
                                             "cannot be confirmed."));
}

} // namespace

int CmdFirmware(const TArgs &a)
{
  // Every other command word goes to Upload, which checks its own arguments.
  if (a.Command == QLatin1String("firmware-check"))
    return Check(a);
  return Upload(a);
}
