/*
 * Checks the parameter set: range-checked lookups, finding the default file in a user folder
 * searched before an installation folder, replacing a broken default with the standard set, saving
 * and loading text and binary files, the generated test file, the PLC variable list, and how
 * Dispatch routes controller addresses to inputs, valves, ramps, parameters and device
 * information. A counting link records every request a TParameters sends, so several tests can
 * prove that construction, LoadDefaults, Reset and MakeTestFile stay silent toward the controller.
 * Helpers build temporary folder pairs and flatten every stored setting into one list, so whole
 * sets can be compared.
 */
#include "ModelTestSupport.h"
#include "ScriptedPrompts.h"
#include "model/Parameters.h"
#include "model/StdDefaultParameters.h"
#include "model/ZEMOInfo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using TRequests = QList<TFakeLink::TRequest>;

// Tests copy this file into a temporary folder instead of pointing the setup at it. Other files
// are compared against its bytes.
const QString ShippedDefault = QStringLiteral(ZEMO_SOURCE_DATA_DIR "/default.txt");

// An unreadable file yields the non-empty marker "<missing>", so a missing file cannot compare
// equal to an empty one.
QByteArray Bytes(const QString &fileName)
{
  QFile f(fileName);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE returns only from this helper, so after a failed open the calling test keeps running
// with the failure recorded.
void Write(const QString &fileName, const QByteArray &bytes)
{
  QFile f(fileName);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// An installation folder and a user folder, searched user first.
struct TDataFolders {
  // Root must stay declared before User and Installed, because their initializers call
  // Root.filePath and members are built in declaration order. The temporary directory removes both
  // folders when the object goes away.
  QTemporaryDir Root;
  QString User = Root.filePath("user");
  QString Installed = Root.filePath("installed");

  TDataFolders()
  {
    // Both folders must exist so that the exists checks and the rewritten default file have a
    // place to go.
    QDir().mkpath(User);
    QDir().mkpath(Installed);
  }
  TParametersSetup Setup(IUserPrompts *prompts = nullptr) const
  {
    TParametersSetup setup;
    // The lambda captures this, so the TDataFolders object must outlive any TParameters built from
    // the returned setup.
    setup.FindDataFile = [this](const QString &name) {
      QString relative = name;
      // Requests such as "data/default.txt" are resolved against the two folder roots, which have
      // no data subfolder.
      if (relative.startsWith(QLatin1String("data/")))
        relative.remove(0, 5);
      // The user folder is searched first, so a copy there shadows the installed one.
      for (const QString &dir : {User, Installed}) {
        if (QFile::exists(dir + QLatin1Char('/') + relative))
          return dir + QLatin1Char('/') + relative;
      }
      // Found nowhere gives an empty path; the test for a missing default file expects exactly
      // this as DefaultFileName.
      return QString();
    };
    // A rewritten standard default file lands here, which is why the broken-default test looks for
    // it in User.
    setup.WritableDataDir = User;
    setup.Prompts = prompts;
    return setup;
  }
};

// Every setting the parameter set writes to files, for comparisons.
QList<int> AllSettings(const TParameters &p)
{
  QList<int> all;
  for (int c = 0; c < TParameters::AnalogInputCount; ++c)
    for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
      all << p.GetAnalogInput(c)->Setting(TParamTypes(k));
  // Valves have no generic Setting accessor, so each valve contributes its six stored values one
  // by one.
  for (int c = 0; c < TParameters::PropValveCount; ++c) {
    const TPropValve *v = p.GetPropValve(c);
    all << v->DitherAmpl() << v->DitherFreq() << v->IMax() << v->IMin() << v->IPrep() << v->Resistance();
  }
  for (int c = 0; c < TParameters::RampCount; ++c)
    for (int k = ptAnaRampPu; k <= ptAnaRampDi2; ++k)
      all << p.GetRamp(c)->Setting(TParamTypes(k));
  for (int c = 0; c < TParameters::UserParameterCount; ++c)
    all << p.GetUserParameter(c)->Value();
  for (int c = 0; c < TParameters::SecretParameterCount; ++c)
    all << p.GetSecretParameter(c)->Value();
  // Vadida values come last; the save/load test relies on this when it overwrites the tail of the
  // list for the binary format.
  for (int c = 0; c < TParameters::VadidaCount; ++c)
    all << p.GetVadida(c)->Value();
  return all;
}

} // namespace

TEST(Parameters, LookupsStayInsideTheirRanges)
{
  TParameters p;
  // Digital input 25 is the same object as frequency input 1, and input 31 is the emergency input.
  EXPECT_EQ(p.GetDigitalInput(25), p.GetFrequencyInput(1));
  EXPECT_NE(p.GetDigitalInput(23), nullptr);
  EXPECT_EQ(p.GetDigitalInput(23)->Channel(), 23);
  EXPECT_EQ(p.GetDigitalInput(31), p.EmergencyInput());
  EXPECT_EQ(p.GetDigitalInput(32), nullptr);
  EXPECT_EQ(p.GetDigitalInput(-1), nullptr);
  EXPECT_EQ(p.GetSecretParameter(100), nullptr);
  EXPECT_EQ(p.GetAnalogInput(48), nullptr);
  EXPECT_EQ(p.GetAnalogInput(47)->Channel(), 47);
  EXPECT_EQ(p.GetPropValve(16), nullptr);
  EXPECT_EQ(p.GetRamp(64), nullptr);
  EXPECT_EQ(p.GetDigitalOutput(24), nullptr);
  EXPECT_EQ(p.GetFrequencyInput(4), nullptr);
  EXPECT_EQ(p.GetUserParameter(127), nullptr);
  EXPECT_EQ(p.GetVadida(50), nullptr);
  // No PLC list has been loaded, so even index 0 is empty.
  EXPECT_EQ(p.GetPceVar(0), nullptr);
  EXPECT_EQ(p.SensorSupply()->Channel(), -1);
  // The terms match the ranges probed above: 48 analog inputs, 16 valves, 32 digital inputs, 4
  // frequency inputs, 24 digital outputs, 64 ramps, 127 user, 100 secret and 50 Vadida parameters,
  // plus 2. Together they add to 467.
  EXPECT_EQ(p.AllConnections().size(), 48 + 16 + 32 + 4 + 24 + 64 + 127 + 100 + 50 + 2);
}

TEST(Parameters, WithoutADefaultFileEveryDefaultIsMinusOne)
{
  TDataFolders folders;
  // Neither folder holds default.txt, so the search returns the empty path.
  TParameters p(folders.Setup());
  EXPECT_TRUE(p.DefaultFileName().isEmpty());
  p.LoadDefaults();
  for (int c = 0; c < TParameters::AnalogInputCount; ++c)
    for (int k = ptAnaTyp; k <= ptAnaExp; ++k)
      ASSERT_EQ(p.GetAnalogInput(c)->Setting(TParamTypes(k)), -1) << c << " " << k;
  EXPECT_EQ(p.GetPropValve(3)->IMax(), -1);
  EXPECT_EQ(p.GetUserParameter(9)->Value(), -1);
  EXPECT_EQ(p.GetSecretParameter(0)->Value(), -1);
}

TEST(Parameters, ConstructionMarksEverySettingUnknown)
{
  TDataFolders folders;
  ASSERT_TRUE(QFile::copy(ShippedDefault, folders.Installed + "/default.txt"));
  TCountingLink link;
  // The link is attached before construction, so any request sent while building the set would
  // show up in Requests.
  TParameters p(folders.Setup(), &link);
  EXPECT_EQ(p.DefaultFileName(), folders.Installed + "/default.txt");
  EXPECT_TRUE(link.Requests.isEmpty());
  for (int value : AllSettings(p))
    ASSERT_EQ(value, TParameters::UnknownValue);
  // The working file holds the numbered pattern with the stored settings.
  EXPECT_EQ(p.ParamFile().List().at(56), QStringLiteral("56"));
  EXPECT_EQ(p.ParamFile().GetValue(ptAnaTyp, 0), TParameters::UnknownValue);
  QStringList standard = StdDefaultParameters();
  // The stored default list matches the standard set once the first three characters of its first
  // line are dropped.
  standard[0] = standard[0].mid(3);
  EXPECT_EQ(p.DefaultFile().List(), standard);
}

TEST(Parameters, LoadDefaultsTakesTheDefaultFile)
{
  TDataFolders folders;
  ASSERT_TRUE(QFile::copy(ShippedDefault, folders.Installed + "/default.txt"));
  TParameters p(folders.Setup());
  TRecordingObserver rampObserver;
  p.GetRamp(3)->RegisterObserver(&rampObserver);
  // These changes before LoadDefaults show what it resets (the name, the digital input value) and
  // what it leaves alone (the Vadida value).
  p.GetUserParameter(2)->SetName(QStringLiteral("Lift"));
  p.PlainDigitalInput(5)->SetValue(true);
  p.GetVadida(1)->SetValue(77);
  p.LoadDefaults();

  EXPECT_EQ(p.GetAnalogInput(24)->MaxPos(), 1000);
  EXPECT_EQ(p.GetAnalogInput(23)->MaxPos(), 850);
  EXPECT_EQ(p.GetAnalogInput(40)->Filter(), 4);
  EXPECT_EQ(p.GetPropValve(2)->DitherAmpl(), 400);
  EXPECT_EQ(p.GetPropValve(2)->DitherFreq(), 50);
  EXPECT_EQ(p.GetPropValve(2)->Resistance(), 6);
  EXPECT_EQ(p.GetPropValve(3)->Resistance(), 6);
  EXPECT_FALSE(p.GetPropValve(3)->TwinCoil());
  EXPECT_TRUE(p.GetPropValve(4)->TwinCoil());
  EXPECT_EQ(p.GetPropValve(9)->IMax(), 580);
  EXPECT_FALSE(p.PlainDigitalInput(5)->Value());
  EXPECT_EQ(p.PlainDigitalInput(5)->AnalogValue(), -1);
  EXPECT_EQ(p.GetRamp(3)->PosUp1(), -1);
  EXPECT_EQ(p.GetRamp(63)->Dist2(), -1);
  // LoadDefaults notifies observers, here the one registered on ramp 3.
  EXPECT_EQ(rampObserver.Seen.last().Subject, p.GetRamp(3));
  EXPECT_EQ(p.GetUserParameter(2)->Value(), -1);
  EXPECT_EQ(p.GetUserParameter(2)->Name(), QStringLiteral("User Parameter 2"));
  EXPECT_EQ(p.GetSecretParameter(0)->Value(), 20210);
  EXPECT_EQ(p.GetVadida(1)->Value(), 77); // untouched
  p.GetRamp(3)->UnRegisterObserver(&rampObserver);
}

TEST(Parameters, ABrokenDefaultFileIsReplacedByTheStandardSet)
{
  struct TCase {
    const char *Name;
    bool InUserFolder;
  };
  for (const TCase &c : {TCase{"user folder", true}, TCase{"installation", false}}) {
    TDataFolders folders;
    const QString broken = (c.InUserFolder ? folders.User : folders.Installed) + "/default.txt";
    // A two-line file is not accepted as a default file and triggers the replacement.
    Write(broken, "580\r\n1\r\n");
    TScriptedPrompts prompts;
    TParameters p(folders.Setup(&prompts));
    // The replacement happens without any prompt.
    EXPECT_TRUE(prompts.Messages.isEmpty()) << c.Name;
    // Rewritten where the program writes; an installation stays as it was.
    EXPECT_EQ(p.DefaultFileName(), folders.User + "/default.txt") << c.Name;
    EXPECT_EQ(Bytes(folders.User + "/default.txt"), Bytes(ShippedDefault)) << c.Name;
    if (!c.InUserFolder) {
      // A broken copy in the installation folder is left byte for byte as it was.
      EXPECT_EQ(Bytes(broken), QByteArray("580\r\n1\r\n")) << c.Name;
    }
    p.LoadDefaults();
    // 580 is valve 0's maximum current in the standard set, the same value the wrong-format test
    // finds in the standard list.
    EXPECT_EQ(p.GetPropValve(0)->IMax(), 580) << c.Name;
  }
}

TEST(Parameters, AnUnwritableDefaultFileAsksAbortRetryIgnore)
{
  struct TCase {
    const char *Name;
    std::deque<TPromptButton> Answers;
    int Questions;
    bool Aborts;
    QString Argument;
  };
  // Retry asks again and Ignore goes on with the standard set in memory. Abort makes the
  // constructor throw EStartupAborted. With "/BSL" as first argument, no question is asked and
  // loading still works.
  const TCase cases[] = {
    {"retry then ignore", {TPromptButton::Retry, TPromptButton::Ignore}, 2, false, QString()},
    {"abort", {TPromptButton::Abort}, 1, true, QString()},
    {"firmware start", {}, 0, false, QStringLiteral("/BSL")},
  };
  for (const TCase &c : cases) {
    TDataFolders folders;
    Write(folders.Installed + "/default.txt", "not a parameter file");
    // A plain file named blocker makes blocker/data impossible to create, so writing the standard
    // file fails every time.
    Write(folders.Root.filePath("blocker"), "a file where a folder should be");
    TScriptedPrompts prompts;
    prompts.Answers = c.Answers;
    TParametersSetup setup = folders.Setup(&prompts);
    setup.WritableDataDir = folders.Root.filePath("blocker/data");
    setup.FirstArgument = c.Argument;
    // The message names the target path with native separators.
    const QString target = QDir::toNativeSeparators(setup.WritableDataDir + "/default.txt");
    if (c.Aborts) {
      EXPECT_THROW(TParameters p(setup), EStartupAborted) << c.Name;
    } else {
      TParameters p(setup);
      p.LoadDefaults();
      EXPECT_EQ(p.GetPropValve(0)->IMax(), 580) << c.Name;
    }
    ASSERT_EQ(prompts.Messages.size(), c.Questions) << c.Name;
    for (const QString &m : prompts.Messages)
      EXPECT_EQ(m, "An Error occured while writing standardfile.\r\nFilename: " + target) << c.Name;
  }
}

TEST(Parameters, DefaultsOfANewProjectNeverReachTheController)
{
  // A new project for a machine that is connected must not overwrite the
  // controller's settings with the shipped defaults.
  TCountingLink link;
  // An empty setup has no default file path, so LoadDefaults works from the built-in standard set.
  TParameters p({}, &link);
  // Requests sent during construction are cleared, so only LoadDefaults is measured.
  link.Requests.clear();
  p.LoadDefaults();
  EXPECT_TRUE(link.Requests.isEmpty()) << link.Requests.size() << " requests";
  // Edits afterwards go out as always.
  p.GetUserParameter(5)->SetValue(p.GetUserParameter(5)->Value() + 1);
  EXPECT_FALSE(link.Requests.isEmpty());
}

TEST(Parameters, ResetNeverReachesTheController)
{
  TCountingLink link;
  TParameters p({}, &link);
  TRecordingObserver o;
  p.GetAnalogInput(2)->RegisterObserver(&o);
  // PWM and the ReadAll block are set first, so that Reset has state to clear.
  p.GetPropValve(3)->SetPWM(true);
  link.Requests.clear();
  p.GetAnalogInput(2)->ReadAll();
  // Reset is tried with both fill values, -1 and UnknownValue. Every setting, the parameter file
  // and observers must follow it without any request.
  for (int value : {-1, TParameters::UnknownValue}) {
    link.Requests.clear();
    o.Seen.clear();
    p.Reset(value);
    EXPECT_TRUE(link.Requests.isEmpty()) << value;
    for (int setting : AllSettings(p))
      ASSERT_EQ(setting, value);
    EXPECT_FALSE(p.GetPropValve(3)->PWM());
    EXPECT_FALSE(p.GetAnalogInput(2)->BlockRead());
    EXPECT_EQ(o.Seen.last().Subject, p.GetAnalogInput(2));
    EXPECT_EQ(p.ParamFile().GetValue(ptAMaxMa, 0), value);
    EXPECT_EQ(p.ParamFile().List().at(57), QStringLiteral("57"));
  }
  // Writes go out again afterwards.
  p.GetAnalogInput(2)->SetFilter(3);
  // One edit gives two requests, a write and a read-back, the same pattern as in the expected list
  // of the next test.
  EXPECT_EQ(link.Requests.size(), 2);
  p.GetAnalogInput(2)->UnRegisterObserver(&o);
}

TEST(Parameters, ApplyingAFileWhileConnectedWritesWhatDiffers)
{
  TDataFolders folders;
  ASSERT_TRUE(QFile::copy(ShippedDefault, folders.Installed + "/default.txt"));
  TCountingLink link;
  // While offline, applying the default file only sets the baseline and sends nothing.
  link.Offline = true;
  TParameters p(folders.Setup(), &link);
  p.SetParamFile(p.DefaultFile());
  link.Offline = false;
  link.Requests.clear();

  TParameterFile changed;
  changed.SetList(p.DefaultFile().List());
  changed.SetValue(ptAnaExp, 3, 9);
  // Valve 6 keeps resistance 6 because the high byte 0x06 equals its default. Valve 7 takes the
  // low byte 8.
  changed.SetValue(ptR20, 7, 0x0608); // valve 7's byte only
  p.SetParamFile(changed);
  // Each changed line gives a write of the new value, then a one-word read at the same address.
  // Unchanged lines send nothing.
  const TRequests expected = {
    {'W', 1443, {9}}, {'R', 1443, {1}}, {'W', 1084, {0x0608}}, {'R', 1084, {1}},
  };
  EXPECT_EQ(link.Requests, expected);
  EXPECT_EQ(p.GetPropValve(6)->Resistance(), 6);
  EXPECT_EQ(p.GetPropValve(7)->Resistance(), 8);
}

TEST(Parameters, ValvesTakeTheirBytesOfThePairLines)
{
  TParameters p;
  TParameterFile file;
  // Numbering every line makes every value not set here distinct.
  file.FillNumbered();
  // Channels 0 and 1 share one pair word: valve 0 takes the high byte 0x0A = 10, valve 1 the low
  // byte 0x0B = 11.
  file.SetValue(ptR20, 0, 0x0A0B);
  // 257 is 0x0101, one set byte for each valve of the pair. A zero on channel 2 leaves valve 2
  // single-coil.
  file.SetValue(ptDoub, 0, 257);
  file.SetValue(ptDoub, 2, 0);
  // 0xC83E is stored as a signed 16-bit value. The high byte 0xC8 = 200 gives amplitude 400, and
  // the low byte 0x3E = 62 gives frequency 16 (1000 / 62, truncated).
  file.SetValue(ptDither, 1, int(std::int16_t(0xC83E)));
  p.SetParamFile(file);
  EXPECT_EQ(p.GetPropValve(0)->Resistance(), 10);
  EXPECT_EQ(p.GetPropValve(1)->Resistance(), 11);
  EXPECT_TRUE(p.GetPropValve(0)->TwinCoil());
  EXPECT_TRUE(p.GetPropValve(1)->TwinCoil());
  EXPECT_FALSE(p.GetPropValve(2)->TwinCoil());
  EXPECT_EQ(p.GetPropValve(1)->DitherAmpl(), 400);
  EXPECT_EQ(p.GetPropValve(1)->DitherFreq(), 16);
  EXPECT_FALSE(p.GetPropValve(1)->ActivePLC());

  p.ParamFile().FillNumbered();
  // The file is renumbered first, so the pair word found on channel 1 afterwards can only come
  // from StoreAll writing the valves back.
  p.StoreAll();
  EXPECT_EQ(p.ParamFile().GetValue(ptR20, 1), 0x0A0B);
  EXPECT_EQ(p.ParamFile().GetValue(ptDoub, 1), 257);
  EXPECT_EQ(p.ParamFile().GetValue(ptDither, 1), int(std::int16_t(0xC83E)));
}

TEST(Parameters, SavedSetsComeBackFromTextAndBinaryFiles)
{
  TDataFolders folders;
  ASSERT_TRUE(QFile::copy(ShippedDefault, folders.Installed + "/default.txt"));
  TParameters p(folders.Setup());
  p.LoadDefaults();
  p.GetAnalogInput(41)->SetScaleMaxNeg(-777);
  p.GetPropValve(9)->SetIPrep(123);
  p.GetRamp(56)->SetNegDown2(4321);
  p.GetUserParameter(126)->SetValue(-5);
  p.GetSecretParameter(99)->SetValue(6);
  p.GetVadida(3)->SetValue(9);
  const QList<int> saved = AllSettings(p);

  for (const char *name : {"set.txt", "set.qxf"}) {
    const QString fileName = folders.Root.filePath(name);
    p.SaveToFile(fileName);
    // Resetting between save and load makes sure the loaded values are not leftovers.
    p.Reset(TParameters::UnknownValue);
    p.LoadFromFile(fileName);
    QList<int> expected = saved;
    if (fileName.endsWith(QLatin1String(".qxf"))) {
      // The binary image does not carry the Vadida values.
      for (int c = 0; c < TParameters::VadidaCount; ++c)
        expected[expected.size() - TParameters::VadidaCount + c] = 0;
    }
    EXPECT_EQ(AllSettings(p), expected) << name;
    p.GetVadida(3)->SetValue(9);
  }
}

TEST(Parameters, AFileOfTheWrongFormatChangesNoSetting)
{
  QTemporaryDir dir;
  Write(dir.filePath("bad.txt"), "580\r\n");
  TParameters p;
  // Changing a setting first makes "before" differ from a freshly constructed set.
  p.GetAnalogInput(1)->SetFilter(2);
  const QList<int> before = AllSettings(p);
  EXPECT_THROW(p.LoadFromFile(dir.filePath("bad.txt")), EParameterFileError);
  EXPECT_EQ(AllSettings(p), before);
  EXPECT_EQ(p.ParamFile().GetValue(ptAMaxMa, 0), 580); // the standard list
}

TEST(Parameters, TheTestFileTellsKindAndChannelOfEveryLine)
{
  QTemporaryDir dir;
  TCountingLink link;
  TParameters p({}, &link);
  // Generating the test file sends no request, even with a link attached.
  p.MakeTestFile(dir.filePath("test.txt"));
  EXPECT_TRUE(link.Requests.isEmpty());

  TParameterFile file;
  file.LoadFromFile(dir.filePath("test.txt"));
  struct TCase {
    TParamTypes Kind;
    int Channel;
    int Value;
  };
  // Most values are a per-kind base plus the channel: ptAnaExp channel 33 gives 1233 and
  // ptUserParam channel 126 gives 29126. The dither, resistance and twin-coil lines follow the
  // valve encoding instead.
  const TCase cases[] = {
    {ptAnaTyp, 5, 105},        {ptAnaMxxp, 0, 200},       {ptAnaMnp, 40, 440},      {ptAnaMxxn, 47, 747},
    {ptAnaNnp, 1, 1001},       {ptAnaNxp, 1, 1101},       {ptAnaExp, 33, 1233},     {ptAMaxMa, 3, 1403},
    {ptAMinMa, 15, 1515},      {ptAIprMa, 0, 1600},
    {ptDither, 2, (66 << 8) | 8},                         // 132 / 2, 1000 / 132 = 7.6
    {ptR20, 4, (4 << 8) | 5},  {ptDoub, 6, 0},            {ptDoub, 8, 257},         {ptDoub, 9, 257},
    {ptAnaRampPu, 0, 1900},    {ptAnaRampNu, 2, 2102},    {ptAnaRampNd, 2, 2202},   {ptAnaRampPd2, 50, 2550},
    {ptAnaRampNd2, 56, 2756},  {ptAnaRampDi2, 63, 2863},  {ptUserParam, 126, 29126}, {ptSecretParam, 99, 30099},
    {ptVadida, 49, 31049},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(file.GetValue(c.Kind, c.Channel), c.Value) << ParamTypeName(c.Kind).toStdString() << c.Channel;
  // The mirror line holds the same value as ptAnaRampNd2 channel 56.
  EXPECT_EQ(file.List().at(TParameterFile::MirrorLine), QStringLiteral("2756"));
  EXPECT_EQ(file.List().at(1360), QStringLiteral("1360")); // carried lines keep their number
}

TEST(Parameters, PlcVariablesComeFromTheListFile)
{
  QTemporaryDir dir;
  QByteArray text;
  // There are 600 entries, more than the capacity. Whitespace-only and empty lines follow every
  // hundredth entry, and the loader must skip them, or V499 would not sit at index 499.
  for (int i = 0; i < 600; ++i) {
    text += QStringLiteral("V%1\tP\t1\t2\t1\t2\t%1\t0\t0\tA\r\n").arg(i).toLatin1();
    if (i % 100 == 0)
      text += "   \r\n\r\n";
  }
  Write(dir.filePath("pcevars.txt"), text);
  TParameters p;
  p.LoadPceVars(dir.filePath("pcevars.txt"));
  ASSERT_EQ(p.PceVarCount(), TParameters::PceVarCapacity);
  EXPECT_EQ(p.GetPceVar(0)->Name(), QStringLiteral("V0"));
  EXPECT_EQ(p.GetPceVar(499)->Name(), QStringLiteral("V499"));
  EXPECT_EQ(p.GetPceVar(499)->Channel(), 499);
  EXPECT_TRUE(p.GetPceVar(499)->ShowOnScope().Enabled());
  EXPECT_EQ(p.GetPceVar(500), nullptr);

  // A missing file leaves the previous list in place. A readable file replaces it instead of
  // appending, giving a count of 2.
  p.LoadPceVars(dir.filePath("missing.txt"));
  EXPECT_EQ(p.PceVarCount(), TParameters::PceVarCapacity);
  Write(dir.filePath("two.txt"), "A\tP\t1\t2\t1\t2\t3\t0\t0\tX\r\nB\tP\t1\t2\t1\t2\t3\t0\t0\tX\r\n");
  p.LoadPceVars(dir.filePath("two.txt"));
  EXPECT_EQ(p.PceVarCount(), 2);
  // There is no assertion here: an address without a receiver must just be handled.
  p.Dispatch(4000, 1); // not a parameter address: nobody
}

TEST(Parameters, DispatchRoutesEveryKindToItsReceivers)
{
  TParameters p;
  TZEMOInfo info;
  // With device information attached, the serial, PLC, series and extension addresses have a
  // receiver.
  p.SetDeviceInfo(&info);
  struct TCase {
    const char *Name;
    int Address;
    int Value;
    std::function<bool(const TParameters &, const TZEMOInfo &)> Received;
  };
  // Each case must be false before Dispatch and true after, so a value that is already present
  // cannot pass. The range-error word 0x8001 sets bits 0 and 15, giving flag 16 on valves 0 and
  // 15. Dither 0x6419 has high byte 0x64 = 100, giving amplitude 200. Sensor supply 2000 reads
  // back as 500.
  const std::vector<TCase> cases = {
    {"analog setting", 1125, 7, [](auto &p, auto &) { return p.GetAnalogInput(5)->InputType() == 7; }},
    {"analog setting, extension", 2200, 8, [](auto &p, auto &) { return p.GetAnalogInput(40)->InputType() == 8; }},
    {"computed value", 405, 9, [](auto &p, auto &) { return p.GetAnalogInput(5)->CompValue() == 9; }},
    {"computed value, low block", 6, 10, [](auto &p, auto &) { return p.GetAnalogInput(6)->CompValue() == 10; }},
    {"raw value", 755, 11, [](auto &p, auto &) { return p.GetAnalogInput(5)->RawValue() == 11; }},
    {"cable breaks 16..31", 3160, 0x0003,
     [](auto &p, auto &) {
       // Word 3160 covers inputs 16 to 31: bits 0 and 1 of 0x0003 give flag 2 on inputs 16 and 17,
       // and input 0 stays untouched.
       return p.GetAnalogInput(16)->ErrorFlags() == 2 && p.GetAnalogInput(17)->ErrorFlags() == 2
              && p.GetAnalogInput(18)->ErrorFlags() == 0 && p.GetAnalogInput(0)->ErrorFlags() == 0;
     }},
    {"valve current", 1035, 700, [](auto &p, auto &) { return p.GetPropValve(2)->IMax() == 700; }},
    {"valve minimum", 1051, 300, [](auto &p, auto &) { return p.GetPropValve(2)->IMin() == 300; }},
    {"valve preparation", 1115, 30, [](auto &p, auto &) { return p.GetPropValve(14)->IPrep() == 30; }},
    {"valve dither", 1067, 0x6419, [](auto &p, auto &) { return p.GetPropValve(2)->DitherAmpl() == 200; }},
    {"resistance pair", 1083, 0x0709,
     [](auto &p, auto &) { return p.GetPropValve(4)->Resistance() == 7 && p.GetPropValve(5)->Resistance() == 9; }},
    {"twin coil pair", 1093, 257,
     [](auto &p, auto &) { return p.GetPropValve(4)->TwinCoil() && p.GetPropValve(5)->TwinCoil(); }},
    {"set point", 803, 12, [](auto &p, auto &) { return p.GetPropValve(3)->SetPointCurrent() == 12; }},
    {"measured", 915, 13, [](auto &p, auto &) { return p.GetPropValve(15)->MeasuredCurrent() == 13; }},
    {"set point %", 828, 14, [](auto &p, auto &) { return p.GetPropValve(3)->SetPointPercent() == 14; }},
    {"override %", 933, 15, [](auto &p, auto &) { return p.GetPropValve(3)->OverridePercent() == 15; }},
    {"actual %", 963, 16, [](auto &p, auto &) { return p.GetPropValve(3)->SetPointActual() == 16; }},
    {"range errors", 3150, 0x8001,
     [](auto &p, auto &) { return p.GetPropValve(0)->ErrorFlags() == 16 && p.GetPropValve(15)->ErrorFlags() == 16; }},
    {"ramp", 1506, 17, [](auto &p, auto &) { return p.GetRamp(2)->PosUp1() == 17; }},
    {"ramp, second block", 2033, 18, [](auto &p, auto &) { return p.GetRamp(49)->PosUp1() == 18; }},
    {"ramp Nd before Nu", 1600, 19, [](auto &p, auto &) { return p.GetRamp(0)->NegDown1() == 19; }},
    {"user parameter", 205, 20, [](auto &p, auto &) { return p.GetUserParameter(5)->Value() == 20; }},
    {"secret parameter", 3099, 21, [](auto &p, auto &) { return p.GetSecretParameter(99)->Value() == 21; }},
    {"current control bits", 3040, 0x0011,
     [](auto &p, auto &) {
       // 0x0011 is kept as secret parameter 40 and also sets PWM on valves 0 and 4, from bits 0
       // and 4.
       return p.GetSecretParameter(40)->Value() == 0x11 && p.GetPropValve(0)->PWM() && p.GetPropValve(4)->PWM()
              && !p.GetPropValve(1)->PWM();
     }},
    {"normal dither bits", 3043, 0x4000,
     [](auto &p, auto &) { return p.GetSecretParameter(43)->Value() == 0x4000 && p.GetPropValve(14)->NormalDither(); }},
    {"Vadida", 105, 22, [](auto &p, auto &) { return p.GetVadida(5)->Value() == 22; }},
    {"digital inputs 0..15", 3170, 0x0004, [](auto &p, auto &) { return p.GetDigitalInput(2)->Value(); }},
    {"digital analog value", 2524, 23, [](auto &p, auto &) { return p.GetDigitalInput(23)->AnalogValue() == 23; }},
    {"sensor supply", 2500, 2000, [](auto &p, auto &) { return p.SensorSupply()->UPoti100() == 500; }},
    {"power supply", 2600, 2400, [](auto &p, auto &) { return p.PowerSupply()->UBat100() == 2400; }},
    {"frequency", 715, 24, [](auto &p, auto &) { return p.GetFrequencyInput(3)->HertzValue() == 24; }},
    {"speed", 708, 25, [](auto &p, auto &) { return p.GetFrequencyInput(0)->RpmValue() == 25; }},
    {"serial number", 3111, 4711, [](auto &, auto &i) { return i.SerialNo() == 4711; }},
    {"PLC memory", 3115, 300, [](auto &, auto &i) { return i.PLCInfo()->OccupiedMemory() == 300; }},
    {"PLC cycles", 3114, 99, [](auto &, auto &i) { return i.PLCInfo()->Cycles() == 99; }},
    {"PLC version", 3117, 70000, [](auto &, auto &i) { return i.PLCInfo()->Version() == 70000u; }},
    {"series", 3100, 3, [](auto &, auto &i) { return i.SeriesCode() == 3; }},
    {"extension", 3102, 2, [](auto &, auto &i) { return i.ExtensionCode(2) == 2; }},
  };
  for (const TCase &c : cases) {
    EXPECT_FALSE(c.Received(p, info)) << c.Name << ": already there";
    p.Dispatch(c.Address, c.Value);
    EXPECT_TRUE(c.Received(p, info)) << c.Name;
  }
}

TEST(Parameters, DispatchDropsWhatNobodyReceives)
{
  TCountingLink link;
  TParameters p({}, &link);
  const QList<int> before = AllSettings(p);
  // None of these addresses has a receiver. 3111, the serial number, needs device information, and
  // none is attached.
  for (int address : {5000, 3300, 997, 150, 2400, 1089, 1990, 2531, 3153, 705, 3111, 32720})
    p.Dispatch(address, 1); // no device information attached
  EXPECT_EQ(AllSettings(p), before);
  // Dispatch only stores values; it never sends a request.
  EXPECT_TRUE(link.Requests.isEmpty());
}

TEST(Parameters, DeviceInformationReadsTheParameterSet)
{
  TParameters p;
  TZEMOInfo info;
  // The info object reads its values from the parameter set; nothing is pushed into it.
  info.SetDeviceValues(&p);
  p.Dispatch(2500, 2002);
  p.Dispatch(2600, 2413);
  p.Dispatch(3171, 0x8200); // inputs 25 and 31
  p.Dispatch(3037, 12);
  p.Dispatch(3031, 5);
  // 2002 reads back as 5.0, while the dispatch test mapped 2000 to 500 hundredths.
  EXPECT_DOUBLE_EQ(info.BaseDeviceInfo()->UPoti(), 5.0);
  EXPECT_DOUBLE_EQ(info.BaseDeviceInfo()->UBat(), 24.13);
  // Input 31 is the emergency input, so setting bit 15 of word 3171 reports an emergency stop.
  EXPECT_TRUE(info.BaseDeviceInfo()->EmergencyStop());
  EXPECT_EQ(info.BaseDeviceInfo()->OperatingHours(), QStringLiteral("12: 5"));
  EXPECT_TRUE(p.DigitalInput(25));
  EXPECT_FALSE(p.DigitalInput(24));
  // Out-of-range lookups give false for digital inputs and -1 for secret parameters.
  EXPECT_FALSE(p.DigitalInput(32));
  EXPECT_EQ(p.SecretParameter(37), 12);
  EXPECT_EQ(p.SecretParameter(100), -1);
  IValueSink &sink = p;
  // A value delivered through the IValueSink interface follows the same route as Dispatch for
  // address 2600.
  sink.DeliverValue(2600, 2300);
  EXPECT_EQ(p.UBat100(), 2300);
}
