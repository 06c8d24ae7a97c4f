#pragma once
// The few parts of the Hayes AT dialogue the link needs to reach a controller
// through a dial-up modem: the result codes a modem answers with, the
// failure and status texts the user sees, and commands built from the user's
// number so that nothing typed there can become a second modem command.

#include <QByteArray>
#include <QList>
#include <QString>

enum class THayesResult { Ok, Connect, Ring, NoCarrier, Error, NoDialtone, Busy, NoAnswer };

// Collects the modem's answer lines (ended by CR or LF) and picks out result
// codes; anything else the modem says (echoed commands, information lines)
// is passed over.
class THayesReader {
public:
  QList<THayesResult> Feed(const QByteArray &bytes);
  void Reset() { FLine.clear(); }
  // The line of the last CONNECT, e.g. "CONNECT 9600".
  QByteArray ConnectLine() const { return FConnectLine; }

private:
  QByteArray FLine;
  QByteArray FConnectLine;
};

// Failure codes of a modem call, with the texts shown for them.
enum TModemFailure : int {
  mfNoAnswer = -4013,
  mfNoCarrier = -4012,
  mfNoDialtone = -4011,
  mfBusy = -4010,
  mfNotSelected = -4009,
  mfInvalidCommand = -4007,
  mfNotResponding = -4006,
  mfBusyElsewhere = -4002,
};
// The text for a failure code; empty for codes that tell the user nothing.
QString ModemFailureText(int code);
// The failure a result code stands for; 0 for OK, CONNECT and RING.
int ModemFailureOf(THayesResult result);

enum class TModemStatus { Unknown, Initializing, AutoAnswer, WaitingForCall, Answering, ConnectedWaiting, Connected };
QString ModemStatusText(TModemStatus status);

// The characters a dial string may hold besides digits: pauses, tone and
// pulse selection, and the keys of the phone.
bool ValidDialNumber(const QString &number);
// What is said about a number that is no valid dial string (context "TModem").
extern const char *const DialNumberRule;
// The number as the modem gets it: blanks and the usual separators
// ("-", "/", "(", ")", ".") dropped. Empty when the number holds anything else.
QByteArray DialDigits(const QString &number);
// A command prefix from the settings ("ATD", "ATDT", "ATH0"): letters, digits
// and a few signs after "AT"; anything else gives `fallback`.
QByteArray ModemCommandPrefix(const QString &setting, const QByteArray &fallback);
