#pragma once
// A dial-up modem in front of the controller, as the tool meets it on its
// port: in command mode it answers "AT" commands itself ("OK", "ERROR"); a
// dial command brings, after a while, "CONNECT" or the line's refusal; while
// a call is up the bytes pass both ways between the tool and the controller
// until the escape returns to command mode, where "ATH" ends the call and
// "ATO" goes back on line. Controller output without a call goes nowhere.
// There is no echo (as after ATE0).
//
// The escape is judged as a Hayes modem judges it: three escape characters
// (S2, "+"), the first after at least the guard time of silence (S12 in
// fiftieths of a second, 50 = 1 s), each next one within the guard time of
// the one before, and the guard time of silence after the third. Anything
// else is data and goes to the controller, "+++" included. S2 above 127
// turns the escape off.

#include <QByteArray>
#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

enum class TSimModemAnswer : quint8 { Connect, Busy, NoAnswer, NoCarrier, NoDialtone };

struct TSimModemConfig {
  int ConnectDelayMs = 2000;      // from the dial command to its result
  TSimModemAnswer Answer = TSimModemAnswer::Connect;
  int S2 = '+';                   // the escape character; above 127 no escape
  int S12 = 50;                   // the guard time, in fiftieths of a second
};

class TSimModem : public QObject {
  Q_OBJECT
public:
  explicit TSimModem(const TSimModemConfig &config, QObject *parent = nullptr);

  bool callUp() const { return m_call; }
  bool online() const { return m_call && !m_command; }
  // The numbers dialled, in order.
  QList<QByteArray> dialled() const { return m_dialled; }

public slots:
  // Bytes from the tool's side of the line.
  void fromHost(const QByteArray &bytes);
  // Bytes from the controller.
  void fromController(const QByteArray &bytes);
  // The tool's terminal went away (DTR dropped, the line closed): the call ends.
  void terminalGone();

signals:
  void toHost(const QByteArray &bytes);
  void toController(const QByteArray &bytes);

private:
  void commandChar(char c);
  void execute(const QByteArray &line);
  void result(const char *text);
  void dialResult();
  void escapeGuardPassed();
  void hangUp();
  int guardMs() const { return m_config.S12 * 20; }
  void setRegister(int number, int value);

  TSimModemConfig m_config;
  bool m_call = false;
  bool m_command = true;  // commands are taken (no call, or escaped from one)
  bool m_dialling = false;
  QByteArray m_line;
  QList<QByteArray> m_dialled;
  QTimer m_dialTimer;
  // The escape: how many escape characters followed a guard time of
  // silence, when the last byte came, and the wait for the silence after them.
  int m_plus = 0;
  QElapsedTimer m_sinceHostByte;
  QTimer m_escapeTimer;
};
