// firmware-check and firmware-upload against the real zemosim with its
// bootstrap loader.

#include "BslImage.h"
#include "BslLoader.h"
#include "QtPrinters.h"
#include "SimProcess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Joins the recipe's lines with CRLF and ends the last line with CRLF too, so every row is
// terminated the same way; the text is written as Latin-1 and the full path is returned for the
// CLI arguments.
QString WriteImage(const QTemporaryDir &dir, const QString &name, const TBslImageRecipe &recipe)
{
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(BslImageLines(recipe).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
  return path;
}

// Each refusal here ends with exit code 2, and the report on stdout still lists what was read,
// ending in "Usable: no".
TEST(CliFirmware, CheckReportsWhatTheFilesHoldAndRefusesBadOnes)
{
  QTemporaryDir dir;
  TBslImageRecipe recipe;
  recipe.Rows = 4;
  recipe.LanguageWord = "DEUTSCH";
  const QString good = WriteImage(dir, "prog.bsl", recipe);
  // No loader anywhere: the program carries none of its own.
  QTemporaryDir data;
  // The empty data folder passed as the third argument gives the run no loader from the user's own
  // data, so the image folder is the only place searched.
  const TRunResult none = RunCli({"firmware-check", good}, 20000, data.path());
  EXPECT_EQ(none.ExitCode, 2);
  EXPECT_TRUE(none.Out.contains("Loader: none\n")) << none.Out.toStdString();
  EXPECT_TRUE(none.Out.contains("Usable: no")) << none.Out.toStdString();
  EXPECT_TRUE(none.Err.contains("No loader file")) << none.Err.toStdString();

  // BLOAD.H beside the image is found.
  WriteBslLoader(dir.filePath("BLOAD.H"));
  const TRunResult r = RunCli({"firmware-check", good}, 20000, data.path());
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // A usable pair gives exactly these six lines in this order; the language word "DEUTSCH" from
  // the recipe is reported as "German".
  EXPECT_EQ(r.Out.split('\n', Qt::SkipEmptyParts),
            (QStringList{"Generated: 2009-03-17 10:20:30", "Rows: 4", "Language: German", "Loader: BLOAD.H",
                         "Blocksize: 624", "Usable: yes"}));

  // Complete, but more than the bootstrap loader takes.
  const QString big = WriteBslLoader(dir.filePath("big.h"), 1000);
  // An explicit --loader is used in place of BLOAD.H beside the image; the larger loader reports a
  // block size of 1032 and is refused although the file itself is complete.
  const TRunResult o = RunCli({"firmware-check", good, "--loader", big});
  EXPECT_EQ(o.ExitCode, 2);
  EXPECT_TRUE(o.Out.contains("Blocksize: 1032\n")) << o.Out.toStdString();
  EXPECT_TRUE(o.Out.contains("Usable: no")) << o.Out.toStdString();

  // The good image is read whole and a changed copy is written as bad.bsl, so good.bsl stays
  // intact for the last step.
  QFile f(good);
  f.open(QIODevice::ReadOnly);
  QByteArray text = f.readAll();
  f.close();
  text[40] = text[40] == '0' ? '1' : '0'; // a data byte of the first row
  QFile bad(dir.filePath("bad.bsl"));
  bad.open(QIODevice::WriteOnly);
  bad.write(text);
  bad.close();
  // The checksum failure goes to stderr with the row it was found in, and the run ends with exit 2
  // instead of producing a report.
  const TRunResult b = RunCli({"firmware-check", bad.fileName()});
  EXPECT_EQ(b.ExitCode, 2);
  EXPECT_TRUE(b.Err.contains("has wrong checksum in row 2")) << b.Err.toStdString();

  // A hand-written loader header whose #define says 2 while its array lists one value; the check
  // reports "Blocksize: 2" and still calls the pair not usable.
  QFile loader(dir.filePath("bload57.h"));
  loader.open(QIODevice::WriteOnly);
  loader.write("#define N 2\nchar a[N] = {\n0x01,\n};\n");
  loader.close();
  const TRunResult l = RunCli({"firmware-check", good, "--loader", loader.fileName()});
  EXPECT_EQ(l.ExitCode, 2);
  EXPECT_TRUE(l.Out.contains("Blocksize: 2\n")) << l.Out.toStdString();
  EXPECT_TRUE(l.Out.contains("Usable: no")) << l.Out.toStdString();
}

// The firmware log of a test's own data folder, read after the runs.
struct TDataFolder {
  // Saves the current XDG_DATA_HOME (a null array when unset) and points it at Dir, so CLI
  // processes started afterwards inherit it and write their firmware log there; Dir is already
  // constructed when the body runs.
  TDataFolder() : Old(qgetenv("XDG_DATA_HOME")) { qputenv("XDG_DATA_HOME", Dir.path().toLocal8Bit()); }
  ~TDataFolder()
  {
    // isNull tells an unset variable from one set to an empty value, so the destructor restores
    // exactly the earlier state.
    if (Old.isNull())
      qunsetenv("XDG_DATA_HOME");
    else
      qputenv("XDG_DATA_HOME", Old);
  }
  // Returns one entry per non-empty log line, each split into its tab-separated fields; a log that
  // was never written gives an empty list, which the size assertions catch.
  QList<QStringList> LogLines() const
  {
    QFile log(Dir.filePath("QUOR Vendral/ZEMO VT/firmware.log"));
    QList<QStringList> lines;
    if (log.open(QIODevice::ReadOnly))
      for (const QString &line : QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts))
        lines << line.split('\t');
    return lines;
  }
  QTemporaryDir Dir;
  QByteArray Old;
};

// Hex SHA-256 of the whole file, the form the log's checksum fields are compared against.
QString Sha256Of(const QString &path)
{
  QFile f(path);
  f.open(QIODevice::ReadOnly);
  return QString::fromLatin1(QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex());
}

TEST(CliFirmware, UploadEndsWithTheControllerRunningTheNewImage)
{
  QTemporaryDir dir;
  TDataFolder data;
  const QString loader = WriteBslLoader(dir.filePath("loader.h"));
  QStringList images;
  // Two image sizes, 4 rows and 300 rows, each uploaded to its own freshly started simulator.
  for (int rows : {4, 300}) {
    TBslImageRecipe recipe;
    recipe.Rows = rows;
    recipe.Generated = QDateTime(QDate(2011, 5, 6), QTime(7, 8, 9));
    const QString image = WriteImage(dir, QStringLiteral("prog%1.bsl").arg(rows), recipe);
    images << image;
    // The controller is in its loader already: no backup, and nothing but
    // zero bytes before the loader answers (it is as strict as the device).
    TSimProcess sim({"--bootloader", "--firmware-date", "2008-01-01 00:00:00"});
    ASSERT_FALSE(sim.Port().isEmpty());
    // --no-backup is required here because a controller that is already in its loader cannot have
    // its parameters saved.
    const TRunResult r =
        RunCli({"--port", sim.Port(), "firmware-upload", "--loader", loader, image, "--yes", "--no-backup"}, 60000);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    // The plain finish text is not the success signal; success shows only through the reported
    // date and the verification line.
    EXPECT_FALSE(r.Out.contains("Upload finished!")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("Controller reports firmware generated: 2011-05-06 07:08:09")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("Firmware verified: the controller runs the new image.")) << r.Out.toStdString();
  }
  // One log line per upload, in run order, each with nine fields; fields 0 and 4 are not checked.
  const QList<QStringList> lines = data.LogLines();
  ASSERT_EQ(lines.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const QStringList &f = lines[i];
    ASSERT_EQ(f.size(), 9) << f.join('|').toStdString();
    EXPECT_EQ(f[1], QFileInfo(images[i]).absoluteFilePath()) << "the image, whatever the order of the arguments";
    EXPECT_EQ(f[2], Sha256Of(images[i]));
    EXPECT_EQ(f[3], "4711") << "the restarted controller tells its serial number";
    EXPECT_EQ(f[5], "2011-05-06 07:08:09");
    EXPECT_EQ(f[6], "verified");
    EXPECT_EQ(f[7], QFileInfo(loader).absoluteFilePath());
    EXPECT_EQ(f[8], Sha256Of(loader));
  }
}

// Only a restarted controller that reports the file's generation date is a
// success; the log says how it ended, after the comparison.
TEST(CliFirmware, AnUploadTheControllerDoesNotConfirmFails)
{
  QTemporaryDir dir;
  TDataFolder data;
  WriteBslLoader(dir.filePath("bload.h"));
  TBslImageRecipe recipe;
  recipe.Generated = QDateTime(QDate(2011, 5, 6), QTime(7, 8, 9));
  const QString image = WriteImage(dir, "prog.bsl", recipe);
  // Each case gives the simulator fault, the CLI's --timeout value and the error text expected on
  // stderr.
  const struct {
    const char *fault;
    const char *timeout; // the wait for the restarted controller
    const char *text;
  } cases[] = {
      {"old-image", "10", "the dates differ"},
      {"silent-restart", "3", "The controller has not answered since its restart"},
  };
  for (const auto &c : cases) {
    // The simulator starts with an older firmware date; with "old-image" the controller keeps
    // reporting it, so the dates differ.
    TSimProcess sim({"--bootloader", "--bsl-fault", c.fault, "--firmware-date", "2008-01-01 00:00:00"});
    ASSERT_FALSE(sim.Port().isEmpty());
    const TRunResult r =
        RunCli({"--port", sim.Port(), "--timeout", c.timeout, "firmware-upload", image, "--yes", "--no-backup"}, 60000);
    EXPECT_EQ(r.ExitCode, 1) << c.fault;
    EXPECT_TRUE(r.Err.contains(c.text)) << r.Err.toStdString();
    EXPECT_FALSE(r.Out.contains("verified")) << r.Out.toStdString();
  }
  // Field 5 holds the date the controller reported, or "unknown" when it never answered; field 6
  // holds the outcome.
  const QList<QStringList> lines = data.LogLines();
  ASSERT_EQ(lines.size(), 2);
  EXPECT_EQ(lines[0].value(5), "2008-01-01 00:00:00");
  EXPECT_EQ(lines[0].value(6), "dates differ");
  EXPECT_EQ(lines[1].value(5), "unknown");
  EXPECT_EQ(lines[1].value(6), "no answer after restart");
}

// The parameter backup comes first, as in the wizard: a controller that does
// not answer gets no upload; one that answers has its parameters saved
// before the link falls silent and the user is asked for the power cycle.
TEST(CliFirmware, ParametersAreSavedBeforeTheUpload)
{
  QTemporaryDir dir;
  TDataFolder data;
  WriteBslLoader(dir.filePath("bload.h"));
  const QString image = WriteImage(dir, "prog.bsl", {});

  // No --no-backup is given, so the backup is attempted first; a controller that starts in its
  // loader cannot answer it, and the upload is refused.
  TSimProcess inLoader({"--bootloader"});
  // "--timeout 2" keeps the wait for the missing answer short.
  const TRunResult refused = RunCli({"--port", inLoader.Port(), "--timeout", "2", "firmware-upload", image, "--yes"});
  EXPECT_EQ(refused.ExitCode, 1);
  EXPECT_TRUE(refused.Err.contains("its parameters cannot be saved")) << refused.Err.toStdString();
  EXPECT_TRUE(refused.Err.contains("--no-backup")) << refused.Err.toStdString();

  // A running controller: saved, then the loader is woken, which this one
  // (never switched over) does not answer.
  TSimProcess running;
  const QString backup = dir.filePath("backup.txt");
  const TRunResult r =
      RunCli({"--port", running.Port(), "firmware-upload", image, "--yes", "--backup", backup}, 60000);
  EXPECT_EQ(r.ExitCode, 1);
  ASSERT_TRUE(QFileInfo(backup).isFile());
  // More than 2000 bytes shows that a real parameter set was saved, not just an empty file.
  EXPECT_GT(QFileInfo(backup).size(), 2000);
  const QString saved = QStringLiteral("The controller's parameters have been saved to ") + backup;
  const QString asked = QStringLiteral("Switch the controller off, set the loader jumper and switch it on again.");
  EXPECT_TRUE(r.Out.contains(saved)) << r.Out.toStdString();
  // The save message must come before the power-cycle request, proving the backup ran before the
  // loader was woken.
  EXPECT_LT(r.Out.indexOf(saved), r.Out.indexOf(asked)) << r.Out.toStdString();
  // This simulator never enters its loader, so the run ends with exit code 1 on the missing loader
  // answer, after the backup.
  EXPECT_TRUE(r.Err.contains("no Response to Bsl-Initialization")) << r.Err.toStdString();
}

TEST(CliFirmware, EachLoaderFaultEndsWithItsTextAndExitOne)
{
  QTemporaryDir dir;
  const QString image = WriteImage(dir, "prog.bsl", {});
  WriteBslLoader(dir.filePath("bload.h"));
  struct Case {
    const char *fault;
    const char *text;
  };
  // Each loader fault is matched to the exact error class and text the CLI prints for it.
  const Case cases[] = {
    {"no-init", "ENoBslConnectionError: no Response to Bsl-Initialization"},
    {"ack-only", "EBslFirmwareError: Timeout during load of Bsl-Firmware (ACK)."},
    {"lost-final-ack", "EBslFirmwareError: Timeout at end of BSL firmware upload."},
  };
  // The faults take their full waits (up to 11 s): the three run side by side.
  std::vector<std::unique_ptr<TSimProcess>> sims;
  std::vector<std::unique_ptr<QProcess>> runs;
  for (const Case &c : cases) {
    // The simulators are held in unique_ptrs until the test ends, so each one outlives its CLI
    // run.
    sims.push_back(std::make_unique<TSimProcess>(QStringList{"--bootloader", "--bsl-fault", c.fault}));
    // QProcess::start returns at once, so all three runs and their simulators work at the same
    // time; all waiting happens in the second loop.
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(ZEMO_BINARY_DIR "/src/cli/zemovt-cli"),
             {"--port", sims.back()->Port(), "firmware-upload", image, "--yes", "--no-backup"});
    runs.push_back(std::move(p));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    QProcess &p = *runs[i];
    // A run that does not finish within 60 s fails the test; the ASSERT returns early and the
    // remaining processes are destroyed with the vectors.
    ASSERT_TRUE(p.waitForFinished(60000)) << cases[i].fault;
    EXPECT_EQ(p.exitCode(), 1) << cases[i].fault;
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(cases[i].text)) << cases[i].fault << ": " << err.toStdString();
  }
}

} // namespace
