#include "report/CommissioningReport.h"

#include "project/JournalText.h"
#include "project/Project.h"
#include "report/PrintSystem.h"
#include "report/ReportCanvas.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPagedPaintDevice>
#include <QPainter>

namespace {

QString Tr(const char *text)
{
  return QCoreApplication::translate("Commissioning", text);
}

// Lays out lines of text down the page and begins a new page when the next
// line would run into the bottom margin.
class TPageWriter {
public:
  TPageWriter(QPainter &painter, QPagedPaintDevice &device, double pixelsPerMm, const TReportPage &page)
    : FCanvas(painter, pixelsPerMm)
    , FDevice(device)
    , FMargins(TPrintSystem::Margins(page))
    , FPage(page)
  {
    FY = FMargins.top();
  }

  double Left() const { return FMargins.left(); }
  double Right() const { return FPage.Size.width() - FMargins.right(); }
  int Pages() const { return FPages; }
  TReportCanvas &Canvas() { return FCanvas; }

  void NewPage()
  {
    if (FPages > 0 || FNewPageFirst)
      FDevice.newPage();
    ++FPages;
    FY = FMargins.top();
  }
  void StartNewPageFirst(bool value) { FNewPageFirst = value; }

  // Room for height millimetres, or a new page.
  void Need(double height)
  {
    if (FPages == 0 || FY + height > FPage.Size.height() - FMargins.bottom())
      NewPage();
  }
  void Heading(const QString &text, double size)
  {
    FCanvas.SetFont(size);
    Need(FCanvas.LineHeight() * 2);
    FY += FCanvas.LineHeight() * 0.5;
    FCanvas.TextAt(Left(), FY, text);
    FY += FCanvas.LineHeight() * 1.2;
  }
  // One line of cells at the x positions (mm from the left margin).
  void Row(const QList<double> &columns, const QStringList &cells, bool rule = false)
  {
    FCanvas.SetFont(9);
    Need(FCanvas.LineHeight());
    for (qsizetype i = 0; i < cells.size() && i < columns.size(); ++i) {
      const double end = i + 1 < columns.size() ? Left() + columns[i + 1] - 1 : Right();
      FCanvas.TextAt(Left() + columns[i], FY, FCanvas.Cut(cells[i], end - Left() - columns[i]));
    }
    FY += FCanvas.LineHeight();
    if (rule) {
      FCanvas.SetPenWidth(1);
      FCanvas.Line(Left(), FY, Right(), FY);
      FY += 0.8;
    }
  }
  void Text(const QString &text) { Row({0}, {text}); }
  void Space(double mm) { FY += mm; }
  double Y() const { return FY; }
  void Rule(double x1, double x2)
  {
    FCanvas.SetPenWidth(2);
    FCanvas.Line(x1, FY, x2, FY);
  }

private:
  TReportCanvas FCanvas;
  QPagedPaintDevice &FDevice;
  QMarginsF FMargins;
  TReportPage FPage;
  double FY = 0;
  int FPages = 0;
  bool FNewPageFirst = false;
};

QString EepromText(TCommissioningData::TEepromState state)
{
  switch (state) {
  case TCommissioningData::esSaved: return Tr("All changes are saved in the controller's EEPROM.");
  case TCommissioningData::esUnsaved: return Tr("Changes are NOT yet saved in the controller's EEPROM.");
  case TCommissioningData::esUnknown: break;
  }
  return Tr("EEPROM save state not known (no controller attached).");
}

} // namespace

TCommissioningData TCommissioningReport::FromProject(TProject &project, const QString &serial)
{
  TCommissioningData data;
  data.ProjectName = project.Name();
  data.Series = project.ZEMO().Series();
  data.Extensions = project.ZEMO().Extensions();
  const TSnapshots &snapshots = project.Snapshots();
  QString wanted = serial;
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
  if (found && !found->Series.isEmpty())
    data.Series = found->Series;
  if (left)
    data.Firmware = left->Firmware;
  if (data.Firmware.isEmpty() && found)
    data.Firmware = found->Firmware;
  if (found && left)
    data.FoundToLeft = TParameterCompare::Compare(found->Lines, left->Lines, [&project](TParamTypes kind, int channel) {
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
  for (const TJournalEntry &e : project.Journal().Entries()) {
    const bool inSession = found ? e.Time >= found->Taken && (!left || e.Time <= left->Taken) : e.ThisSession;
    if (inSession)
      data.Journal.append(e);
  }
  return data;
}

int TCommissioningReport::Draw(QPainter &painter, QPagedPaintDevice &device, double pixelsPerMm,
                               const TReportPage &page, const TCommissioningData &data, bool startOnNewPage)
{
  TPageWriter w(painter, device, pixelsPerMm, page);
  w.StartNewPageFirst(startOnNewPage);
  w.Heading(Tr("Commissioning report"), 16);

  w.Heading(Tr("Controller"), 12);
  const QList<double> facts{0, 45};
  w.Row(facts, {Tr("Project"), data.ProjectName});
  w.Row(facts, {Tr("Series"), data.Series});
  if (!data.Extensions.isEmpty())
    w.Row(facts, {Tr("Extensions"), data.Extensions});
  w.Row(facts, {Tr("Serial number"), data.Serial.isEmpty() ? Tr("not known") : data.Serial});
  w.Row(facts, {Tr("Firmware"), data.Firmware.isEmpty() ? Tr("not known") : data.Firmware});

  w.Heading(Tr("As found -> as left"), 12);
  const QList<double> columns{0, 45, 65, 110, 140};
  if (!data.HaveAsFound || !data.HaveAsLeft) {
    w.Text(!data.HaveAsFound ? Tr("No as-found parameter set was read from this controller.")
                             : Tr("No as-left parameter set was taken of this controller."));
  } else if (data.FoundToLeft.isEmpty()) {
    w.Text(Tr("The controller was left with the values it was found with."));
  } else {
    w.Row(columns, {Tr("Parameter"), Tr("Channel"), Tr("Pin"), Tr("As found"), Tr("As left")}, true);
    for (const TCompareRow &r : data.FoundToLeft)
      w.Row(columns, {ParamTypeName(r.Kind), QString::number(r.Channel), r.PinName, QString::number(r.Left),
                      QString::number(r.Right)});
    w.Text(Tr("Values changed: %1").arg(data.FoundToLeft.size()));
  }

  w.Heading(Tr("Changes in this session"), 12);
  if (data.Journal.isEmpty()) {
    w.Text(Tr("No changes were recorded."));
  } else {
    const QList<double> journal{0, 31, 68, 92, 120, 148};
    w.Row(journal, {Tr("Time"), Tr("Parameter"), Tr("Channel"), Tr("Old"), Tr("New"), Tr("Outcome")}, true);
    for (const TJournalEntry &e : data.Journal) {
      const TJournalText t = JournalText(e);
      w.Row(journal, {t.Time, t.What, t.Channel, t.Old, t.New, t.Outcome});
    }
  }

  w.Heading(Tr("EEPROM"), 12);
  w.Text(EepromText(data.Eeprom));

  w.Heading(Tr("Sign-off"), 12);
  const QList<double> sign{0, 30};
  w.Row(sign, {Tr("Name"), data.Engineer});
  w.Row(sign, {Tr("Date"), data.Date.isValid() ? QLocale().toString(data.Date, QLocale::ShortFormat) : QString()});
  w.Space(14);
  w.Rule(w.Left() + 30, w.Left() + 120);
  w.Space(1);
  w.Row(sign, {QString(), Tr("Signature")});
  return w.Pages();
}
