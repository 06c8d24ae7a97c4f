#pragma once
// Files that belong together and are written all or none: every target is
// checked first, then each is written beside its target, and only when all
// were written completely do they replace their targets. A failure before
// that leaves the disk as it was, folders made on the way included.

#include <QByteArray>
#include <QString>

#include <vector>

class TFileBatch {
public:
  // The file's whole new content; a second Add for the same path replaces
  // the first.
  void Add(const QString &path, const QByteArray &bytes);
  bool IsEmpty() const { return FFiles.empty(); }

  // False with "path: reason" when a target cannot be written (a folder or
  // a write-protected file in its place, a folder that cannot be made or
  // written); then nothing was changed.
  bool Commit(QString *error = nullptr);

  // "path: reason" when the file could not be replaced, else empty.
  static QString CannotWrite(const QString &path);

private:
  struct TFile {
    QString Path;
    QByteArray Bytes;
  };
  std::vector<TFile> FFiles;
};
