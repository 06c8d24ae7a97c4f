#pragma once
// A complete controller parameter set as a list of 2193 decimal lines, and
// its two file forms: text (".txt", one number per line) and the binary
// transfer image (".qxf", 16-bit words).
//
// In memory line 0 always holds its plain value. The "333" in front of it is
// part of the text file on disk only: it is added while writing and removed
// while reading, so that saving twice can never stack prefixes.

#include "model/ParamTypes.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

// Everything the parameter file layer refuses: wrong format, unreadable or
// short files, values the binary image cannot hold, files that cannot be
// written.
class EParameterFileError : public std::runtime_error {
public:
  explicit EParameterFileError(const QString &message);
  QString Message() const { return FMessage; }

private:
  QString FMessage;
};

class TParameterFile {
public:
  static constexpr int LineCount = 2193;
  static constexpr int MarkerLine = 2192;
  static constexpr int MirrorLine = 1119;   // copy of MirroredLine
  static constexpr int MirroredLine = 1425; // ptAnaRampNd2 of ramp 56
  static constexpr int BinarySize = 4352;
  static constexpr int BinaryReadSize = 4351; // the last byte is never read
  static inline const QString Prefix = QStringLiteral("333");
  static inline const QString Marker = QStringLiteral("4711");

  const QStringList &List() const { return FList; }
  QStringList &List() { return FList; }
  void SetList(const QStringList &lines) { FList = lines; }

  // Raised after a file has been loaded (not when loading fails).
  void SetOnChange(std::function<void()> handler) { FOnChange = std::move(handler); }

  // A missing file gives an empty list (every value then reads -1). A name
  // containing ".qxf" in any case is read as binary image, anything else as
  // text. A text file without the "333" prefix or with 2192 lines or fewer
  // leaves the standard list behind and throws "Wrong file format".
  void LoadFromFile(const QString &fileName);
  // Writes to a temporary file beside the target and renames it over the old
  // one only when everything has been written.
  void SaveToFile(const QString &fileName);

  // -1 for a kind or channel without a line and for a line that is no number.
  int GetValue(TParamTypes kind, int channel);
  void SetValue(TParamTypes kind, int channel, int value);

  // Every line n holds n (line 0 holds 0), the marker stays: a pattern that
  // shows which line a value lands in.
  void FillNumbered();
  // The built-in standard set (line 0 without its prefix).
  void AssignStandardList();
  // Exactly LineCount lines, marker in the last one.
  void Normalise();

  // Every line followed by the character 0x03.
  QString AsText() const;

  // The ".bak.txt" copy written by the last binary import; empty when none
  // could be written.
  QString LastBackupFile() const { return FLastBackupFile; }

  // The line of (kind, channel); -1 when the kind has none or the channel is
  // outside the kind's range.
  static int LineOf(TParamTypes kind, int channel);
  static bool IsBinaryName(const QString &fileName);
  // "x.qxf" -> "x.bak.txt".
  static QString BackupName(const QString &binaryName);

  // The binary image of a list (normalised copy); throws when a value does not
  // fit into 16 bits.
  static QByteArray BinaryImage(const QStringList &lines);
  // The lines a binary image stands for; throws when it is too short.
  static QStringList LinesFromBinary(const QByteArray &image);

private:
  void LoadBinary(const QString &fileName);
  void LoadText(const QString &fileName);
  void Changed();

  QStringList FList;
  std::function<void()> FOnChange;
  QString FLastBackupFile;
};

// Text file helpers shared by the parameter files.

// Lines as a line-based reader sees them: CR LF, LF or CR end a line; a line
// break at the very end does not start another line.
QStringList SplitTextLines(const QByteArray &bytes);
// Every line followed by CR LF, in 8-bit text.
QByteArray JoinTextLines(const QStringList &lines);
// Reads a whole file; throws EParameterFileError when it cannot be read.
QByteArray ReadWholeFile(const QString &fileName);
// Writes data safely: a temporary file in the same folder is renamed over the
// target only after a complete write, so a failure leaves the old file as it
// was. Throws EParameterFileError on any failure.
void WriteWholeFile(const QString &fileName, const QByteArray &data);
