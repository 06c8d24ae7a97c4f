// compare, snapshot and the commissioning report through the real program
// against the real simulator.
#include "QtPrinters.h"
#include "SimProcess.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Members are built in declaration order and destroyed in reverse, so the folder exists before the
// simulator starts and outlives it. Each test therefore gets its own folder and its own simulator
// reporting serial 4242.
class CompareCli : public ::testing::Test {
protected:
  // The program with its settings and data folders kept inside the test's folder.
  TRunResult Run(const QStringList &args) { return RunCli(args, 120000, Dir.path()); }
  // Puts "--port" and the simulator's port ahead of the command, so every call made through it
  // talks to this test's simulator.
  TRunResult OnSim(const QStringList &args) { return Run(QStringList{QStringLiteral("--port"), Sim.Port()} + args); }

  // QTemporaryDir removes itself and everything the program wrote into it when the fixture is
  // destroyed.
  QTemporaryDir Dir;
  // The report test looks for this serial number in the PDF's text.
  TSimProcess Sim{{"--serial", "4242"}};
};

} // namespace

TEST_F(CompareCli, AnUntouchedControllerHoldsTheDefaults)
{
  // An empty port means the simulator did not come up; asserting here stops the test before any
  // command runs with an empty "--port".
  ASSERT_FALSE(Sim.Port().isEmpty());
  // The link options may also follow the sides.
  const auto r = Run({"compare", "defaults", "device", "--port", Sim.Port()});
  EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString() << r.Err.toStdString();
  // With no difference, the count line is the whole output and the exit code is 0.
  EXPECT_EQ(r.Out, QString("0 values differ\n"));
}

TEST_F(CompareCli, ListsTheValuesTheControllerWasGivenInBothDirections)
{
  ASSERT_FALSE(Sim.Port().isEmpty());
  // Two values moved off their defaults, one per kind, so compare has exactly two rows to list.
  ASSERT_EQ(OnSim({"set", "ptAMaxMa", "0", "600"}).ExitCode, 0);
  ASSERT_EQ(OnSim({"set", "ptUserParam", "3", "17"}).ExitCode, 0);

  auto r = OnSim({"compare", "defaults", "device"});
  EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
  // Each row reads "kind channel: left right", with the left side being the first one named. Here
  // defaults are left (580 and -1) and the device is right (600 and 17). Any difference gives exit
  // 1.
  EXPECT_EQ(r.Out, QString("ptAMaxMa 0: 580 600\nptUserParam 3: -1 17\n2 values differ\n"));

  // The sides are swapped, so "left" now holds the device's value: rows[1] has left 17 and right
  // -1.
  r = OnSim({"--json", "compare", "device", "defaults"});
  EXPECT_EQ(r.ExitCode, 1) << r.Err.toStdString();
  const QJsonObject o = QJsonDocument::fromJson(r.Out.toUtf8()).object();
  EXPECT_EQ(o["count"].toInt(), 2);
  const QJsonArray rows = o["rows"].toArray();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[1].toObject()["kind"].toString(), QString("ptUserParam"));
  EXPECT_EQ(rows[1].toObject()["left"].toInt(), 17);
  EXPECT_EQ(rows[1].toObject()["right"].toInt(), -1);

  // A file of the controller's set equals the controller.
  const QString file = Dir.filePath("now.txt");
  // The downloaded file holds the controller's whole set, so comparing it with the device finds
  // nothing and exits 0.
  ASSERT_EQ(OnSim({"params-download", file}).ExitCode, 0);
  r = OnSim({"compare", file, "device"});
  EXPECT_EQ(r.ExitCode, 0) << r.Out.toStdString();

  // A missing file and a compare with only one side are both usage errors, exit 2.
  EXPECT_EQ(Run({"compare", "defaults", Dir.filePath("missing.txt")}).ExitCode, 2);
  EXPECT_EQ(Run({"compare", "defaults"}).ExitCode, 2);
}

TEST_F(CompareCli, TheCommissioningReportShowsAsFoundToAsLeft)
{
  ASSERT_FALSE(Sim.Port().isEmpty());
  const QString project = Dir.filePath("press.qxv");
  ASSERT_EQ(Run({"project-new", project, "--series", "ZEMO4", "--name", "Press 7"}).ExitCode, 0);
  // The as-found set is taken before either change, so the report can show both of them against
  // it.
  auto r = OnSim({"snapshot", project, "--as-found"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // One change goes into the project's journal, the other is made outside it.
  r = OnSim({"set", "ptAMinMa", "2", "300", "--project", project});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  EXPECT_EQ(r.Out, QString("ptAMinMa(2)=300 confirmed\n"));
  ASSERT_EQ(OnSim({"set", "ptAnaExp", "5", "9"}).ExitCode, 0);
  r = Run({"project-dump", project});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  const QJsonArray journal = QJsonDocument::fromJson(r.Out.toUtf8()).object()["journal"].toArray();
  ASSERT_EQ(journal.size(), 1) << r.Out.toStdString();
  const QJsonObject change = journal[0].toObject();
  EXPECT_EQ(change["kind"].toString(), QString("ptAMinMa"));
  EXPECT_EQ(change["channel"].toInt(), 2);
  // 280 is the channel's value before the set, as the as-found snapshot holds it.
  EXPECT_EQ(change["old"].toInt(), 280);
  EXPECT_EQ(change["new"].toInt(), 300);
  EXPECT_EQ(change["outcome"].toString(), QString("confirmed"));
  // A project file that does not exist is refused before anything is written, with exit 2.
  EXPECT_EQ(Run({"set", "ptAMinMa", "2", "300", "--project", Dir.filePath("none.qxv")}).ExitCode, 2);
  // The set as found is kept once: a second one would hide both changes.
  r = OnSim({"snapshot", project, "--as-found"});
  EXPECT_EQ(r.ExitCode, 1);
  EXPECT_TRUE(r.Err.contains("--replace")) << r.Err.toStdString();
  // "--replace" is refused together with "--as-left" (exit 2), while with "--as-found" it is what
  // lets the set be taken again.
  EXPECT_EQ(OnSim({"snapshot", project, "--as-left", "--replace"}).ExitCode, 2);
  r = OnSim({"snapshot", project, "--as-left"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  // A snapshot name that climbs out of its folder is refused.
  EXPECT_EQ(OnSim({"snapshot", project, "--name", "../escape"}).ExitCode, 2);

  const QString pdf = Dir.filePath("press.pdf");
  // The report is built from the project file alone, so no "--port" is given.
  r = Run({"report-pdf", project, pdf, "--commissioning"});
  ASSERT_EQ(r.ExitCode, 0) << r.Err.toStdString();
  QProcess text;
  // pdftotext prints the text to standard output ("-"), and "-layout" keeps the table's columns on
  // one line each, which the patterns below rely on.
  text.start(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
  ASSERT_TRUE(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  EXPECT_TRUE(out.contains("Commissioning report")) << out.toStdString();
  EXPECT_TRUE(out.contains("4242")) << out.toStdString();
  // A report row carries kind and channel, then other columns, and ends with the as-found and
  // as-left values. The change made outside the journal (4 to 9) appears here too.
  static const QRegularExpression minRow(QStringLiteral("ptAMinMa\\s+2\\s.*\\s280\\s+300\\n"));
  static const QRegularExpression filterRow(QStringLiteral("ptAnaExp\\s+5\\s.*\\s4\\s+9\\n"));
  EXPECT_TRUE(out.contains(minRow)) << out.toStdString();
  EXPECT_TRUE(out.contains(filterRow)) << out.toStdString();
  EXPECT_TRUE(out.contains("Values changed: 2")) << out.toStdString();
  // The session's journal: the change made through the project.
  static const QRegularExpression journalRow(QStringLiteral("ptAMinMa\\s+2\\s+280\\s+300\\s+confirmed"));
  // Journal rows have no columns between channel, old value, new value and outcome.
  EXPECT_TRUE(out.contains(journalRow)) << out.toStdString();
  EXPECT_TRUE(out.contains("Signature")) << out.toStdString();

  // A new commissioning takes the set as found anew.
  r = OnSim({"snapshot", project, "--as-found", "--replace"});
  // With "--replace", the second as-found snapshot is accepted.
  EXPECT_EQ(r.ExitCode, 0) << r.Err.toStdString();
}
