#pragma once
// The pin assignment of a project as worksheet cells, shared by the .xls
// and the .xlsx writer so both files hold the same table: per module its
// name, an empty row, a header row and one row per pin (number, PLC
// address, what the pin can be used for, default name, note, the user's
// name for a pin in use), then three empty rows before the next module.

#include <QList>
#include <QString>
#include <QStringList>

class TProject;

struct TSheetCell {
  int Row = 0;
  int Column = 0;
  bool IsInteger = false;
  int Integer = 0;
  QString Text;

  bool operator==(const TSheetCell &) const = default;
};

// One module's rows, counted from its name's row.
struct TSheetBlock {
  QString ModuleName;
  // Rows the block takes up to the next module's name.
  int RowCount = 0;
  // The row of the column titles; -1 for a module without pins.
  int HeaderRow = -1;
  QList<TSheetCell> Cells;
};

// The translated column titles.
QStringList SheetColumnTitles();
QList<TSheetBlock> SheetBlocks(const TProject &project);
