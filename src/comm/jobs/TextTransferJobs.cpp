#include "TextTransferJobs.h"

#include "SaveEEJob.h"
#include "comm/Communication.h"
#include "model/TextParameterFile.h"
#include "platform/AppParams.h"
#include "platform/UserPrompts.h"

#include <QRegularExpression>
#include <climits>

namespace {
constexpr int ParameterLineCount = 2193;
constexpr int LineBufferSize = 255;

// A whole line that is an integer (leading blanks, a sign, "$" for hex, and
// nothing after the number) in plain decimal form; anything else unchanged.
QString NormalisedLine(const QByteArray &line)
{
  static const QRegularExpression integer(QStringLiteral("^ *([+-]?)(\\$[0-9A-Fa-f]+|[0-9]+)$"));
  const QString text = QString::fromLatin1(line);
  const auto m = integer.match(text);
  if (!m.hasMatch())
    return text;
  const QString digits = m.captured(2);
  bool ok = false;
  const bool hex = digits.startsWith(QLatin1Char('$'));
  qint64 value = hex ? digits.mid(1).toLongLong(&ok, 16) : digits.toLongLong(&ok, 10);
  if (m.captured(1) == QLatin1String("-"))
    value = -value;
  // A number beyond 32 bits is not one the controller holds; keep its text.
  if (!ok || value < INT_MIN || value > INT_MAX)
    return text;
  return QString::number(value);
}
} // namespace

// --- load ----------------------------------------------------------------------

TTextLoadJob::TTextLoadJob(TCommunication &engine, const QString &fileName)
    : TLinkJob(engine, tr("Load Parameter from ZEMO")), FFileName(fileName)
{
}

void TTextLoadJob::Run()
{
  TCommunication &e = Engine();
  if (!LinkFree())
    return;
  Log(QStringLiteral("LoadParamsText"), FFileName);
  e.LeaveForExclusive();
  SetLinkState(csSpecialAction);
  e.EnableCommunication(false);
  FTaken = true;
  BusyStart(0, ParameterLineCount);
  After(Timings().TextLoadSettle, [this] { Listen(); });
}

void TTextLoadJob::Listen()
{
  FLine.clear();
  FLines.clear();
  HoldInput();
  After(Timings().TextLoadTimeout, [this] {
    Tell(TPromptKind::Error, tr("Loading parameter from ZEMO was not succesful. A timeout error occured."));
    End(false);
  });
  Engine().WriteToPort(QByteArrayLiteral("222"));
}

void TTextLoadJob::Input(const QByteArray &bytes)
{
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) {
      End(true);
      return;
    }
    if (b == '\r' || b == '\n') {
      if (!FLine.trimmed().isEmpty())
        FLines << NormalisedLine(FLine);
      FLine.clear();
      BusyStep(int(FLines.size()));
    } else if (b >= 32 && b <= 126 && FLine.size() < LineBufferSize) {
      FLine.append(c);
    }
  }
}

void TTextLoadJob::LineLost()
{
  // The link was taken away; it keeps its new state.
  Log(QStringLiteral("LoadParamsText aborted"));
  if (FTaken)
    Engine().EnableCommunication(true);
  FinishLost();
}

void TTextLoadJob::End(bool complete)
{
  ReleaseInput();
  CancelAfter();
  TCommunication &e = Engine();
  e.EnableCommunication(true);
  SetLinkState(csConnected);
  e.SetBaud(e.Settings().Baud);
  if (!complete) {
    Finish(false);
    return;
  }
  try {
    TTextParameterFile file;
    file.SetFileName(FFileName);
    file.Source() = FLines;
    file.Save();
  } catch (const std::exception &ex) {
    Tell(TPromptKind::Error, QString::fromLocal8Bit(ex.what()));
    Finish(false);
    return;
  }
  Log(QStringLiteral("LoadParamsText done"), QString::number(FLines.size()));
  Finish(true);
}

// --- save ----------------------------------------------------------------------

TTextSaveJob::TTextSaveJob(TCommunication &engine, const QString &fileName)
    : TLinkJob(engine, tr("Save Parameter to ZEMO")), FFileName(fileName)
{
}

void TTextSaveJob::Run()
{
  TCommunication &e = Engine();
  if (!LinkFree())
    return;
  Log(QStringLiteral("SaveParamsText"), FFileName);
  try {
    TTextParameterFile file;
    file.SetFileName(FFileName);
    FFileLines = file.Source();
  } catch (const std::exception &ex) {
    Tell(TPromptKind::Error, QString::fromLocal8Bit(ex.what()));
    Finish(false);
    return;
  }
  e.LeaveForExclusive();
  SetLinkState(csSpecialAction);
  // The watchdog would type into the upload and, on a slow answer, declare
  // the link lost in the middle of it.
  e.EnableTimer(false);
  FTaken = true;
  BusyStart(0, ParameterLineCount);
  After(Timings().TextSaveSettle, [this] { Type(); });
}

void TTextSaveJob::Type()
{
  FRecent.clear();
  FAcknowledged = 0;
  HoldInput();
  After(Timings().TextSaveLineTimeout, [this] { End(false); });
  Engine().WriteToPort(QByteArrayLiteral("333"));
  SendLine(FFileLines.value(0));
}

void TTextSaveJob::SendLine(const QString &line) { Engine().WriteToPort(line.trimmed().toLatin1() + '\r'); }

void TTextSaveJob::Input(const QByteArray &bytes)
{
  for (char c : bytes) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '*') {
      ++FAcknowledged;
      BusyStep(FAcknowledged);
      After(Timings().TextSaveLineTimeout, [this] { End(false); });
      // After the last line an empty one tells the controller that the file is over.
      SendLine(FFileLines.value(FAcknowledged));
    }
    if (b >= 32 && b <= 126) {
      // Only the most recent text matters: it is searched for the end mark.
      FRecent.append(c);
      if (FRecent.size() > LineBufferSize)
        FRecent.remove(0, FRecent.size() - LineBufferSize);
      if (FRecent.contains("DOWNLOAD")) {
        End(true);
        return;
      }
    }
  }
}

void TTextSaveJob::LineLost()
{
  Log(QStringLiteral("SaveParamsText aborted"));
  if (FTaken)
    Engine().EnableTimer(true);
  FinishLost();
}

void TTextSaveJob::End(bool complete)
{
  ReleaseInput();
  CancelAfter();
  TCommunication &e = Engine();
  if (!complete)
    Tell(TPromptKind::Error, tr("Saving parameter to ZEMO was not succesful. A timeout error occured."));
  SetLinkState(csConnected);
  e.EnableTimer(true);
  e.SetBaud(e.Settings().Baud);
  if (!complete) {
    Finish(false);
    return;
  }
  Log(QStringLiteral("SaveParamsText typed"), QString::number(FAcknowledged));
  // The controller holds the new values in its working memory only until
  // they are saved; the upload is done when the EEPROM save is.
  After(Timings().TextSaveEndWait, [this] {
    RunPart(new TSaveEEJob(Engine()), [this](bool ok, const QString &failure) { Finish(ok, failure); });
  });
}
