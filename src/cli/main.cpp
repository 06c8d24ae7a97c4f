// zemovt-cli: the link engine without windows, for scripts, production lines
// and our own end-to-end checks.

#include "CliCommands.h"
#include "CliSession.h"
#include "DumpCommands.h"
#include "comm/HayesModem.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Printed to stdout as it stands when --help or -h comes before the command word. Its command list
// and exit codes describe what RunCommand dispatches to and what the Exit constants return, so a
// command added, renamed or given a new exit code below needs its line here changed in step.
const char *const HelpText =
  "Usage: zemovt-cli [--port NAME] [--baud RATE] [--dial NUMBER] [--timeout S] [--log] [--json] COMMAND ...\n"
  "\n"
  "Talks to one controller over a serial port (COM3, /dev/ttyUSB0, a pseudo-terminal such as\n"
  "the one zemosim prints, or tcp:HOST:PORT for a raw TCP serial server).\n"
  "\n"
  "Options:\n"
  "  --port NAME     the port to open\n"
  "  --baud RATE     line rate (default 19200)\n"
  "  --dial NUMBER   call the controller through the modem on the port first (exit 1 with the\n"
  "                  modem's answer when the call fails); the call is hung up afterwards\n"
  "  --timeout S     seconds to wait for the controller (default 10)\n"
  "  --log           print the link's debug lines on stderr\n"
  "  --json          print results as JSON\n"
  "  --help          this text\n"
  "\n"
  "Commands on the controller:\n"
  "  read ADDRESS [COUNT]     read COUNT words (default 1) from ADDRESS; prints ADDRESS=VALUE per word\n"
  "  write ADDRESS VALUE...   write the values from ADDRESS on (once), read them back, print them like\n"
  "                           read; exits 1 when a value read back differs. A command word (997,\n"
  "                           998, 999, a pair at 400) is confirmed by its acknowledgement instead\n"
  "                           and exits 1, never sent again, when that is lost\n"
  "  linktest [--count N]     N reads (default 20) of the 12 words from 3111; prints round trips,\n"
  "                           failures, and minimum, median and maximum round-trip time in ms\n"
  "  detect                   waits for the device detection and prints what the controller is:\n"
  "                           series, extensions, serial number, firmware generated and download\n"
  "                           dates, PLC project and figures, document\n"
  "  save-ee                  saves the controller's parameters in its EEPROM\n"
  "  reset                    restarts the controller and waits until it is back\n"
  "  baud RATE                switches both ends to RATE and reads at it; the rate of --baud is\n"
  "                           restored when the program ends\n"
  "  params-download FILE     the controller's parameters into FILE (text, or binary for .qxf)\n"
  "  params-upload FILE       FILE's parameters into the controller (text ends with an EEPROM save)\n"
  "  plc-download FILE        the controller's PLC image into FILE\n"
  "  plc-upload FILE [--yes]  FILE into the controller's PLC; --yes answers its questions with yes\n"
  "  monitor ADDRESS... [--seconds S]  the controller's periodic stream of these addresses for\n"
  "                           S seconds (2), as CSV: a header ms,ADDRESS,... then one row per\n"
  "                           packet (milliseconds since the first, then the values)\n"
  "  scope ADDRESS[:CHANNEL]... --out FILE [--seconds S]  records the stream as the oscilloscope\n"
  "                           does (at 57600 baud, values converted, gaps empty) for S seconds\n"
  "                           (10) of the controller's time into FILE as a scope dump; a digital\n"
  "                           input word with a CHANNEL gives that input as 0/1 + CHANNEL/100\n"
  "  get KIND CHANNEL         reads a setting through its parameter object, e.g. get ptAMaxMa 0\n"
  "  set KIND CHANNEL VALUE [--project FILE]\n"
  "                           sets it the way the editors do (write, read back); prints the value\n"
  "                           read back and what became of the change (confirmed, differs,\n"
  "                           pending, unchanged) and exits 1 when it differs. KIND is an analog input or\n"
  "                           ramp setting, ptAMaxMa ptAMinMa ptAIprMa ptR20 ptDoub ptDitherAmp\n"
  "                           ptDitherFreq ptPWM ptNormalDither, ptUserParam or ptSecretParam.\n"
  "                           --project FILE: the project keeps the value and the change in its journal\n"
  "  compare A B              the parameter values that differ between A and B, each a parameter\n"
  "                           file, defaults (the default parameter file) or device (the controller\n"
  "                           on --port, read as a whole); one line KIND CHANNEL: A-VALUE B-VALUE\n"
  "                           each, then the count; warns when the sides come from different\n"
  "                           controllers. Exits 0 when equal, 1 when they differ, 4 when the\n"
  "                           controller's parameters cannot be read\n"
  "  snapshot PROJECT --as-found [--replace]|--as-left|--name NAME\n"
  "                           reads the controller's parameters as a whole and keeps them as that\n"
  "                           snapshot of the project (in the folder PROJECT.snapshots beside it);\n"
  "                           a controller's set as found is kept once: --replace starts anew\n"
  "  firmware-upload FILE [--loader FILE] [--backup FILE | --no-backup] --yes\n"
  "                           uploads the firmware image FILE (PROG.BSL) through the bootstrap\n"
  "                           loader of a controller with its loader jumper set; the loader program\n"
  "                           comes from --loader, else BLOAD.H beside FILE, else the one in the\n"
  "                           user's data folder (bsl/). First the running controller's parameters\n"
  "                           are saved (to --backup FILE or the data folder), then it is to be\n"
  "                           switched over to its loader; --no-backup uploads at once to a\n"
  "                           controller in its loader, sending nothing before the zero byte.\n"
  "                           Exits 0 only when the restarted controller reports the file's\n"
  "                           generation date\n"
  "\n"
  "Commands without a controller:\n"
  "  address KIND CHANNEL...  the parameter address of KIND (e.g. ptAnaTyp) for each channel\n"
  "  decode ADDRESS...        the parameter kind and channel of each address\n"
  "  params-convert IN OUT    converts a parameter file; text (.txt) or binary (.qxf) by extension\n"
  "  params-default OUT       writes the standard parameter list\n"
  "  params-testfile OUT      writes a file whose every value tells its kind and channel\n"
  "  tagstream-dump FILE      the header, writer version and tag tree of a tag stream file\n"
  "  catalogue-dump [FILE]    devices, terminal blocks and pins with their texts; without FILE\n"
  "                           the catalogue the program loads\n"
  "  project-dump FILE        a project's properties, modules and pins, names, scope lines,\n"
  "                           watches, windows and the change journal\n"
  "                           (the three dumps always print JSON)\n"
  "  firmware-check FILE [--loader FILE]  what the firmware image and the loader hold: Generated,\n"
  "                           Rows, Language, Loader, Blocksize, Usable; exits 2 on a bad file\n"
  "  project-new OUT --series NAME [--extensions \"A B\"] [--name T] [--description T]\n"
  "                           a new project for that controller, as the new-project wizard makes it\n"
  "  report-pdf PROJECT OUT.pdf [--landscape] [--commissioning [SERIAL]]\n"
  "                           the project's wiring report as a PDF file, one page per module;\n"
  "                           --commissioning adds the commissioning report of the controller\n"
  "                           (SERIAL, or the one whose as-found snapshot is newest)\n"
  "  export-sheet PROJECT OUT.xls|OUT.xlsx\n"
  "                           the project's pin assignment as a worksheet; .xlsx has one sheet per module\n"
  "  plc-template PROJECT DIR [--opcs-dir INSTALLDIR] [--force]\n"
  "                           a project of the PLC programming environment under DIR with a program\n"
  "                           that declares every assigned pin; the environment is the one installed in\n"
  "                           INSTALLDIR, else the one the settings [OpenPCS] InstallDir and ToolsDir name;\n"
  "                           a program file that differs from the template is replaced only with --force\n"
  "  pcevars FILE             the variables of a PLC variable list (pcevars.txt) as the program reads\n"
  "                           them, as JSON\n"
  "\n"
  "Addresses and values are decimal, or hexadecimal with 0x or $.\n"
  "Exit codes: 0 done, 1 the controller did not answer or answered wrongly, or the work failed\n"
  "(a file cannot be read or written, the PLC programming environment is missing; compare: the\n"
  "sets differ), 2 usage error, 3 the port cannot be opened, 4 compare or snapshot: the\n"
  "controller's parameters cannot be read.\n";

// Returns -1 when the arguments are fine, else the exit code.
int ParseArgs(const QStringList &args, TArgs &a)
{
  // Parsing starts at 1 because args[0] is the program itself. Global options are recognised only
  // before the command word: the loop stops at the first argument without a leading "--", and
  // everything after it goes to the command untouched, so in "read 2600 --json" the --json stays
  // in Rest and a.Json is not set.
  int i = 1;
  for (; i < args.size(); ++i) {
    const QString &s = args[i];
    // next moves the shared index i onto the option's value, so the loop's own ++i then lands on
    // the argument after that value; when the option is the last argument it returns false and
    // leaves out unchanged, which each caller turns into a usage error.
    auto next = [&](QString &out) {
      if (i + 1 >= args.size())
        return false;
      out = args[++i];
      return true;
    };
    // Scratch text for the numeric options; ParseNumber turns it into a.Baud or a.TimeoutS, and
    // the range check follows only after a successful parse.
    QString v;
    // Returning ExitOk rather than -1 makes main stop at once with 0, even when a command follows
    // the option.
    if (s == QLatin1String("--help") || s == QLatin1String("-h")) {
      std::fputs(HelpText, stdout);
      return ExitOk;
    } else if (s == QLatin1String("--port")) {
      if (!next(a.Port))
        return Fail(ExitUsage, "--port needs a port name.");
    } else if (s == QLatin1String("--baud")) {
      // An unparsable value and a zero or negative one give the same usage error, e.g. "--baud 0"
      // or "--baud fast" both end the run with ExitUsage before any port is opened.
      if (!next(v) || !ParseNumber(v, a.Baud) || a.Baud <= 0)
        return Fail(ExitUsage, "--baud needs a positive line rate.");
    } else if (s == QLatin1String("--timeout")) {
      if (!next(v) || !ParseNumber(v, a.TimeoutS) || a.TimeoutS <= 0)
        return Fail(ExitUsage, "--timeout needs a positive number of seconds.");
    } else if (s == QLatin1String("--dial")) {
      // A missing or blank number is refused first; only a non-blank one is checked by
      // ValidDialNumber, whose refusal text is DialNumberRule translated in the TModem context.
      if (!next(a.Dial) || a.Dial.trimmed().isEmpty())
        return Fail(ExitUsage, "--dial needs a number.");
      if (!ValidDialNumber(a.Dial))
        return Fail(ExitUsage, QCoreApplication::translate("TModem", DialNumberRule));
    } else if (s == QLatin1String("--log")) {
      a.Log = true;
    } else if (s == QLatin1String("--json")) {
      a.Json = true;
    } else if (s.startsWith(QLatin1String("--"))) {
      return Fail(ExitUsage, QStringLiteral("Unknown option %1; see --help.").arg(s));
    } else {
      break;
    }
  }
  // Options alone, e.g. "zemovt-cli --log", run the index to the end of the list and leave no
  // command.
  if (i >= args.size())
    return Fail(ExitUsage, "No command given; see --help.");
  a.Command = args[i];
  a.Rest = args.mid(i + 1);
  // -1 means "carry on" because every exit code returned here is zero or positive; main tests
  // parsed >= 0 to tell the two apart.
  return -1;
}

} // namespace

// Drawing the report needs fonts, which only a GUI application has; it
// draws off screen, so the command works without a display.
bool NeedsFonts(int argc, char **argv)
{
  // Scans the raw argv because the choice between QGuiApplication and QCoreApplication has to be
  // made before either exists. Any argument equal to "report-pdf" counts, including an option's
  // value, so a port named report-pdf also selects the GUI application.
  for (int i = 1; i < argc; ++i)
    if (std::strcmp(argv[i], "report-pdf") == 0)
      return true;
  return false;
}

int RunCommand(const TArgs &a);

int main(int argc, char **argv)
{
  // Held as a QCoreApplication pointer so either kind can be built; it lives until main returns,
  // so it outlasts every command RunCommand runs.
  std::unique_ptr<QCoreApplication> application;
  if (NeedsFonts(argc, argv)) {
    // The offscreen platform is set only when the variable is empty, so a platform the user chose
    // is kept; it has to be set before QGuiApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    application = std::make_unique<QGuiApplication>(argc, argv);
  } else {
    application = std::make_unique<QCoreApplication>(argc, argv);
  }
  QCoreApplication &app = *application;
  QCoreApplication::setApplicationName(QStringLiteral("zemovt-cli"));
  QCoreApplication::setApplicationVersion(QStringLiteral(ZEMO_VERSION));

  TArgs a;
  // The application object has to exist first, since app.arguments() comes from it.
  const int parsed = ParseArgs(app.arguments(), a);
  if (parsed >= 0)
    return parsed;
  // Only an ExitOk result is replaced when TCliSession::CallLeftUp() reports a call possibly still
  // up; a run that already failed keeps its own code, so the call's state shows only when nothing
  // else went wrong.
  const int code = RunCommand(a);
  // A call that may still be up costs money and blocks the controller's line.
  return code == ExitOk && TCliSession::CallLeftUp() ? int(ExitController) : code;
}

// Command words are compared exactly and case-sensitively, so "Read" matches nothing and falls
// through to the unknown-command usage error.
int RunCommand(const TArgs &a)
{
  if (a.Command == QLatin1String("address"))
    return CmdAddress(a);
  if (a.Command == QLatin1String("decode"))
    return CmdDecode(a);
  if (a.Command == QLatin1String("read") || a.Command == QLatin1String("write") || a.Command == QLatin1String("linktest"))
    return CmdOnline(a);
  if (a.Command == QLatin1String("detect") || a.Command == QLatin1String("save-ee") || a.Command == QLatin1String("reset")
      || a.Command == QLatin1String("baud"))
    return CmdDevice(a);
  if (a.Command == QLatin1String("get") || a.Command == QLatin1String("set"))
    return CmdSetting(a);
  // These four exact names are tested before the "params-" prefix below, which is what keeps them
  // away from CmdParamFile.
  if (a.Command == QLatin1String("params-download") || a.Command == QLatin1String("params-upload")
      || a.Command == QLatin1String("plc-download") || a.Command == QLatin1String("plc-upload"))
    return CmdTransfer(a);
  if (a.Command == QLatin1String("monitor"))
    return CmdMonitor(a);
  if (a.Command == QLatin1String("firmware-check") || a.Command == QLatin1String("firmware-upload"))
    return CmdFirmware(a);
  if (a.Command == QLatin1String("scope"))
    return CmdScope(a);
  // Every other word starting with "params-", including unlisted ones, goes to CmdParamFile.
  if (a.Command.startsWith(QLatin1String("params-")))
    return CmdParamFile(a);
  // The three dump commands get only Rest, not TArgs, so global options such as --json or --port
  // do not reach them.
  if (a.Command == QLatin1String("tagstream-dump"))
    return CmdTagstreamDump(a.Rest);
  if (a.Command == QLatin1String("catalogue-dump"))
    return CmdCatalogueDump(a.Rest);
  if (a.Command == QLatin1String("project-dump"))
    return CmdProjectDump(a.Rest);
  if (a.Command == QLatin1String("project-new"))
    return CmdProjectNew(a);
  if (a.Command == QLatin1String("report-pdf"))
    return CmdReportPdf(a);
  if (a.Command == QLatin1String("export-sheet"))
    return CmdExportSheet(a);
  if (a.Command == QLatin1String("plc-template"))
    return CmdPlcTemplate(a);
  if (a.Command == QLatin1String("pcevars"))
    return CmdPceVars(a);
  if (a.Command == QLatin1String("compare"))
    return CmdCompare(a);
  if (a.Command == QLatin1String("snapshot"))
    return CmdSnapshot(a);
  return Fail(ExitUsage, QStringLiteral("Unknown command %1; see --help.").arg(a.Command));
}
