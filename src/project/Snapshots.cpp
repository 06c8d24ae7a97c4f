/*
 * Validates snapshot names, maps each snapshot to a file name, and saves the list to disk or loads
 * it back. Write puts each snapshot's parameter lines into its own text file inside the project's
 * snapshot folder. It then records the name, kind, file and controller facts of every snapshot in
 * an INI index, one group per snapshot. Read goes back through that index, skipping entries that
 * are incomplete, duplicated or whose file cannot be loaded. Find and Put treat names that differ
 * only in case as the same name.
 */
#include "project/Snapshots.h"

#include "model/ParameterFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

namespace {

// The index lives inside the snapshot folder, next to the parameter files it lists.
const QString IndexFileName = QStringLiteral("snapshots.ini");

// The word written to the index as Kind; KindOf turns it back.
QString KindWord(TSnapshot::TKind kind)
{
  switch (kind) {
  case TSnapshot::skAsFound: return QStringLiteral("as-found");
  case TSnapshot::skAsLeft: return QStringLiteral("as-left");
  case TSnapshot::skNamed: break;
  }
  return QStringLiteral("named");
}

// A missing or unknown word reads back as a user-named snapshot.
TSnapshot::TKind KindOf(const QString &word)
{
  if (word == QLatin1String("as-found"))
    return TSnapshot::skAsFound;
  if (word == QLatin1String("as-left"))
    return TSnapshot::skAsLeft;
  return TSnapshot::skNamed;
}

} // namespace

// "machine.qxv" gives "machine.snapshots"; completeBaseName keeps inner dots, so "a.b.qxv" gives
// "a.b.snapshots".
QString TSnapshots::FolderFor(const QString &projectFileName)
{
  const QFileInfo info(projectFileName);
  return info.absoluteDir().filePath(info.completeBaseName() + QStringLiteral(".snapshots"));
}

// The checks run in order and the first one that fails sets why, so " CON" is reported for its
// blank rather than as a device name.
bool TSnapshots::IsValidName(const QString &name, QString &why)
{
  // Catches empty and all-blank names, and names like " pump" with blanks at either end.
  if (name.trimmed().isEmpty() || name != name.trimmed()) {
    why = QCoreApplication::translate("Snapshots", "A snapshot needs a name without blanks at its ends.");
    return false;
  }
  // size() counts UTF-16 code units, so characters outside the Basic Multilingual Plane count
  // twice.
  if (name.size() > 80) {
    why = QCoreApplication::translate("Snapshots", "A snapshot name has at most 80 characters.");
    return false;
  }
  for (const QChar c : name) {
    if (c.category() == QChar::Other_Control || QStringLiteral("/\\:*?\"<>|").contains(c)) {
      // A character that cannot be printed is named by its code, so a tab shows as "U+0009".
      why = QCoreApplication::translate("Snapshots", "A snapshot name cannot hold the character %1.").arg(c.isPrint() ? QString(c) : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
      return false;
    }
  }
  if (name.startsWith(QLatin1Char('.'))) {
    why = QCoreApplication::translate("Snapshots", "A snapshot name cannot begin with a dot.");
    return false;
  }
  // The name is its file's name, and Windows keeps these for devices
  // ("CON.txt" opens the console), whatever the case and extension.
  static const QRegularExpression device(QStringLiteral("^(CON|PRN|AUX|NUL|COM[0-9]|LPT[0-9])(\\..*)?$"),
                                         QRegularExpression::CaseInsensitiveOption);
  // "com1.cfg" is rejected, whereas "CONSOLE" passes because something other than a dot follows
  // CON.
  if (device.match(name.trimmed()).hasMatch()) {
    why = QCoreApplication::translate("Snapshots", "%1 names a device on Windows and cannot name a snapshot.").arg(name);
    return false;
  }
  if (name.endsWith(QLatin1Char('.'))) {
    why = QCoreApplication::translate("Snapshots", "A snapshot name cannot end with a dot.");
    return false;
  }
  // The prefix test ignores case, as Find does, so "As-Found 42" cannot collide with a
  // program-given name.
  if (name.startsWith(QLatin1String("as-found"), Qt::CaseInsensitive)
      || name.startsWith(QLatin1String("as-left"), Qt::CaseInsensitive)) {
    why = QCoreApplication::translate("Snapshots", "Names beginning with as-found or as-left are given by the program.");
    return false;
  }
  return true;
}

// Names are one whatever their case: their files would be one on Windows
// and on macOS.
const TSnapshot *TSnapshots::Find(const QString &name) const
{
  // Linear search that returns the first match. The pointer is into FItems, so a later Put that
  // appends, Clear or Read can leave it dangling.
  for (const TSnapshot &s : FItems)
    if (s.Name.compare(name, Qt::CaseInsensitive) == 0)
      return &s;
  return nullptr;
}

// A match is replaced whole, including the case of its name; a new name goes to the end.
void TSnapshots::Put(const TSnapshot &snapshot)
{
  for (TSnapshot &s : FItems)
    if (s.Name.compare(snapshot.Name, Qt::CaseInsensitive) == 0) {
      s = snapshot;
      return;
    }
  FItems.append(snapshot);
}

void TSnapshots::Clear()
{
  FItems.clear();
}

// "as-found 42/7" becomes "as-found 42_7.txt", while a user's "Test #1" keeps its '#' and becomes
// "Test #1.txt".
QString TSnapshots::FileNameOf(const TSnapshot &snapshot)
{
  // Program-given names come from the serial number the controller sent;
  // anything but letters, digits, blanks, dashes and underscores becomes an
  // underscore there, so no answer can steer where a file goes.
  const bool named = snapshot.Kind == TSnapshot::skNamed;
  QString name = snapshot.Name;
  for (QChar &c : name) {
    const bool plain = c.isLetterOrNumber() || c == QLatin1Char(' ') || c == QLatin1Char('-') || c == QLatin1Char('_');
    const bool userChar = c.isPrint() && !QStringLiteral("/\\:*?\"<>|").contains(c);
    if (!plain && !(named && userChar))
      c = QLatin1Char('_');
  }
  // A leading dot would make the file hidden on Linux and macOS.
  if (name.startsWith(QLatin1Char('.')))
    name[0] = QLatin1Char('_');
  return name + QStringLiteral(".txt");
}

// An empty list returns before the folder is touched, so any folder and index already on disk stay
// as they are.
void TSnapshots::Write(const QString &projectFileName) const
{
  if (FItems.isEmpty())
    return;
  const QString folder = FolderFor(projectFileName);
  if (!QDir().mkpath(folder))
    throw EParameterFileError(QStringLiteral("The folder %1 cannot be created.").arg(folder));
  QSettings index(QDir(folder).filePath(IndexFileName), QSettings::IniFormat);
  // The index then lists only the snapshots held now.
  index.clear();
  int i = 0;
  for (const TSnapshot &s : FItems) {
    const QString file = FileNameOf(s);
    TParameterFile parameters;
    parameters.SetList(s.Lines);
    parameters.Normalise();
    parameters.SaveToFile(QDir(folder).filePath(file));
    // Zero-padding to five digits makes the group names sort in the order they were written
    // ("snapshot00002" before "snapshot00010").
    index.beginGroup(QStringLiteral("snapshot%1").arg(++i, 5, 10, QLatin1Char('0')));
    index.setValue(QStringLiteral("Name"), s.Name);
    index.setValue(QStringLiteral("Kind"), KindWord(s.Kind));
    index.setValue(QStringLiteral("File"), file);
    index.setValue(QStringLiteral("Serial"), s.Serial);
    index.setValue(QStringLiteral("Series"), s.Series);
    index.setValue(QStringLiteral("Firmware"), s.Firmware);
    // Read parses Taken with the same ISO format.
    index.setValue(QStringLiteral("Taken"), s.Taken.toString(Qt::ISODate));
    index.endGroup();
  }
  // sync flushes the index first, so status reflects the actual write and a failure throws.
  index.sync();
  if (index.status() != QSettings::NoError)
    throw EParameterFileError(QStringLiteral("The snapshot index in %1 cannot be written.").arg(folder));
}

void TSnapshots::Read(const QString &projectFileName)
{
  // Cleared first, so a missing folder or index leaves the list empty.
  FItems.clear();
  const QString folder = FolderFor(projectFileName);
  const QString indexFile = QDir(folder).filePath(IndexFileName);
  if (!QFileInfo::exists(indexFile))
    return;
  QSettings index(indexFile, QSettings::IniFormat);
  for (const QString &group : index.childGroups()) {
    index.beginGroup(group);
    TSnapshot s;
    s.Name = index.value(QStringLiteral("Name")).toString();
    s.Kind = KindOf(index.value(QStringLiteral("Kind")).toString());
    s.Serial = index.value(QStringLiteral("Serial")).toString();
    s.Series = index.value(QStringLiteral("Series")).toString();
    s.Firmware = index.value(QStringLiteral("Firmware")).toString();
    s.Taken = QDateTime::fromString(index.value(QStringLiteral("Taken")).toString(), Qt::ISODate);
    // Only a plain file name inside the folder is followed.
    const QString file = QFileInfo(index.value(QStringLiteral("File")).toString()).fileName();
    index.endGroup();
    // Entries without a name or file are skipped, and so is a later entry whose name differs from
    // an earlier one only in case; the first one wins.
    if (s.Name.isEmpty() || file.isEmpty() || Find(s.Name))
      continue;
    TParameterFile parameters;
    try {
      const QString path = QDir(folder).filePath(file);
      // A listed file that is not there is skipped without an error.
      if (!QFileInfo(path).isFile())
        continue;
      parameters.LoadFromFile(path);
    } catch (const EParameterFileError &) {
      continue;
    }
    s.Lines = parameters.List();
    FItems.append(s);
  }
}
