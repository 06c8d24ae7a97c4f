#pragma once
// The minimal binary worksheet (.xls) written record by record: a beginning
// of file, text and integer cells, an end of file. No spreadsheet program
// is needed to write it, and every spreadsheet program reads it.
//
// The file is written beside the target and replaces it only when Close
// succeeds; a writer destroyed without Close leaves the old file as it was.

#include <QSaveFile>
#include <QString>

#include <stdexcept>

class TProject;

class TXLSExport {
public:
  // The longest text a cell record can carry (its length field is 16 bits).
  static constexpr int MaxTextBytes = 65527;

  // Opens the file and writes the beginning-of-file record; IsOpen tells
  // whether that worked.
  explicit TXLSExport(const QString &fileName);
  TXLSExport(const TXLSExport &) = delete;
  TXLSExport &operator=(const TXLSExport &) = delete;
  ~TXLSExport();

  bool IsOpen() const { return FOpen; }
  QString ErrorString() const { return FFile.errorString(); }

  void WriteInteger(int column, int row, int value);
  // Texts are Windows-1252, what spreadsheet programs assume for a worksheet
  // without a code page record; other characters become "?". Throws
  // std::range_error for a text longer than MaxTextBytes.
  void WriteText(int column, int row, const QString &text);
  // The end-of-file record; the file then replaces the target. False when
  // anything could not be written.
  bool Close();

private:
  void Record(quint16 type, const QByteArray &data);

  QSaveFile FFile;
  bool FOpen = false;
};

// The project's pin assignment as a .xls file. False with the reason when
// the file cannot be written or a text is too long; the target is then unchanged.
bool ExportToXls(const TProject &project, const QString &fileName, QString *error = nullptr);
