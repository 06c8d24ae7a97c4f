/*
 * Collects files by absolute path and writes them as a group in three passes. First, CannotWrite
 * checks every target. Then missing folders are made and recorded. Then each file is written to
 * its own QSaveFile, and the files are committed one after another only when all writes succeeded.
 * A failure in the earlier passes discards the written save files and removes the folders made.
 */
#include "plc/FileBatch.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <memory>

namespace {

QString Failure(const QString &path, const QString &reason)
{
  return QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), reason);
}

} // namespace

// The folder must take a new file too: the new content is written beside
// the target first.
QString TFileBatch::CannotWrite(const QString &path)
{
  const QFileInfo file(path);
  if (file.exists() && !file.isFile())
    return Failure(path, QStringLiteral("Is not a file"));
  if (file.exists() && !file.isWritable())
    return Failure(path, QStringLiteral("Permission denied"));
  // Walks up to the nearest folder that exists. Example: for /a/b/c/f.txt where only /a exists, /a
  // must be a writable folder, since b and c would be made inside it.
  QString folder = file.absolutePath();
  while (!QFileInfo::exists(folder))
    folder = QFileInfo(folder).absolutePath();
  const QFileInfo existing(folder);
  if (!existing.isDir() || !existing.isWritable())
    return Failure(existing.absoluteFilePath(), QStringLiteral("Permission denied"));
  return QString();
}

void TFileBatch::Add(const QString &path, const QByteArray &bytes)
{
  // The path is made absolute so "x.txt" and "./x.txt" count as one file, and the later bytes win.
  const QString absolute = QFileInfo(path).absoluteFilePath();
  for (TFile &file : FFiles)
    if (file.Path == absolute) {
      file.Bytes = bytes;
      return;
    }
  FFiles.push_back({absolute, bytes});
}

bool TFileBatch::Commit(QString *error)
{
  auto fail = [error](const QString &text) {
    if (error)
      *error = text;
    return false;
  };
  for (const TFile &file : FFiles)
    if (const QString reason = CannotWrite(file.Path); !reason.isEmpty())
      return fail(reason);

  // Folders made here, deepest last, so that they can go again in reverse.
  QStringList made;
  auto removeMade = [&made] {
    // Reverse order removes children before their parents, since rmdir only removes empty folders.
    for (auto it = made.crbegin(); it != made.crend(); ++it)
      QDir().rmdir(*it);
  };
  for (const TFile &file : FFiles) {
    QStringList missing;
    // prepend orders the missing folders outermost first, so each parent is made before its child.
    // Folders already made for an earlier file now exist and are skipped.
    for (QString folder = QFileInfo(file.Path).absolutePath(); !QFileInfo::exists(folder);
         folder = QFileInfo(folder).absolutePath())
      missing.prepend(folder);
    for (const QString &folder : missing) {
      if (!QDir().mkdir(folder)) {
        removeMade();
        return fail(Failure(folder, QStringLiteral("Cannot make the folder")));
      }
      made << folder;
    }
  }

  std::vector<std::unique_ptr<QSaveFile>> written;
  for (const TFile &file : FFiles) {
    auto save = std::make_unique<QSaveFile>(file.Path);
    if (!save->open(QIODevice::WriteOnly) || save->write(file.Bytes) != file.Bytes.size()) {
      const QString reason = Failure(file.Path, save->errorString());
      // Destroying the uncommitted QSaveFiles discards their temporary files before the folders
      // are removed, so those folders are empty again.
      written.clear();
      save.reset();
      removeMade();
      return fail(reason);
    }
    written.push_back(std::move(save));
  }
  // Everything is on disk beside its target; the targets change only now.
  for (const std::unique_ptr<QSaveFile> &save : written)
    if (!save->commit())
      return fail(Failure(save->fileName(), save->errorString()));
  return true;
}
