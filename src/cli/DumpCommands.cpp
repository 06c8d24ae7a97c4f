/*
 * Turns three kinds of file into indented JSON on the given output stream: a raw tag stream as a
 * tree of tags and typed attributes, a device catalogue as devices, terminal blocks and pins, and
 * a project with its modules, parameter names, scope lines, windows and change journal. Each
 * public command runs inside Guarded and takes its one file argument through TakeFileArgument. It
 * checks the file with LoadStream before any loader sees it, then builds one QJsonObject and hands
 * it to Print. Every failure goes through Fail, which writes one sentence to the error stream and
 * answers exit code 2, so nothing is written to the output stream then.
 */
#include "DumpCommands.h"
#include "CliCommon.h"
#include "LoadedProject.h"

#include "catalogue/CatalogueFile.h"
#include "catalogue/Configuration.h"
#include "model/ChangeJournal.h"
#include "model/Parameters.h"
#include "model/ParamTypes.h"
#include "platform/AppPaths.h"
#include "project/Project.h"
#include "tagstream/BelBinaryBlob.h"
#include "tagstream/BelBinaryCurrency.h"
#include "tagstream/BelBinaryError.h"
#include "tagstream/BelBinaryFloat.h"
#include "tagstream/BelBinaryStreamData.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <cmath>
#include <cstdio>
#include <exception>

namespace {

// Exit code of a command that printed its JSON.
constexpr int ExitDone = 0;
// Exit code for every failure in this file, usage or file problem alike; Fail always answers it.
constexpr int ExitUsage = 2;

// Local time text with milliseconds, used both for project dates and for date-time attributes of a
// tag stream.
const char *const DateTimeFormat = "yyyy-MM-dd hh:mm:ss.zzz";

// Prefixes the program name, ends the line and flushes at once; answering the exit code lets
// callers write "return Fail(...)".
int Fail(QTextStream &err, const QString &sentence)
{
  err << "zemovt-cli: " << sentence << '\n';
  err.flush();
  return ExitUsage;
}

// Flushes after writing the whole document, so a caller's stream holds the complete text when the
// command returns.
int Print(QTextStream &out, const QJsonObject &object)
{
  out << QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented));
  out.flush();
  return ExitDone;
}

// Exactly one file name, no options. Answers the exit code on a usage error,
// else -1.
int TakeFileArgument(const QString &command, const QStringList &args, bool optional, QString &fileName,
                     QTextStream &err)
{
  // Options are checked before the count, so "a -x" reports the unknown option rather than two
  // arguments; a lone "-" has size 1 and passes as a file name.
  for (const QString &arg : args) {
    if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1)
      return Fail(err, QStringLiteral("%1 knows no option %2; see --help.").arg(command, arg));
  }
  if (args.size() > 1)
    return Fail(err, QStringLiteral("%1 takes one file name, not %2 arguments.").arg(command).arg(args.size()));
  // With no argument, an optional file leaves fileName empty and answers -1; callers read the
  // empty name as "no file given".
  if (args.isEmpty()) {
    if (optional)
      return -1;
    return Fail(err, QStringLiteral("%1 needs a file name.").arg(command));
  }
  // Only reached with exactly one argument. An answer of -1 means go on; any answer of 0 or more
  // is the exit code to return.
  fileName = args.first();
  return -1;
}

// Answers the sentence that says why the file cannot be read, or empty.
QString UnreadableReason(const QString &fileName)
{
  // Checked in this order so the sentence names the first thing wrong: a missing path, then a
  // directory or other non-file, then an open failure with Qt's reason text.
  const QFileInfo info(fileName);
  if (!info.exists())
    return QStringLiteral("%1 does not exist.").arg(fileName);
  if (!info.isFile())
    return QStringLiteral("%1 is not a file.").arg(fileName);
  // The file is only opened to test that it can be read, and it closes when it goes out of scope;
  // the reading itself is left to the tag stream loader.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return QStringLiteral("%1 cannot be read: %2.").arg(fileName, file.errorString());
  return QString();
}

// The sentence for a tag stream that did not read cleanly; empty for rrRead.
QString ReadResultReason(const QString &fileName, TBelBinaryReadResult result)
{
  switch (result) {
  case rrRead:
    return QString();
  case rrWrongVersion:
    return QStringLiteral("%1 is a tag stream of a format version this program does not know.").arg(fileName);
  case rrNoTagStream:
    return QStringLiteral("%1 is not a tag stream file.").arg(fileName);
  // rrDamaged breaks out to the shared sentence below, which also covers any result value not
  // listed in the switch.
  case rrDamaged:
    break;
  }
  return QStringLiteral("%1 is damaged.").arg(fileName);
}

// Reads the file as a tag stream; the sentence of the failure, or empty.
QString LoadStream(const QString &fileName, TBelBinaryStreamData &stream)
{
  // The plain file checks come first, so a missing or unreadable file gets its own sentence
  // instead of a tag stream read result.
  QString reason = UnreadableReason(fileName);
  if (!reason.isEmpty())
    return reason;
  try {
    // A read result other than rrRead and a thrown EBelBinaryError both become one sentence; an
    // empty answer means stream now holds the whole file.
    return ReadResultReason(fileName, stream.LoadFromFile(fileName));
  } catch (const EBelBinaryError &e) {
    return QStringLiteral("%1 cannot be read: %2").arg(fileName, e.Message());
  }
}


QJsonValue DateTimeValue(const QDateTime &dateTime)
{
  // An invalid date becomes JSON null rather than an empty string.
  return dateTime.isValid() ? QJsonValue(dateTime.toString(QString::fromLatin1(DateTimeFormat))) : QJsonValue();
}

// JSON has no infinities or NaN; those keep the attribute's text form.
QJsonValue FloatValue(double value, const TBelBinaryAttribute &attribute)
{
  // A finite value becomes a JSON number; an infinite or NaN one becomes a string with the
  // attribute's text form, so the output stays valid JSON.
  return std::isfinite(value) ? QJsonValue(value) : QJsonValue(attribute.AsText());
}

// --- tag stream ----------------------------------------------------------------------------

QString TypeName(const TBelBinaryAttribute &attribute)
{
  // Strips the class prefix, e.g. "TBelBinaryDouble" becomes "Double"; a name that is just the
  // prefix, or does not start with it, is kept whole.
  static const QString prefix = QStringLiteral("TBelBinary");
  QString name = attribute.ClassName();
  if (name.startsWith(prefix) && name.size() > prefix.size())
    name.remove(0, prefix.size());
  return name;
}

template <class T> const T *As(const TBelBinaryAttribute &attribute)
{
  // Null when the attribute's dynamic type is not T; each case below then falls back to the text
  // form.
  return dynamic_cast<const T *>(&attribute);
}

QJsonValue AttributeValue(const TBelBinaryAttribute &a)
{
  // An empty attribute is null, whatever its type.
  if (a.IsEmpty())
    return QJsonValue();
  // Each case checks that the object really is the class its type code names; on a mismatch the
  // cast answers null, and the case breaks out to the text form at the end.
  switch (a.TypeCode()) {
  case btBlob:
    if (const auto *v = As<TBelBinaryBlob>(a))
      return QString::fromLatin1(v->Value().toHex());
    break;
  case btBoolean:
    if (const auto *v = As<TBelBinaryBoolean>(a))
      return v->Value();
    break;
  case btCurrency:
    if (const auto *v = As<TBelBinaryCurrency>(a))
      return v->Amount();
    break;
  case btDateTime:
    if (const auto *v = As<TBelBinaryDateTime>(a)) {
      const QDateTime dateTime = v->DateTime();
      // A day count that is no date shows as the number it is.
      return dateTime.isValid() ? DateTimeValue(dateTime) : FloatValue(v->Value(), a);
    }
    break;
  case btReal48:
    if (const auto *v = As<TBelBinaryReal48>(a))
      return FloatValue(v->Value(), a);
    break;
  case btSingle:
    // Widened to double so the same finiteness check and number form apply as for the other float
    // types.
    if (const auto *v = As<TBelBinarySingle>(a))
      return FloatValue(double(v->Value()), a);
    break;
  case btDouble:
    if (const auto *v = As<TBelBinaryDouble>(a))
      return FloatValue(v->Value(), a);
    break;
  case btExtended:
    if (const auto *v = As<TBelBinaryExtended>(a))
      return FloatValue(v->Value(), a);
    break;
  case btComp:
    // Comp, longword and int64 values go through qint64 so values beyond int's range keep their
    // size; the smaller integer types are converted to int.
    if (const auto *v = As<TBelBinaryComp>(a))
      return qint64(v->Value());
    break;
  case btByte:
    if (const auto *v = As<TBelBinaryByte>(a))
      return int(v->Value());
    break;
  case btShortint:
    if (const auto *v = As<TBelBinaryShortint>(a))
      return int(v->Value());
    break;
  case btWord:
    if (const auto *v = As<TBelBinaryWord>(a))
      return int(v->Value());
    break;
  case btSmallint:
    if (const auto *v = As<TBelBinarySmallint>(a))
      return int(v->Value());
    break;
  case btLongword:
    if (const auto *v = As<TBelBinaryLongword>(a))
      return qint64(v->Value());
    break;
  case btLongint:
    if (const auto *v = As<TBelBinaryLongint>(a))
      return int(v->Value());
    break;
  case btInt64:
    if (const auto *v = As<TBelBinaryInt64>(a))
      return qint64(v->Value());
    break;
  // These types have no JSON form of their own and break out to the text form below.
  case btChar:
  case btAnsiString:
  case btWideString:
  case btShortString:
  case btDerived:
    break;
  }
  // Texts, the character, and any type not known here: the text form.
  return a.AsText();
}

QJsonObject TagObject(const TBelBinaryTag &tag)
{
  // Attributes keep their order in the tag; each is written with its name, its class name without
  // the prefix and its converted value.
  QJsonArray attributes;
  for (qsizetype i = 0; i < tag.Attributes().Count(); ++i) {
    const TBelBinaryAttribute &a = *tag.Attributes().At(i);
    attributes.append(QJsonObject{{QStringLiteral("name"), a.Name()},
                                  {QStringLiteral("type"), TypeName(a)},
                                  {QStringLiteral("value"), AttributeValue(a)}});
  }
  QJsonArray children;
  // Recurses into each child, so the JSON mirrors the tag tree at any depth; CmdTagstreamDump
  // passes the stream itself as the root.
  for (qsizetype i = 0; i < tag.ChildCount(); ++i)
    children.append(TagObject(*tag.Child(i)));
  return QJsonObject{{QStringLiteral("name"), tag.Name()},
                     {QStringLiteral("attributes"), attributes},
                     {QStringLiteral("children"), children}};
}

// --- catalogue -----------------------------------------------------------------------------

QJsonValue EnumName(const char *const names[], int count, int ordinal)
{
  // Ordinals outside the name table come back as the bare number, e.g. ordinal 22 with 22 names
  // yields 22 rather than a name, so unknown values stay visible.
  if (ordinal >= 0 && ordinal < count)
    return QString::fromLatin1(names[ordinal]);
  return ordinal;
}

QJsonValue ConnectionTypeName(TConnectionType type)
{
  static const char *const names[] = {
    "ctUndefined", "ctDigitalInput", "ctAnalogInput", "ctDigitalOutput", "ctFrequencyInput",
    "ctPropValve", "ctRS232", "ctCAN", "ctGND", "ctEmergencyStop", "ctProgrammable",
    "ctMeasurementInput", "ctPowerSupply", "ctSensorSupply", "ctTransistorOutput",
    "ctDigitalPWMOutput", "ctUserParameter", "ctSecretParameter", "ctRamp", "ctPceWatch",
    "ctVadida", "ctRelayOutput"};
  // The table needs one name per enum value; the static_assert stops the build when the two counts
  // differ.
  static_assert(std::size(names) == ConnectionTypeCount);
  return EnumName(names, ConnectionTypeCount, int(type));
}

QJsonValue PositionName(TTerminalBlockPos position)
{
  static const char *const names[] = {
    "tbUndefined", "tbLeftTop", "tbLeftCenter", "tbLeftBottom", "tbRightTop", "tbRightCenter",
    "tbRightBottom", "tbTopLeft", "tbTopCenter", "tbTopRight", "tbBottomLeft", "tbBottomCenter",
    "tbBottomRight"};
  // Same check for the terminal block positions.
  static_assert(std::size(names) == TerminalBlockPosCount);
  return EnumName(names, TerminalBlockPosCount, int(position));
}

QJsonValue DirectionName(TTerminalBlockDirection direction)
{
  static const char *const names[] = {"tdUndefined", "tdTopDown", "tdBottomUp", "tdLeftRight", "tdRightLeft"};
  // Same check for the terminal block directions.
  static_assert(std::size(names) == TerminalBlockDirectionCount);
  return EnumName(names, TerminalBlockDirectionCount, int(direction));
}

QString LoadResultName(TCatalogueLoadResult result)
{
  // Each catalogue load result gets a short word; a value outside the listed ones falls through to
  // its number.
  switch (result) {
  case clRead: return QStringLiteral("read");
  case clNoDeviceList: return QStringLiteral("no device list");
  case clMissing: return QStringLiteral("missing");
  case clUnreadable: return QStringLiteral("unreadable");
  case clNoTagStream: return QStringLiteral("no tag stream");
  case clWrongVersion: return QStringLiteral("wrong version");
  case clDamaged: return QStringLiteral("damaged");
  case clForeign: return QStringLiteral("not a catalogue");
  }
  return QString::number(int(result));
}

QJsonObject PinObject(const TPinInfo &pin)
{
  // Writes the pin's stored fields next to the texts it answers (name, note and connection infos,
  // default name and hint), so both can be compared in one object.
  return QJsonObject{
    {QStringLiteral("device"), pin.Device()},
    {QStringLiteral("terminalBlock"), pin.TerminalBlock()},
    {QStringLiteral("position"), PositionName(pin.Position())},
    {QStringLiteral("direction"), DirectionName(pin.Direction())},
    {QStringLiteral("pin"), pin.Pin()},
    {QStringLiteral("connectionType"), ConnectionTypeName(pin.ConnectionType())},
    {QStringLiteral("channel"), pin.Channel()},
    {QStringLiteral("plcAddress"), pin.PLCAddress()},
    {QStringLiteral("connectionData"), pin.ConnectionData()},
    {QStringLiteral("connectionDataParam"), pin.ConnectionDataParam()},
    {QStringLiteral("nameId"), pin.NameId()},
    {QStringLiteral("nameParam"), pin.NameParam()},
    {QStringLiteral("noteId"), pin.NoteId()},
    {QStringLiteral("noteParam"), pin.NoteParam()},
    {QStringLiteral("pinName"), pin.PinName()},
    {QStringLiteral("connectionInfo"), pin.ConnectionInfo()},
    {QStringLiteral("nameInfo"), pin.NameInfo()},
    {QStringLiteral("noteInfo"), pin.NoteInfo()},
    {QStringLiteral("defaultName"), pin.DefaultName()},
    {QStringLiteral("hint"), pin.GetHint()},
  };
}

QJsonArray DevicesArray(const TConfigDevices &devices)
{
  QJsonArray result;
  // Three nested levels, each in the container's own order: devices, then their terminal blocks,
  // then the blocks' pins.
  for (qsizetype d = 0; d < devices.Count(); ++d) {
    const TConfigDevice &device = *devices.Items(d);
    QJsonArray blocks;
    for (qsizetype b = 0; b < device.Count(); ++b) {
      const TConfigTerminalBlock &block = *device.Items(b);
      QJsonArray pins;
      for (qsizetype p = 0; p < block.Count(); ++p)
        pins.append(PinObject(*block.Items(p)));
      blocks.append(QJsonObject{{QStringLiteral("name"), block.Name()},
                                {QStringLiteral("position"), PositionName(block.Position())},
                                {QStringLiteral("direction"), DirectionName(block.Direction())},
                                {QStringLiteral("pins"), pins}});
    }
    result.append(QJsonObject{{QStringLiteral("name"), device.Name()},
                              {QStringLiteral("internalName"), device.InternalName()},
                              {QStringLiteral("series"), device.Series()},
                              {QStringLiteral("blocks"), blocks}});
  }
  return result;
}

// --- project -------------------------------------------------------------------------------

QJsonObject HeaderObject(const TConnectionHeader &header)
{
  // Keeps both the stored values and the values the header answers, e.g. storedName beside name,
  // so a difference between what the file holds and what is shown can be seen.
  return QJsonObject{
    {QStringLiteral("pin"), PinObject(header.PinInfo())},
    {QStringLiteral("pinFromCatalogue"), header.PinFromCatalogue()},
    {QStringLiteral("storedName"), header.StoredName()},
    {QStringLiteral("name"), header.Name()},
    {QStringLiteral("defaultName"), header.DefaultName()},
    {QStringLiteral("device"), header.Device()},
    {QStringLiteral("remark"), header.Remark()},
    {QStringLiteral("storedVarName"), header.StoredVarName()},
    {QStringLiteral("varName"), header.VarName()},
    {QStringLiteral("cType"), header.CType()},
    {QStringLiteral("cUnit"), header.CUnit()},
    {QStringLiteral("isDefault"), header.IsDefault()},
    {QStringLiteral("header"), header.Header()},
    {QStringLiteral("pinLabel"), header.PinLabel()},
    {QStringLiteral("hint"), header.GetHint()},
  };
}

QJsonArray LinesArray(const TScopeLines &lines)
{
  QJsonArray result;
  for (int i = 0; i < lines.Count(); ++i) {
    const TScopeLine &line = *lines.Items(i);
    // A line whose colour is TScopeLine::NoColor gets a null colour rather than the sentinel
    // number.
    result.append(QJsonObject{
      {QStringLiteral("paramType"), ParamTypeName(line.ParamType())},
      {QStringLiteral("channel"), line.Channel()},
      {QStringLiteral("color"), line.Color() == TScopeLine::NoColor ? QJsonValue() : QJsonValue(line.Color())},
      {QStringLiteral("active"), line.Active()},
      {QStringLiteral("xAxis"), line.XAxis()},
    });
  }
  return result;
}

QJsonValue OptionalInt(const std::optional<int> &value)
{
  // An absent value is null, so a missing coordinate is told apart from 0.
  return value ? QJsonValue(*value) : QJsonValue();
}

QJsonValue WindowsValue(const TProject &project)
{
  // Null when the project has no window list at all; an empty array when it has one with no
  // entries.
  if (!project.HasWindowList())
    return QJsonValue();
  QJsonArray result;
  for (const TProjectWindow &window : project.Windows()) {
    result.append(QJsonObject{{QStringLiteral("class"), window.ClassName},
                              {QStringLiteral("left"), OptionalInt(window.Left)},
                              {QStringLiteral("top"), OptionalInt(window.Top)},
                              {QStringLiteral("height"), OptionalInt(window.Height)},
                              {QStringLiteral("width"), OptionalInt(window.Width)},
                              {QStringLiteral("windowState"), window.WindowState}});
  }
  return result;
}

// The names the file gave the parameter set: only those that differ from
// the default name, as only those are kept with the project.
template <class TGet>
QJsonArray NamesArray(int count, TGet get)
{
  QJsonArray result;
  for (int no = 0; no < count; ++no) {
    // get may answer null for a number; that slot is skipped.
    const auto *connection = get(no);
    if (!connection)
      continue;
    const QString name = connection->Name();
    const IConnectionHeader *header = connection->ConnectionHeader();
    // Empty names and names equal to the header's default are left out; without a header, any
    // non-empty name is kept. Each entry keeps its number "no", so gaps show which slots were
    // skipped.
    if (name.isEmpty() || (header && name == header->DefaultName()))
      continue;
    result.append(QJsonObject{{QStringLiteral("no"), no}, {QStringLiteral("name"), name}});
  }
  return result;
}

// The change journal, oldest first: a setting's change with what the
// controller made of it, or a rename with the pin's place.
QJsonArray JournalArray(const TChangeJournal &journal)
{
  QJsonArray out;
  for (const TJournalEntry &e : journal.Entries()) {
    // Time in ISO form. An entry is either a rename or a setting change, and each kind writes its
    // own keys.
    QJsonObject entry{{QStringLiteral("time"), e.Time.toString(Qt::ISODate)},
                      {QStringLiteral("channel"), e.Channel}};
    if (e.IsRename()) {
      entry.insert(QStringLiteral("renamed"), TConfiguration::ConnectionTypeText(e.NamedType));
      // The pin's place is left out when it is empty rather than written as an empty string.
      if (!e.Place.isEmpty())
        entry.insert(QStringLiteral("pin"), e.Place);
      entry.insert(QStringLiteral("old"), e.OldName);
      entry.insert(QStringLiteral("new"), e.NewName);
    } else {
      entry.insert(QStringLiteral("kind"), ParamTypeName(e.Kind));
      entry.insert(QStringLiteral("old"), e.OldValue);
      entry.insert(QStringLiteral("new"), e.NewValue);
      entry.insert(QStringLiteral("outcome"), VerifyStateWord(e.Outcome));
      // The controller's value is written only for the outcomes confirmed, differs and adjusted;
      // entries with any other outcome have no "controller" key.
      if (e.Outcome == TVerifyState::vsConfirmed || e.Outcome == TVerifyState::vsDiffers
          || e.Outcome == TVerifyState::vsAdjusted)
        entry.insert(QStringLiteral("controller"), e.ControllerValue);
    }
    out.append(entry);
  }
  return out;
}

QJsonObject ProjectObject(const TProject &project, const TParameters &parameters, const TConfiguration &catalogue)
{
  QJsonArray modules;
  // Modules in project order, each with its pin headers.
  for (qsizetype m = 0; m < project.Modules().Count(); ++m) {
    const TModule &module = *project.Modules().Items(m);
    QJsonArray pins;
    for (qsizetype h = 0; h < module.Count(); ++h)
      pins.append(HeaderObject(*module.Items(h)));
    modules.append(QJsonObject{{QStringLiteral("name"), module.Name()}, {QStringLiteral("pins"), pins}});
  }
  // A catalogue without a loaded file name is written as null.
  const QString catalogueFile = catalogue.LoadedFileName();
  return QJsonObject{
    {QStringLiteral("name"), project.Name()},
    {QStringLiteral("description"), project.Description()},
    {QStringLiteral("filename"), project.Filename()},
    {QStringLiteral("pcdFileName"), project.PcdFileName()},
    {QStringLiteral("pceVarsFileName"), project.PceVarsFileName()},
    {QStringLiteral("bloadHFileName"), project.BloadHFileName()},
    {QStringLiteral("bslFileName"), project.BslFileName()},
    {QStringLiteral("zemoSeries"), project.ZEMO().Series()},
    {QStringLiteral("zemoExtensions"), project.ZEMO().Extensions()},
    {QStringLiteral("creator"), project.Creator()},
    {QStringLiteral("createdOn"), DateTimeValue(project.CreatedOn())},
    {QStringLiteral("changer"), project.Changer()},
    {QStringLiteral("changedOn"), DateTimeValue(project.ChangedOn())},
    {QStringLiteral("created"), project.Created()},
    {QStringLiteral("changed"), project.Changed()},
    {QStringLiteral("isReadOnly"), project.IsReadOnly()},
    {QStringLiteral("catalogue"), catalogueFile.isEmpty() ? QJsonValue() : QJsonValue(catalogueFile)},
    {QStringLiteral("modules"), modules},
    {QStringLiteral("userParameterNames"),
     NamesArray(TParameters::UserParameterCount, [&](int no) { return parameters.GetUserParameter(no); })},
    {QStringLiteral("vadidaNames"),
     NamesArray(TParameters::VadidaCount, [&](int no) { return parameters.GetVadida(no); })},
    {QStringLiteral("scopeLines"), LinesArray(project.ScopeLines())},
    {QStringLiteral("watches"), LinesArray(project.Watches())},
    {QStringLiteral("windows"), WindowsValue(project)},
    {QStringLiteral("journal"), JournalArray(project.Journal())},
  };
}

// Runs a command body so that nothing thrown below escapes as a crash.
template <class TBody>
int Guarded(const QString &command, QTextStream &err, TBody body)
{
  // Exceptions thrown by the body become one sentence on the error stream and exit code 2;
  // EBelBinaryError is caught first, so its own message is used.
  try {
    return body();
  } catch (const EBelBinaryError &e) {
    return Fail(err, QStringLiteral("%1 failed: %2").arg(command, e.Message()));
  } catch (const std::exception &e) {
    return Fail(err, QStringLiteral("%1 failed: %2").arg(command, QString::fromLocal8Bit(e.what())));
  }
}

} // namespace

int CmdTagstreamDump(const QStringList &args, QTextStream &out, QTextStream &err)
{
  // The command word is used in every usage and failure sentence.
  const QString command = QStringLiteral("tagstream-dump");
  return Guarded(command, err, [&] {
    QString fileName;
    // TakeFileArgument answers -1 to go on; any value of 0 or more has already been reported and
    // is returned as it is.
    if (const int code = TakeFileArgument(command, args, false, fileName, err); code >= 0)
      return code;
    TBelBinaryStreamData stream;
    // The stream is only dumped when it read cleanly; a damaged or foreign file gets one sentence
    // and no output.
    if (const QString reason = LoadStream(fileName, stream); !reason.isEmpty())
      return Fail(err, reason);
    return Print(out, QJsonObject{{QStringLiteral("header"), stream.HeaderText()},
                                  {QStringLiteral("version"), stream.WriterVersion()},
                                  {QStringLiteral("root"), TagObject(stream)}});
  });
}

int CmdCatalogueDump(const QStringList &args, QTextStream &out, QTextStream &err)
{
  const QString command = QStringLiteral("catalogue-dump");
  return Guarded(command, err, [&] {
    QString fileName;
    if (const int code = TakeFileArgument(command, args, true, fileName, err); code >= 0)
      return code;
    // No file argument was given.
    if (fileName.isEmpty()) {
      // What the program itself works with, the built-in device included
      // when no file can be used.
      const TAppPaths paths(ToolDataRoots());
      // The configuration is built from the tool's data roots, and what it ended up with is
      // reported: its file (null when it names none), its load result and its devices.
      TConfiguration catalogue(paths);
      const QString loaded = catalogue.LoadedFileName();
      return Print(out, QJsonObject{{QStringLiteral("file"), loaded.isEmpty() ? QJsonValue() : QJsonValue(loaded)},
                                    {QStringLiteral("loadResult"), LoadResultName(catalogue.LoadResult())},
                                    {QStringLiteral("devices"), DevicesArray(catalogue.GetDevices())}});
    }
    // A file named on the command line is shown as it is, in file order; the
    // program's quiet fallback would only hide what is wrong with it.
    TBelBinaryStreamData stream;
    if (const QString reason = LoadStream(fileName, stream); !reason.isEmpty())
      return Fail(err, reason);
    // The header text is checked before the catalogue loader runs, so a readable tag stream of
    // another kind is refused by name.
    if (!TCatalogueFile::IsCatalogueHeader(stream.HeaderText()))
      return Fail(err, QStringLiteral("%1 is not a catalogue file.").arg(fileName));
    TConfigDevices devices;
    const TCatalogueLoadResult result = TCatalogueFile::Load(fileName, devices);
    // clNoDeviceList is accepted as well as clRead, so a catalogue without a device list still
    // prints, with its result word.
    if (result != clRead && result != clNoDeviceList)
      return Fail(err, QStringLiteral("%1 cannot be read as a catalogue (%2).").arg(fileName, LoadResultName(result)));
    // The file name appears as it was given on the command line.
    return Print(out, QJsonObject{{QStringLiteral("file"), fileName},
                                  {QStringLiteral("loadResult"), LoadResultName(result)},
                                  {QStringLiteral("devices"), DevicesArray(devices)}});
  });
}

int CmdProjectDump(const QStringList &args, QTextStream &out, QTextStream &err)
{
  const QString command = QStringLiteral("project-dump");
  return Guarded(command, err, [&] {
    QString fileName;
    if (const int code = TakeFileArgument(command, args, false, fileName, err); code >= 0)
      return code;
    // The project loader only says yes or no; this says why not.
    {
      // The stream lives only in this block: it is loaded to learn why a file cannot be read, and
      // it is destroyed before the project loader reads the file again.
      TBelBinaryStreamData stream;
      if (const QString reason = LoadStream(fileName, stream); !reason.isEmpty())
        return Fail(err, reason);
    }
    // Checked after the stream read, so a readable tag stream of another kind gets this sentence.
    if (!TProject::IsProjectFile(fileName))
      return Fail(err, QStringLiteral("%1 is not a project file.").arg(fileName));

    const TAppPaths paths(ToolDataRoots());
    // Its parameter set has no default file: it only takes the names of the
    // user and Vadida parameters the project keeps; nothing is written.
    TLoadedProject loaded(paths);
    // A load that fails after IsProjectFile passed gets the same sentence.
    if (!loaded.Project->LoadFromFile(fileName))
      return Fail(err, QStringLiteral("%1 is not a project file.").arg(fileName));
    // Project, parameters and catalogue all come from the same TLoadedProject, so the parameter
    // names are the ones this project brought in.
    return Print(out, ProjectObject(*loaded.Project, loaded.Parameters, loaded.Catalogue));
  });
}

int CmdTagstreamDump(const QStringList &args)
{
  // These overloads write to the process's standard output and error through streams of their own;
  // Print and Fail flush them before the command returns.
  QTextStream out(stdout), err(stderr);
  return CmdTagstreamDump(args, out, err);
}

int CmdCatalogueDump(const QStringList &args)
{
  QTextStream out(stdout), err(stderr);
  return CmdCatalogueDump(args, out, err);
}

int CmdProjectDump(const QStringList &args)
{
  QTextStream out(stdout), err(stderr);
  return CmdProjectDump(args, out, err);
}
