// firmware-check and firmware-upload against the real zemosim with its
// bootstrap loader.

#include "BslImage.h"
#include "QtPrinters.h"
#include "SimProcess.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

namespace {

QString WriteImage(const QTemporaryDir &dir, const QString &name, const TBslImageRecipe &recipe)
{
  const QString path = dir.filePath(name);
  QFile f(path);
  f.open(QIODevice::WriteOnly);
  f.write(BslImageLines(recipe).join(QStringLiteral("\r\n")).toLatin1() + "\r\n");
  return path;
}

TEST(CliFirmware, CheckReportsWhatTheFilesHoldAndRefusesBadOnes)
{
  QTemporaryDir dir;
  TBslImageRecipe recipe;
  recipe.Rows = 4;
  recipe.LanguageWord = "DEUTSCH";
  const QString good = WriteImage(dir, "prog.bsl", recipe);
  const TRunResult r = RunCli({"firmware-check", good});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out.split('\n', Qt::SkipEmptyParts),
            (QStringList{"Generated: 2009-03-17 10:20:30", "Rows: 4", "Language: German", "Loader: (internal bload.h)",
                         "Blocksize: 624", "Usable: yes"}));

  QFile f(good);
  f.open(QIODevice::ReadOnly);
  QByteArray text = f.readAll();
  f.close();
  text[40] = text[40] == '0' ? '1' : '0'; // a data byte of the first row
  QFile bad(dir.filePath("bad.bsl"));
  bad.open(QIODevice::WriteOnly);
  bad.write(text);
  bad.close();
  const TRunResult b = RunCli({"firmware-check", bad.fileName()});
  EXPECT_EQ(b.ExitCode, 2);
  EXPECT_TRUE(b.Err.contains("has wrong checksum in row 2")) << b.Err.toStdString();

  QFile loader(dir.filePath("bload57.h"));
  loader.open(QIODevice::WriteOnly);
  loader.write("#define N 2\nchar a[N] = {\n0x01,\n};\n");
  loader.close();
  const TRunResult l = RunCli({"firmware-check", good, "--loader", loader.fileName()});
  EXPECT_EQ(l.ExitCode, 2);
  EXPECT_TRUE(l.Out.contains("Blocksize: 2\n")) << l.Out.toStdString();
  EXPECT_TRUE(l.Out.contains("Usable: no")) << l.Out.toStdString();
}

TEST(CliFirmware, UploadEndsWithTheControllerRunningTheNewImage)
{
  QTemporaryDir dir;
  // The firmware log goes to the data folder, here one of the test's own.
  QTemporaryDir data;
  const QByteArray oldData = qgetenv("XDG_DATA_HOME");
  qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
  QStringList images;
  for (int rows : {4, 300}) {
    TBslImageRecipe recipe;
    recipe.Rows = rows;
    recipe.Generated = QDateTime(QDate(2011, 5, 6), QTime(7, 8, 9));
    const QString image = WriteImage(dir, QStringLiteral("prog%1.bsl").arg(rows), recipe);
    images << image;
    TSimProcess sim({"--bootloader", "--firmware-date", "2008-01-01 00:00:00"});
    ASSERT_FALSE(sim.Port().isEmpty());
    const TRunResult r = RunCli({"--port", sim.Port(), "firmware-upload", image, "--yes"}, 60000);
    ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
    EXPECT_TRUE(r.Out.contains("Upload finished!")) << r.Out.toStdString();
    EXPECT_TRUE(r.Out.contains("Controller reports firmware generated: 2011-05-06 07:08:09")) << r.Out.toStdString();
  }
  QFile log(data.filePath("QUOR Vendral/ZEMO VT/firmware.log"));
  const bool opened = log.open(QIODevice::ReadOnly);
  if (oldData.isNull())
    qunsetenv("XDG_DATA_HOME");
  else
    qputenv("XDG_DATA_HOME", oldData);
  ASSERT_TRUE(opened) << log.fileName().toStdString();
  const QStringList lines = QString::fromUtf8(log.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 2);
  for (int i = 0; i < 2; ++i) {
    const QStringList f = lines[i].split('\t');
    ASSERT_EQ(f.size(), 7) << lines[i].toStdString();
    EXPECT_EQ(f[1], QFileInfo(images[i]).absoluteFilePath());
    QFile image(images[i]);
    image.open(QIODevice::ReadOnly);
    EXPECT_EQ(f[2], QString::fromLatin1(QCryptographicHash::hash(image.readAll(), QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(f[3], "4711") << "the restarted controller tells its serial number";
    EXPECT_EQ(f[5], "2011-05-06 07:08:09");
    EXPECT_EQ(f[6], "Upload finished!");
  }
}

TEST(CliFirmware, EachLoaderFaultEndsWithItsTextAndExitOne)
{
  QTemporaryDir dir;
  const QString image = WriteImage(dir, "prog.bsl", {});
  struct Case {
    const char *fault;
    const char *text;
  };
  const Case cases[] = {
    {"no-init", "ENoBslConnectionError: no Response to Bsl-Initialization"},
    {"ack-only", "EBslFirmwareError: Timeout during load of Bsl-Firmware (ACK)."},
    {"lost-final-ack", "EBslFirmwareError: Timeout at end of BSL firmware upload."},
  };
  // The faults take their full waits (up to 11 s): the three run side by side.
  std::vector<std::unique_ptr<TSimProcess>> sims;
  std::vector<std::unique_ptr<QProcess>> runs;
  for (const Case &c : cases) {
    sims.push_back(std::make_unique<TSimProcess>(QStringList{"--bootloader", "--bsl-fault", c.fault}));
    auto p = std::make_unique<QProcess>();
    p->start(QStringLiteral(ZEMO_BINARY_DIR "/src/cli/zemovt-cli"),
             {"--port", sims.back()->Port(), "firmware-upload", image, "--yes"});
    runs.push_back(std::move(p));
  }
  for (size_t i = 0; i < runs.size(); ++i) {
    QProcess &p = *runs[i];
    ASSERT_TRUE(p.waitForFinished(60000)) << cases[i].fault;
    EXPECT_EQ(p.exitCode(), 1) << cases[i].fault;
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_TRUE(err.contains(cases[i].text)) << cases[i].fault << ": " << err.toStdString();
  }
}

} // namespace
