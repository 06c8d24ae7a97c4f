/*
 * Builds the commissioning report: FromProject collects what it states from a project, and Draw
 * paints it onto a paged device. FromProject picks the controller by serial number and finds its
 * as-found and as-left snapshots. It compares their parameter lines, drops values the controller
 * counts by itself, and keeps the journal entries of the session. Draw hands each section to a
 * TPageWriter, which tracks the vertical position in millimetres, opens pages when a row or
 * heading would not fit, and repeats a table's heading after a break while one is set. Draw
 * returns the number of pages it opened.
 */
#include "report/CommissioningReport.h"

#include "model/SettingLabels.h"
#include "model/CountedValues.h"
#include "project/JournalText.h"
#include "project/Project.h"
#include "report/PrintSystem.h"
#include "report/ReportCanvas.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

// Translates in the "Commissioning" context.
QString Tr(const char *text)
{
  return QCoreApplication::translate("Commissioning", text);
}

// A cell of a table row: its text, wrapped to the column and never cut,
// and an optional identifier set small beside it.
struct TCell {
  QString Text;
  QString Small;
};

// Sizes in points; identifiers are set at the smallest size the print system allows.
constexpr double TextPoints = 9;
constexpr double SmallPoints = TPrintSystem::MinimumPointSize;

// Lays out rows of text down the content area of the page, inside the
// frame and above the title block, and begins a new page (frame, title
// block, page number, the table's heading again) when the next row would
// run into the title block.
class TPageWriter {
public:
  // FPages starts at 0, so the first Need or Heading opens the first page.
  TPageWriter(QPainter &painter, QPagedPaintDevice &device, double pixelsPerMm, const TReportPage &page,
              int firstPageNumber, const TCommissioningReport::TPageFrame &frame)
    : FCanvas(painter, pixelsPerMm)
    , FDevice(device)
    , FArea(TPrintSystem::ContentArea(page))
    , FFirstPageNumber(firstPageNumber)
    , FFrame(frame)
  {
    FY = FArea.top();
  }

  double Left() const { return FArea.left(); }
  double Right() const { return FArea.right(); }
  double Width() const { return FArea.width(); }
  int Pages() const { return FPages; }
  TReportCanvas &Canvas() { return FCanvas; }

  void NewPage()
  {
    // The device already holds a page when painting starts, so newPage is skipped for the first
    // page unless the report must start on a fresh one.
    if (FPages > 0 || FNewPageFirst)
      FDevice.newPage();
    ++FPages;
    FY = FArea.top();
    if (FFrame)
      FFrame(FCanvas, FFirstPageNumber + FPages - 1);
    if (FTableHeading) {
      // The heading is cleared while it runs, so a row in it that itself breaks the page cannot
      // start the heading again without end.
      const auto heading = FTableHeading;
      FTableHeading = nullptr;
      heading();
      FTableHeading = heading;
    }
  }
  void StartNewPageFirst(bool value) { FNewPageFirst = value; }

  // Room for height millimetres, or a new page.
  void Need(double height)
  {
    // Nothing drawn yet (FPages 0) always opens a page, even when the height would fit.
    if (FPages == 0 || FY + height > FArea.bottom())
      NewPage();
  }
  void Heading(const QString &text, double size)
  {
    FCanvas.SetFont(size);
    // A heading does not stand alone at a page's foot.
    Need(FCanvas.LineHeight() * 1.7 + LineHeight(TextPoints) * 2);
    FY += FCanvas.LineHeight() * 0.5;
    FCanvas.TextAt(Left(), FY, text);
    FY += FCanvas.LineHeight() * 1.2;
  }
  // The rows of a table that goes on over a page break start with this.
  void RepeatOnNewPage(std::function<void()> heading) { FTableHeading = std::move(heading); }

  // One row of cells at the x positions (mm from the left of the area).
  void Row(const QList<double> &columns, const QList<TCell> &cells, bool rule = false)
  {
    // First pass measures every cell; the row's height is its tallest cell, and Need moves the
    // whole row to a new page before anything is drawn.
    QList<QStringList> lines;
    QList<bool> smallOwnLine;
    double height = 0;
    // Cells without a column, or columns without a cell, are ignored.
    for (qsizetype i = 0; i < cells.size() && i < columns.size(); ++i) {
      const double width = ColumnWidth(columns, i);
      FCanvas.SetFont(TextPoints);
      QStringList wrapped = FCanvas.Wrap(cells[i].Text, width);
      const double last = wrapped.isEmpty() ? 0 : FCanvas.TextWidth(wrapped.constLast());
      FCanvas.SetFont(SmallPoints);
      const bool own = !cells[i].Small.isEmpty() && last + 1.5 + FCanvas.TextWidth(cells[i].Small) > width;
      // Even an empty text counts one line, so every row has height.
      const double cellHeight = std::max<qsizetype>(1, wrapped.size()) * LineHeight(TextPoints) +
                                (own ? LineHeight(SmallPoints) : 0);
      height = std::max(height, cellHeight);
      lines << wrapped;
      smallOwnLine << own;
    }
    Need(height + (rule ? 0.8 : 0));
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const double x = Left() + columns[i];
      double y = FY;
      FCanvas.SetFont(TextPoints);
      for (const QString &line : lines[i]) {
        FCanvas.TextAt(x, y, line);
        y += LineHeight(TextPoints);
      }
      if (cells[i].Small.isEmpty())
        continue;
      // On its own line it starts at the column's left edge, below the last text line.
      double smallX = x, smallY = y;
      if (!smallOwnLine[i] && !lines[i].isEmpty()) {
        smallX = x + FCanvas.TextWidth(lines[i].constLast()) + 1.5;
        // On the text's line, sitting on the same baseline.
        smallY = y - LineHeight(TextPoints) + (LineHeight(TextPoints) - LineHeight(SmallPoints)) * 0.8;
      }
      FCanvas.SetFont(SmallPoints);
      // The identifier is cut at the column's right edge, measured from where it starts.
      FCanvas.TextAt(smallX, smallY, FCanvas.Cut(cells[i].Small, Left() + columns[i] + ColumnWidth(columns, i) - smallX));
    }
    FY += height;
    // The rule sits under the row, and the 0.8 mm after it was reserved in Need.
    if (rule) {
      FCanvas.SetPenWidth(1);
      FCanvas.Line(Left(), FY, Right(), FY);
      FY += 0.8;
    }
  }
  void Row(const QList<double> &columns, const QStringList &cells, bool rule = false)
  {
    QList<TCell> plain;
    for (const QString &cell : cells)
      plain.append({cell, QString()});
    Row(columns, plain, rule);
  }
  // A single column at 0 is the last column, so the text wraps over the whole width.
  void Text(const QString &text) { Row({0}, QStringList{text}); }
  void Space(double mm) { FY += mm; }
  double Y() const { return FY; }
  // Draws at the current position without moving it down; the signature lines use this under a row
  // already written.
  void Rule(double x1, double x2)
  {
    FCanvas.SetPenWidth(2);
    FCanvas.Line(x1, FY, x2, FY);
  }
  // Leaves the font set to that size, so callers set their font again before drawing.
  double LineHeight(double points)
  {
    FCanvas.SetFont(points);
    return FCanvas.LineHeight();
  }

private:
  double ColumnWidth(const QList<double> &columns, qsizetype i) const
  {
    // A column ends 1.5 mm before the next one starts; the last one runs to the area's width.
    // Columns {0, 82, ...} give the first a width of 80.5 mm.
    const double end = i + 1 < columns.size() ? columns[i + 1] - 1.5 : Width();
    return end - columns[i];
  }

  TReportCanvas FCanvas;
  QPagedPaintDevice &FDevice;
  QRectF FArea;
  int FFirstPageNumber = 1;
  TCommissioningReport::TPageFrame FFrame;
  std::function<void()> FTableHeading;
  double FY = 0;
  int FPages = 0;
  bool FNewPageFirst = false;
};

// A setting as users read it, with the identifier files and the command
// line use set small beside it.
TCell SettingCell(TParamTypes kind, int channel)
{
  // The label users read, with "<type name> <channel>" small beside it.
  return {SettingLabel(kind, channel), QStringLiteral("%1 %2").arg(ParamTypeName(kind)).arg(channel)};
}

// An empty value prints as "not known".
QString SerialText(const TCommissioningData &data) { return data.Serial.isEmpty() ? Tr("not known") : data.Serial; }
QString FirmwareText(const TCommissioningData &data) { return data.Firmware.isEmpty() ? Tr("not known") : data.Firmware; }

QString EepromText(TCommissioningData::TEepromState state)
{
  switch (state) {
  case TCommissioningData::esSaved: return Tr("All changes are saved in the controller's EEPROM.");
  case TCommissioningData::esUnsaved: return Tr("Changes are NOT yet saved in the controller's EEPROM.");
  case TCommissioningData::esUnknown: break;
  }
  // esUnknown, and any state not listed, print the "not known" text.
  return Tr("EEPROM save state not known (no controller attached).");
}

} // namespace

TCommissioningData TCommissioningReport::FromProject(TProject &project, const QString &serial)
{
  // Eeprom, Engineer and Date are not set here.
  TCommissioningData data;
  data.ProjectName = project.Name();
  data.Series = project.ZEMO().Series();
  data.Extensions = project.ZEMO().Extensions();
  const TSnapshots &snapshots = project.Snapshots();
  QString wanted = serial;
  // Without a given serial, the newest as-found snapshot by Taken decides; if there is none the
  // serial stays empty.
  if (wanted.isEmpty()) {
    const TSnapshot *newest = nullptr;
    for (const TSnapshot &s : snapshots.Items())
      if (s.Kind == TSnapshot::skAsFound && (!newest || s.Taken > newest->Taken))
        newest = &s;
    if (newest)
      wanted = newest->Serial;
  }
  data.Serial = wanted;
  const TSnapshot *found = snapshots.Find(TSnapshots::AsFoundName(wanted));
  const TSnapshot *left = snapshots.Find(TSnapshots::AsLeftName(wanted));
  data.HaveAsFound = found != nullptr;
  data.HaveAsLeft = left != nullptr;
  // The series recorded with the as-found set overrides the project's own, unless it is empty.
  if (found && !found->Series.isEmpty())
    data.Series = found->Series;
  // Firmware is taken from as-left first, and from as-found when that is empty.
  if (left)
    data.Firmware = left->Firmware;
  if (data.Firmware.isEmpty() && found)
    data.Firmware = found->Firmware;
  if (found && left)
    data.FoundToLeft = TParameterCompare::Compare(found->Lines, left->Lines, [&project](TParamTypes kind, int channel) {
      // Relies on the order of TParamTypes, with each connection type's kinds lying between the
      // bounds named here; kinds outside all of them get an empty pin name.
      const TConnectionType type = kind >= ptAnaTyp && kind <= ptAnaExp     ? ctAnalogInput
                                   : kind >= ptDither && kind <= ptDoub     ? ctPropValve
                                   : kind >= ptAnaRampPu && kind <= ptAnaRampDi2 ? ctRamp
                                   : kind == ptUserParam                     ? ctUserParameter
                                   : kind == ptSecretParam                   ? ctSecretParameter
                                   : kind == ptVadida                        ? ctVadida
                                                                             : ctUndefined;
      const TConnectionHeader *header = type == ctUndefined ? nullptr : project.FindConnectionHeader(type, channel);
      return header ? header->Name() : QString();
    });
  // What the controller counts by itself changes while it runs; nobody
  // changed it.
  data.FoundToLeft.removeIf([](const TCompareRow &row) { return IsCountedByController(row.Kind, row.Channel); });
  for (const TJournalEntry &e : project.Journal().Entries()) {
    // With an as-found set, an entry counts from its time up to the as-left time, or with no end
    // if there is no as-left set; without an as-found set, the entry's own ThisSession flag
    // decides.
    const bool inSession = found ? e.Time >= found->Taken && (!left || e.Time <= left->Taken) : e.ThisSession;
    if (inSession)
      data.Journal.append(e);
  }
  return data;
}

int TCommissioningReport::Draw(QPainter &painter, QPagedPaintDevice &device, double pixelsPerMm,
                               const TReportPage &page, const TCommissioningData &data, bool startOnNewPage,
                               int firstPageNumber, const TPageFrame &frame)
{
  // startOnNewPage lets the report follow pages already painted on the same device.
  TPageWriter w(painter, device, pixelsPerMm, page, firstPageNumber, frame);
  w.StartNewPageFirst(startOnNewPage);
  w.Heading(Tr("Commissioning report"), 16);

  w.Heading(Tr("Controller"), 12);
  // Labels take 0 to 43.5 mm; values start at 45 mm.
  const QList<double> facts{0, 45};
  w.Row(facts, {Tr("Project"), data.ProjectName});
  w.Row(facts, {Tr("Series"), data.Series});
  if (!data.Extensions.isEmpty())
    w.Row(facts, {Tr("Extensions"), data.Extensions});
  w.Row(facts, {Tr("Serial number"), SerialText(data)});
  w.Row(facts, {Tr("Firmware"), FirmwareText(data)});

  w.Heading(Tr("As found -> as left"), 12);
  if (!data.HaveAsFound || !data.HaveAsLeft) {
    // A missing as-found set is reported even if the as-left set is missing too.
    w.Text(!data.HaveAsFound ? Tr("No as-found parameter set was read from this controller.")
                             : Tr("No as-left parameter set was taken of this controller."));
  } else if (data.FoundToLeft.isEmpty()) {
    w.Text(Tr("The controller was left with the values it was found with."));
  } else {
    const QList<double> columns{0, 82, 140, 162};
    const auto heading = [&] { w.Row(columns, {Tr("Setting"), Tr("Pin"), Tr("As found"), Tr("As left")}, true); };
    heading();
    // Set after the first heading is drawn, and cleared after the table, so later sections never
    // repeat this heading.
    w.RepeatOnNewPage(heading);
    for (const TCompareRow &r : data.FoundToLeft)
      w.Row(columns, {SettingCell(r.Kind, r.Channel), {r.PinName, {}}, {QString::number(r.Left), {}},
                      {QString::number(r.Right), {}}});
    w.RepeatOnNewPage(nullptr);
    w.Text(Tr("Values changed: %1").arg(data.FoundToLeft.size()));
  }

  w.Heading(Tr("Changes in this session"), 12);
  if (data.Journal.isEmpty()) {
    w.Text(Tr("No changes were recorded."));
  } else {
    const QList<double> journal{0, 31, 100, 124, 148};
    const auto heading = [&] { w.Row(journal, {Tr("Time"), Tr("Setting"), Tr("Old"), Tr("New"), Tr("Outcome")}, true); };
    heading();
    w.RepeatOnNewPage(heading);
    for (const TJournalEntry &e : data.Journal) {
      const TJournalText t = JournalText(e);
      // A rename tells the pin by its place; a setting by its label.
      const TCell what = e.IsRename() ? TCell{t.What, t.Channel} : SettingCell(e.Kind, e.Channel);
      w.Row(journal, {{t.Time, {}}, what, {t.Old, {}}, {t.New, {}}, {t.Outcome, {}}});
    }
    w.RepeatOnNewPage(nullptr);
  }

  w.Heading(Tr("EEPROM"), 12);
  w.Text(EepromText(data.Eeprom));

  // The sign-off stays on one page with the controller it is for.
  const double rows = w.LineHeight(TextPoints);
  // Reserves a 12-point heading, four text rows and 3 × 13 mm for the Name, Date and Signature
  // blocks, so the sign-off breaks as one piece.
  w.Need(w.LineHeight(12) * 1.7 + rows * 4 + 3 * 13);
  w.Heading(Tr("Sign-off"), 12);
  w.Row(facts, {Tr("Controller"), data.Series + (data.Extensions.isEmpty() ? QString() : QLatin1Char(' ') + data.Extensions)});
  w.Row(facts, {Tr("Serial number"), SerialText(data)});
  w.Row(facts, {Tr("Firmware"), FirmwareText(data)});
  w.Space(2);
  const double half = w.Width() / 2;
  const QList<double> sides{0, half};
  w.Row(sides, {Tr("Commissioning engineer"), Tr("Accepted for the customer")}, true);
  // An invalid date leaves the line blank to be filled in by hand; a valid one uses the locale's
  // short format.
  const QString date = data.Date.isValid() ? QLocale().toString(data.Date, QLocale::ShortFormat) : QString();
  const struct {
    QString Label;
    QString Engineer;
  } lines[] = {{Tr("Name"), data.Engineer}, {Tr("Date"), date}, {Tr("Signature"), QString()}};
  for (const auto &line : lines) {
    // What is known is printed above the line; the rest is written by hand.
    w.Space(7);
    // Only the engineer's side gets a value, at 25 mm; the customer's side stays empty.
    w.Row({0, 25, half, half + 25}, {QString(), line.Engineer, QString(), QString()});
    // Each side's line runs from 25 mm to 5 mm short of its right edge, at the height just below
    // the row.
    w.Rule(w.Left() + 25, w.Left() + half - 5);
    w.Rule(w.Left() + half + 25, w.Right() - 5);
    w.Space(0.5);
    // The same label goes under both lines.
    w.Row({0, half}, {line.Label, line.Label});
  }
  // Counts pages opened here, including the first one even when it was the device's own page.
  return w.Pages();
}
