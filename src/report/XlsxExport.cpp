#include "report/XlsxExport.h"

#include "report/SheetCells.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>

#include <xlsxwriter.h>

#include <map>

QString SheetName(const QString &moduleName, const QStringList &taken)
{
  QString base = moduleName.trimmed();
  for (QChar &ch : base)
    if (QStringLiteral("[]:*?/\\").contains(ch))
      ch = QLatin1Char('_');
  // A sheet name may not start or end with an apostrophe.
  while (base.startsWith(QLatin1Char('\'')))
    base.remove(0, 1);
  while (base.endsWith(QLatin1Char('\'')))
    base.chop(1);
  if (base.isEmpty())
    base = QStringLiteral("Module");
  QString name = base.left(31);
  for (int n = 2; taken.contains(name, Qt::CaseInsensitive); ++n) {
    const QString suffix = QStringLiteral(" (%1)").arg(n);
    name = base.left(31 - suffix.size()) + suffix;
  }
  return name;
}

namespace {

// Column width in characters of the default font, with a little room.
double FitWidth(int characters)
{
  return std::min(80, std::max(6, characters + 2)) * 1.1;
}

bool WriteWorkbook(const TProject &project, const QByteArray &path, QString &error)
{
  lxw_workbook *workbook = workbook_new(path.constData());
  if (!workbook) {
    error = QStringLiteral("The workbook cannot be created.");
    return false;
  }
  lxw_format *bold = workbook_add_format(workbook);
  format_set_bold(bold);

  bool tooLong = false;
  QStringList taken;
  for (const TSheetBlock &block : SheetBlocks(project)) {
    const QString name = SheetName(block.ModuleName, taken);
    taken << name;
    lxw_worksheet *sheet = workbook_add_worksheet(workbook, name.toUtf8().constData());
    std::map<int, int> widths;
    for (const TSheetCell &cell : block.Cells) {
      lxw_format *format = cell.Row == block.HeaderRow ? bold : nullptr;
      int characters = 0;
      if (cell.IsInteger) {
        worksheet_write_number(sheet, lxw_row_t(cell.Row), lxw_col_t(cell.Column), cell.Integer, format);
        characters = int(QString::number(cell.Integer).size());
      } else {
        // The library leaves out a text longer than a cell takes; the
        // worksheet would lie about the project then.
        if (worksheet_write_string(sheet, lxw_row_t(cell.Row), lxw_col_t(cell.Column), cell.Text.toUtf8().constData(),
                                   format)
            == LXW_ERROR_MAX_STRING_LENGTH_EXCEEDED)
          tooLong = true;
        characters = int(cell.Text.size());
      }
      // The module's name stands alone in its row; it may run over.
      if (cell.Row != 0)
        widths[cell.Column] = std::max(widths[cell.Column], characters);
    }
    for (const auto &[column, characters] : widths)
      worksheet_set_column(sheet, lxw_col_t(column), lxw_col_t(column), FitWidth(characters), nullptr);
    if (block.HeaderRow >= 0)
      worksheet_freeze_panes(sheet, lxw_row_t(block.HeaderRow + 1), 0);
  }
  const lxw_error result = workbook_close(workbook);
  if (tooLong) {
    error = QCoreApplication::translate("ExportEXCEL", "A text is too long for a worksheet cell.");
    return false;
  }
  if (result != LXW_NO_ERROR) {
    error = QString::fromUtf8(lxw_strerror(result));
    return false;
  }
  return true;
}

} // namespace

bool ExportToXlsx(const TProject &project, const QString &fileName, QString *error)
{
  QString reason;
  auto fail = [&](const QString &text) {
    if (error)
      *error = text;
    return false;
  };
  // The library writes to a file of its own; the target is then replaced
  // as any file the program saves, so it gets the permissions a new file
  // gets (or keeps those of the file it replaces), and a failure leaves it
  // as it was.
  QTemporaryFile temporary(QDir(QDir::tempPath()).filePath(QStringLiteral("zemovt-XXXXXX.xlsx")));
  if (!temporary.open())
    return fail(temporary.errorString());
  temporary.close();
  if (!WriteWorkbook(project, QFile::encodeName(temporary.fileName()), reason))
    return fail(reason);
  QFile workbook(temporary.fileName());
  if (!workbook.open(QIODevice::ReadOnly))
    return fail(workbook.errorString());
  const QByteArray bytes = workbook.readAll();
  QSaveFile target(fileName);
  if (!target.open(QIODevice::WriteOnly) || target.write(bytes) != bytes.size() || !target.commit())
    return fail(target.errorString());
  return true;
}
