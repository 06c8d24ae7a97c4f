/*
 * Builds a project of the PLC programming environment on disk and registers it there. Create
 * checks the folders and the installation in a fixed order, maps a network base folder to a drive,
 * finds each ini file with its on-disk spelling and loads it, and only then makes the resource
 * folder; a null result means nothing was made or written. WriteAll fills the loaded ini files
 * with fixed settings and commits the project's files as one batch. Only after that does it
 * register the project and the module in the environment's files, which go out as a second batch.
 * DumpVariables runs the environment's tool that writes the variable list.
 */
#include "plc/OpcsFiles.h"

#include "plc/FileBatch.h"
#include "plc/OpcsInstallation.h"
#include "tagstream/AnsiText.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>

#include <iterator>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace {

// Names of the sections this file reads and changes in the environment's own ini files.
const QString SectionRecent = QStringLiteral("Recent File List");
const QString SectionProjects = QStringLiteral("PROJECTS");
const QString SectionModules = QStringLiteral("Modules");
// Written both as the resource hardware and as a key in the modules list, so RegisterModule can
// tell from that key whether the module is already registered.
const QString ModuleName = QStringLiteral("QUORPLC");
const QString Connection = QStringLiteral("quor_com1");

// The "OpcsFiles" context is shared with OpcsInstallation's NotInstalledText, so all messages come
// from one translation group.
QString Translate(const char *text) { return QCoreApplication::translate("OpcsFiles", text); }

// A file that cannot be opened, missing or not, gives an empty list; TPoeFile and TPceVarsFile
// rely on this to start empty.
QStringList ReadLines(const QString &path)
{
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    return QStringList();
  // CR LF, LF or CR end a line; a break at the very end starts no further line.
  const QString text = TAnsiText::ToUnicode(file.readAll());
  QStringList lines;
  qsizetype start = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
      continue;
    // Trace: "a\r\nb\n" gives "a" and "b", and "a\n\nb" gives "a", "" and "b", so blank lines keep
    // their place.
    lines << text.mid(start, i - start);
    // A CR directly followed by LF is one break; without this skip the LF would add an empty line.
    if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
      ++i;
    start = i + 1;
  }
  // Text after the last break is the final line, so a file without a closing break loses nothing.
  if (start < text.size())
    lines << text.mid(start);
  return lines;
}

// The path of folder + relative as it exists on disk: where the system tells
// upper from lower case, a file the environment wrote as "brw.ini" is still
// its BRW.INI. A part that does not exist keeps the given spelling.
QString FindPath(const QString &folder, const QString &relative)
{
  QString path = QDir::fromNativeSeparators(folder);
  if (!path.endsWith(QLatin1Char('/')))
    path += QLatin1Char('/');
  // Each part is resolved in turn, so a folder found under another spelling is the one searched
  // for the next part.
  const QStringList parts = relative.split(QLatin1Char('/'));
  for (int i = 0; i < parts.size(); ++i) {
    QString part = parts[i];
    // The directory is listed only when the exact spelling is not there; the first entry that
    // equals the part in any case is taken.
    if (!QFileInfo::exists(path + part)) {
      // When path itself does not exist the list is empty and the part keeps its given spelling.
      const QStringList entries = QDir(path).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
      for (const QString &entry : entries)
        if (entry.compare(part, Qt::CaseInsensitive) == 0) {
          part = entry;
          break;
        }
    }
    path += part;
    if (i + 1 < parts.size())
      path += QLatin1Char('/');
  }
  return QDir::toNativeSeparators(path);
}

// A project name is one folder name: no separators, not "." or "..".
bool IsPlainName(const QString &name)
{
  if (name.trimmed().isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
    return false;
  // A colon would name a drive or a stream, and control characters cannot appear in a folder name,
  // so both are refused along with separators.
  for (const QChar c : name)
    if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c.unicode() < 0x20)
      return false;
  return true;
}

} // namespace

// --- TPoeFile / TPceVarsFile -------------------------------------------------------------

TPoeFile::TPoeFile(const QString &path)
  : FPath(path)
  , FLines(ReadLines(path))
{
}

// Every line, the last one too, gets CR LF, so a file read without a final break is written with
// one.
QByteArray TPoeFile::Bytes() const
{
  QByteArray bytes;
  for (const QString &line : FLines)
    bytes += TAnsiText::FromUnicode(line) + "\r\n";
  return bytes;
}

bool TPoeFile::Save(QString *error) const
{
  // QSaveFile writes to a temporary file and replaces FPath only on commit, so any failed step
  // leaves the old file untouched.
  QSaveFile file(FPath);
  if (!file.open(QIODevice::WriteOnly) || file.write(Bytes()) < 0 || !file.commit()) {
    // The message names the file in native form, followed by the reason the save file reports.
    if (error)
      *error = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(FPath), file.errorString());
    return false;
  }
  return true;
}

TPceVarsFile::TPceVarsFile(const QString &path)
  : FPath(path)
  , FLines(ReadLines(path))
{
}

// --- TOpenPCSFiles ---------------------------------------------------------------------------

QString TOpenPCSFiles::DirectoryInvalidText(const QString &directory)
{
  // The translated text carries a %s placeholder rather than Qt's %1, so it is replaced by hand.
  return Translate("Directory %s invalid!").replace(QLatin1String("%s"), directory);
}

QString TOpenPCSFiles::ModuleMissingText()
{
  return Translate("OpenPCS not properly installed (Module QUORPLC not found)!");
}

std::unique_ptr<TOpenPCSFiles> TOpenPCSFiles::Create(const QString &baseDirectory, const QString &projectName,
                                                     const QString &installDir, QString *error)
{
  // Every failure returns through this lambda: the message goes to error when one is given, and
  // the result is null.
  auto fail = [error](const QString &text) {
    if (error)
      *error = text;
    return std::unique_ptr<TOpenPCSFiles>();
  };

  // The environment cannot work on network paths; a mapped drive reaches
  // the same folder. Elsewhere a path starting with two separators is an
  // ordinary one and stays as it is.
  QString base = baseDirectory;
#ifdef Q_OS_WIN
  const bool network = OpcsInstallation::IsNetworkPath(base);
#else
  const bool network = false;
#endif
  // A network path with no mapped drive that covers it cannot be used. The original text is
  // reported, not the partly mapped one.
  if (network) {
    base = OpcsInstallation::MapNetworkPath(base, OpcsInstallation::NetworkDrives());
    if (OpcsInstallation::IsNetworkPath(base))
      return fail(DirectoryInvalidText(baseDirectory));
  }
  // WithSeparator keeps an empty path empty, so a blank base folder is caught just below.
  base = OpcsInstallation::WithSeparator(base);
  if (base.isEmpty())
    return fail(DirectoryInvalidText(baseDirectory));
  // Built before the name check so that the error message shows the full folder the name would
  // have made.
  const QString projectDir = OpcsInstallation::WithSeparator(base + projectName);
  if (!IsPlainName(projectName))
    return fail(DirectoryInvalidText(projectDir));

  // The installation is checked before any folder is made, so a missing
  // environment leaves nothing behind.
  if (installDir.trimmed().isEmpty())
    return fail(OpcsInstallation::NotInstalledText());
  const QString install = OpcsInstallation::WithSeparator(installDir.trimmed());
  // FindPath resolves the name with its on-disk case, so a lower-case installation still passes on
  // a case-sensitive system.
  if (!QFileInfo(FindPath(install, QStringLiteral("MODULES/quor.ini"))).isFile())
    return fail(ModuleMissingText());

  // Folders that cannot be made fail before anything is made.
  if (!TFileBatch::CannotWrite(base + QStringLiteral("x")).isEmpty() || (QFileInfo::exists(base) && !QFileInfo(base).isDir()))
    return fail(DirectoryInvalidText(baseDirectory));
  const QString resourceDir =
    OpcsInstallation::WithSeparator(projectDir + QStringLiteral("$ENV$") + QDir::separator() + QStringLiteral("RESOURCE"));
  // The same probe for the resource folder, which is made only after every file has been loaded.
  if (!TFileBatch::CannotWrite(resourceDir + QStringLiteral("x")).isEmpty())
    return fail(DirectoryInvalidText(resourceDir));

  std::unique_ptr<TOpenPCSFiles> files(new TOpenPCSFiles);
  files->FName = projectName;
  files->FProjectDir = projectDir;
  files->FResourceDir = resourceDir;
  files->FInstallDir = install;

  const QString name = projectName;
  // One entry per TOpcsFile value gives each ini file its folder and name; the static_assert below
  // makes the entry count match the enum's member count.
  const struct {
    TOpcsFile Which;
    QString Folder;
    QString Relative;
  } places[] = {
    {TOpcsFile::Brw, install, QStringLiteral("BRW.INI")},
    {TOpcsFile::PvProjekt, install, QStringLiteral("PVPROJEK.SYS")},
    {TOpcsFile::WorkB, install, QStringLiteral("WORKB.INI")},
    {TOpcsFile::KisPoeEd, install, QStringLiteral("KISPOEED.INI")},
    {TOpcsFile::Modules, install, QStringLiteral("MODULES/MODULES.INI")},
    {TOpcsFile::ProjectIni, projectDir, QStringLiteral("project.ini")},
    {TOpcsFile::NameIni, projectDir, name + QStringLiteral(".INI")},
    {TOpcsFile::NameVar, projectDir, name + QStringLiteral(".VAR")},
    {TOpcsFile::NameGen, projectDir, name + QStringLiteral(".GEN")},
    {TOpcsFile::UserType, projectDir, QStringLiteral("USERTYPE.TYP")},
    {TOpcsFile::ResourceIni, resourceDir, QStringLiteral("RESOURCE.INI")},
    {TOpcsFile::ResourceMak, resourceDir, QStringLiteral("RESOURCE.MAK")},
  };
  static_assert(std::size(places) == OpcsFileCount);
  for (const auto &place : places) {
    TIniFile &file = files->File(place.Which);
    // Each slot is replaced by a fresh file whose path has the on-disk case, then loaded; a
    // missing file loads as empty.
    file = TIniFile(FindPath(place.Folder, place.Relative));
    QString reason;
    if (!file.Load(&reason))
      return fail(QStringLiteral("%1: %2").arg(file.Path(), reason));
    // An installation the user may not change (a write-protected program
    // folder) is found now, not after half of the files were written.
    if (const QString cannot = TFileBatch::CannotWrite(file.Path()); !cannot.isEmpty())
      return fail(cannot);
  }
  // The first change on disk, reached only after every check and load has passed; mkpath also
  // makes the project folder and $ENV$.
  if (!QDir().mkpath(resourceDir) || !QFileInfo(resourceDir).isDir())
    return fail(DirectoryInvalidText(resourceDir));
  // The source file and variable list are read now if they exist, otherwise they start with no
  // lines.
  files->FPoe = std::make_unique<TPoeFile>(projectDir + name + QStringLiteral(".POE"));
  files->FPceVars = std::make_unique<TPceVarsFile>(resourceDir + QStringLiteral("pcevars.txt"));
  return files;
}

// withProject is taken by value, so the caller's batch is not changed; the ini files are added to
// this copy and committed with it.
bool TOpenPCSFiles::WriteAll(QString *error, TFileBatch withProject)
{
  TFileBatch &project = withProject;
  // Add receives the bytes at the moment of the call, so any change made to that file after its
  // save call is not in the batch.
  auto save = [this, &project](TOpcsFile which) { project.Add(File(which).Path(), File(which).ToBytes()); };

  TIniFile &ini = File(TOpcsFile::NameIni);
  // Sets Count and the 31 keys "0" to "30" of TREE_VIEW_NODES; existing keys keep their lines,
  // missing ones are appended.
  ini.SetValue(QStringLiteral("TREE_VIEW_NODES"), QStringLiteral("Count"), 15);
  for (int i = 0; i <= 30; ++i)
    ini.SetValue(QStringLiteral("TREE_VIEW_NODES"), QString::number(i), 0);
  save(TOpcsFile::NameIni);

  TIniFile &var = File(TOpcsFile::NameVar);
  var.SetValue(QStringLiteral("DATPARAM_INFO"), QStringLiteral("Version"), QStringLiteral("4.0"));
  var.SetValue(QStringLiteral("DATPARAM_INFO"), QStringLiteral("SeparateGen"), 1);
  var.SetValue(QStringLiteral("FORMS"), QStringLiteral("COUNT"), 0);
  var.SetValue(QStringLiteral("LIBRARY"), QStringLiteral("COUNT"), 1);
  // The raw strings keep the backslashes as the environment expects them, relative to its own
  // folders.
  var.SetValue(QStringLiteral("LIBRARY"), QStringLiteral("FILE0"), QStringLiteral(R"(\LIB\SFCLIB\SFCLIB.VAR)"));
  var.SetValue(QStringLiteral("TYPEDEF"), QStringLiteral("COUNT"), 1);
  var.SetValue(QStringLiteral("TYPEDEF"), QStringLiteral("FILE0"), QStringLiteral(R"(\USERTYPE)"));
  var.SetValue(QStringLiteral("MAKEFILE"), QStringLiteral("COUNT"), 1);
  var.SetValue(QStringLiteral("MAKEFILE"), QStringLiteral("FILE0"), QStringLiteral(R"(\$ENV$\RESOURCE\RESOURCE)"));
  var.SetValue(QStringLiteral("MAKEFILE"), QStringLiteral("ACTIVE"), QStringLiteral(R"(\$ENV$\RESOURCE\RESOURCE.MAK)"));
  var.SetValue(QStringLiteral("PROGRAM"), QStringLiteral("COUNT"), 1);
  // The program entry is the project name with a leading backslash.
  var.SetValue(QStringLiteral("PROGRAM"), QStringLiteral("FILE0"), QLatin1Char('\\') + FName);
  for (const char *section : {"FUNCTIONBLOCK", "FUNCTION", "SFC_PROGRAM", "CFC_PROGRAM", "CFC_FUNCTIONBLOCK",
                              "CFC_FUNCTION", "LD_PROGRAM", "LD_FUNCTIONBLOCK", "LD_FUNCTION", "ST_PROGRAM",
                              "ST_FUNCTIONBLOCK", "ST_FUNCTION", "IL_FUNCTIONBLOCK", "IL_FUNCTION", "ASPECT",
                              "DOCUMENTATION", "GLOBAL", "DIRECT_GLOBAL"})
    var.SetValue(QString::fromLatin1(section), QStringLiteral("COUNT"), 0);
  // FInstallDir ends with a separator, so the template path joins without one.
  var.SetValue(QStringLiteral("PRINTOPTIONS"), QStringLiteral("Printtemplate"), FInstallDir + QStringLiteral("FORM1.WMF"));
  save(TOpcsFile::NameVar);

  TIniFile &gen = File(TOpcsFile::NameGen);
  gen.SetValue(QStringLiteral("LIBRARY"), QStringLiteral("COUNT"), 1);
  gen.SetValue(QStringLiteral("LIBRARY"), QStringLiteral("FILE0"), QStringLiteral(R"(\LIB\SFCLIB\SFCLIB.VAR)"));
  save(TOpcsFile::NameGen);

  // Saved unchanged: the file is rewritten exactly as it was loaded, or empty when it was missing.
  save(TOpcsFile::UserType);

  TIniFile &mak = File(TOpcsFile::ResourceMak);
  const QString info = QStringLiteral("INFORMATION");
  mak.SetValue(info, QStringLiteral("CONFIG"), QString());
  mak.SetValue(info, QStringLiteral("HARDWARE"), ModuleName);
  mak.SetValue(info, QStringLiteral("SECONDHARDWARE"), QString());
  mak.SetValue(info, QStringLiteral("PACK_SOURCE"), 0);
  mak.SetValue(info, QStringLiteral("TYPE"), 3);
  mak.SetValue(info, QStringLiteral("OPERATINGNUMBER"), 0);
  mak.SetValue(info, QStringLiteral("OPTIMIZE"), 0);
  mak.SetValue(info, QStringLiteral("CONNECTION"), Connection);
  mak.SetValue(QStringLiteral("IO_EXTERNALS"), QStringLiteral("FILE"), QString());
  mak.SetValue(QStringLiteral("TASKS"), QStringLiteral("COUNT"), 0);
  save(TOpcsFile::ResourceMak);

  // The project's own files first, all or none: the environment knows the
  // project by the short form of its .VAR file, which needs the file on
  // disk. The environment's files were found writable when this object was
  // made.
  if (!project.Commit(error))
    return false;
  // ShortPath converts only an existing file, which is why this comes after the commit; otherwise
  // the long form is registered.
  RegisterProject(OpcsInstallation::ShortPath(var.Path()));
  RegisterModule();

  // The editor and browser settings are changed in memory here and written in the second batch.
  TIniFile &editor = File(TOpcsFile::KisPoeEd);
  editor.SetValue(QStringLiteral("POE_SETTINGS"), QStringLiteral("INSTR_MODE"), 3);
  editor.SetValue(QStringLiteral("STDTOOLBAR"), QStringLiteral("VISIBLE"), 1);
  editor.SetValue(QStringLiteral("KOPTOOLBAR"), QStringLiteral("VISIBLE"), 0);

  TIniFile &browser = File(TOpcsFile::Brw);
  const QString setting = QStringLiteral("SETTING");
  browser.SetValue(setting, QStringLiteral("DisableLadder"), 1);
  browser.SetValue(setting, QStringLiteral("DisableIL"), 1);
  browser.SetValue(setting, QStringLiteral("DisableST"), 1);
  browser.SetValue(setting, QStringLiteral("NewResourceName"), QStringLiteral("Resource"));
  browser.SetValue(setting, QStringLiteral("NewResourceHardware"), ModuleName);
  browser.SetValue(setting, QStringLiteral("NewResourceConnection"), Connection);

  TFileBatch environment;
  // Only these four environment files are written; WorkB, ProjectIni and ResourceIni are loaded
  // but not saved here.
  for (const TOpcsFile which : {TOpcsFile::Brw, TOpcsFile::PvProjekt, TOpcsFile::Modules, TOpcsFile::KisPoeEd})
    environment.Add(File(which).Path(), File(which).ToBytes());
  // A failure here leaves the project files already written from the first batch.
  return environment.Commit(error);
}

void TOpenPCSFiles::RegisterProject(const QString &varPath)
{
  // The comparison with existing entries ignores case, as Windows paths do.
  const QString upper = varPath.toUpper();

  // The recent list keeps its length; the project moves to its top and the
  // entries above its old place move down by one.
  TIniFile &browser = File(TOpcsFile::Brw);
  const QStringList recent = browser.Keys(SectionRecent);
  if (recent.isEmpty()) {
    browser.SetValue(SectionRecent, QStringLiteral("File1"), varPath);
  } else {
    // Starts at the last entry, so a project not found pushes the list down and the last entry
    // drops off.
    int found = int(recent.size()) - 1;
    for (int i = 0; i < recent.size(); ++i)
      if (browser.Value(SectionRecent, recent[i]).toUpper() == upper) {
        found = i;
        break;
      }
    // Trace: keys File1 to File4 with the project under File3 (index 2): File3 takes File2's
    // value, File2 takes File1's, then File1 gets varPath; File4 is unchanged.
    for (int i = found; i > 0; --i)
      browser.SetValue(SectionRecent, recent[i], browser.Value(SectionRecent, recent[i - 1]));
    // recent[0] is the section's first key in file order, whatever its name.
    browser.SetValue(SectionRecent, recent[0], varPath);
  }

  // The project list gets the project once; a new entry takes the next
  // free number, so no entry is overwritten where the numbering has gaps.
  TIniFile &projects = File(TOpcsFile::PvProjekt);
  const QStringList keys = projects.Keys(SectionProjects);
  if (keys.isEmpty()) {
    projects.SetValue(SectionProjects, QStringLiteral("PROJECT0"), varPath);
  } else {
    bool listed = false;
    for (const QString &key : keys)
      listed = listed || projects.Value(SectionProjects, key).toUpper() == upper;
    if (!listed) {
      // Trace: keys PROJECT0 and PROJECT2 give 2, which is taken, so the entry is added as
      // PROJECT3.
      int number = int(keys.size());
      while (projects.HasKey(SectionProjects, QStringLiteral("PROJECT%1").arg(number)))
        ++number;
      projects.SetValue(SectionProjects, QStringLiteral("PROJECT%1").arg(number), varPath);
    }
  }
  // Set on every call, so the project becomes current whether it was listed before or not.
  projects.SetValue(QStringLiteral("LAST_PROJECT"), QStringLiteral("ActualProject"), varPath);
}

void TOpenPCSFiles::RegisterModule()
{
  TIniFile &modules = File(TOpcsFile::Modules);
  // A key named after the module means its file entry is there, so a second call changes nothing.
  if (modules.HasKey(SectionModules, ModuleName))
    return;
  // Our module joins the modules the environment lists, behind them; the
  // environment's own SmartPLC module is listed first where it is missing.
  int count = qMax(0, modules.IntValue(SectionModules, QStringLiteral("count"), 0));
  auto listed = [&](const QString &module) {
    for (int i = 1; i <= count; ++i)
      if (modules.Value(SectionModules, QStringLiteral("Module%1").arg(i)).compare(module, Qt::CaseInsensitive) == 0)
        return true;
    return false;
  };
  auto add = [&](const QString &module, const QString &file) {
    ++count;
    // Trace: count 2 without SmartPLC in Module1 and Module2 adds Module3=SmartPLC with its file
    // entry, then Module4=QUORPLC, and count becomes 4.
    modules.SetValue(SectionModules, QStringLiteral("Module%1").arg(count), module);
    modules.SetValue(SectionModules, module, file);
  };
  if (!listed(QStringLiteral("SmartPLC")))
    add(QStringLiteral("SmartPLC"), QStringLiteral("smartplc.ini"));
  add(ModuleName, QStringLiteral("quor.ini"));
  modules.SetValue(SectionModules, QStringLiteral("count"), count);
}

std::unique_ptr<TPceVarsFile> TOpenPCSFiles::DumpVariables(const QString &toolsDir, const QString &pcdFile)
{
  // The tool runs in the program's folder, so the relative output names are written beside the
  // program file.
  const QString folder = QFileInfo(pcdFile).absolutePath();
  QProcess process;
  process.setProgram(OpcsInstallation::WithSeparator(toolsDir) + QStringLiteral("pcddump32"));
  // As separate arguments, so a program path with blanks stays one argument.
  process.setArguments({QStringLiteral("-t"), QStringLiteral("-e"), pcdFile, QStringLiteral("pcevars.txt"),
                        QStringLiteral("pceSegs.txt"), QStringLiteral("pceData.txt")});
  process.setWorkingDirectory(folder);
  // All three standard streams go to the null device, so the detached tool needs no console.
  process.setStandardInputFile(QProcess::nullDevice());
  process.setStandardOutputFile(QProcess::nullDevice());
  process.setStandardErrorFile(QProcess::nullDevice());
#ifdef Q_OS_WIN
  // Windows only: the tool starts without a console window and with its window hidden.
  process.setCreateProcessArgumentsModifier([](QProcess::CreateProcessArguments *arguments) {
    arguments->flags |= CREATE_NO_WINDOW;
    arguments->startupInfo->dwFlags |= STARTF_USESHOWWINDOW;
    arguments->startupInfo->wShowWindow = SW_HIDE;
  });
#endif
  // startDetached returns as soon as the tool starts, without waiting for it to finish.
  if (!process.startDetached())
    return nullptr;
  // The returned list is read from pcevars.txt in that folder at the moment this returns.
  return std::make_unique<TPceVarsFile>(QDir(folder).filePath(QStringLiteral("pcevars.txt")));
}
