// The offline dump commands: a tag stream with every attribute type, the
// shipped catalogue, a saved project, and the files they refuse.
#include "QtPrinters.h"
#include "cli/DumpCommands.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/Configuration.h"
#include "model/Parameters.h"
#include "model/ParamTypes.h"
#include "model/UserParameter.h"
#include "project/Project.h"
#include "tagstream/BelBinaryBlob.h"
#include "tagstream/BelBinaryChar.h"
#include "tagstream/BelBinaryCurrency.h"
#include "tagstream/BelBinaryFloat.h"
#include "tagstream/BelBinaryGraphic.h"
#include "tagstream/BelBinaryStreamData.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>

#include <gtest/gtest.h>

#include <functional>

namespace {

using TCommand = int (*)(const QStringList &, QTextStream &, QTextStream &);

// Holds a dump command's exit code and what it wrote to each stream; Code stays -1 until the
// command returns.
struct TRun {
  int Code = -1;
  QString Out;
  QString Err;
  // Parses Out as JSON. EXPECT is used because gtest's ASSERT may only appear in functions that
  // return void. On a parse error the test is marked failed and an empty object comes back.
  QJsonObject Json() const
  {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(Out.toUtf8(), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << qPrintable(error.errorString());
    return doc.object();
  }
};

// Calls the command function in this process rather than starting the program, with both streams
// writing into the returned TRun's strings.
TRun RunDump(TCommand command, const QStringList &args)
{
  TRun run;
  QTextStream out(&run.Out), err(&run.Err);
  run.Code = command(args, out, err);
  return run;
}

// Built from a compile-time definition, so the test reads the catalogue in the source tree, not an
// installed copy.
const QString ShippedCatalogue = QStringLiteral(ZEMO_SOURCE_DATA_DIR "/config.qxc");

// Keeps the commands away from the user's own data and settings folders.
class DumpTest : public ::testing::Test {
protected:
  // Saves the XDG variables first, then points data and settings into the temporary folder.
  // QStandardPaths on Linux resolves those locations from these variables. TearDown puts the saved
  // values back.
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    FOldData = qgetenv("XDG_DATA_HOME");
    FOldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_DATA_HOME", Dir.filePath(QStringLiteral("xdg-data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", Dir.filePath(QStringLiteral("xdg-config")).toUtf8());
  }
  // Restores the environment for the tests that follow in the same process.
  void TearDown() override
  {
    qputenv("XDG_DATA_HOME", FOldData);
    qputenv("XDG_CONFIG_HOME", FOldConfig);
  }
  QString Path(const char *name) const { return Dir.filePath(QString::fromLatin1(name)); }
  // A failing ASSERT here returns only from this helper, not from the calling test. The bytes
  // reach the disk when QFile is destroyed at the end of the helper.
  void WriteFile(const QString &fileName, const QByteArray &bytes) const
  {
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }

  QTemporaryDir Dir;

private:
  // XDG values as they were before SetUp, written back in TearDown.
  QByteArray FOldData, FOldConfig;
};

// --- tag stream ------------------------------------------------------------------------------

struct TAttributeCase {
  // The type name the dump must print for the attribute.
  const char *Type;
  // Adds one attribute of the case's type, under the given name, to the list.
  std::function<void(TBelBinaryAttributes &, const QString &)> Add;
  // The JSON value the dump must show. A default QJsonValue is null, which is what an attribute
  // with no value must give.
  QJsonValue Expected;
};

// T is the attribute class and V the value, captured by copy. The returned function adds a T under
// the name and calls its SetValue. Cases that need another setter, or none, use their own lambdas.
template <class T, class V> std::function<void(TBelBinaryAttributes &, const QString &)> Setter(V value)
{
  return [value](TBelBinaryAttributes &list, const QString &name) { list.Add<T>(name)->SetValue(value); };
}

TEST_F(DumpTest, TagStreamShowsEveryAttributeTypeWithItsValue)
{
  // The milliseconds (250) must survive into the dumped text as ".250".
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 30, 15, 250));
  // A few values, traced: Blob bytes 00 1f ab dump as "001fab". Currency 123456 dumps as 12.3456,
  // the stored integer over 10000. Comp and Int64 use 2^53+1, the first integer a double cannot
  // hold. Longword and Longint take the extremes of their 32-bit ranges.
  const std::vector<TAttributeCase> cases = {
    {"Blob", Setter<TBelBinaryBlob>(QByteArray("\x00\x1f\xab", 3)), QStringLiteral("001fab")},
    {"Boolean", Setter<TBelBinaryBoolean>(true), true},
    {"Currency", Setter<TBelBinaryCurrency>(std::int64_t(123456)), 12.3456},
    {"DateTime", [&](TBelBinaryAttributes &l, const QString &n) { l.Add<TBelBinaryDateTime>(n)->SetDateTime(when); },
     QStringLiteral("2024-03-05 14:30:15.250")},
    {"Real48", [](TBelBinaryAttributes &l, const QString &n) { l.Add<TBelBinaryReal48>(n)->SetValue(2.5); }, 2.5},
    {"Single", Setter<TBelBinarySingle>(0.25f), 0.25},
    {"Double", Setter<TBelBinaryDouble>(1.5), 1.5},
    {"Extended", [](TBelBinaryAttributes &l, const QString &n) { l.Add<TBelBinaryExtended>(n)->SetValue(-3.75); },
     -3.75},
    // Beyond what a double holds exactly: JSON must keep every digit.
    {"Comp", Setter<TBelBinaryComp>(std::int64_t(9007199254740993)), qint64(9007199254740993)},
    {"Byte", Setter<TBelBinaryByte>(std::uint8_t(255)), 255},
    {"Shortint", Setter<TBelBinaryShortint>(std::int8_t(-128)), -128},
    {"Char", Setter<TBelBinaryChar>('x'), QStringLiteral("x")},
    {"Word", Setter<TBelBinaryWord>(std::uint16_t(65535)), 65535},
    {"Smallint", Setter<TBelBinarySmallint>(std::int16_t(-32768)), -32768},
    {"Longword", Setter<TBelBinaryLongword>(std::uint32_t(4294967295u)), qint64(4294967295)},
    {"Longint", Setter<TBelBinaryLongint>(std::int32_t(-2147483647 - 1)), qint64(-2147483648)},
    {"Int64", Setter<TBelBinaryInt64>(std::int64_t(-9007199254740993)), qint64(-9007199254740993)},
    {"AnsiString", [](TBelBinaryAttributes &l, const QString &n) { l.Add<TBelBinaryAnsiString>(n)->SetText(QStringLiteral("abc")); },
     QStringLiteral("abc")},
    {"WideString", Setter<TBelBinaryWideString>(QStringLiteral("\u00e4b\u20ac")), QStringLiteral("\u00e4b\u20ac")},
    {"ShortString", [](TBelBinaryAttributes &l, const QString &n) { l.Add<TBelBinaryShortString>(n)->SetText(QStringLiteral("short")); },
     QStringLiteral("short")},
    // A derived type keeps its own name; an empty attribute has no value.
    {"Bitmap", Setter<TBelBinaryBitmap>(QByteArray("\x01", 1)), QStringLiteral("01")},
    {"Int64", [](TBelBinaryAttributes &l, const QString &n) { l.Add<TBelBinaryInt64>(n); }, QJsonValue()},
  };

  TBelBinaryStreamData stream;
  // Header text and writer version come back as "header" and "version".
  stream.SetHeaderText(QStringLiteral("Test Kind"));
  stream.SetWriterVersion(QStringLiteral("1.2.3.4"));
  TBelBinaryTag *child = stream.AddChild(QStringLiteral("Child"));
  for (size_t i = 0; i < cases.size(); ++i)
    cases[i].Add(child->Attributes(), QStringLiteral("a%1").arg(i));
  // A tag nested two levels deep, to show that children of children are dumped.
  child->AddChild(QStringLiteral("Grandchild"))->AddBoolean(QStringLiteral("Deep"), false);
  // A second child with no attributes checks that siblings keep their order.
  stream.AddChild(QStringLiteral("Second"));
  const QString fileName = Path("all.bin");
  stream.SaveToFile(fileName);

  // The dump reads the file back from disk, so this covers both writing and reading the stream.
  const TRun run = RunDump(CmdTagstreamDump, {fileName});
  ASSERT_EQ(run.Code, 0) << qPrintable(run.Err);
  EXPECT_TRUE(run.Err.isEmpty());
  const QJsonObject json = run.Json();
  EXPECT_EQ(json[QStringLiteral("header")], QJsonValue(QStringLiteral("Test Kind")));
  EXPECT_EQ(json[QStringLiteral("version")], QJsonValue(QStringLiteral("1.2.3.4")));

  const QJsonObject root = json[QStringLiteral("root")].toObject();
  // The stream's root tag has an empty name and no attributes. The two added tags are its
  // children, in insertion order.
  EXPECT_EQ(root[QStringLiteral("name")], QJsonValue(QString()));
  EXPECT_EQ(root[QStringLiteral("attributes")].toArray().size(), 0);
  const QJsonArray children = root[QStringLiteral("children")].toArray();
  ASSERT_EQ(children.size(), 2);
  EXPECT_EQ(children[1].toObject()[QStringLiteral("name")], QJsonValue(QStringLiteral("Second")));

  const QJsonObject dumped = children[0].toObject();
  EXPECT_EQ(dumped[QStringLiteral("name")], QJsonValue(QStringLiteral("Child")));
  const QJsonArray attributes = dumped[QStringLiteral("attributes")].toArray();
  // One dumped attribute per case, in the order they were added.
  ASSERT_EQ(attributes.size(), qsizetype(cases.size()));
  for (size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(cases[i].Type);
    const QJsonObject a = attributes[qsizetype(i)].toObject();
    EXPECT_EQ(a[QStringLiteral("name")], QJsonValue(QStringLiteral("a%1").arg(i)));
    EXPECT_EQ(a[QStringLiteral("type")], QJsonValue(QString::fromLatin1(cases[i].Type)));
    // Even the empty attribute must carry a "value" key, holding null.
    ASSERT_TRUE(a.contains(QStringLiteral("value")));
    EXPECT_EQ(a[QStringLiteral("value")], cases[i].Expected);
  }
  // The large integers are written digit for digit, not as rounded doubles.
  EXPECT_TRUE(run.Out.contains(QStringLiteral("9007199254740993")));

  // Only Child has a nested tag, Grandchild, whose single attribute is the Boolean "Deep".
  const QJsonArray grand = dumped[QStringLiteral("children")].toArray();
  ASSERT_EQ(grand.size(), 1);
  const QJsonObject deep = grand[0].toObject()[QStringLiteral("attributes")].toArray()[0].toObject();
  EXPECT_EQ(deep[QStringLiteral("type")], QJsonValue(QStringLiteral("Boolean")));
  EXPECT_EQ(deep[QStringLiteral("value")], QJsonValue(false));
}

// --- catalogue -------------------------------------------------------------------------------

// The dumped devices against the catalogue read by the library itself.
void ExpectDevicesMatch(const QJsonArray &dumped, const TConfigDevices &devices)
{
  // Walks devices, terminal blocks and pins by index and compares each dumped field with the
  // library's own object. A size mismatch ends the helper early through ASSERT. pinsSeen counts
  // pins across all devices.
  ASSERT_EQ(dumped.size(), devices.Count());
  int pinsSeen = 0;
  for (qsizetype d = 0; d < devices.Count(); ++d) {
    const TConfigDevice &device = *devices.Items(d);
    const QJsonObject dev = dumped[d].toObject();
    EXPECT_EQ(dev[QStringLiteral("name")].toString(), device.Name());
    EXPECT_EQ(dev[QStringLiteral("series")].toString(), device.Series());
    const QJsonArray blocks = dev[QStringLiteral("blocks")].toArray();
    ASSERT_EQ(blocks.size(), device.Count());
    for (qsizetype b = 0; b < device.Count(); ++b) {
      const TConfigTerminalBlock &block = *device.Items(b);
      EXPECT_EQ(blocks[b].toObject()[QStringLiteral("name")].toString(), block.Name());
      const QJsonArray pins = blocks[b].toObject()[QStringLiteral("pins")].toArray();
      ASSERT_EQ(pins.size(), block.Count());
      for (qsizetype p = 0; p < block.Count(); ++p, ++pinsSeen) {
        const TPinInfo &pin = *block.Items(p);
        const QJsonObject j = pins[p].toObject();
        SCOPED_TRACE(pin.PinName().toStdString());
        EXPECT_EQ(j[QStringLiteral("pin")].toInt(), pin.Pin());
        EXPECT_EQ(j[QStringLiteral("channel")].toInt(), pin.Channel());
        EXPECT_EQ(j[QStringLiteral("plcAddress")].toString(), pin.PLCAddress());
        EXPECT_EQ(j[QStringLiteral("nameParam")].toString(), pin.NameParam());
        EXPECT_EQ(j[QStringLiteral("pinName")].toString(), pin.PinName());
        EXPECT_EQ(j[QStringLiteral("connectionInfo")].toString(), pin.ConnectionInfo());
        EXPECT_EQ(j[QStringLiteral("nameInfo")].toString(), pin.NameInfo());
        EXPECT_EQ(j[QStringLiteral("noteInfo")].toString(), pin.NoteInfo());
        EXPECT_EQ(j[QStringLiteral("defaultName")].toString(), pin.DefaultName());
      }
    }
  }
  // At least one pin must have been compared, so an empty catalogue cannot pass.
  EXPECT_GT(pinsSeen, 0);
}

TEST_F(DumpTest, CatalogueFileShowsDevicesBlocksPinsAndDerivedTexts)
{
  const TRun run = RunDump(CmdCatalogueDump, {ShippedCatalogue});
  ASSERT_EQ(run.Code, 0) << qPrintable(run.Err);
  const QJsonObject json = run.Json();
  // "read" is the dumped form of clRead, the result the library's own load must also give below.
  EXPECT_EQ(json[QStringLiteral("loadResult")], QJsonValue(QStringLiteral("read")));
  TConfigDevices devices;
  ASSERT_EQ(TCatalogueFile::Load(ShippedCatalogue, devices), clRead);
  ExpectDevicesMatch(json[QStringLiteral("devices")].toArray(), devices);

  // One pin spelled out: the analog input on X1.23 of the ZEMO4.
  bool found = false;
  // Only the first device's blocks are searched. If the pin is missing there, found stays false
  // and the test fails.
  for (const QJsonValue &block : json[QStringLiteral("devices")][0][QStringLiteral("blocks")].toArray()) {
    for (const QJsonValue &pinValue : block[QStringLiteral("pins")].toArray()) {
      const QJsonObject pin = pinValue.toObject();
      // Every other pin is skipped. Below, "defaultName" and "nameInfo" differ only in the case of
      // "Input".
      if (pin[QStringLiteral("pinName")] != QJsonValue(QStringLiteral("ZEMO4 - X1.23")))
        continue;
      found = true;
      EXPECT_EQ(pin[QStringLiteral("connectionType")], QJsonValue(QStringLiteral("ctAnalogInput")));
      EXPECT_EQ(pin[QStringLiteral("position")], QJsonValue(QStringLiteral("tbLeftTop")));
      EXPECT_EQ(pin[QStringLiteral("direction")], QJsonValue(QStringLiteral("tdTopDown")));
      EXPECT_EQ(pin[QStringLiteral("defaultName")], QJsonValue(QStringLiteral("Analog Input 40")));
      EXPECT_EQ(pin[QStringLiteral("nameInfo")], QJsonValue(QStringLiteral("Analog input 40")));
    }
  }
  EXPECT_TRUE(found);
}

TEST_F(DumpTest, CatalogueWithoutFileIsTheOneTheProgramLoads)
{
  // Without a file argument, the command loads the catalogue the program would use; its path must
  // end in "/config.qxc".
  const TRun run = RunDump(CmdCatalogueDump, {});
  ASSERT_EQ(run.Code, 0) << qPrintable(run.Err);
  const QJsonObject json = run.Json();
  EXPECT_EQ(json[QStringLiteral("loadResult")], QJsonValue(QStringLiteral("read")));
  EXPECT_TRUE(json[QStringLiteral("file")].toString().endsWith(QStringLiteral("/config.qxc")));
  // The reference is a TConfiguration built from the source data folder, and its device list must
  // match the dump field for field.
  const TAppPaths paths({.SourceDataDir = QStringLiteral(ZEMO_SOURCE_DATA_DIR)});
  TConfiguration catalogue(paths);
  ExpectDevicesMatch(json[QStringLiteral("devices")].toArray(), catalogue.GetDevices());
}

// --- project ---------------------------------------------------------------------------------

TEST_F(DumpTest, ProjectShowsPropertiesModulesPinsNamesLinesAndWindows)
{
  // A project is built and saved here, and the dump must reproduce what was put into it.
  TConfiguration catalogue(ShippedCatalogue);
  TParameters parameters;
  TProjectSetup setup;
  setup.Catalogue = &catalogue;
  setup.Parameters = &parameters;
  // Fixed user name and clock make "creator" and "createdOn" predictable; the 120 ms appear as
  // ".120" in the dump.
  setup.UserName = [] { return QStringLiteral("tester"); };
  setup.Now = [] { return QDateTime(QDate(2024, 3, 5), QTime(14, 30, 15, 120)); };
  TProject project(setup);
  TZEMOInfo info;
  // Choosing the series is what fills the project with modules, as the assertion on
  // Modules().Count() requires.
  info.SetSeries(QStringLiteral("ZEMO4"));
  project.SetZEMO(info);
  project.SetName(QStringLiteral("Press 7"));
  project.SetDescription(QStringLiteral("Hall B"));
  project.SetBslFileName(QStringLiteral("PROG.BSL"));
  ASSERT_GT(project.Modules().Count(), 0);
  // Analog input 40 is the pin the catalogue test found on X1.23, so its label below becomes "23 -
  // Pressure (A)".
  TConnectionHeader *header = project.FindConnectionHeader(ctAnalogInput, 40);
  ASSERT_NE(header, nullptr);
  header->SetName(QStringLiteral("Pressure (A)"));
  header->SetRemark(QStringLiteral("left cylinder"));
  header->SetCUnit(QStringLiteral("bar"));
  // Only this user parameter gets a name, and the dump lists exactly this one entry.
  parameters.GetUserParameter(5)->SetName(QStringLiteral("Lift"));
  TParamTypes kind;
  ASSERT_TRUE(ParamTypeFromName(QStringLiteral("ptAnaTyp"), kind));
  // One scope line and two watches, so order and count can be checked; the second watch has
  // channel 8.
  project.ScopeLines().AppendLine(kind, 3);
  project.Watches().AppendLine(kind, 7);
  project.Watches().AppendLine(kind, 8);
  TProjectWindow window;
  window.ClassName = QStringLiteral("TViewScope");
  window.Left = 10;
  window.Top = 20;
  window.Height = 300;
  window.Width = 400;
  // The dump gives the window state as a number; wsMaximized appears as 2.
  window.WindowState = TProjectWindow::wsMaximized;
  project.SetWindows({window});
  const QString fileName = Path("press.qxv");
  ASSERT_TRUE(project.SaveToFile(fileName));

  const TRun run = RunDump(CmdProjectDump, {fileName});
  ASSERT_EQ(run.Code, 0) << qPrintable(run.Err);
  const QJsonObject json = run.Json();
  EXPECT_EQ(json[QStringLiteral("name")], QJsonValue(QStringLiteral("Press 7")));
  EXPECT_EQ(json[QStringLiteral("description")], QJsonValue(QStringLiteral("Hall B")));
  EXPECT_EQ(json[QStringLiteral("bslFileName")], QJsonValue(QStringLiteral("PROG.BSL")));
  EXPECT_EQ(json[QStringLiteral("zemoSeries")], QJsonValue(QStringLiteral("ZEMO4")));
  EXPECT_EQ(json[QStringLiteral("creator")], QJsonValue(QStringLiteral("tester")));
  EXPECT_EQ(json[QStringLiteral("createdOn")], QJsonValue(QStringLiteral("2024-03-05 14:30:15.120")));
  // "filename" is the path the project was saved to; a freshly saved project is not read-only.
  EXPECT_EQ(json[QStringLiteral("filename")], QJsonValue(fileName));
  EXPECT_EQ(json[QStringLiteral("isReadOnly")], QJsonValue(false));

  const QJsonArray modules = json[QStringLiteral("modules")].toArray();
  ASSERT_EQ(modules.size(), project.Modules().Count());
  const QJsonObject module = modules[0].toObject();
  EXPECT_EQ(module[QStringLiteral("name")], QJsonValue(project.Modules().Items(0)->Name()));
  const QJsonArray pins = module[QStringLiteral("pins")].toArray();
  ASSERT_EQ(pins.size(), project.Modules().Items(0)->Count());
  // Counts pins whose name differs from the catalogue's default. Only the renamed analog input
  // should count.
  int changed = 0;
  for (const QJsonValue &value : pins) {
    const QJsonObject pin = value.toObject();
    EXPECT_EQ(pin[QStringLiteral("pinFromCatalogue")], QJsonValue(true));
    // An unchanged pin shows its default name as its name.
    if (pin[QStringLiteral("isDefault")].toBool()) {
      EXPECT_EQ(pin[QStringLiteral("name")], pin[QStringLiteral("defaultName")]);
      continue;
    }
    ++changed;
    EXPECT_EQ(pin[QStringLiteral("pin")][QStringLiteral("pinName")], QJsonValue(header->PinInfo().PinName()));
    EXPECT_EQ(pin[QStringLiteral("storedName")], QJsonValue(QStringLiteral("Pressure (A)")));
    EXPECT_EQ(pin[QStringLiteral("name")], QJsonValue(QStringLiteral("Pressure (A)")));
    // No variable name was stored, so one is derived from the name. Space, "(" and ")" each become
    // "_": "Pressure (A)" gives "Pressure__A_".
    EXPECT_EQ(pin[QStringLiteral("storedVarName")], QJsonValue(QString()));
    EXPECT_EQ(pin[QStringLiteral("varName")], QJsonValue(QStringLiteral("Pressure__A_")));
    EXPECT_EQ(pin[QStringLiteral("remark")], QJsonValue(QStringLiteral("left cylinder")));
    EXPECT_EQ(pin[QStringLiteral("cUnit")], QJsonValue(QStringLiteral("bar")));
    EXPECT_EQ(pin[QStringLiteral("pinLabel")], QJsonValue(QStringLiteral("23 - Pressure (A)")));
  }
  EXPECT_EQ(changed, 1);

  EXPECT_EQ(json[QStringLiteral("userParameterNames")],
            QJsonValue(QJsonArray{QJsonObject{{QStringLiteral("no"), 5}, {QStringLiteral("name"), QStringLiteral("Lift")}}}));
  const QJsonArray scope = json[QStringLiteral("scopeLines")].toArray();
  ASSERT_EQ(scope.size(), 1);
  EXPECT_EQ(scope[0][QStringLiteral("paramType")], QJsonValue(QStringLiteral("ptAnaTyp")));
  EXPECT_EQ(scope[0][QStringLiteral("channel")], QJsonValue(3));
  const QJsonArray watches = json[QStringLiteral("watches")].toArray();
  ASSERT_EQ(watches.size(), 2);
  EXPECT_EQ(watches[1][QStringLiteral("channel")], QJsonValue(8));
  const QJsonArray windows = json[QStringLiteral("windows")].toArray();
  ASSERT_EQ(windows.size(), 1);
  EXPECT_EQ(windows[0][QStringLiteral("class")], QJsonValue(QStringLiteral("TViewScope")));
  EXPECT_EQ(windows[0][QStringLiteral("left")], QJsonValue(10));
  EXPECT_EQ(windows[0][QStringLiteral("width")], QJsonValue(400));
  EXPECT_EQ(windows[0][QStringLiteral("windowState")], QJsonValue(2));
}

// --- refusals --------------------------------------------------------------------------------

TEST_F(DumpTest, UnusableFilesAndArgumentsGiveExitTwoAndOneSentence)
{
  // A project, a catalogue, a damaged tag stream, a text file.
  TConfiguration catalogue(ShippedCatalogue);
  // This project has only a catalogue: no parameters, user name or clock.
  TProjectSetup setup;
  setup.Catalogue = &catalogue;
  TProject project(setup);
  const QString projectFile = Path("p.qxv");
  ASSERT_TRUE(project.SaveToFile(projectFile));
  QFile shipped(ShippedCatalogue);
  ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
  const QByteArray catalogueBytes = shipped.readAll();
  const QString damaged = Path("damaged.qxc");
  // The first half of the shipped catalogue, cut off mid-stream, is what every command must report
  // as damaged.
  WriteFile(damaged, catalogueBytes.left(catalogueBytes.size() / 2));
  const QString text = Path("notes.txt");
  WriteFile(text, "just some text\n");
  // Never created, so all three commands meet a path that does not exist.
  const QString missing = Path("missing.qxv");

  struct TCase {
    const char *Label;
    TCommand Command;
    QStringList Args;
    // A phrase the single error line must contain.
    const char *Says;
  };
  // A text file handed to the project dump is refused as "not a tag stream file". A catalogue
  // handed to it, and a project handed to the catalogue dump, are each refused as the wrong kind
  // of file.
  const TCase cases[] = {
    {"tagstream missing", CmdTagstreamDump, {missing}, "does not exist"},
    {"tagstream damaged", CmdTagstreamDump, {damaged}, "is damaged"},
    {"tagstream text", CmdTagstreamDump, {text}, "is not a tag stream file"},
    {"tagstream folder", CmdTagstreamDump, {Dir.path()}, "is not a file"},
    {"tagstream no file", CmdTagstreamDump, {}, "needs a file name"},
    {"tagstream two files", CmdTagstreamDump, {text, text}, "takes one file name"},
    {"catalogue missing", CmdCatalogueDump, {missing}, "does not exist"},
    {"catalogue damaged", CmdCatalogueDump, {damaged}, "is damaged"},
    {"catalogue of a project", CmdCatalogueDump, {projectFile}, "is not a catalogue file"},
    {"catalogue option", CmdCatalogueDump, {QStringLiteral("--all")}, "knows no option --all"},
    {"project missing", CmdProjectDump, {missing}, "does not exist"},
    {"project damaged", CmdProjectDump, {damaged}, "is damaged"},
    {"project text", CmdProjectDump, {text}, "is not a tag stream file"},
    {"project of a catalogue", CmdProjectDump, {ShippedCatalogue}, "is not a project file"},
    {"project no file", CmdProjectDump, {}, "needs a file name"},
  };
  // Every refusal must exit 2, write nothing to Out, and put exactly one line on Err, prefixed
  // "zemovt-cli: ".
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Label);
    const TRun run = RunDump(c.Command, c.Args);
    EXPECT_EQ(run.Code, 2);
    EXPECT_TRUE(run.Out.isEmpty()) << qPrintable(run.Out);
    EXPECT_TRUE(run.Err.startsWith(QStringLiteral("zemovt-cli: "))) << qPrintable(run.Err);
    EXPECT_TRUE(run.Err.contains(QString::fromLatin1(c.Says))) << qPrintable(run.Err);
    EXPECT_EQ(run.Err.count(QLatin1Char('\n')), 1) << qPrintable(run.Err);
  }
}

} // namespace
