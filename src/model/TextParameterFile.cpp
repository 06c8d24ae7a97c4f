/*
 * Loads a parameter text file into lines, serves single lines, and writes the lines back.
 */
#include "model/TextParameterFile.h"

#include "model/ParameterFile.h"

#include <QFileInfo>

void TTextParameterFile::SetFileName(const QString &fileName)
{
  FFileName = fileName;
  // State is reset first, so a missing file leaves no lines, size 0 and only the new name.
  FSource.clear();
  FFileSize = 0;
  if (!QFileInfo(fileName).isFile())
    return;
  const QByteArray bytes = ReadWholeFile(fileName);
  FSource = SplitTextLines(bytes);
  if (FSource.isEmpty())
    FSource << QStringLiteral("-1");
  if (FSource.first().startsWith(TParameterFile::Prefix))
    FSource[0] = FSource.first().mid(TParameterFile::Prefix.size());
  // The size is the byte count read, taken before the prefix is stripped.
  FFileSize = bytes.size();
}

QString TTextParameterFile::Line(int index) const
{
  return index >= 0 && index < FSource.size() ? FSource.at(index) : QString();
}

void TTextParameterFile::Save()
{
  WriteWholeFile(FFileName, JoinTextLines(FSource));
}
