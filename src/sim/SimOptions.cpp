/*
 * Turns zemosim's command line into a TSimOptions. One shared option table feeds both the help
 * text and parse(). parse() checks each set option in turn and stores its value in Config, in the
 * transport fields or in ModemConfig. The first unusable value stops parsing with a message in
 * error and leaves the fields filled so far as they are. A help request returns at once; otherwise
 * the assembled controller configuration is handed last to its own validate().
 */
#include "SimOptions.h"

#include <QCommandLineParser>

// Built once, on the first call, and shared by helpText() and every parse, so help and parsing
// always list the same options. Entries with a third element (the value name) take an argument;
// the others are plain switches.
static const QList<QCommandLineOption> &Options()
{
  static const QList<QCommandLineOption> options = {
      {QStringLiteral("pty"), QStringLiteral("Serve on a pseudo-terminal (default; Unix only); its device path is the first output line.")},
      {QStringLiteral("tcp"), QStringLiteral("Serve raw bytes on 127.0.0.1:PORT (0 picks a free port); the first output line is tcp:127.0.0.1:PORT."), QStringLiteral("PORT")},
      {QStringLiteral("series"), QStringLiteral("Controller model: ZEMO2, ZEMO4, ZEMO4/3, ZEMO4/4, ZEMO16 (default ZEMO4)."), QStringLiteral("NAME")},
      {QStringLiteral("extensions"), QStringLiteral("Extension boards, e.g. \"IPWM2 POW2\" (slot 1: IPWM2 PWM1 PP_CODE1, slot 2: PWM2 POW2, slot 3: IPWM1 POW1)."), QStringLiteral("LIST")},
      {QStringLiteral("serial"), QStringLiteral("Serial number 0..65535 (default 4711)."), QStringLiteral("N")},
      {QStringLiteral("firmware-date"), QStringLiteral("Firmware generation stamp \"YYYY-MM-DD hh:mm:ss\" (default 2008-11-20 14:35:12). "
                                                        "It decides what the controller understands: before 2007-01-01 only its text menu, "
                                                        "from 2007-04-11 the reset word, from 2007-06-18 the EEPROM words."), QStringLiteral("STAMP")},
      {QStringLiteral("plc-project"), QStringLiteral("PLC project name, at most 32 characters (default DEMO)."), QStringLiteral("TEXT")},
      {QStringLiteral("plc-resource"), QStringLiteral("PLC resource name, at most 32 characters (default RES1)."), QStringLiteral("TEXT")},
      {QStringLiteral("baud"), QStringLiteral("Initial baud rate: 9600 19200 38400 56000 57600 115200 128000 256000 (default 19200)."), QStringLiteral("N")},
      {QStringLiteral("pace"), QStringLiteral("Every byte costs its wire time (10 bits at the current baud rate) both ways.")},
      {QStringLiteral("fault"), QStringLiteral("Random faults on outgoing frames, e.g. drop:0.05,checksum:0.02 (kinds: drop checksum length long short seq delay digit; digit changes one digit of a data answer; delay:RATE:MS sets the delay, default 1000 ms)."), QStringLiteral("FAULTS")},
      {QStringLiteral("noise"), QStringLiteral("Random bytes on the line between the controller's own, N per second (default 0: none)."), QStringLiteral("N")},
      {QStringLiteral("seed"), QStringLiteral("Seed of the live values, the random faults and the noise (default 1)."), QStringLiteral("N")},
      {QStringLiteral("bootloader"), QStringLiteral("Start with the loader jumper set: the bootstrap loader takes a firmware upload, then the controller restarts with the new image's stamps.")},
      {QStringLiteral("loader-size"), QStringLiteral("Bytes of the loader program the bootstrap loader takes (default 624)."), QStringLiteral("N")},
      {QStringLiteral("bsl-fault"), QStringLiteral("Bootstrap loader fault: no-init (the zero bytes go unanswered), ack-only (blocks answered with ACK alone), lost-final-ack, old-image (all taken, yet the old firmware starts again), silent-restart (the restarted controller never answers)."), QStringLiteral("FAULT")},
      {QStringLiteral("modem"), QStringLiteral("Put a dial-up modem in front of the controller: it answers AT commands, connects after a dial command (ATD) and passes the controller's line only while a call is up; +++ with a second of silence before and after it (S12 = 50) and ATH hang up.")},
      {QStringLiteral("modem-no-escape"), QStringLiteral("The modem takes no escape (as with S2 above 127): a call ends only when the far side or DTR ends it.")},
      {QStringLiteral("modem-connect-delay"), QStringLiteral("Milliseconds from the dial command to its result (default 2000)."), QStringLiteral("MS")},
      {QStringLiteral("modem-answer"), QStringLiteral("How a call ends instead of connecting: busy, no-answer, no-carrier or no-dialtone."), QStringLiteral("ANSWER")},
  };
  return options;
}

// Both helpText() and parse() build their parser through this, so --help is known to parse() and
// is listed in the help text.
static void Setup(QCommandLineParser &parser)
{
  parser.setApplicationDescription(QStringLiteral("Simulated ZEMO controller on a pseudo-terminal or a local TCP port."));
  parser.addOptions(Options());
  parser.addHelpOption();
}

// A fresh parser is enough here, because the help text depends only on the option table and the
// description.
QString TSimOptions::helpText()
{
  QCommandLineParser parser;
  Setup(parser);
  return parser.helpText();
}

// Reads decimal only and ignores surrounding blanks. Empty text, other characters or a value above
// max all give false. Example: " 8080 " with max 65535 gives 8080 and true, while "70000" gives
// false. value is overwritten even when false is returned.
static bool ParseUnsigned(const QString &text, quint64 max, quint64 &value)
{
  bool ok = false;
  value = text.trimmed().toULongLong(&ok, 10);
  return ok && value <= max;
}

// Options that are not given keep whatever Config, Tcp and ModemConfig already held. The
// exceptions are Help and the pace, bootloader and modem switches: they are always assigned, so
// they fall back to false when absent.
bool TSimOptions::parse(const QStringList &arguments, QString &error)
{
  QCommandLineParser parser;
  Setup(parser);
  // Unknown options and options missing their value are refused with Qt's own error text.
  if (!parser.parse(arguments)) {
    error = parser.errorText();
    return false;
  }
  // No positional arguments are taken; only the first stray one is named in the error.
  if (!parser.positionalArguments().isEmpty()) {
    error = QStringLiteral("unexpected argument \"%1\"").arg(parser.positionalArguments().first());
    return false;
  }
  // When --help is set, no other value is checked, so a help request succeeds even beside unusable
  // options.
  Help = parser.isSet(QStringLiteral("help"));
  if (Help)
    return true;

  // With neither option set, Tcp stays false and a pseudo-terminal is served. With both set,
  // parsing fails instead of letting one silently win.
  if (parser.isSet(QStringLiteral("pty")) && parser.isSet(QStringLiteral("tcp"))) {
    error = QStringLiteral("--pty and --tcp exclude each other");
    return false;
  }
  // Scratch value reused by every numeric option below.
  quint64 n = 0;
  if (parser.isSet(QStringLiteral("tcp"))) {
    // Port 0 is accepted; per the option's help text it picks a free port.
    if (!ParseUnsigned(parser.value(QStringLiteral("tcp")), 65535, n)) {
      error = QStringLiteral("--tcp needs a port number 0..65535");
      return false;
    }
    Tcp = true;
    TcpPort = static_cast<quint16>(n);
  }
  if (parser.isSet(QStringLiteral("series")))
    Config.Series = parser.value(QStringLiteral("series"));
  if (parser.isSet(QStringLiteral("extensions")))
    Config.Extensions = parser.value(QStringLiteral("extensions"));
  if (parser.isSet(QStringLiteral("serial"))) {
    if (!ParseUnsigned(parser.value(QStringLiteral("serial")), 65535, n)) {
      error = QStringLiteral("--serial needs a number 0..65535");
      return false;
    }
    Config.SerialNumber = static_cast<int>(n);
  }
  if (parser.isSet(QStringLiteral("firmware-date"))) {
    // Read as plain wall-clock values: no local time zone may shift or reject them.
    const QStringList parts = parser.value(QStringLiteral("firmware-date")).simplified().split(QLatin1Char(' '));
    // simplified() makes any run of blanks count as one separator. A value with no words leaves
    // parts.value(0) without a date, so the date is invalid and the value is rejected.
    const QDate date = QDate::fromString(parts.value(0), QStringLiteral("yyyy-MM-dd"));
    // A date alone means midnight: "2007-04-11" gives 2007-04-11 00:00:00 UTC.
    const QTime time = parts.size() > 1 ? QTime::fromString(parts.at(1), QStringLiteral("HH:mm:ss")) : QTime(0, 0);
    const QDateTime stamp(date, time, Qt::UTC);
    // A third word is refused. The stamp built above is stored only once both halves are valid.
    if (parts.size() > 2 || !date.isValid() || !time.isValid()) {
      error = QStringLiteral("--firmware-date needs \"YYYY-MM-DD hh:mm:ss\"");
      return false;
    }
    Config.FirmwareDate = stamp;
  }
  if (parser.isSet(QStringLiteral("plc-project")))
    Config.PlcProject = parser.value(QStringLiteral("plc-project"));
  if (parser.isSet(QStringLiteral("plc-resource")))
    Config.PlcResource = parser.value(QStringLiteral("plc-resource"));
  if (parser.isSet(QStringLiteral("baud"))) {
    // Only a number up to 1000000 is required here; the value is stored as given.
    if (!ParseUnsigned(parser.value(QStringLiteral("baud")), 1000000, n)) {
      error = QStringLiteral("--baud needs a number");
      return false;
    }
    Config.Baud = static_cast<int>(n);
  }
  // A switch assigned on every parse, so its absence clears it.
  Config.Pace = parser.isSet(QStringLiteral("pace"));
  // ParseSimFaultSpec fills Config.Faults. Its reason for a refusal is prefixed with the option
  // name.
  if (parser.isSet(QStringLiteral("fault"))) {
    QString why;
    if (!ParseSimFaultSpec(parser.value(QStringLiteral("fault")), Config.Faults, why)) {
      error = QStringLiteral("--fault: ") + why;
      return false;
    }
  }
  if (parser.isSet(QStringLiteral("noise"))) {
    // The ceiling comes from TSimNoise, so the message quotes the same limit that is checked.
    if (!ParseUnsigned(parser.value(QStringLiteral("noise")), TSimNoise::MaxBytesPerSecond, n)) {
      error = QStringLiteral("--noise needs a number of bytes per second, 0..%1").arg(TSimNoise::MaxBytesPerSecond);
      return false;
    }
    Config.NoiseBytesPerSecond = static_cast<int>(n);
  }
  if (parser.isSet(QStringLiteral("seed"))) {
    // Accepts the full unsigned 32-bit range, which the cast to quint32 below keeps without loss.
    if (!ParseUnsigned(parser.value(QStringLiteral("seed")), 0xFFFFFFFFull, n)) {
      error = QStringLiteral("--seed needs a number 0..4294967295");
      return false;
    }
    Config.Seed = static_cast<quint32>(n);
  }
  Config.Bootloader = parser.isSet(QStringLiteral("bootloader"));
  if (parser.isSet(QStringLiteral("loader-size"))) {
    // Zero is refused separately because ParseUnsigned has no lower bound.
    if (!ParseUnsigned(parser.value(QStringLiteral("loader-size")), 4096, n) || n == 0) {
      error = QStringLiteral("--loader-size needs a number 1..4096");
      return false;
    }
    Config.LoaderSize = static_cast<int>(n);
  }
  // Only the five listed words are accepted, compared case-sensitively; anything else is an error.
  if (parser.isSet(QStringLiteral("bsl-fault"))) {
    const QString fault = parser.value(QStringLiteral("bsl-fault"));
    if (fault == QLatin1String("no-init"))
      Config.BslFault = TSimBslFault::NoInitAnswer;
    else if (fault == QLatin1String("ack-only"))
      Config.BslFault = TSimBslFault::AckOnly;
    else if (fault == QLatin1String("lost-final-ack"))
      Config.BslFault = TSimBslFault::LostFinalAck;
    else if (fault == QLatin1String("old-image"))
      Config.BslFault = TSimBslFault::OldImage;
    else if (fault == QLatin1String("silent-restart"))
      Config.BslFault = TSimBslFault::SilentRestart;
    else {
      error = QStringLiteral("--bsl-fault takes no-init, ack-only, lost-final-ack, old-image or silent-restart");
      return false;
    }
  }
  // The modem options below fill ModemConfig whether or not --modem is set.
  Modem = parser.isSet(QStringLiteral("modem"));
  // 128 is the smallest S2 above 127, which the modem treats as the escape turned off.
  if (parser.isSet(QStringLiteral("modem-no-escape")))
    ModemConfig.S2 = 128;
  if (parser.isSet(QStringLiteral("modem-connect-delay"))) {
    quint64 ms = 0;
    // Accepts 0 up to 600000 ms, that is ten minutes.
    if (!ParseUnsigned(parser.value(QStringLiteral("modem-connect-delay")), 600000, ms)) {
      error = QStringLiteral("--modem-connect-delay takes milliseconds from 0 to 600000");
      return false;
    }
    ModemConfig.ConnectDelayMs = int(ms);
  }
  // Connect is TSimModemConfig's default and has no word here; only the four failing answers can
  // be chosen.
  if (parser.isSet(QStringLiteral("modem-answer"))) {
    const QString answer = parser.value(QStringLiteral("modem-answer"));
    if (answer == QLatin1String("busy"))
      ModemConfig.Answer = TSimModemAnswer::Busy;
    else if (answer == QLatin1String("no-answer"))
      ModemConfig.Answer = TSimModemAnswer::NoAnswer;
    else if (answer == QLatin1String("no-carrier"))
      ModemConfig.Answer = TSimModemAnswer::NoCarrier;
    else if (answer == QLatin1String("no-dialtone"))
      ModemConfig.Answer = TSimModemAnswer::NoDialtone;
    else {
      error = QStringLiteral("--modem-answer takes busy, no-answer, no-carrier or no-dialtone");
      return false;
    }
  }
  // Reached only when every option above was usable. The controller configuration's validate()
  // then decides the result and may set error.
  return Config.validate(error);
}
