// The wiring report as a PDF file and the pin assignment as a worksheet,
// from a project file, without windows.
#include "CliCommands.h"
#include "LoadedProject.h"
#include "catalogue/Configuration.h"
#include "model/Parameters.h"
#include "platform/AppParams.h"
#include "platform/UserName.h"
#include "project/Project.h"
#include "report/CommissioningReport.h"
#include "report/PrintSystem.h"
#include "report/XLSExport.h"
#include "report/XlsxExport.h"

#include <QDate>
#include <QFileInfo>

#include <algorithm>
#include <memory>
#include <optional>


// Flags may come in any order. There must be exactly two plain arguments: the project file and the
// PDF to write.
int CmdReportPdf(const TArgs &a)
{
  const QString usage = QStringLiteral("report-pdf needs PROJECT OUT.pdf [--landscape] [--commissioning [SERIAL]].");
  QStringList files;
  bool landscape = false;
  bool commissioning = false;
  QString serial;
  for (int i = 0; i < a.Rest.size(); ++i) {
    const QString &s = a.Rest[i];
    if (s == QLatin1String("--landscape")) {
      landscape = true;
    } else if (s == QLatin1String("--commissioning")) {
      // The next argument becomes the serial only when it is non-empty and all digits. Otherwise
      // it is parsed normally, so "--commissioning out.pdf" keeps out.pdf as a file and leaves the
      // serial empty.
      commissioning = true;
      // An optional serial number picks the controller; digits only.
      if (i + 1 < a.Rest.size() && !a.Rest[i + 1].isEmpty()
          && std::all_of(a.Rest[i + 1].begin(), a.Rest[i + 1].end(), [](QChar c) { return c.isDigit(); }))
        serial = a.Rest[++i];
    } else if (s.startsWith(QLatin1String("--"))) {
      return Fail(ExitUsage, usage);
    } else {
      files << s;
    }
  }
  if (files.size() != 2)
    return Fail(ExitUsage, usage);

  const TAppPaths paths(ToolDataRoots());
  TLoadedProject loaded(paths);
  if (const int code = LoadProject(QStringLiteral("report-pdf"), files[0], loaded); code >= 0)
    return code;

  TReportSetup setup;
  setup.Catalogue = &loaded.Catalogue;
  setup.UserName = UserDisplayName();
  setup.Today = QDate::currentDate();
  // Any exception while reading the settings leaves the address lines as TReportSetup has them.
  try {
    const TAppParams params(paths.settingsFile());
    setup.Address1 = params.ReportAddress1();
    setup.Address2 = params.ReportAddress2();
  } catch (...) {
    // Without a settings folder the title block goes without the address.
  }
  QString error;
  const TPrintSystem report(setup);
  std::optional<TCommissioningData> data;
  // The commissioning data gets the same engineer and date as the title block. An empty serial is
  // passed on when none was given.
  if (commissioning) {
    data = TCommissioningReport::FromProject(*loaded.Project, serial);
    data->Engineer = setup.UserName;
    data->Date = setup.Today;
  }
  // Without --commissioning, a null pointer is passed in place of the data.
  if (!report.WritePdf(*loaded.Project, files[1], landscape ? QPageLayout::Landscape : QPageLayout::Portrait, &error,
                       data ? &*data : nullptr))
    return Fail(ExitFailed, QStringLiteral("%1 cannot be written: %2").arg(files[1], error));
  return ExitOk;
}

// The lowercased suffix picks the writer, so OUT.XLSX uses the xlsx export. The name is checked
// before the project is loaded, so a wrong suffix fails at once.
int CmdExportSheet(const TArgs &a)
{
  const QString usage = QStringLiteral("export-sheet needs PROJECT OUT.xls or OUT.xlsx.");
  // Only the project argument is checked for a leading "--"; the output name is judged by its
  // suffix.
  if (a.Rest.size() != 2 || a.Rest[0].startsWith(QLatin1String("--")))
    return Fail(ExitUsage, usage);
  const QString out = a.Rest[1];
  const QString suffix = QFileInfo(out).suffix().toLower();
  if (suffix != QLatin1String("xls") && suffix != QLatin1String("xlsx"))
    return Fail(ExitUsage, usage);

  TLoadedProject loaded{TAppPaths(ToolDataRoots())};
  if (const int code = LoadProject(QStringLiteral("export-sheet"), a.Rest[0], loaded); code >= 0)
    return code;
  QString error;
  const bool written = suffix == QLatin1String("xls") ? ExportToXls(*loaded.Project, out, &error)
                                                      : ExportToXlsx(*loaded.Project, out, &error);
  if (!written)
    return Fail(ExitFailed, QStringLiteral("%1 cannot be written: %2").arg(out, error));
  return ExitOk;
}
