/*
 * Holds a parameter set as a list of text lines, one value per line, and maps kinds and channels
 * onto those lines. The set is read and written either as a text file, with a prefix on its first
 * line and CRLF endings, or as a binary image of signed 16-bit little-endian words. GetValue,
 * SetValue, FillNumbered and saving call Normalise first, so the list has exactly LineCount lines
 * and holds the marker. LoadFromFile chooses the binary or text reader by file name and then fires
 * the change callback; a binary load also leaves a text copy next to the image. Saving copies one
 * line onto its mirror, the opposite way to the copy made when an image is read.
 */
#include "model/ParameterFile.h"

#include "model/StdDefaultParameters.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QtEndian>

#include <array>

namespace {

// Uses "TParameterFile" as the translation context for all error texts of this file.
QString Tr(const char *text)
{
  return QCoreApplication::translate("TParameterFile", text);
}

// A kind whose channels lie in two separate areas of lines.
struct TLineRun {
  TParamTypes Kind;
  int First;      // line of channel 0
  // Second is not the first line of the second area. Example: ptAnaTyp channel 32 lands on 1433 +
  // 32 = 1465.
  int Second;     // line of channel c in the second area is Second + c
  int SecondFrom; // first channel of the second area
  int Channels;
};

// Analog input settings: 32 inputs on the base board, 16 from the extensions.
// Ramps: 48 first, 16 more later; the second area of ptAnaRampNd2 is split.
constexpr std::array<TLineRun, 22> LineRuns = {{
  {ptAnaTyp, 87, 1433, 32, 48},
  {ptAnaMxxp, 119, 1449, 32, 48},
  {ptAnaMxp, 151, 1465, 32, 48},
  {ptAnaMnp, 439, 1609, 32, 48},
  {ptAnaMnn, 183, 1481, 32, 48},
  {ptAnaMxn, 215, 1497, 32, 48},
  {ptAnaMxxn, 247, 1513, 32, 48},
  {ptAnaPxp, 279, 1529, 32, 48},
  {ptAnaPnp, 311, 1545, 32, 48},
  {ptAnaNnp, 375, 1577, 32, 48},
  {ptAnaNxp, 343, 1561, 32, 48},
  {ptAnaExp, 407, 1593, 32, 48},
  {ptAnaRampPu, 471, 951, 48, 64},
  {ptAnaRampPd, 519, 967, 48, 64},
  {ptAnaRampNu, 615, 999, 48, 64},
  {ptAnaRampNd, 567, 983, 48, 64},
  {ptAnaRampDi, 663, 1015, 48, 64},
  {ptAnaRampPu2, 711, 1031, 48, 64},
  {ptAnaRampPd2, 759, 1047, 48, 64},
  {ptAnaRampNu2, 855, 1385, 48, 64},
  {ptAnaRampNd2, 807, 1063, 48, 64}, // ramps 56..63: see LineOf
  {ptAnaRampDi2, 903, 1401, 48, 64},
}};

// Binary image: where each run of lines sits, in words.
struct TBinaryRun {
  // The position in the image, counted in 16-bit words, not bytes.
  int Word;
  int FirstLine;
  int Lines;
};
constexpr int BinaryHeaderWords = 33;
constexpr std::array<TBinaryRun, 4> BinaryRuns = {{
  {33, 0, 1120},
  {1153, 1426, 767},
  {1920, 1247, 128},
  {2048, 1120, 127},
}};
// Lines the image does not carry: the Vadida values. Line 1425 comes back as
// a copy of line 1119.
constexpr int VadidaFirstLine = 1375;
// These lines start as "0" in LinesFromBinary and are set to "0" again there.
constexpr int VadidaLines = 50;

bool ParseLine(const QString &line, int &value)
{
  bool ok = false;
  // Parses decimal only, after surrounding whitespace is removed.
  value = line.trimmed().toInt(&ok, 10);
  return ok;
}

QString StripPrefix(const QString &line)
{
  return line.startsWith(TParameterFile::Prefix) ? line.mid(TParameterFile::Prefix.size()) : line;
}

} // namespace

// Stores the message both as the std::runtime_error text and as a QString, so callers that use Qt
// read it without converting back.
EParameterFileError::EParameterFileError(const QString &message)
  : std::runtime_error(message.toStdString())
  , FMessage(message)
{
}

// --- text helpers -----------------------------------------------------------

QStringList SplitTextLines(const QByteArray &bytes)
{
  // The bytes are decoded as Latin-1, and each of CR, LF and CRLF ends a line. Example:
  // "a\r\n\r\nb" gives "a", "", "b". A final terminator adds no empty last line, so "a\n" gives
  // only "a".
  QStringList lines;
  const QString text = QString::fromLatin1(bytes);
  qsizetype start = 0;
  const qsizetype size = text.size();
  for (qsizetype i = 0; i < size; ++i) {
    const QChar c = text.at(i);
    if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
      continue;
    lines << text.mid(start, i - start);
    // A CR directly followed by LF counts as one terminator. LF followed by CR counts as two.
    if (c == QLatin1Char('\r') && i + 1 < size && text.at(i + 1) == QLatin1Char('\n'))
      ++i;
    start = i + 1;
  }
  if (start < size)
    lines << text.mid(start);
  return lines;
}

QByteArray JoinTextLines(const QStringList &lines)
{
  QByteArray out;
  for (const QString &line : lines)
    out.append(line.toLatin1()).append("\r\n");
  return out;
}

QByteArray ReadWholeFile(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EParameterFileError(Tr("Cannot open file %1").arg(fileName));
  return file.readAll();
}

void WriteWholeFile(const QString &fileName, const QByteArray &data)
{
  // The old file is replaced only once the new one is complete on disk: a
  // full disk or a lost drive must not leave the user without either.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    throw EParameterFileError(Tr("Cannot create file %1").arg(fileName));
  if (file.write(data) != data.size()) {
    // Drops the partly written temporary file, so the file on disk stays as it was.
    file.cancelWriting();
    throw EParameterFileError(Tr("Cannot write file %1").arg(fileName));
  }
  if (!file.commit())
    throw EParameterFileError(Tr("Cannot write file %1").arg(fileName));
}

// --- the line map ------------------------------------------------------------

int TParameterFile::LineOf(TParamTypes kind, int channel)
{
  // Negative channels have no line for any kind.
  if (channel < 0)
    return -1;
  for (const TLineRun &run : LineRuns) {
    if (run.Kind != kind)
      continue;
    if (channel >= run.Channels)
      return -1;
    if (channel < run.SecondFrom)
      return run.First + channel;
    if (kind == ptAnaRampNd2 && channel >= 56)
      return 1369 + channel;
    return run.Second + channel;
  }
  auto within = [channel](int count, int line) { return channel < count ? line : -1; };
  switch (kind) {
  case ptAMaxMa:
    return within(16, channel);
  case ptAMinMa:
    return within(16, 16 + channel);
  case ptDither:
    return within(16, 32 + channel);
  case ptR20:
    return within(16, 48 + channel / 2);
  case ptDoub:
    return within(16, 58 + channel / 2);
  case ptAIprMa:
    return within(16, 68 + channel);
  case ptUserParam:
    return within(127, 1120 + channel);
  case ptSecretParam:
    return within(100, 1247 + channel);
  case ptVadida:
    return within(50, 1375 + channel);
  default:
    return -1;
  }
}

bool TParameterFile::IsBinaryName(const QString &fileName)
{
  // The extension may sit anywhere in the lower-cased name, so "set.QXF.txt" is treated as binary
  // as well.
  return fileName.toLower().contains(QLatin1String(".qxf"));
}

QString TParameterFile::BackupName(const QString &binaryName)
{
  const qsizetype slash = qMax(binaryName.lastIndexOf(QLatin1Char('/')), binaryName.lastIndexOf(QLatin1Char('\\')));
  const qsizetype dot = binaryName.lastIndexOf(QLatin1Char('.'));
  // A dot counts only when it comes after the last separator. Example: "dir/set.qxf" gives
  // "dir/set.bak.txt", but "C:\\a.b\\set" gives "C:\\a.b\\set.bak.txt".
  const QString stem = dot > slash ? binaryName.left(dot) : binaryName;
  return stem + QStringLiteral(".bak.txt");
}

// --- values ------------------------------------------------------------------

void TParameterFile::Normalise()
{
  // Added lines hold "-1". Lines beyond LineCount are dropped, and the marker line is always
  // overwritten.
  while (FList.size() < LineCount)
    FList << QStringLiteral("-1");
  while (FList.size() > LineCount)
    FList.removeLast();
  FList[MarkerLine] = Marker;
}

int TParameterFile::GetValue(TParamTypes kind, int channel)
{
  Normalise();
  const int line = LineOf(kind, channel);
  int value = -1;
  // A line that is missing or not a number gives -1, the same result as a stored -1.
  if (line < 0 || !ParseLine(FList.at(line), value))
    return -1;
  return value;
}

void TParameterFile::SetValue(TParamTypes kind, int channel, int value)
{
  Normalise();
  const int line = LineOf(kind, channel);
  // Kinds without a line are ignored silently.
  if (line >= 0)
    FList[line] = QString::number(value);
}

void TParameterFile::FillNumbered()
{
  Normalise();
  // Each line before the marker gets its own index as its value. Lines after the marker keep their
  // values.
  for (int n = 0; n < MarkerLine; ++n)
    FList[n] = QString::number(n);
}

void TParameterFile::AssignStandardList()
{
  FList = StdDefaultParameters();
  // The defaults carry the text-file prefix on their first line; the list in memory holds it
  // without.
  if (!FList.isEmpty())
    FList[0] = StripPrefix(FList.at(0));
}

QString TParameterFile::AsText() const
{
  QString text;
  for (const QString &line : FList)
    text.append(line).append(QChar(0x03));
  return text;
}

void TParameterFile::Changed()
{
  if (FOnChange)
    FOnChange();
}

// --- files -------------------------------------------------------------------

void TParameterFile::LoadFromFile(const QString &fileName)
{
  FLastBackupFile.clear();
  // A missing path gives an empty list and still fires the callback. Nothing is thrown.
  if (!QFileInfo(fileName).isFile()) {
    FList.clear();
    Changed();
    return;
  }
  // If either reader throws, the exception leaves this function before Changed, so the callback is
  // not fired for a failed load.
  if (IsBinaryName(fileName))
    LoadBinary(fileName);
  else
    LoadText(fileName);
  Changed();
}

void TParameterFile::LoadText(const QString &fileName)
{
  const QStringList lines = SplitTextLines(ReadWholeFile(fileName));
  // The file needs more lines than the marker's index and the prefix on its first line. Otherwise
  // the list is replaced by the defaults before the throw.
  if (lines.size() <= MarkerLine || !lines.first().startsWith(Prefix)) {
    AssignStandardList();
    throw EParameterFileError(Tr("Wrong file format"));
  }
  FList = lines;
  FList[0] = StripPrefix(FList.at(0));
}

void TParameterFile::LoadBinary(const QString &fileName)
{
  // If reading or decoding throws, the list is left empty.
  FList.clear();
  FList = LinesFromBinary(ReadWholeFile(fileName));
  // The copy is a convenience for reading the image by eye; an import from a
  // write-protected medium must not fail because of it.
  const QString backup = BackupName(fileName);
  try {
    WriteWholeFile(backup, JoinTextLines(FList));
    // Set only after the copy is written. If writing fails, the backup name stays cleared.
    FLastBackupFile = backup;
  } catch (const EParameterFileError &) {
  }
}

QStringList TParameterFile::LinesFromBinary(const QByteArray &image)
{
  // A file shorter than BinaryReadSize is rejected before any word is read.
  if (image.size() < BinaryReadSize)
    throw EParameterFileError(Tr("Stream read error"));
  auto word = [&image](int index) {
    // Each word is read as a signed little-endian 16-bit value starting at byte 2 * index.
    // Example: the bytes 0x18 0xFC give -1000.
    return int(qFromLittleEndian<qint16>(image.constData() + 2 * index));
  };
  QStringList lines;
  lines.reserve(LineCount);
  // Lines that no run carries keep "0".
  for (int i = 0; i < LineCount; ++i)
    lines << QStringLiteral("0");
  for (const TBinaryRun &run : BinaryRuns) {
    for (int i = 0; i < run.Lines; ++i)
      lines[run.FirstLine + i] = QString::number(word(run.Word + i));
  }
  for (int i = 0; i < VadidaLines; ++i)
    lines[VadidaFirstLine + i] = QStringLiteral("0");
  // The mirrored line is not in the image and is taken from its mirror.
  lines[MirroredLine] = lines.at(MirrorLine);
  return lines;
}

QByteArray TParameterFile::BinaryImage(const QStringList &source)
{
  // Works on a normalised copy, so the caller's list is left as it is.
  TParameterFile file;
  file.SetList(source);
  file.Normalise();
  QByteArray image(BinarySize, '\0');
  for (const TBinaryRun &run : BinaryRuns) {
    for (int i = 0; i < run.Lines; ++i) {
      const int line = run.FirstLine + i;
      int value = -1;
      // A line that is not a number is written as -1.
      if (!ParseLine(file.FList.at(line), value))
        value = -1;
      // Example: 40000 does not fit into a signed 16-bit word and aborts the whole image, so
      // nothing is written.
      if (value < -32768 || value > 32767)
        throw EParameterFileError(
          Tr("Value %1 in line %2 does not fit into a binary parameter file").arg(value).arg(line));
      // Header words and words no run covers stay zero.
      qToLittleEndian<qint16>(qint16(value), image.data() + 2 * (run.Word + i));
    }
  }
  static_assert(BinaryHeaderWords * 2 == 66);
  return image;
}

void TParameterFile::SaveToFile(const QString &fileName)
{
  Normalise();
  // Copies the value opposite to the way LinesFromBinary does, so an image saved now reads back
  // with the same mirrored value.
  FList[MirrorLine] = FList.at(MirroredLine);
  if (IsBinaryName(fileName)) {
    WriteWholeFile(fileName, BinaryImage(FList));
    return;
  }
  QStringList lines = FList;
  // Only the written copy gets the prefix. FList keeps its first line bare.
  lines[0] = Prefix + lines.at(0);
  WriteWholeFile(fileName, JoinTextLines(lines));
}
