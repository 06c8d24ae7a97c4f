#pragma once
// The two files of a firmware upload: the loader definition (a C header
// holding the small program the controller's bootstrap loader takes first)
// and the firmware image, a line-oriented hexadecimal file of 259-byte rows.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>
#include <stdexcept>

class EFirmwareFileError : public std::runtime_error {
public:
  explicit EFirmwareFileError(const QString &text) : std::runtime_error(text.toStdString()), FText(text) {}
  QString Text() const { return FText; }

private:
  QString FText;
};

// A line of the image that is not where or what it must be.
class EWrongFileFormatError : public EFirmwareFileError {
public:
  using EFirmwareFileError::EFirmwareFileError;
};

// A data row whose bytes do not add up to its checksum; the text is the row's line index.
class EChecksumError : public EFirmwareFileError {
public:
  using EFirmwareFileError::EFirmwareFileError;
};

enum TBslLanguage { blUnknown = 0, blEnglish = 1, blGerman = 2 };

class TBLoadH {
public:
  static constexpr int MaxBytes = 1024;

  // Loads the file's lines when it exists and reads them.
  void SetFileName(const QString &fileName);
  QString FileName() const { return FFileName; }
  // Lines from elsewhere under a name to show.
  void Assign(const QString &fileName, const QStringList &lines);
  void Assign(const TBLoadH &other) { Assign(other.FFileName, other.FLines); }
  const QStringList &Lines() const { return FLines; }

  // Invalid when the header names no readable date.
  QDateTime GeneratedDate() const { return FGenerated; }
  // The sum of the array sizes the text declares.
  int BlockSize() const { return FBlockSize; }
  // The initialisers' bytes, cut to BlockSize.
  QByteArray Bytes() const { return FBytes; }
  // How many bytes the initialisers held.
  int ByteCount() const { return FByteCount; }
  // The loader holds what it declares, and the bootstrap loader can take it
  // (it receives at most MaxBytes).
  bool Usable() const { return FBlockSize > 0 && FBlockSize <= MaxBytes && FByteCount == FBlockSize; }

private:
  void Parse();

  QString FFileName;
  QStringList FLines;
  QDateTime FGenerated;
  int FBlockSize = 0;
  int FByteCount = 0;
  QByteArray FBytes;
};

class TProgBsl {
public:
  static constexpr int RowBytes = 259;
  static constexpr int RowLength = 523; // ":02", 259 pairs, the checksum pair
  using TBlock = std::array<quint8, RowBytes + 1>;

  // Loads the file's lines when it exists; Parse reads them.
  void SetFileName(const QString &fileName);
  QString FileName() const { return FFileName; }
  void SetLines(const QStringList &lines) { FLines = lines; }
  const QStringList &Lines() const { return FLines; }

  // Checks every line and fills the stamp, the language and the blocks;
  // throws EWrongFileFormatError or EChecksumError.
  void Parse();

  QDateTime GeneratedDate() const { return FGenerated; }
  TBslLanguage Language() const { return FLanguage; }
  // Data rows: the lines between the two head lines and the end line.
  int Size() const { return qMax(0, int(FLines.size()) - 3); }
  const QList<TBlock> &Blocks() const { return FBlocks; }

  // Writes the upload time into the last block (where the controller reports
  // it from as its download stamp) and mends that block's checksum.
  void StampUpload(const QDateTime &now);

  static quint8 Checksum(const TBlock &block);

private:
  QString FFileName;
  QStringList FLines;
  QDateTime FGenerated;
  TBslLanguage FLanguage = blUnknown;
  QList<TBlock> FBlocks;
};

// The generation stamp of a block image as the controller reports it (time at
// 229, date at 238 of the last block); invalid when unreadable.
QDateTime BslStampAt(const TProgBsl::TBlock &block, int timeOffset, int dateOffset);

// Which rate the firmware blocks go at with this loader (0: the line's own).
int LoaderBaud(const QString &loaderFileName);
