#pragma once
// While a plot runs its points go, a few times a minute, to a dump file in
// the program's data folder, so that what the chart showed is still there
// after a crash or a closed window when nobody pressed Export. Each plot run
// starts a new file; the newest ten are kept, older ones are removed.

#include "SampleStore.h"

#include <QFile>
#include <QObject>
#include <QTimer>

class TScopeAutosave : public QObject {
  Q_OBJECT
public:
  static constexpr int Keep = 10;
  static constexpr int IntervalMs = 2000;

  explicit TScopeAutosave(QObject *parent = nullptr);
  ~TScopeAutosave() override;

  // Where the files go (created when missing); empty: nothing is saved.
  void SetFolder(const QString &folder) { FFolder = folder; }
  QString Folder() const { return FFolder; }

  // A new file for the store's series (the oldest beyond the newest ten go);
  // from now on, on a timer, whatever the store gained is appended.
  bool Begin(const TSampleStore &store, const QString &name, const QString &title);
  // Appends the rows the store gained since the last time.
  bool Append();
  // The last rows, then the file is closed.
  void End();
  bool Active() const { return FFile.isOpen(); }
  QString FileName() const { return FFile.fileName(); }
  qsizetype RowsWritten() const { return FRows; }

  // The autosave files in the folder, oldest first.
  QStringList Files() const;

private:
  void Rotate();

  QString FFolder;
  const TSampleStore *FStore = nullptr;
  QFile FFile;
  QByteArray FHead0;
  QString FName;
  qsizetype FRows = 0;
  QTimer FTimer;
};
