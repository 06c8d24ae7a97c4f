/*
 * Turns each TFileDialog kind into its filters, default suffix and save flag, and completes the
 * name the user picked. Ask builds a request from Describe and the last folder, then either hands
 * it to the test hook or runs a QFileDialog, and passes the result through Completed, where the
 * filter the user selected overrides the dialog's default suffix.
 */
#include "app/main/FileDialogs.h"

#include "model/ZEMOInfo.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// All filter texts are looked up under the "TFileDialogs" context, where QT_TR_NOOP marks them for
// extraction.
QString Tr(const char *text)
{
  return QCoreApplication::translate("TFileDialogs", text);
}

QString ProjectFiles() { return Tr(QT_TR_NOOP("ZEMO VT Project File (*.qxv)")); }
QString TransferFiles() { return Tr(QT_TR_NOOP("QUOR ZEMO Transfer File (*.qxf)")); }
QString BinaryFiles() { return Tr(QT_TR_NOOP("Binary File (*.bin)")); }
QString TextFiles() { return Tr(QT_TR_NOOP("Textfile (*.txt)")); }
// "*" rather than "*.*": on systems without drive letters many files have
// no extension at all.
QString AllFiles() { return Tr(QT_TR_NOOP("All Files (*)")); }
QString PcdFiles() { return Tr(QT_TR_NOOP("PCD files (*.pcd)")); }
QString PdfFiles() { return Tr(QT_TR_NOOP("Portable Document Format (*.pdf)")); }
QString ExcelFiles() { return Tr(QT_TR_NOOP("Microsoft Excel Format (*.xls)")); }
QString WorkbookFiles() { return Tr(QT_TR_NOOP("Excel Workbook (*.xlsx)")); }

} // namespace

TFileDialogDescription TFileDialogs::Describe(TFileDialog dialog)
{
  const QString qxv = QStringLiteral("qxv");
  const QString qxf = QStringLiteral("qxf");
  const QString txt = QStringLiteral("txt");
  switch (dialog) {
  case TFileDialog::ProjectOpen:
    // Only some open dialogs add "All Files"; save dialogs offer just the kinds they write.
    return {dialog, {ProjectFiles(), AllFiles()}, qxv, false};
  case TFileDialog::ProjectSave:
    return {dialog, {ProjectFiles()}, qxv, true};
  case TFileDialog::ParameterOpen:
    return {dialog, {TransferFiles(), TextFiles()}, qxf, false};
  case TFileDialog::ParameterSave:
    return {dialog, {TransferFiles(), TextFiles()}, qxf, true};
  case TFileDialog::UploadOpen:
    return {dialog, {TransferFiles(), BinaryFiles(), TextFiles(), AllFiles()}, qxf, false};
  case TFileDialog::TextOpen:
    return {dialog, {TextFiles()}, txt, false};
  case TFileDialog::TextSave:
    return {dialog, {TextFiles()}, txt, true};
  case TFileDialog::TransferOpen:
    return {dialog, {TransferFiles(), BinaryFiles(), AllFiles()}, qxf, false};
  case TFileDialog::TransferSave:
    return {dialog, {TransferFiles(), BinaryFiles()}, qxf, true};
  case TFileDialog::PdfSave:
    return {dialog, {PdfFiles()}, QStringLiteral("pdf"), true};
  case TFileDialog::ExcelSave:
    // The default is xls; picking the workbook filter makes Completed add "xlsx" instead.
    return {dialog, {ExcelFiles(), WorkbookFiles()}, QStringLiteral("xls"), true};
  case TFileDialog::DefaultParamOpen:
    return {dialog, {TextFiles(), AllFiles()}, txt, false};
  case TFileDialog::PcdOpen:
    return {dialog, {PcdFiles()}, QStringLiteral("pcd"), false};
  case TFileDialog::PceVarsOpen:
    return {dialog, {TextFiles()}, txt, false};
  }
  // Reached only for a value outside the enumeration: no filters and no suffix, so Completed
  // leaves any name unchanged.
  return {};
}

QString TFileDialogs::Title(TFileDialog dialog)
{
  switch (dialog) {
  case TFileDialog::PdfSave: return Tr(QT_TR_NOOP("Export to PDF"));
  case TFileDialog::ExcelSave: return Tr(QT_TR_NOOP("Export to Microsoft Excel"));
  default: return QString();
  }
}

TFileDialogRequest TFileDialogs::Request(TFileDialog dialog, const QString &folder, const QString &proposal)
{
  TFileDialogRequest request;
  // Copies the description into the request's base part; SelectedFilter stays empty, meaning the
  // first filter.
  static_cast<TFileDialogDescription &>(request) = Describe(dialog);
  request.Folder = folder;
  request.Proposal = proposal;
  return request;
}

QString TFileDialogs::FilterSuffix(const QString &filter)
{
  // "Name (*.ext)": the one extension of a filter that names a single one.
  const qsizetype open = filter.lastIndexOf(QLatin1String("(*."));
  if (open < 0 || !filter.endsWith(QLatin1Char(')')))
    return QString();
  // For "Textfile (*.txt)" this takes the text between "(*." and the final ")", giving "txt"; "All
  // Files (*)" has no "(*." and gives empty.
  const QString suffix = filter.mid(open + 3, filter.size() - open - 4);
  // A filter like "(*.txt *.log)" yields "txt *.log", whose space makes the result empty.
  for (const QChar c : suffix)
    if (!c.isLetterOrNumber())
      return QString();
  return suffix;
}

QString TFileDialogs::Completed(const TFileDialogRequest &request, const QString &chosen)
{
  // The kind of file the user picked in the dialog decides over the
  // dialog's first one.
  TFileDialogDescription description = request;
  // With no filter recorded FilterSuffix returns empty and the dialog's default stays.
  if (const QString picked = FilterSuffix(request.SelectedFilter); !picked.isEmpty())
    description.DefaultSuffix = picked;
  return Completed(description, chosen);
}

QString TFileDialogs::Completed(const TFileDialogDescription &description, const QString &chosen)
{
  // An empty name (Cancel) stays empty.
  if (chosen.isEmpty() || description.DefaultSuffix.isEmpty())
    return chosen;
  const QFileInfo info(chosen);
  // A name with an extension is kept; an open dialog keeps an existing bare name, while PdfSave
  // turns "report" into "report.pdf".
  if (!info.suffix().isEmpty() || (!description.Save && info.exists()))
    return chosen;
  // "name." has an empty suffix too; it gets the suffix, not a second dot.
  QString completed = chosen;
  // "report." becomes "report.pdf".
  if (!completed.endsWith(QLatin1Char('.')))
    completed += QLatin1Char('.');
  return completed + description.DefaultSuffix;
}

QString TFileDialogs::ParameterProposal(const TZEMOInfo &info, const QString &suffix)
{
  const TPLCInfo &plc = *info.PLCInfo();
  // With project P, resource R and suffix "txt" this gives "parameter-P-R.txt", the prefix
  // translated.
  return Tr(QT_TR_NOOP("parameter-")) + plc.Project() + QLatin1Char('-') + plc.Resource() + QLatin1Char('.') + suffix;
}

QString TFileDialogs::ProgramProposal(const TZEMOInfo &info)
{
  const TPLCInfo &plc = *info.PLCInfo();
  // The extension is fixed and not translated.
  return plc.Project() + QLatin1Char('-') + plc.Resource() + QStringLiteral(".qxf");
}

TFileDialogService::TFileDialogService()
  : FLastFolder(QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(QStringLiteral("ZEMO VT")))
{
  // mkpath also makes missing parent folders and does nothing when the folder exists.
  QDir().mkpath(FLastFolder);
}

void TFileDialogService::SetParentWindow(QWidget *window)
{
  FParent = window;
}

QString TFileDialogService::Ask(TFileDialog dialog, const QString &proposal)
{
  TFileDialogRequest request = TFileDialogs::Request(dialog, FLastFolder, proposal);
  if (FHook) {
    // The hook may set request.SelectedFilter, which Completed then honours as a real dialog's
    // choice would be.
    const QString chosen = FHook(request);
    return TFileDialogs::Completed(request, chosen);
  }
  // FParent is a QPointer: a destroyed parent window leaves the dialog without a parent.
  QFileDialog box(FParent);
  if (const QString title = TFileDialogs::Title(dialog); !title.isEmpty())
    box.setWindowTitle(title);
  box.setDirectory(request.Folder);
  box.setNameFilters(request.Filters);
  // value(0) gives an empty string when the list is empty.
  box.selectNameFilter(request.Filters.value(0));
  box.setDefaultSuffix(request.DefaultSuffix);
  // The dialog itself adds the suffix to a bare name: the one of the kind
  // of file chosen.
  QObject::connect(&box, &QFileDialog::filterSelected, &box, [&box, &request](const QString &filter) {
    const QString suffix = TFileDialogs::FilterSuffix(filter);
    box.setDefaultSuffix(suffix.isEmpty() ? request.DefaultSuffix : suffix);
  });
  if (request.Save) {
    box.setAcceptMode(QFileDialog::AcceptSave);
  } else {
    box.setAcceptMode(QFileDialog::AcceptOpen);
    // An open dialog accepts only files that exist.
    box.setFileMode(QFileDialog::ExistingFile);
  }
  if (!request.Proposal.isEmpty())
    box.selectFile(request.Proposal);
  if (box.exec() != QDialog::Accepted || box.selectedFiles().isEmpty())
    return QString();
  // Recorded so Completed uses the suffix of the filter left selected.
  request.SelectedFilter = box.selectedNameFilter();
  return TFileDialogs::Completed(request, box.selectedFiles().constFirst());
}
