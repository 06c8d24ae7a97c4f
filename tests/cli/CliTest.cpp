#include "QtPrinters.h"
#include "SimProcess.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(CliOffline, AddressAndDecode)
{
  auto r = RunCli({"address", "ptAnaTyp", "31", "32"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, QString("1151\n2192\n"));

  r = RunCli({"decode", "1121", "3111", "0x0C27", "5000"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_EQ(r.Out, QString("ptAnaTyp(1)\nptSerialNo\nptSerialNo\nptUnknown\n"));

  r = RunCli({"--json", "address", "ptDigIn", "17"});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_TRUE(r.Out.contains("\"address\":3171")) << r.Out.toStdString();
}

TEST(CliOffline, UsageErrorsExitTwoWithOneSentence)
{
  const QList<QStringList> cases{
    {}, {"frobnicate"}, {"address", "ptNothing", "1"}, {"address", "ptAnaTyp"}, {"read"},
    {"read", "70000"}, {"read", "1", "51"}, {"write", "1120"}, {"write", "1120", "70000"},
    {"--baud"}, {"--bogus", "read", "1"}, {"linktest", "--count", "0"},
  };
  for (const QStringList &args : cases) {
    const auto r = RunCli(args);
    EXPECT_EQ(r.ExitCode, 2) << args.join(' ').toStdString();
    EXPECT_EQ(r.Err.count('\n'), 1) << args.join(' ').toStdString() << r.Err.toStdString();
  }
  const auto help = RunCli({"--help"});
  EXPECT_EQ(help.ExitCode, 0);
  for (const char *word : {"read", "write", "linktest", "address", "decode", "--port", "--json", "--timeout"})
    EXPECT_TRUE(help.Out.contains(word)) << word;
}

TEST(CliOnline, PortThatCannotBeOpenedExitsThree)
{
  const auto r = RunCli({"--port", "/dev/zemo-no-such-port", "read", "3111"});
  EXPECT_EQ(r.ExitCode, 3);
  EXPECT_TRUE(r.Err.contains("unknown")) << r.Err.toStdString();
}

TEST(CliOnline, ReadWriteAndLinkTestThroughAPseudoTerminal)
{
  TSimProcess sim({"--serial", "4242"});
  ASSERT_TRUE(sim.Port().startsWith("/dev/")) << sim.Port().toStdString();

  auto r = RunCli({"--port", sim.Port(), "read", "3111", "12"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QStringList lines = r.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 12);
  EXPECT_EQ(lines[0], QString("3111=4242"));
  EXPECT_TRUE(lines[11].startsWith("3122="));

  r = RunCli({"--port", sim.Port(), "write", "1120", "3", "-5"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out, QString("1120=3\n1121=-5\n"));
  r = RunCli({"--port", sim.Port(), "read", "1121"});
  EXPECT_EQ(r.Out, QString("1121=-5\n"));

  r = RunCli({"--port", sim.Port(), "--json", "linktest", "--count", "5"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains("\"round_trips\":5")) << r.Out.toStdString();
  EXPECT_TRUE(r.Out.contains("\"failures\":0")) << r.Out.toStdString();
}

TEST(CliOnline, WriteThatDoesNotStickExitsOne)
{
  TSimProcess sim;
  ASSERT_FALSE(sim.Port().isEmpty());
  // 3111 holds the serial number, which the controller does not let a tool change.
  const auto r = RunCli({"--port", sim.Port(), "write", "3111", "1"});
  EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString() << r.Err.toStdString();
}

TEST(CliOnline, CommandWordsGoOutOnce)
{
  // The reset word restarts the controller, so the read that used to follow
  // it went unanswered and the link was lost; the write must not come again
  // when the link returns. Lost acknowledgements are reported, not repeated.
  struct TCase {
    QStringList Sim;
    QStringList Write;
    QString Word;
    int Exit;
  };
  const QList<TCase> cases = {
      {{}, {"999", "0xA55A"}, "command word 999=0xA55A", 0},
      {{}, {"998", "0x5AA5"}, "command word 998=0x5AA5", 0},
      {{}, {"400", "22", "2"}, "command word 400=0x0016", 0},
      {{"--fault", "drop:1"}, {"999", "0xA55A"}, "command word 999=0xA55A", 1},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Write.join(' ').toStdString() + (c.Sim.isEmpty() ? "" : " dropping every answer"));
    TSimProcess sim(c.Sim + QStringList{"--firmware-date", "2008-11-20 14:35:12"});
    ASSERT_FALSE(sim.Port().isEmpty());
    const auto r = RunCli(QStringList{"--port", sim.Port(), "--timeout", "4", "write"} + c.Write, 30000);
    EXPECT_EQ(r.ExitCode, c.Exit) << r.Err.toStdString();
    if (c.Exit != 0)
      EXPECT_TRUE(r.Err.contains("did not confirm the command word")) << r.Err.toStdString();
    EXPECT_EQ(sim.OutputLines().filter(c.Word).size(), 1) << sim.OutputLines().join('|').toStdString();
  }
}

TEST(CliOnline, SilentControllerExitsOne)
{
  TSimProcess sim({"--fault", "drop:1"});
  ASSERT_FALSE(sim.Port().isEmpty());
  const auto r = RunCli({"--port", sim.Port(), "--timeout", "2", "read", "3111"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("did not answer")) << r.Err.toStdString();
}

TEST(CliOnline, TcpSerialServer)
{
  TSimProcess sim({"--tcp", "0"});
  ASSERT_TRUE(sim.Port().startsWith("tcp:127.0.0.1:")) << sim.Port().toStdString();
  const auto r = RunCli({"--port", sim.Port(), "read", "3100", "4"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.startsWith("3100=1\n")) << r.Out.toStdString(); // ZEMO4
}

} // namespace

namespace {

QString ReadText(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

TEST(CliDevice, DetectPrintsWhatTheControllerIs)
{
  TSimProcess sim({"--series", "ZEMO4/4", "--extensions", "IPWM2 POW2", "--serial", "321",
                   "--firmware-date", "2009-03-04 05:06:00"});
  ASSERT_FALSE(sim.Port().isEmpty());
  const auto r = RunCli({"--port", sim.Port(), "detect"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // Without a configuration download of its own the controller reports the firmware's stamp.
  for (const char *line : {"Series: ZEMO4/4", "Extensions: IPWM2 POW2", "Serial number: 321",
                           "Firmware generated: 2009-03-04 05:06:00", "Firmware download: 2009-03-04 05:06:00",
                           "PLC project: DEMO", "Document: ZEMO4/4-X-IPWM-POW"})
    EXPECT_TRUE(r.Out.contains(QString(line) + "\n")) << line << "\n" << r.Out.toStdString();

  // The JSON form carries the same facts under the same names.
  const auto j = RunCli({"--port", sim.Port(), "--json", "detect"});
  ASSERT_EQ(j.ExitCode, 0) << j.Err.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(j.Out.toUtf8()).object();
  EXPECT_EQ(o.value("Serial number").toInt(), 321) << j.Out.toStdString();
  EXPECT_EQ(o.value("Firmware generated").toString(), QString("2009-03-04 05:06:00")) << j.Out.toStdString();
  EXPECT_EQ(o.value("Firmware download").toString(), QString("2009-03-04 05:06:00")) << j.Out.toStdString();
}

// Both forms of the EEPROM save and of the reset, by firmware date.
TEST(CliDevice, DamagedDataAnswersNeverGiveWrongValues)
{
  // Half of the data answers (names and stamps) damaged, at a few seeds, and
  // all of them: detect prints the controller's true values or fails.
  struct TCase {
    const char *Faults;
    const char *Seed;
    bool MayPass;
  };
  const QList<TCase> cases = {
      {"digit:0.5", "1", true}, {"digit:0.5", "2", true}, {"digit:0.5", "3", true}, {"digit:1", "1", false}};
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Faults) + " seed " + c.Seed);
    TSimProcess sim({"--fault", c.Faults, "--seed", c.Seed, "--plc-project", "PRESS", "--plc-resource", "CPU1"});
    ASSERT_FALSE(sim.Port().isEmpty());
    const auto r = RunCli({"--port", sim.Port(), "detect"});
    if (c.MayPass && r.ExitCode == 0) {
      EXPECT_TRUE(r.Out.contains("PLC project: PRESS\n")) << r.Out.toStdString();
      EXPECT_TRUE(r.Out.contains("PLC resource: CPU1\n")) << r.Out.toStdString();
      EXPECT_TRUE(r.Out.contains("Firmware generated: 2008-11-20 14:35:12\n")) << r.Out.toStdString();
    } else {
      EXPECT_EQ(r.ExitCode, 1) << r.Out.toStdString();
      EXPECT_TRUE(r.Out.isEmpty()) << r.Out.toStdString();
    }
  }
}

TEST(CliDevice, SaveAndResetOnOldAndNewFirmware)
{
  for (const char *date : {"2007-06-17 10:00:00", "2007-06-18 10:00:00"}) {
    TSimProcess sim({"--firmware-date", date});
    ASSERT_FALSE(sim.Port().isEmpty());
    auto r = RunCli({"--port", sim.Port(), "save-ee"});
    EXPECT_EQ(r.ExitCode, 0) << date << r.Err.toStdString();
    r = RunCli({"--port", sim.Port(), "reset"});
    EXPECT_EQ(r.ExitCode, 0) << date << r.Err.toStdString();
    r = RunCli({"--port", sim.Port(), "read", "3111"});
    EXPECT_EQ(r.Out, QString("3111=4711\n")) << date;
  }
}

TEST(CliSetting, WritesGoThroughTheParameterObjects)
{
  TSimProcess sim;
  ASSERT_FALSE(sim.Port().isEmpty());
  const QString port = sim.Port();
  auto run = [&](const QStringList &args) { return RunCli(QStringList{"--port", port} + args); };

  // The dither word is built from amplitude and frequency. The state word
  // tells whether the controller read back the change.
  EXPECT_EQ(run({"set", "ptDitherAmp", "2", "300"}).Out, QString("ptDitherAmp(2)=300 confirmed\n"));
  EXPECT_EQ(run({"set", "ptDitherFreq", "2", "40"}).Out, QString("ptDitherFreq(2)=40 confirmed\n"));
  EXPECT_EQ(run({"set", "ptDitherAmp", "2", "400"}).Out, QString("ptDitherAmp(2)=400 confirmed\n"));
  EXPECT_EQ(run({"set", "ptDitherAmp", "2", "400"}).Out, QString("ptDitherAmp(2)=400 unchanged\n"));
  EXPECT_EQ(run({"read", "1067"}).Out, QString("1067=%1\n").arg(qint16(0xC819)));

  // The resistance pair word: only valve 5's byte changes.
  const int before = run({"read", "1083"}).Out.section('=', 1).trimmed().toInt();
  EXPECT_EQ(run({"set", "ptR20", "5", "12"}).ExitCode, 0);
  const int after = run({"read", "1083"}).Out.section('=', 1).trimmed().toInt();
  EXPECT_NE(before, after);
  EXPECT_TRUE((before & 0xFF00) == (after & 0xFF00) || (before & 0x00FF) == (after & 0x00FF))
      << before << " " << after;

  // Current control is bit 3 of secret parameter 40.
  EXPECT_EQ(run({"set", "ptPWM", "3", "0"}).ExitCode, 0);
  const int cleared = run({"read", "3040"}).Out.section('=', 1).trimmed().toInt();
  EXPECT_EQ(run({"set", "ptPWM", "3", "1"}).ExitCode, 0);
  const int set = run({"read", "3040"}).Out.section('=', 1).trimmed().toInt();
  EXPECT_EQ(cleared & 0x8, 0);
  EXPECT_EQ(set & 0x8, 0x8);
  EXPECT_EQ(cleared | 0x8, set);

  const auto get = run({"get", "ptAMaxMa", "0"});
  EXPECT_EQ(get.ExitCode, 0);
  EXPECT_TRUE(get.Out.startsWith("ptAMaxMa(0)=")) << get.Out.toStdString();
  EXPECT_EQ(run({"get", "ptSerialNo", "0"}).ExitCode, 2);
  EXPECT_EQ(run({"get", "ptAMaxMa", "16"}).ExitCode, 2);
}

// A value beyond its setting's range never reaches the controller; one the
// controller rounds to what it can store is adjusted, and that is no error.
TEST(CliSetting, ValuesBeyondTheRangeAreRefusedAndRoundedOnesAdjusted)
{
  TSimProcess sim;
  ASSERT_FALSE(sim.Port().isEmpty());
  const QString port = sim.Port();
  auto run = [&](const QStringList &args) { return RunCli(QStringList{"--port", port} + args); };

  const QString before = run({"read", "1033"}).Out;
  auto r = run({"set", "ptAMaxMa", "0", "99999"});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_TRUE(r.Err.contains("99999 is outside 50 .. 1130")) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.isEmpty());
  EXPECT_EQ(run({"set", "ptDitherAmp", "0", "600"}).ExitCode, 2);
  EXPECT_EQ(run({"set", "ptUserParam", "3", "40000"}).ExitCode, 2);
  EXPECT_EQ(run({"read", "1033"}).Out, before);

  r = run({"set", "ptDitherFreq", "1", "70"});
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out, QString("ptDitherFreq(1)=71 adjusted\n"));

  // A parameter file that holds a value beyond its range is not sent at all.
  QTemporaryDir dir;
  const QString file = dir.filePath("wide.txt");
  ASSERT_EQ(RunCli({"params-default", file}).ExitCode, 0);
  QStringList lines = ReadText(file).split('\n');
  // The first line is the file's mark "333" and I-max of valve 0.
  ASSERT_TRUE(lines[0].startsWith("333580")) << lines[0].toStdString();
  lines[0].replace(0, 6, QStringLiteral("3335000"));
  QFile out(file);
  ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
  out.write(lines.join('\n').toUtf8());
  out.close();
  r = run({"params-upload", file});
  EXPECT_EQ(r.ExitCode, 2);
  EXPECT_TRUE(r.Err.contains("ptAMaxMa(0): 5000 is outside 50 .. 1130")) << r.Err.toStdString();
  EXPECT_EQ(run({"read", "1033"}).Out, before);
}

TEST(CliParamFiles, ConvertDefaultAndTestFile)
{
  QTemporaryDir dir;
  const QString std = dir.filePath("std.txt"), bin = dir.filePath("std.qxf"), back = dir.filePath("back.txt");
  ASSERT_EQ(RunCli({"params-default", std}).ExitCode, 0);
  // The shipped default file is the standard list as the program writes it.
  EXPECT_EQ(ReadText(std), ReadText(ZEMO_SOURCE_DATA_DIR "/default.txt"));

  ASSERT_EQ(RunCli({"params-convert", std, bin}).ExitCode, 0);
  ASSERT_EQ(RunCli({"params-convert", bin, back}).ExitCode, 0);
  const QStringList a = ReadText(std).split('\n'), b = ReadText(back).split('\n');
  ASSERT_EQ(a.size(), b.size());
  int same = 0;
  for (int i = 0; i < a.size(); ++i)
    same += a[i] == b[i];
  // The binary image carries most lines; the others come back as the standard list has them.
  EXPECT_GT(same, a.size() * 9 / 10);

  const QString test = dir.filePath("test.txt");
  ASSERT_EQ(RunCli({"params-testfile", test}).ExitCode, 0);
  EXPECT_NE(ReadText(test), ReadText(std));
  EXPECT_EQ(RunCli({"params-convert", dir.filePath("missing.txt"), back}).ExitCode, 2);
  EXPECT_EQ(RunCli({"params-default"}).ExitCode, 2);
}

} // namespace

namespace {

TEST(CliProject, NewProjectDumpsWithItsModules)
{
  QTemporaryDir dir;
  const QString file = dir.filePath("machine.qxv");
  auto r = RunCli({"project-new", file, "--series", "ZEMO4", "--name", "Press 7", "--description", "line 2"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  r = RunCli({"project-dump", file});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_TRUE(r.Out.contains("\"Press 7\"")) << r.Out.left(400).toStdString();
  EXPECT_TRUE(r.Out.contains("\"zemoSeries\": \"ZEMO4\"")) << r.Out.left(400).toStdString();
  EXPECT_TRUE(r.Out.contains("\"modules\"")) ;
  r = RunCli({"tagstream-dump", file});
  EXPECT_EQ(r.ExitCode, 0);
  EXPECT_TRUE(r.Out.contains("\"root\""));

  EXPECT_EQ(RunCli({"project-new", file, "--series", "ZEMO99"}).ExitCode, 2);
  EXPECT_EQ(RunCli({"project-new", file, "--series", "ZEMO4", "--extensions", "NOPE"}).ExitCode, 2);
  EXPECT_EQ(RunCli({"project-new", "--series", "ZEMO4"}).ExitCode, 2);
  EXPECT_EQ(RunCli({"catalogue-dump"}).ExitCode, 0);
  EXPECT_EQ(RunCli({"project-dump", dir.filePath("none.qxv")}).ExitCode, 2);
}

} // namespace

namespace {

QByteArray Bytes(const QString &path)
{
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

TEST(CliTransfer, ParameterSetsAndPlcImagesRoundTrip)
{
  TSimProcess sim;
  ASSERT_FALSE(sim.Port().isEmpty());
  QTemporaryDir dir;
  const QString port = sim.Port();
  auto run = [&](const QStringList &args) { return RunCli(QStringList{"--port", port} + args, 60000); };

  for (const char *name : {"a.txt", "b.qxf"}) {
    const QString first = dir.filePath(name), second = dir.filePath(QString("again-") + name);
    ASSERT_EQ(run({"params-download", first}).ExitCode, 0) << name;
    // A change on the controller is undone by the upload.
    ASSERT_EQ(run({"write", "1120", "9"}).ExitCode, 0) << name;
    auto r = run({"params-upload", first});
    ASSERT_EQ(r.ExitCode, 0) << name << r.Err.toStdString();
    EXPECT_NE(run({"read", "1120"}).Out, QString("1120=9\n")) << name;
    ASSERT_EQ(run({"params-download", second}).ExitCode, 0) << name;
    EXPECT_FALSE(Bytes(first).isEmpty());
    EXPECT_EQ(Bytes(first), Bytes(second)) << name;
  }

  const QString plc = dir.filePath("p.qxf"), plc2 = dir.filePath("p2.qxf");
  ASSERT_EQ(run({"plc-download", plc}).ExitCode, 0);
  // Without --yes the question is answered no and nothing is sent.
  EXPECT_EQ(run({"plc-upload", plc}).ExitCode, 1);
  ASSERT_EQ(run({"plc-upload", plc, "--yes"}).ExitCode, 0);
  ASSERT_EQ(run({"plc-download", plc2}).ExitCode, 0);
  EXPECT_GE(Bytes(plc).size(), 16384);
  EXPECT_EQ(Bytes(plc), Bytes(plc2));
}

TEST(CliTransfer, ControllerGoneMidTransferExitsOneWithTheLostLinkAndNoFile)
{
  // The paced controller takes seconds for an image (about four for the
  // parameter image at 19200 baud, thirteen for the PLC image); it is killed
  // a second and a half after it entered transfer mode, while the blocks flow.
  for (const char *command : {"plc-download", "params-download"}) {
    SCOPED_TRACE(command);
    TSimProcess sim({"--pace"});
    ASSERT_FALSE(sim.Port().isEmpty());
    QTemporaryDir dir;
    const QString target = dir.filePath("image.qxf");
    QProcess cli;
    cli.start(QStringLiteral(ZEMO_BINARY_DIR "/src/cli/zemovt-cli"), {"--port", sim.Port(), command, target});
    ASSERT_TRUE(cli.waitForStarted(5000));
    QDeadlineTimer deadline(30000);
    while (sim.OutputLines().filter("command word 400").isEmpty() && !deadline.hasExpired()
           && cli.state() == QProcess::Running)
      cli.waitForFinished(20);
    ASSERT_FALSE(sim.OutputLines().filter("command word 400").isEmpty()) << cli.readAllStandardError().toStdString();
    cli.waitForFinished(1500);
    ASSERT_EQ(cli.state(), QProcess::Running);
    sim.Kill();
    ASSERT_TRUE(cli.waitForFinished(20000));
    const QString err = QString::fromUtf8(cli.readAllStandardError());
    EXPECT_EQ(cli.exitStatus(), QProcess::NormalExit) << err.toStdString();
    EXPECT_EQ(cli.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains("The link to the controller was lost.")) << err.toStdString();
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
}

TEST(CliTransfer, TextUploadEndsOnlyAfterTheEepromSave)
{
  // A value that lives only in the working memory goes into the file; a
  // restart drops it; the upload must make it survive the next restart.
  TSimProcess sim;
  ASSERT_FALSE(sim.Port().isEmpty());
  QTemporaryDir dir;
  auto run = [&](const QStringList &args) { return RunCli(QStringList{"--port", sim.Port()} + args, 60000); };
  const QString file = dir.filePath("set.txt");
  // An input type the editor offers (6, "12V-S"), so that the file may be
  // sent back whole.
  ASSERT_EQ(run({"write", "1120", "6"}).ExitCode, 0);
  ASSERT_EQ(run({"params-download", file}).ExitCode, 0);
  ASSERT_EQ(run({"reset"}).ExitCode, 0);
  ASSERT_NE(run({"read", "1120"}).Out, QString("1120=6\n"));
  const auto upload = run({"params-upload", file});
  ASSERT_EQ(upload.ExitCode, 0) << upload.Err.toStdString();
  ASSERT_EQ(run({"reset"}).ExitCode, 0);
  EXPECT_EQ(run({"read", "1120"}).Out, QString("1120=6\n"));
}

TEST(CliTransfer, MonitorPrintsTheStreamAsCsv)
{
  TSimProcess sim({"--serial", "4242"});
  ASSERT_FALSE(sim.Port().isEmpty());
  const auto r = RunCli({"--port", sim.Port(), "monitor", "2600", "3111", "--seconds", "2"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QStringList rows = r.Out.split('\n', Qt::SkipEmptyParts);
  ASSERT_GT(rows.size(), 10) << r.Out.toStdString();
  EXPECT_EQ(rows.first(), QString("ms,2600,3111"));
  qint64 lastMs = -1;
  for (const QString &row : rows.mid(1)) {
    const QStringList cells = row.split(',');
    ASSERT_EQ(cells.size(), 3) << row.toStdString();
    bool msOk = false, valueOk = false;
    const qint64 ms = cells[0].toLongLong(&msOk);
    cells[1].toInt(&valueOk);
    EXPECT_TRUE(msOk && valueOk) << row.toStdString();
    EXPECT_GE(ms, lastMs) << row.toStdString();
    lastMs = ms;
    // The serial number does not change, so every row shows it in its own column.
    EXPECT_EQ(cells[2], QString("4242")) << row.toStdString();
  }
}

} // namespace
