/*
 * Turns a modem's byte stream into Hayes result codes, maps those codes to failure numbers and
 * user texts, and screens the dial number and command prefixes before they reach the modem.
 * THayesReader::Feed keeps an unfinished line in FLine between calls, so bytes may arrive in any
 * chunks, and a result is reported only once its line has ended. DialDigits refuses any character
 * that is neither a dial sign nor a separator, and ModemCommandPrefix falls back to its default on
 * any character outside letters, digits and "&%\=". So neither can carry a CR or a ';' into the
 * command line.
 */
#include "HayesModem.h"

#include <QCoreApplication>

namespace {
QString Tr(const char *text) { return QCoreApplication::translate("TModem", text); }

bool DialSign(QChar c)
{
  // The comparison runs on the upper-cased character, so lower-case w, p and t pass too. '@' and
  // '!' are also accepted.
  const char16_t u = c.toUpper().unicode();
  return (u >= '0' && u <= '9') || u == '*' || u == '#' || u == ',' || u == 'W' || u == 'P' || u == 'T' || u == '+'
      || u == '@' || u == '!';
}

bool Separator(QChar c)
{
  return c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('/') || c == QLatin1Char('(')
      || c == QLatin1Char(')') || c == QLatin1Char('.');
}
} // namespace

QList<THayesResult> THayesReader::Feed(const QByteArray &bytes)
{
  QList<THayesResult> results;
  for (char c : bytes) {
    // Bytes past the 80th are dropped, but the line still ends at the next CR or LF. A CR LF pair
    // yields one empty line, which is skipped below.
    if (c != '\r' && c != '\n') {
      // A modem's lines are short; a long run without an end is no answer.
      if (FLine.size() < 80)
        FLine.append(c);
      continue;
    }
    // Trimming and upper-casing let " ok" match "OK". The single digits are the numeric result
    // codes a modem sends when it is set to non-verbose answers.
    const QByteArray line = FLine.trimmed().toUpper();
    FLine.clear();
    if (line.isEmpty())
      continue;
    if (line == "OK" || line == "0") {
      results.append(THayesResult::Ok);
    } else if (line.startsWith("CONNECT")) {
      // FConnectLine survives Reset(), which clears only the pending line.
      FConnectLine = line;
      results.append(THayesResult::Connect);
    } else if (line == "RING" || line == "2") {
      results.append(THayesResult::Ring);
    } else if (line == "NO CARRIER" || line == "3") {
      results.append(THayesResult::NoCarrier);
    } else if (line == "ERROR" || line == "4") {
      results.append(THayesResult::Error);
    } else if (line == "NO DIALTONE" || line == "NO DIAL TONE" || line == "6") {
      results.append(THayesResult::NoDialtone);
    } else if (line == "BUSY" || line == "7") {
      results.append(THayesResult::Busy);
    } else if (line == "NO ANSWER" || line == "8") {
      // Any other line, such as an echoed command or an information line, adds nothing to the
      // results.
      results.append(THayesResult::NoAnswer);
    }
  }
  return results;
}

QString ModemFailureText(int code)
{
  switch (code) {
  case mfNoAnswer: return Tr("No answer");
  case mfNoCarrier: return Tr("No carrier");
  case mfNoDialtone: return Tr("No dialtone");
  case mfBusy: return Tr("Called number is busy");
  case mfNotSelected: return Tr("Device not selected");
  // Only this text ends with CR LF.
  case mfInvalidCommand: return Tr("Invalid command sent to modem") + QStringLiteral("\r\n");
  case mfNotResponding: return Tr("Modem is not responding");
  case mfBusyElsewhere: return Tr("Modem is busy elsewhere");
  default: return {};
  }
}

int ModemFailureOf(THayesResult result)
{
  switch (result) {
  case THayesResult::NoCarrier: return mfNoCarrier;
  case THayesResult::Error: return mfInvalidCommand;
  case THayesResult::NoDialtone: return mfNoDialtone;
  case THayesResult::Busy: return mfBusy;
  case THayesResult::NoAnswer: return mfNoAnswer;
  // OK, CONNECT and RING map to 0.
  default: return 0;
  }
}

QString ModemStatusText(TModemStatus status)
{
  switch (status) {
  case TModemStatus::Unknown: return Tr("Wrong modem status requested");
  case TModemStatus::Initializing: return Tr("Initializing modem");
  case TModemStatus::AutoAnswer: return Tr("AutoAnswer in background");
  case TModemStatus::WaitingForCall: return Tr("Waiting for incoming call");
  case TModemStatus::Answering: return Tr("Answering call");
  case TModemStatus::ConnectedWaiting: return Tr("Connected waiting");
  case TModemStatus::Connected: return Tr("Connected");
  }
  // Reached only for a value outside the enum.
  return {};
}

bool ValidDialNumber(const QString &number) { return !DialDigits(number).isEmpty(); }

const char *const DialNumberRule =
    QT_TRANSLATE_NOOP("TModem", "The number to dial may hold digits, the signs * # , + and the letters W, P and T only.");

// Example: "(0761) 12-34 w5" loses its brackets, blanks and '-', and gives "0761 1234W5" without
// the blank, that is "07611234W5". "W," gives empty because it holds no digit, '*' or '#'. A
// number of more than 40 signs also gives empty.
QByteArray DialDigits(const QString &number)
{
  QByteArray digits;
  for (QChar c : number) {
    if (Separator(c))
      continue;
    if (!DialSign(c))
      return {};
    // DialSign lets only ASCII through, so narrowing the character to char keeps it intact.
    digits.append(char(c.toUpper().unicode()));
  }
  // A dial string that is only modifiers dials nothing.
  for (char c : digits)
    if ((c >= '0' && c <= '9') || c == '*' || c == '#')
      return digits.size() <= 40 ? digits : QByteArray();
  return {};
}

QByteArray ModemCommandPrefix(const QString &setting, const QByteArray &fallback)
{
  // Example: " atdt " becomes "ATDT". An empty setting, one that does not start with "AT", or one
  // of more than 16 characters gives the fallback.
  const QByteArray text = setting.trimmed().toUpper().toLatin1();
  if (!text.startsWith("AT") || text.size() > 16)
    return fallback;
  for (char c : text)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '&' || c == '%' || c == '\\' || c == '='))
      return fallback;
  return text;
}
