/*
 * Turns a project's pin assignment into worksheet cells, one TSheetBlock per module, with rows
 * counted from the block's own first row. SheetBlocks writes the texts of SheetColumnTitles before
 * a module's first pin. A writer places each block by adding the RowCount of all earlier blocks to
 * its rows.
 */
#include "report/SheetCells.h"

#include "project/Project.h"

#include <QCoreApplication>

QStringList SheetColumnTitles()
{
  QStringList titles;
  // Marked so that the catalogue holds them; they are looked up here.
  for (const char *text : {QT_TRANSLATE_NOOP("ExportEXCEL", "Pin"), QT_TRANSLATE_NOOP("ExportEXCEL", "Address"),
                           QT_TRANSLATE_NOOP("ExportEXCEL", "Data"), QT_TRANSLATE_NOOP("ExportEXCEL", "Name"),
                           QT_TRANSLATE_NOOP("ExportEXCEL", "Note"), QT_TRANSLATE_NOOP("ExportEXCEL", "Used for")})
    titles << QCoreApplication::translate("ExportEXCEL", text);
  return titles;
}

QList<TSheetBlock> SheetBlocks(const TProject &project)
{
  QList<TSheetBlock> blocks;
  const QStringList titles = SheetColumnTitles();
  const TModules &modules = project.Modules();
  for (qsizetype m = 0; m < modules.Count(); ++m) {
    const TModule &module = *modules.Items(m);
    TSheetBlock block;
    block.ModuleName = module.Name();
    auto text = [&](int row, int column, const QString &value) {
      block.Cells.append({row, column, false, 0, value});
    };
    // Example: a module with two pins has its name in row 0, the titles in row 2 and its pins in
    // rows 3 and 4, and ends with RowCount 8 after the three spacer rows.
    int row = 0;
    text(row, 0, module.Name());
    row += 2;
    for (qsizetype j = 0; j < module.Count(); ++j) {
      // Titles only come before a first pin, so a module without pins keeps HeaderRow at -1 and
      // takes rows 0 to 4.
      if (j == 0) {
        block.HeaderRow = row;
        for (int c = 0; c < titles.size(); ++c)
          text(row, c, titles[c]);
        ++row;
      }
      const TConnectionHeader &header = *module.Items(j);
      const TPinInfo &pin = header.PinInfo();
      // The block's name stands beside its first pin.
      if (pin.Pin() == 1)
        text(row, 0, pin.TerminalBlock() + QStringLiteral("     1"));
      else
        block.Cells.append({row, 0, true, pin.Pin(), QString()});
      text(row, 1, pin.PLCAddress());
      text(row, 2, pin.ConnectionInfo());
      text(row, 3, pin.DefaultName());
      text(row, 4, pin.NoteInfo());
      if (!header.IsDefault())
        text(row, 5, header.Name());
      ++row;
    }
    row += 3;
    block.RowCount = row;
    blocks.append(block);
  }
  return blocks;
}
