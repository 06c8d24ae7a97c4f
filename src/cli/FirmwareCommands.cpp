// Firmware files and their upload through the controller's bootstrap loader.
#include "CliCommands.h"
#include "CliSession.h"
#include "comm/firmware/FirmwareLog.h"
#include "comm/firmware/FirmwareRestart.h"

#include "comm/firmware/FirmwareFiles.h"
#include "comm/jobs/FirmwareJob.h"
#include "model/DateValue.h"

#include <QDateTime>
#include <QFileInfo>
#include <QJsonObject>
#include <cstdio>

namespace {

struct TFirmwareFiles {
  TBLoadH Loader;
  TProgBsl Image;
};

QString LanguageName(TBslLanguage language)
{
  switch (language) {
  case blEnglish: return QStringLiteral("English");
  case blGerman: return QStringLiteral("German");
  default: return QStringLiteral("unknown");
  }
}

// FILE [--loader FILE] [--yes]: reads both files; on a problem gives the exit code.
int ReadFiles(const TArgs &a, TFirmwareFiles &files, bool &yes)
{
  QString image, loader;
  for (int i = 0; i < a.Rest.size(); ++i) {
    const QString &s = a.Rest[i];
    if (s == QLatin1String("--loader") && i + 1 < a.Rest.size())
      loader = a.Rest[++i];
    else if (s == QLatin1String("--yes"))
      yes = true;
    else if (!s.startsWith(QLatin1String("--")) && image.isEmpty())
      image = s;
    else
      return Fail(ExitUsage, QStringLiteral("%1 takes FILE [--loader FILE]%2.")
                                 .arg(a.Command, a.Command == QLatin1String("firmware-upload") ? " --yes" : ""));
  }
  if (image.isEmpty())
    return Fail(ExitUsage, QStringLiteral("%1 needs the firmware file.").arg(a.Command));
  if (!QFileInfo(image).isFile())
    return Fail(ExitUsage, QStringLiteral("File %1 not found.").arg(image));
  if (!loader.isEmpty() && !QFileInfo(loader).isFile())
    return Fail(ExitUsage, QStringLiteral("File %1 not found.").arg(loader));

  if (loader.isEmpty())
    files.Loader.Assign(TBLoadH::InternalName(), TBLoadH::InternalText());
  else
    files.Loader.SetFileName(loader);
  files.Image.SetFileName(image);
  try {
    files.Image.Parse();
  } catch (const EChecksumError &e) {
    return Fail(ExitUsage, QStringLiteral("Firmware code of %1 has wrong checksum in row %2.").arg(image, e.Text()));
  } catch (const EWrongFileFormatError &e) {
    return Fail(ExitUsage, QStringLiteral("File %1 has wrong format in %2.").arg(image, e.Text()));
  }
  return ExitOk;
}

int Check(const TArgs &a)
{
  TFirmwareFiles files;
  bool yes = false;
  if (const int code = ReadFiles(a, files, yes); code != ExitOk)
    return code;
  const QDateTime generated = files.Image.GeneratedDate();
  const QString stamp = generated.isValid() ? generated.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) : QString();
  const bool usable = files.Loader.Usable();
  if (a.Json) {
    OutJson(QJsonObject{{"generated", stamp}, {"rows", files.Image.Size()},
                        {"language", LanguageName(files.Image.Language())},
                        {"loader", QFileInfo(files.Loader.FileName()).fileName()},
                        {"blocksize", files.Loader.BlockSize()}, {"bytes", files.Loader.ByteCount()},
                        {"usable", usable}});
  } else {
    Out(QStringLiteral("Generated: ") + stamp);
    Out(QStringLiteral("Rows: %1").arg(files.Image.Size()));
    Out(QStringLiteral("Language: ") + LanguageName(files.Image.Language()));
    Out(QStringLiteral("Loader: ") + QFileInfo(files.Loader.FileName()).fileName());
    Out(QStringLiteral("Blocksize: %1").arg(files.Loader.BlockSize()));
    Out(QStringLiteral("Usable: ") + (usable ? QStringLiteral("yes") : QStringLiteral("no")));
  }
  if (!usable)
    return Fail(ExitUsage, QStringLiteral("Driver code of %1 has wrong blocksize (should be: %2, is %3).")
                               .arg(files.Loader.FileName()).arg(files.Loader.BlockSize()).arg(files.Loader.ByteCount()));
  return ExitOk;
}

QString MinutesSeconds(qint64 ms)
{
  const qint64 s = qMax<qint64>(0, ms) / 1000;
  return QStringLiteral("%1:%2").arg(s / 60).arg(s % 60, 2, 10, QLatin1Char('0'));
}

int Upload(const TArgs &a)
{
  TFirmwareFiles files;
  bool yes = false;
  if (const int code = ReadFiles(a, files, yes); code != ExitOk)
    return code;
  if (!yes)
    return Fail(ExitUsage, "firmware-upload replaces the controller's firmware; add --yes to go ahead.");
  if (!files.Loader.Usable())
    return Fail(ExitUsage, QStringLiteral("Driver code of %1 has wrong blocksize.").arg(files.Loader.FileName()));

  TCliSession::TOptions o;
  o.Port = a.Port;
  o.Baud = a.Baud;
  o.Log = a.Log;
  o.Dial = a.Dial;
  TCliSession session(o);
  if (!session.Open())
    return Fail(session.OpenFailureCode(), session.Error());
  TCommunication &e = session.Engine();

  // Every attempt leaves its line in the firmware log, however it ends.
  TFirmwareLogEntry entry;
  entry.Time = QDateTime::currentDateTime();
  entry.File = QFileInfo(a.Rest.value(0)).absoluteFilePath();
  entry.Sha256 = TFirmwareLog::FileSha256(entry.File);
  entry.SerialNo = e.ZEMOInfo()->SerialNo();
  entry.DateBefore = e.ZEMOInfo()->GeneratedDate();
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
  QObject::connect(job, &TFirmwareJob::Step, job, [](const QString &step) { Out(step); });
  QObject::connect(job, &TFirmwareJob::RowProgress, job, [](int row, int rows, qint64 remainingMs) {
    std::fprintf(stderr, "\rRow %d of %d, time remaining %s   ", row, rows,
                 remainingMs < 0 ? "-:--" : qPrintable(MinutesSeconds(remainingMs)));
    std::fflush(stderr);
  });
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
  if (!session.WaitFor([&] { return job->InFirmwareMode() || modeFailed; }, QDeadlineTimer(qint64(a.TimeoutS) * 1000))
      || modeFailed) {
    const QString why = failure.isEmpty() ? QStringLiteral("Firmware mode could not be entered.") : failure;
    logResult(why, 0);
    return Fail(ExitController, why);
  }

  files.Image.StampUpload(QDateTime::currentDateTime());
  job->Upload(files.Loader.Bytes(), files.Image.Blocks(), LoaderBaud(files.Loader.FileName()));
  // Each block has its own wait; the whole upload is bounded by them.
  session.WaitFor([&] { return ended; }, QDeadlineTimer(QDeadlineTimer::Forever));
  std::fputs("\n", stderr);
  // Watching from before the line is given back, so that no detection is missed.
  TRestartWatch restart(e, a.TimeoutS * 1000);
  job->Leave();
  if (!ok) {
    logResult(failure, 0);
    return Fail(ExitController, failure);
  }
  Out(QStringLiteral("Upload finished!"));
  // The restarted controller tells which image it runs.
  session.WaitFor([&] { return restart.Done(); }, QDeadlineTimer(QDeadlineTimer::Forever));
  if (restart.Answered()) {
    const double generated = restart.GeneratedDate();
    if (entry.SerialNo < 0)
      entry.SerialNo = restart.SerialNo();
    logResult(RestartLogResult(true), generated);
    Out(QStringLiteral("Controller reports firmware generated: ")
        + (generated == 0 ? QStringLiteral("unknown")
                          : DateValueToDateTime(generated).toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))));
  } else {
    logResult(RestartLogResult(false), 0);
    Out(QStringLiteral("The controller has not answered since its restart."));
  }
  return ExitOk;
}

} // namespace

int CmdFirmware(const TArgs &a)
{
  if (a.Command == QLatin1String("firmware-check"))
    return Check(a);
  return Upload(a);
}
