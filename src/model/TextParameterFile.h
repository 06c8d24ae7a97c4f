#pragma once
// The parameter text as it travels to and from the controller's own menu:
// plain lines, line 0 without its "333" (the transfer types that itself).

#include "model/FileType.h"

#include <QString>
#include <QStringList>

class TTextParameterFile {
public:
  TTextParameterFile() = default;
  explicit TTextParameterFile(const QString &fileName) { SetFileName(fileName); }

  QString FileName() const { return FFileName; }
  // Loads the file when it exists (line 0 loses a leading "333"; an empty file
  // gives the single line "-1"); a missing file gives no lines and size 0.
  // An unreadable file throws EParameterFileError.
  void SetFileName(const QString &fileName);

  TFileType FileType() const { return ftParameterTxt; }
  qint64 FileSize() const { return FFileSize; }
  int FileLength() const { return int(FSource.size()); }
  const QStringList &Source() const { return FSource; }
  QStringList &Source() { return FSource; }

  // Empty text for an index outside the lines.
  QString Line(int index) const;

  // Writes the lines as they are (CR LF after each) to FileName, replacing
  // the file only after a complete write.
  void Save();

private:
  QString FFileName;
  QStringList FSource;
  qint64 FFileSize = 0;
};
