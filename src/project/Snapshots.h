#pragma once
// Whole parameter sets of the project's controllers, kept as they were at
// a moment: "as-found" (read once at the first link to a controller in a
// program run), "as-left" (taken on request and before the project is
// closed while the controller is attached) and snapshots the user names.
//
// They are kept in memory with the project and written, as parameter text
// files, into a folder beside the project file named after it
// ("machine.qxv" keeps them in "machine.snapshots"), with an index that
// tells which controller each came from and when.

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

struct TSnapshot {
  enum TKind { skAsFound, skAsLeft, skNamed };

  TKind Kind = skNamed;
  // "as-found 4242", "as-left 4242", or the user's name.
  QString Name;
  QString Serial;
  QString Series;
  // The controller's firmware as the user reads it (its generation date).
  QString Firmware;
  QDateTime Taken;
  // The parameter lines, line 0 without its file prefix.
  QStringList Lines;
};

class TSnapshots {
public:
  static QString AsFoundName(const QString &serial) { return QStringLiteral("as-found ") + serial; }
  static QString AsLeftName(const QString &serial) { return QStringLiteral("as-left ") + serial; }
  // "machine.qxv" -> "machine.snapshots" in the same folder.
  static QString FolderFor(const QString &projectFileName);
  // Whether a user's name can name a snapshot (and its file): not empty, at
  // most 80 characters, no path or control characters, no leading dot, no
  // trailing dot, no device name of Windows (CON, COM1, ...), not one of
  // the names the program gives. why says what is wrong.
  static bool IsValidName(const QString &name, QString &why);

  const QList<TSnapshot> &Items() const { return FItems; }
  // Names differing only in case are the same name.
  const TSnapshot *Find(const QString &name) const;
  // Adds or replaces the snapshot of that name (in any case).
  void Put(const TSnapshot &snapshot);
  void Clear();

  // Writes every snapshot and the index into the folder of that project
  // file; each file is replaced only once completely written. Throws
  // EParameterFileError when the folder or a file cannot be written.
  void Write(const QString &projectFileName) const;
  // Replaces the snapshots with those in the folder of that project file;
  // no folder: none. Files that cannot be read are left out.
  void Read(const QString &projectFileName);

private:
  static QString FileNameOf(const TSnapshot &snapshot);

  QList<TSnapshot> FItems;
};
