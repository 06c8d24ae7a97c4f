#pragma once
// The open project: one machine's controller with its model and extension
// boards, the user's description of every pin, the scope and watch lines,
// the files that belong to it, and its file (".qxv").
//
// The main window owns exactly one project; "new" resets it, "open" loads
// into it. Connections find their headers through it (it is the parameter
// set's header source while it lives).

#include "model/ChangeJournal.h"
#include "model/ConnectionHeader.h"
#include "model/ZEMOInfo.h"
#include "project/ChangeMarker.h"
#include "project/Module.h"
#include "project/ScopeLines.h"
#include "project/Snapshots.h"

#include <QDateTime>
#include <QObject>
#include <QList>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class IUserPrompts;
class TAppParams;
class TBelBinaryTag;
class TConfiguration;
class TParameters;

// What the project works with. Any of them may be none: without a catalogue
// there are no modules to make, without a parameter set no parameter names
// to keep, without prompts the messages go nowhere, without settings the
// window list is kept.
struct TProjectSetup {
  const TConfiguration *Catalogue = nullptr;
  TParameters *Parameters = nullptr;
  IUserPrompts *Prompts = nullptr;
  const TAppParams *Settings = nullptr;
  // The user's logon name; none: taken from the environment.
  std::function<QString()> UserName;
  // The clock; none: the current local time.
  std::function<QDateTime()> Now;
};

// The placement of one view window as the project file keeps it. The main
// window fills the list before a save and opens the views from it after a
// load; a value missing from the file stays unset (the window keeps its own).
struct TProjectWindow {
  enum TState { wsNormal = 0, wsMinimized = 1, wsMaximized = 2 };

  QString ClassName;
  std::optional<int> Left, Top, Height, Width;
  int WindowState = wsNormal;

  bool operator==(const TProjectWindow &) const = default;
};

class TProject : public QObject, public IConnectionHeaderSource, public IChangeMarker {
  Q_OBJECT
public:
  static inline const QString FileHeaderText = QStringLiteral("QUOR ZEMO VT Project");
  static inline const QString FileExtension = QStringLiteral(".qxv");

  explicit TProject(const TProjectSetup &setup = {});
  TProject(const TProject &) = delete;
  TProject &operator=(const TProject &) = delete;
  ~TProject() override;

  // --- wiring -----------------------------------------------------------------------
  // A reloaded catalogue: later headers are made from it; RefreshPins brings
  // the existing ones up to date.
  void SetCatalogue(const TConfiguration *catalogue);
  const TConfiguration *Catalogue() const { return FSetup.Catalogue; }

  // --- published properties -----------------------------------------------------------
  QString Name() const { return FName; }
  void SetName(const QString &value) { FName = value; }
  QString Description() const { return FDescription; }
  void SetDescription(const QString &value) { FDescription = value; }
  // Set by load and save.
  QString Filename() const { return FFilename; }
  QString PcdFileName() const { return FPcdFileName; }
  void SetPcdFileName(const QString &value) { FPcdFileName = value; }
  QString PceVarsFileName() const { return FPceVarsFileName; }
  void SetPceVarsFileName(const QString &value) { FPceVarsFileName = value; }
  QString BloadHFileName() const { return FBloadHFileName; }
  void SetBloadHFileName(const QString &value) { FBloadHFileName = value; }
  QString BslFileName() const { return FBslFileName; }
  void SetBslFileName(const QString &value) { FBslFileName = value; }
  const TZEMOInfo &ZEMO() const { return *FZEMO; }
  // The date-time in the user's locale format, a blank, the user.
  QString Created() const;
  // The same for the last change; the translated "no changes" without one.
  QString Changed() const;
  // The loaded file cannot be written.
  bool IsReadOnly() const { return FIsReadOnly; }

  // --- further state ------------------------------------------------------------------
  QString Creator() const { return FCreator; }
  QDateTime CreatedOn() const { return FCreatedOn; }
  QString Changer() const { return FChanger; }
  // Null while there is no change.
  QDateTime ChangedOn() const { return FChangedOn; }
  // Nothing changed since the last load, save or reset.
  bool IsSaved() const { return FSaved; }

  TModules &Modules() { return *FModules; }
  const TModules &Modules() const { return *FModules; }
  TScopeLines &ScopeLines() { return *FScopeLines; }
  const TScopeLines &ScopeLines() const { return *FScopeLines; }
  TWatchIdxs &Watches() { return *FWatches; }
  const TWatchIdxs &Watches() const { return *FWatches; }
  // Every setting the user changed, with what became of it; the parameter
  // set reports to it while the project lives.
  TChangeJournal &Journal() { return *FJournal; }
  const TChangeJournal &Journal() const { return *FJournal; }
  // The parameter sets kept of the project's controllers; written beside
  // the project file when it is saved, read with it when it is opened.
  TSnapshots &Snapshots() { return FSnapshots; }
  const TSnapshots &Snapshots() const { return FSnapshots; }

  // The view windows the file holds (after a load) or is to hold (before a
  // save). HasWindowList is false after loading a file without a window list.
  const QList<TProjectWindow> &Windows() const { return FWindows; }
  void SetWindows(const QList<TProjectWindow> &windows) { FWindows = windows; FHasWindowList = true; }
  bool HasWindowList() const { return FHasWindowList; }

  // --- operations ---------------------------------------------------------------------
  // A new project: device information, modules, scope and watch lines,
  // file names (not the firmware files), creator and changer start afresh,
  // the parameter set takes its defaults. Name and description stay.
  void Reset();
  // Reset, then a module for the model and each extension board found in
  // the catalogue (a warning for each one missing), then the information
  // is taken over.
  void SetZEMO(const TZEMOInfo &info);
  void MarkChanged() override;
  void MarkSaved();

  // The first header, modules and pins in order, whose pin has that type
  // and channel. A frequency-input pin also answers for the digital input
  // whose PLC address it has ("%IB3.1" is digital input 25).
  TConnectionHeader *FindConnectionHeader(TConnectionType type, int channel) override;
  TConnectionHeader *FindConnectionHeaderAt(const QString &place) override;
  // Copies the catalogue's pins into the headers again (after a reload of
  // the catalogue); pins the catalogue no longer has are kept.
  void RefreshPins();

  // --- file -----------------------------------------------------------------------------
  // A tag stream file that reads without fault and calls itself a project.
  static bool IsProjectFile(const QString &fileName);
  // Refuses (with a message, false) an existing read-only file. Otherwise
  // writes the file completely beside the old one and replaces it only
  // then; errors while writing raise EBelBinaryError with the old file
  // left as it was. Afterwards Filename is the name and the project is saved.
  bool SaveToFile(const QString &fileName);
  // False (nothing changed) when the file is no project file.
  bool LoadFromFile(const QString &fileName);
  // The tree SaveToFile writes (the root tag and its "Project" child).
  void BuildTree(TBelBinaryTag &root) const;

  // Whether the file has the read-only attribute (no write permission).
  static bool FileIsReadOnly(const QString &fileName);

signals:
  // Whether the project is saved, each time that is set (the Save command follows it).
  void SavedChanged(bool saved);

private:
  QString UserName() const;
  QDateTime Now() const;
  void Warn(const QString &text) const;
  void SetSaved(bool saved);

  void LoadProjectTag(const TBelBinaryTag &tag);
  void LoadHeader(TConnectionHeader &header, const TBelBinaryTag &tag) const;
  static void LoadLines(TScopeLines &lines, const TBelBinaryTag &tag);
  static void WriteLines(const TScopeLines &lines, TBelBinaryTag &tag);
  void WriteJournal(TBelBinaryTag &tag) const;
  void LoadJournal(const TBelBinaryTag *tag);
  bool WriteWindowList() const;

  TProjectSetup FSetup;

  QString FName;
  QString FDescription;
  QString FFilename;
  QString FPcdFileName;
  QString FPceVarsFileName;
  QString FBloadHFileName;
  QString FBslFileName;
  QString FCreator;
  QDateTime FCreatedOn;
  QString FChanger;
  QDateTime FChangedOn;
  bool FIsReadOnly = false;
  bool FSaved = true;

  std::unique_ptr<TZEMOInfo> FZEMO;
  std::unique_ptr<TModules> FModules;
  std::unique_ptr<TScopeLines> FScopeLines;
  std::unique_ptr<TWatchIdxs> FWatches;
  std::unique_ptr<TChangeJournal> FJournal;
  TSnapshots FSnapshots;
  QList<TProjectWindow> FWindows;
  bool FHasWindowList = true;
};
