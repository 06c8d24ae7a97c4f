/*
 * Writes a worksheet as a stream of records through a QSaveFile. The constructor opens the file
 * and writes the beginning record, WriteInteger and WriteText each add one cell record, and Close
 * adds the end record and commits. Each record is a 16-bit type and a 16-bit length, both low byte
 * first, followed by its data. ExportToXls feeds it the cells of SheetBlocks.
 */
#include "report/XLSExport.h"

#include "tagstream/AnsiText.h"
#include "report/SheetCells.h"

#include <QCoreApplication>

namespace {

// Low byte first: the type 0x0809 goes out as 09 08.
void Append16(QByteArray &bytes, quint16 value)
{
  bytes += char(value & 0xFF);
  bytes += char(value >> 8);
}

void Append32(QByteArray &bytes, quint32 value)
{
  Append16(bytes, quint16(value & 0xFFFF));
  Append16(bytes, quint16(value >> 16));
}

// The row comes before the column here, the reverse of the parameters' order.
QByteArray CellHead(int column, int row)
{
  QByteArray data;
  Append16(data, quint16(row));
  Append16(data, quint16(column));
  Append16(data, 0); // format index
  return data;
}

} // namespace

TXLSExport::TXLSExport(const QString &fileName)
  : FFile(fileName)
{
  FOpen = FFile.open(QIODevice::WriteOnly);
  if (FOpen)
    Record(0x0809, QByteArray("\x00\x00\x10\x00\x01\x00\x00\x00", 8));
}

TXLSExport::~TXLSExport()
{
  if (FOpen)
    FFile.cancelWriting();
}

void TXLSExport::Record(quint16 type, const QByteArray &data)
{
  QByteArray bytes;
  Append16(bytes, type);
  Append16(bytes, quint16(data.size()));
  FFile.write(bytes + data);
}

void TXLSExport::WriteInteger(int column, int row, int value)
{
  QByteArray data = CellHead(column, row);
  // A compressed number: the integer in the upper 30 bits, bit 1 marks it as integer.
  Append32(data, (quint32(value) << 2) | 2);
  // Example: the value 5 is stored as (5 << 2) | 2 = 22.
  Record(0x027E, data);
}

void TXLSExport::WriteText(int column, int row, const QString &text)
{
  const QByteArray bytes = TAnsiText::FromUnicode(text);
  // The check comes before anything of this cell is written, so the throw leaves no partial
  // record.
  if (bytes.size() > MaxTextBytes)
    throw std::range_error("text too long for a worksheet cell");
  QByteArray data = CellHead(column, row);
  Append16(data, quint16(bytes.size()));
  Record(0x0204, data + bytes);
}

bool TXLSExport::Close()
{
  if (!FOpen)
    return false;
  Record(0x000A, QByteArray());
  // Cleared before commit, so the destructor does not cancel writing, also after a failed commit.
  FOpen = false;
  return FFile.commit();
}

bool ExportToXls(const TProject &project, const QString &fileName, QString *error)
{
  TXLSExport sheet(fileName);
  auto fail = [&](const QString &reason) {
    if (error)
      *error = reason;
    return false;
  };
  if (!sheet.IsOpen())
    return fail(sheet.ErrorString());
  try {
    int row = 0;
    for (const TSheetBlock &block : SheetBlocks(project)) {
      for (const TSheetCell &cell : block.Cells) {
        if (cell.IsInteger)
          sheet.WriteInteger(cell.Column, row + cell.Row, cell.Integer);
        else
          sheet.WriteText(cell.Column, row + cell.Row, cell.Text);
      }
      // The next module starts after this block's full row count, spacer rows included.
      row += block.RowCount;
    }
  } catch (const std::range_error &) {
    return fail(QCoreApplication::translate("ExportEXCEL", "A text is too long for a worksheet cell."));
  }
  if (!sheet.Close())
    return fail(sheet.ErrorString());
  return true;
}
