// The parameter set as text through the controller's menu: the load ("222")
// collects the lines the controller prints, the save ("333") types the file
// line by line, each line released by the controller's "*".
#include "Communication.h"
#include "model/ParameterFile.h"
#include "model/TextParameterFile.h"
#include "platform/AppParams.h"
#include "platform/UserPrompts.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QRegularExpression>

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

void TCommunication::SetRawInput(TRawInput hook)
{
  FRawInput = std::move(hook);
  FTransferAborted = false;
}

void TCommunication::RemoveRawInput()
{
  FRawInput = nullptr;
  FTransferTimeout.stop();
}

bool TCommunication::RunUntil(const std::function<bool()> &done, int timeoutMs)
{
  QEventLoop loop;
  QTimer poll;
  QTimer deadline;
  bool expired = false;
  connect(&poll, &QTimer::timeout, &loop, [&] {
    ProcessCommunications();
    if (done())
      loop.quit();
  });
  deadline.setSingleShot(true);
  connect(&deadline, &QTimer::timeout, &loop, [&] {
    expired = true;
    loop.quit();
  });
  if (done())
    return true;
  poll.start(5);
  if (timeoutMs >= 0)
    deadline.start(timeoutMs);
  loop.exec();
  return !expired || done();
}

// Before an exclusive operation the controller must be out of its menu and
// its stream: the keys and the stop leave now, ahead of the operation's own
// keys, because the queue is held from here on.
void TCommunication::LeaveForExclusive()
{
  const bool streaming = FState == csPeriodical;
  SetZEMOStateToDefault();
  if (streaming && PortOpen()) {
    EmptyQueue(); // the stop queued just now could not leave any more
    WriteToPort(BuildFrame(*TCommRecord::Periodic({}), FrameOptions()));
  }
}

bool TCommunication::LoadParamsText(const QString &fileName)
{
  if (!PortOpen() || TransferBlocked())
    return false;
  FileLog(QStringLiteral("LoadParamsText"), fileName);
  LeaveForExclusive();
  SetState(csSpecialAction);
  EnableCommunication(false);
  FPrompts.BusyStart(tr("Load Parameter from ZEMO"), 0, ParameterLineCount);
  QCoreApplication::processEvents();
  Sleep(FTimings.TextLoadSettle);

  FLineBuffer.clear();
  FTextLines.clear();
  FTransferDone = false;
  FTransferTimedOut = false;
  SetRawInput([this](const QByteArray &bytes) { TextLoadInput(bytes); });
  FTransferTimeout.setSingleShot(true);
  FTransferTimeout.setInterval(FTimings.TextLoadTimeout);
  disconnect(&FTransferTimeout, nullptr, nullptr, nullptr);
  connect(&FTransferTimeout, &QTimer::timeout, this, [this] { FTransferTimedOut = true; });
  FTransferTimeout.start();
  WriteToPort(QByteArrayLiteral("222"));
  RunUntil([this] { return FTransferDone || FTransferTimedOut || FTransferAborted; }, -1);

  const bool aborted = FTransferAborted && !FTransferDone;
  RemoveRawInput();
  FPrompts.BusyHide();
  if (aborted) {
    // The link was taken away (the port lost or closed); it keeps its new state.
    FileLog(QStringLiteral("LoadParamsText aborted"));
    EnableCommunication(true);
    return false;
  }
  if (!FTransferDone)
    FPrompts.Error(tr("Loading parameter from ZEMO was not succesful. A timeout error occured."));
  EnableCommunication(true);
  SetState(csConnected);
  SetBaud(FParams.BaudRate());
  if (!FTransferDone)
    return false;

  try {
    TTextParameterFile file;
    file.SetFileName(fileName);
    file.Source() = FTextLines;
    file.Save();
  } catch (const std::exception &e) {
    FPrompts.Error(QString::fromLocal8Bit(e.what()));
    return false;
  }
  FileLog(QStringLiteral("LoadParamsText done"), QString::number(FTextLines.size()));
  return true;
}

void TCommunication::TextLoadInput(const QByteArray &bytes)
{
  for (char c : bytes) {
    if (FTransferDone || FTransferTimedOut)
      return;
    const auto b = static_cast<unsigned char>(c);
    if (b == 0) {
      FTransferDone = true;
      FTransferTimeout.stop();
    } else if (b == '\r' || b == '\n') {
      if (!FLineBuffer.trimmed().isEmpty())
        FTextLines << NormalisedLine(FLineBuffer);
      FLineBuffer.clear();
      FPrompts.BusyStep(int(FTextLines.size()));
    } else if (b >= 32 && b <= 126 && FLineBuffer.size() < LineBufferSize) {
      FLineBuffer.append(c);
    }
  }
}

bool TCommunication::SaveParamsText(const QString &fileName)
{
  if (!PortOpen() || TransferBlocked())
    return false;
  FileLog(QStringLiteral("SaveParamsText"), fileName);
  TTextParameterFile file;
  try {
    file.SetFileName(fileName);
  } catch (const std::exception &e) {
    FPrompts.Error(QString::fromLocal8Bit(e.what()));
    return false;
  }
  FSaveLines = file.Source();

  LeaveForExclusive();
  SetState(csSpecialAction);
  // The watchdog would type into the upload and, on a slow answer, declare
  // the link lost in the middle of it.
  EnableTimer(false);
  FPrompts.BusyStart(tr("Save Parameter to ZEMO"), 0, ParameterLineCount);
  QCoreApplication::processEvents();
  Sleep(FTimings.TextSaveSettle);

  FLineBuffer.clear();
  FLineCounter = 0;
  FTransferDone = false;
  FTransferTimedOut = false;
  SetRawInput([this](const QByteArray &bytes) { TextSaveInput(bytes); });
  FTransferTimeout.setSingleShot(true);
  FTransferTimeout.setInterval(FTimings.TextSaveLineTimeout);
  disconnect(&FTransferTimeout, nullptr, nullptr, nullptr);
  connect(&FTransferTimeout, &QTimer::timeout, this, [this] { FTransferTimedOut = true; });
  FTransferTimeout.start();
  WriteToPort(QByteArrayLiteral("333"));
  SendTextLine(FSaveLines.value(0));
  RunUntil([this] { return FTransferDone || FTransferTimedOut || FTransferAborted; }, -1);

  const bool aborted = FTransferAborted && !FTransferDone;
  RemoveRawInput();
  FPrompts.BusyHide();
  FSaveLines.clear();
  if (aborted) {
    FileLog(QStringLiteral("SaveParamsText aborted"));
    EnableTimer(true);
    return false;
  }
  if (!FTransferDone)
    FPrompts.Error(tr("Saving parameter to ZEMO was not succesful. A timeout error occured."));
  SetState(csConnected);
  EnableTimer(true);
  SetBaud(FParams.BaudRate());
  if (!FTransferDone)
    return false;
  Sleep(FTimings.TextSaveEndWait);
  SaveEE();
  FileLog(QStringLiteral("SaveParamsText done"), QString::number(FLineCounter));
  return true;
}

void TCommunication::SendTextLine(const QString &line)
{
  WriteToPort(line.trimmed().toLatin1() + '\r');
}

void TCommunication::TextSaveInput(const QByteArray &bytes)
{
  for (char c : bytes) {
    if (FTransferDone || FTransferTimedOut)
      return;
    const auto b = static_cast<unsigned char>(c);
    if (c == '*') {
      ++FLineCounter;
      FPrompts.BusyStep(FLineCounter);
      FTransferTimeout.start();
      // After the last line an empty one tells the controller that the file is over.
      SendTextLine(FSaveLines.value(FLineCounter));
    }
    if (b >= 32 && b <= 126) {
      // Only the most recent text matters: it is searched for the end mark.
      FLineBuffer.append(c);
      if (FLineBuffer.size() > LineBufferSize)
        FLineBuffer.remove(0, FLineBuffer.size() - LineBufferSize);
      if (FLineBuffer.contains("DOWNLOAD")) {
        FTransferDone = true;
        FTransferTimeout.stop();
      }
    }
  }
}
