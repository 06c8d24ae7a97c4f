/*
 * Tests the command-line parser against a stub file check and a fixed working folder, the
 * extension helper, and the removal of the language switch. Each table case runs under
 * SCOPED_TRACE with its arguments joined, so a failure names the case that broke.
 */
#include "QtPrinters.h"

#include "platform/CommandLine.h"

#include <QSet>

#include <gtest/gtest.h>

TEST(CommandLine, Rules)
{
  // Files that exist, as the rules ask for them (resolved against /work).
  const QSet<QString> existing = {
    "/work/prog.bsl", "/work/PROG.BSL", "/work/plant.qxv", "/work/PLANT.QXV", "/work/dir.x/prog.bsl",
    "/abs/other.qxv", "/work/fw.bsl.qxv",
  };
  // Stands in for the file system; only exact paths in the set exist, so case matters.
  const auto exists = [&](const QString &name) { return existing.contains(name); };
  using A = TCommandLineAction;
  // The switch may start with '-' or '/' in any case, while extensions must be lowercase; a named
  // file must exist; with several arguments the first decides; a dot in a folder name is no
  // extension, and a file name's last extension counts.
  const struct {
    QStringList Args;
    A::TKind Kind;
    const char *File;
  } cases[] = {
    {{}, A::caNone, ""},
    {{"-bsl", "prog.bsl"}, A::caFirmwareUpload, "/work/prog.bsl"},
    {{"/bsl", "prog.bsl"}, A::caFirmwareUpload, "/work/prog.bsl"},
    {{"/BSL", "prog.bsl"}, A::caFirmwareUpload, "/work/prog.bsl"},   // the switch is not case-sensitive
    {{"--bsl", "prog.bsl"}, A::caNone, ""},                          // "bsl" must start at the second character
    {{"-bsl", "PROG.BSL"}, A::caNone, ""},                           // the extension is
    {{"-bsl", "missing.bsl"}, A::caNone, ""},
    {{"-bsl", "plant.qxv"}, A::caNone, ""},
    {{"prog.bsl"}, A::caFirmwareUpload, "/work/prog.bsl"},
    {{"PROG.BSL"}, A::caNone, ""},
    {{"dir.x/prog.bsl"}, A::caFirmwareUpload, "/work/dir.x/prog.bsl"},
    {{"plant.qxv"}, A::caOpenProject, "/work/plant.qxv"},
    {{"plant.qxv", "prog.bsl"}, A::caOpenProject, "/work/plant.qxv"},
    {{"PLANT.QXV"}, A::caNone, ""},
    {{"/abs/other.qxv"}, A::caOpenProject, "/abs/other.qxv"},
    {{"fw.bsl.qxv"}, A::caOpenProject, "/work/fw.bsl.qxv"},
    {{"missing.qxv"}, A::caNone, ""},
    {{"-bsl"}, A::caNone, ""},
    {{"-bsl", "x"}, A::caNone, ""},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
    // Relative names are resolved against /work; an absolute name is kept as given.
    const A action = ParseCommandLine(c.Args, exists, QStringLiteral("/work"));
    EXPECT_EQ(action.Kind, c.Kind);
    // With caNone the file name must be empty.
    EXPECT_EQ(action.FileName, QString::fromUtf8(c.File));
  }
}

TEST(CommandLine, Extension)
{
  const struct {
    const char *Name;
    const char *Ext;
  } cases[] = {
    {"prog.bsl", ".bsl"}, {"a.b/prog", ""}, {"C:\\fw.d\\PROG", ""}, {"x.tar.bsl", ".bsl"}, {"noext", ""}, {".bsl", ".bsl"},
  };
  for (const auto &c : cases)
    EXPECT_EQ(CommandLineFileExt(QString::fromUtf8(c.Name)), QString::fromUtf8(c.Ext)) << c.Name;
}

TEST(CommandLine, LanguageSwitch)
{
  // The switch and its value go, in either the separate or the "=" form, and the other arguments
  // keep their order; a code holding a slash or ".." fails with an error.
  const struct {
    QStringList Args;
    bool Ok;
    const char *Code;
    QStringList Left;
  } cases[] = {
    {{"--demo", "--lang", "de"}, true, "de", {"--demo"}},
    {{"--lang=pt_BR", "machine.qxv"}, true, "pt_BR", {"machine.qxv"}},
    {{"machine.qxv"}, true, "", {"machine.qxv"}},
    {{"--demo", "--series", "ZEMO2", "--lang", "en"}, true, "en", {"--demo", "--series", "ZEMO2"}},
    {{"--lang"}, false, "", {"--lang"}},
    {{"--lang", "../../etc"}, false, "", {}},
    {{"--lang=de/x"}, false, "", {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Args.join(QLatin1Char(' ')).toStdString());
    QStringList args = c.Args;
    // Starting from "stale" shows the code is overwritten, to empty when there is no switch or it
    // fails.
    QString code = QStringLiteral("stale");
    QString error;
    EXPECT_EQ(TakeLanguageSwitch(args, code, error), c.Ok);
    EXPECT_EQ(code, QString::fromUtf8(c.Code));
    EXPECT_EQ(error.isEmpty(), c.Ok);
    // The remaining arguments are compared only when the call succeeds.
    if (c.Ok) {
      EXPECT_EQ(args, c.Left);
    }
  }
}
