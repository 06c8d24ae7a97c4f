/*
 * Runs the oscilloscope window: a toolbar of actions, and a splitter with the tree of values
 * beside a TScopeChart, which has a readout and a status line below it. Start hands the tree's
 * plot entries to the acquisition, makes the chart show the acquisition's store live, and locks
 * the tree until the acquisition's Stopped signal arrives. Import instead reads a file into
 * FImported and shows that store without following the newest point. Export to a picture, printing
 * and copying all paint the chart inside WithTitles, which sets the print titles only for that one
 * painting. Colours move both ways between the tree and the live store: SetValueColor writes the
 * tree's choice into the store, and TakeOverColors copies the store's colours back when the series
 * and the ticked values match one by one.
 */
#include "ViewScope.h"

#include "MonitorItemModel.h"
#include "ScopeProperties.h"
#include "comm/Communication.h"
#include "platform/UserPrompts.h"
#include "project/ScopeLines.h"
#include "scope/PlotFiles.h"

#include <QApplication>
#include <QClipboard>
#include <QColorDialog>
#include <QDateTime>
#include <QFileDialog>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QScreen>
#include <QSvgGenerator>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
// Width in pixels of the tree in the splitter; the splitter starts with it, and ShowTree gives it
// back when the tree is shown again.
constexpr int TreeWidth = 275;
} // namespace

TViewScope::TViewScope(TCommunication &engine, TParameters &parameters, TScopeLines *lines, IUserPrompts &prompts,
                       QWidget *parent)
  : QWidget(parent), FPrompts(prompts), FParameters(parameters), FTree(TMonitorTree::Scope, prompts),
    FRun(engine)
{
  setWindowTitle(tr("View: Oscilloscope"));
  FTree.SetLines(lines);
  FTree.Build(parameters);

  auto *bar = new QToolBar(this);
  // Named by their untranslated captions.
  auto command = [&](const char *caption, const QString &hint, const QKeySequence &key, bool toggle = false) {
    QAction *a = bar->addAction(tr(caption));
    // Command(name) looks actions up by this untranslated caption, so lookups work whatever the
    // interface language.
    a->setObjectName(QString::fromLatin1(caption));
    if (!hint.isEmpty())
      a->setToolTip(hint);
    a->setShortcut(key);
    a->setCheckable(toggle);
    return a;
  };
  FStart = command(QT_TR_NOOP("Start"), tr("Start plot"), {});
  FStop = command(QT_TR_NOOP("Stop"), tr("Stop plot"), {});
  // Stop stays disabled until a Start succeeds, and Stopped disables it again.
  FStop->setEnabled(false);
  bar->addSeparator();
  QAction *print = command(QT_TR_NOOP("Print"), tr("Print current plot"), QKeySequence(Qt::CTRL | Qt::Key_P));
  // The key works; a button would only hide the chart it enlarges.
  FFullScreen = new QAction(tr("FullScreen"), this);
  FFullScreen->setObjectName(QStringLiteral("FullScreen"));
  FFullScreen->setShortcut(Qt::Key_F11);
  FFullScreen->setCheckable(true);
  FAutoscale = command(QT_TR_NOOP("Autoscale"), tr("AutoScale"), Qt::Key_A, true);
  FOrigScale = command(QT_TR_NOOP("Orig.Scale"), tr("Original Scale"), Qt::Key_O, true);
  // Orig.Scale starts checked to match the chart's original ranges; its toggled handler and
  // Autoscale's each uncheck the other action.
  FOrigScale->setChecked(true);
  QAction *zoomOut = command(QT_TR_NOOP("Zoom Out"), tr("Automatically zoom out"), {});
  QAction *cursor = command(QT_TR_NOOP("Cursor"), tr("Toggle Cursor"), Qt::Key_C);
  FLegend = command(QT_TR_NOOP("Legend"), tr("Toggle Legend"), Qt::Key_L, true);
  FStatistic = command(QT_TR_NOOP("Statistic"), QString(), {}, true);
  QAction *themes = command(QT_TR_NOOP("Themes"), QString(), Qt::Key_T);
  QAction *properties = command(QT_TR_NOOP("Properties"), tr("Properties dialog of scope"), Qt::Key_P);
  FPause = command(QT_TR_NOOP("Pause"), tr("Hold the chart while the plot goes on"), {}, true);
  // Copy is not on the toolbar; it is added to the window's actions below, so only its key reaches
  // it.
  QAction *copy = new QAction(tr("Copy"), this);
  copy->setObjectName(QStringLiteral("Copy"));
  copy->setShortcut(QKeySequence::Copy);
  bar->addSeparator();
  FMarkedOnly = command(QT_TR_NOOP("MarkedOnly"), tr("Show only marked Channels"), {}, true);
  QAction *exportAction = command(QT_TR_NOOP("Export"), tr("Export current plot to csv-file"), {});
  QAction *importAction = command(QT_TR_NOOP("Import"), tr("Import a plot from csv-file"), {});
  FShowTree = command(QT_TR_NOOP("Show Tree"), QString(), {}, true);
  // Keys belong to this window (several scopes may be open), and go with
  // the chart into full screen.
  addActions(bar->actions());
  addAction(FFullScreen);
  addAction(copy);
  // SetFullScreen gives these same actions to the full-screen window, so the keys keep working
  // there.
  for (QAction *a : actions())
    a->setShortcutContext(Qt::WidgetWithChildrenShortcut);

  FModel = new TMonitorItemModel(FTree, {}, this);
  FView = new QTreeView(this);
  FView->setModel(FModel);
  FView->header()->setStretchLastSection(false);
  FView->header()->setSectionResizeMode(TMonitorItemModel::ColCaption, QHeaderView::Stretch);
  FView->setColumnWidth(TMonitorItemModel::ColColor, 40);
  for (int c : {TMonitorItemModel::ColShow, TMonitorItemModel::ColPos, TMonitorItemModel::ColIndex,
                TMonitorItemModel::ColLast})
    FView->setColumnHidden(c, true);
  FChart = new TScopeChart(this);
  FTitle = new QLabel(this);
  FTitle->setAlignment(Qt::AlignCenter);
  // The title label is shown only for an imported plot; Start hides it again.
  FTitle->setVisible(false);
  // Below the chart: the cursors' readout, and how the plot run goes.
  FReadout = new QLabel(this);
  FReadout->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  FReadout->setTextInteractionFlags(Qt::TextSelectableByMouse);
  // Two cursors make a long line; it must not widen the window.
  FReadout->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  FStatus = new QLabel(this);
  FStatus->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Each on a line of its own: the readout of two cursors is long.
  auto *foot = new QVBoxLayout;
  foot->setContentsMargins(4, 0, 4, 2);
  foot->setSpacing(0);
  foot->addWidget(FReadout);
  foot->addWidget(FStatus);
  // The readout starts hidden; the ReadoutChanged handler shows it only while its text is not
  // empty.
  FReadout->setVisible(false);
  auto *chartPanel = new QWidget(this);
  FChartLayout = new QVBoxLayout(chartPanel);
  FChartLayout->setContentsMargins(0, 0, 0, 0);
  FChartLayout->setSpacing(2);
  FChartLayout->addWidget(FTitle);
  // The chart sits at index 1, between the title and the foot, with stretch 1; SetFullScreen puts
  // it back in exactly that place.
  FChartLayout->addWidget(FChart, 1);
  FChartLayout->addLayout(foot);
  FSplitter = new QSplitter(this);
  FSplitter->addWidget(FView);
  FSplitter->addWidget(chartPanel);
  FSplitter->setSizes({TreeWidth, 600});
  // The chart panel takes any extra width when the window grows, and the tree keeps its width.
  FSplitter->setStretchFactor(1, 1);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(FSplitter, 1);

  // The chart shows the acquisition's store from the start, not live, until Start or an import
  // changes that.
  FChart->SetStore(&FRun.Store());
  FChart->StartRefreshing();

  connect(FStart, &QAction::triggered, this, &TViewScope::Start);
  connect(FStop, &QAction::triggered, this, &TViewScope::Stop);
  // Unchecking Autoscale leaves Orig.Scale unchecked, so both actions can be off while the ranges
  // stay where they are.
  connect(FAutoscale, &QAction::toggled, this, [this](bool on) {
    FChart->SetAutoscale(on);
    if (on)
      FOrigScale->setChecked(false);
  });
  // Only checking Orig.Scale acts; it resets the ranges and queues a single replot.
  connect(FOrigScale, &QAction::toggled, this, [this](bool on) {
    if (!on)
      return;
    FAutoscale->setChecked(false);
    FChart->OriginalScale();
    FChart->replot(QCustomPlot::rpQueuedReplot);
  });
  connect(zoomOut, &QAction::triggered, this, [this] {
    FChart->ZoomOut();
    FChart->replot(QCustomPlot::rpQueuedReplot);
  });
  connect(FPause, &QAction::toggled, this, [this](bool on) {
    FChart->SetPaused(on);
    UpdateStatus();
  });
  // LegendCommand moves the legend on to its next place; the action's check state is then set from
  // LegendPlaceChanged, so it shows whether the legend is visible, not how often it was clicked.
  connect(FLegend, &QAction::triggered, FChart, &TScopeChart::LegendCommand);
  connect(FChart, &TScopeChart::LegendPlaceChanged, this,
          [this](TScopeChart::TLegendPlace place) { FLegend->setChecked(place != TScopeChart::LegendHidden); });
  connect(cursor, &QAction::triggered, FChart, &TScopeChart::CursorCommand);
  connect(FChart, &TScopeChart::ReadoutChanged, this, [this](const QString &text) {
    FReadout->setText(text);
    FReadout->setVisible(!text.isEmpty());
  });
  connect(FStatistic, &QAction::toggled, this, [this](bool on) {
    // SetStatisticsShown refuses when there is no series; the action is then unchecked under a
    // signal blocker, so this handler does not run a second time.
    if (!FChart->SetStatisticsShown(on)) {
      const QSignalBlocker quiet(FStatistic);
      FStatistic->setChecked(false);
    }
  });
  // The chart dropped the box by itself, so only the action's check state is brought into line.
  connect(FChart, &TScopeChart::StatisticsHidden, this, [this] {
    const QSignalBlocker quiet(FStatistic);
    FStatistic->setChecked(false);
  });
  connect(themes, &QAction::triggered, this, [this] {
    FChart->SetTheme(FChart->Theme() == TScopeChart::ThemeLight ? TScopeChart::ThemeDark : TScopeChart::ThemeLight);
  });
  connect(properties, &QAction::triggered, this, &TViewScope::OpenProperties);
  connect(print, &QAction::triggered, this, &TViewScope::Print);
  connect(copy, &QAction::triggered, this, &TViewScope::CopyToClipboard);
  connect(FFullScreen, &QAction::toggled, this, &TViewScope::SetFullScreen);
  // A legend switch copies the live store's colours back into the tree through TakeOverColors.
  connect(FChart, &TScopeChart::SeriesVisibilityChanged, this, [this] { TakeOverColors(); });
  // The status is refreshed every 500 ms during a run; Start starts this timer and Stopped stops
  // it.
  FStatusTimer.setInterval(500);
  connect(&FStatusTimer, &QTimer::timeout, this, &TViewScope::UpdateStatus);
  connect(FMarkedOnly, &QAction::toggled, this, &TViewScope::ApplyMarkedOnly);
  // Checked means the tree is hidden, so ShowTree receives the opposite of the check state.
  connect(FShowTree, &QAction::toggled, this, [this](bool hidden) { ShowTree(!hidden); });
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    const QSignalBlocker quiet(FShowTree);
    // When the splitter is dragged until the tree collapses, the action is checked; the blocker
    // keeps ShowTree from resizing the splitter again.
    FShowTree->setChecked(FSplitter->sizes().value(0) == 0);
  });
  // File dialogs are opened, not run, like every dialog of this window.
  connect(exportAction, &QAction::triggered, this, [this] {
    auto *dialog = new QFileDialog(this, tr("Export"), QString(),
                                   tr("Scope Dump File (*.csv)") + QStringLiteral(";;") + tr("Scope Chart File (*.tee)")
                                     + QStringLiteral(";;") + tr("Scope XML Data (*.xml)") + QStringLiteral(";;")
                                     + tr("PNG Picture (*.png)") + QStringLiteral(";;") + tr("PDF Document (*.pdf)")
                                     + QStringLiteral(";;") + tr("SVG Picture (*.svg)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Takes the suffix from the filter text: for "Scope Dump File (*.csv)", lastIndexOf finds
    // "*.", mid gives "csv)", and chopped(1) drops the ")", leaving "csv".
    connect(dialog, &QFileDialog::filterSelected, dialog, [dialog](const QString &filter) {
      const qsizetype at = filter.lastIndexOf(QStringLiteral("*."));
      dialog->setDefaultSuffix(filter.mid(at + 2).chopped(1));
    });
    // This matches the first filter, which is selected before the user picks another.
    dialog->setDefaultSuffix(QStringLiteral("csv"));
    // ExportTo chooses the format from the suffix of the chosen file name.
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) { ExportTo(file); });
    dialog->open();
  });
  connect(importAction, &QAction::triggered, this, [this] {
    auto *dialog = new QFileDialog(this, tr("Import"), QString(),
                                   tr("Scope Chart File (*.tee)") + QStringLiteral(";;") + tr("Scope XML Data (*.xml)")
                                     + QStringLiteral(";;") + tr("Scope Dump File (*.csv)"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setFileMode(QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString &file) { ImportFrom(file); });
    dialog->open();
  });
  // A double click beside the caption makes the value the horizontal axis.
  connect(FView, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.column() != TMonitorItemModel::ColCaption)
      FTree.ToggleXAxis(FModel->Node(index));
  });
  // A click on a plotted value's colour picks its series colour; a value
  // without series has none to change.
  connect(FView, &QTreeView::clicked, this, [this](const QModelIndex &index) {
    if (index.column() != TMonitorItemModel::ColColor)
      return;
    TMonitorNode *node = FModel->Node(index);
    if (!node || !node->IsValue() || !FTree.Ticked().contains(node))
      return;
    auto *dialog = new QColorDialog(TScopeChart::ToQColor(node->Color), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The persistent index follows the row if the model changes while the dialog is open; if the
    // row is gone by then, the chosen colour is dropped.
    connect(dialog, &QColorDialog::colorSelected, this, [this, at = QPersistentModelIndex(index)](const QColor &c) {
      if (at.isValid())
        SetValueColor(FModel->Node(at), TScopeChart::FromQColor(c));
    });
    dialog->open();
  });
  connect(&FTree, &TMonitorTree::ExpandRequested, this,
          [this](TMonitorNode *node) { FView->expandRecursively(FModel->IndexOf(node)); });
  connect(&FRun, &TScopeAcquisition::Stopped, this, &TViewScope::Stopped);
}

TViewScope::~TViewScope()
{
  // The chart goes back home before the full-screen window is freed.
  SetFullScreen(false);
  // Autosaving ends and the tree's lines are written before the chart's refresh timer is stopped.
  FAutosave.End();
  FTree.WriteLines();
  FChart->StopRefreshing();
}

void TViewScope::Start()
{
  if (FTree.Ticked().isEmpty()) {
    FPrompts.Information(tr("Tick the values to plot first."));
    return;
  }
  // A refused start leaves the tree, the actions and the chart as they were.
  if (!FRun.Start(FTree.PlotEntries())) {
    FPrompts.Warning(tr("The link is busy; the plot cannot start now."));
    return;
  }
  // The tree stays locked until Stopped unlocks it.
  FTree.SetLocked(true);
  FStart->setEnabled(false);
  FStop->setEnabled(true);
  // The chart may still show an imported store, so it is pointed back at the acquisition's store
  // and made live.
  FChart->SetStore(&FRun.Store());
  FChart->SetLive(true);
  FChart->OriginalScale();
  FPlotTitle = FRun.Title();
  // A recording is named by its start, so that once exported and imported
  // again its sub-title still tells which one it is.
  FPlotName = QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  // With no file name and FImportedShown false, UpdateStatus and WithTitles treat the plot as a
  // recording.
  FFileName.clear();
  FImportedShown = false;
  FTitle->clear();
  FTitle->setVisible(false);
  // Checking Show Tree hides the tree during the run; Stopped unchecks it, which shows the tree
  // again.
  FShowTree->setChecked(true);
  FAutosave.Begin(FRun.Store(), QStringLiteral("ZEMO"), FPlotTitle);
  FStatusTimer.start();
  UpdateStatus();
}

// This only asks the acquisition to stop; the window tidies up when the Stopped signal arrives.
void TViewScope::Stop() { FRun.Stop(); }

void TViewScope::Stopped()
{
  FAutosave.End();
  FStatusTimer.stop();
  UpdateStatus();
  FTree.SetLocked(false);
  FStart->setEnabled(true);
  FStop->setEnabled(false);
  FShowTree->setChecked(false);
}

// Passing the splitter's whole width for the chart lets the splitter share out whatever is left; a
// width of 0 collapses the tree.
void TViewScope::ShowTree(bool shown) { FSplitter->setSizes({shown ? TreeWidth : 0, FSplitter->width()}); }

void TViewScope::ApplyMarkedOnly()
{
  FModel->ShowMarkedOnly(*FView, FMarkedOnly->isChecked());
}

// Runs on every show. During a run only the Start and Stop states are set, so the running plot's
// tree and scale stay untouched.
void TViewScope::Restore()
{
  FStart->setEnabled(!FRun.Running());
  FStop->setEnabled(FRun.Running());
  if (FRun.Running())
    return;
  FTree.Restore();
  if (!FTree.Ticked().isEmpty())
    FMarkedOnly->setChecked(true);
  ApplyMarkedOnly();
  FOrigScale->setChecked(true);
  // Called directly as well, because setChecked emits nothing when Orig.Scale is already checked.
  FChart->OriginalScale();
}

void TViewScope::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  Restore();
}

void TViewScope::hideEvent(QHideEvent *event)
{
  FTree.WriteLines();
  QWidget::hideEvent(event);
}

TPlotDocument TViewScope::CurrentDocument() const
{
  // The live flag decides whether the export comes from the acquisition's store or from the
  // imported one.
  const TSampleStore &shown = FChart->Live() ? FRun.Store() : FImported;
  TPlotDocument doc = TPlotDocument::FromStore(shown);
  doc.Title = FPlotTitle;
  doc.Name = FPlotName;
  // Both axes carry the chart's single autoscale flag.
  doc.Bottom = {FChart->xAxis->range().lower, FChart->xAxis->range().upper, FChart->Autoscale()};
  doc.Left = {FChart->yAxis->range().lower, FChart->yAxis->range().upper, FChart->Autoscale()};
  doc.HasRanges = true;
  return doc;
}

bool TViewScope::ExportTo(const QString &fileName)
{
  const QString ext = QFileInfo(fileName).suffix().toLower();
  if (ext == QLatin1String("png") || ext == QLatin1String("pdf") || ext == QLatin1String("svg")) {
    bool ok = false;
    WithTitles([&] {
      // The picture has the chart's current size in pixels.
      const int w = FChart->width(), h = FChart->height();
      if (ext == QLatin1String("png")) {
        ok = FChart->savePng(fileName, w, h);
      } else if (ext == QLatin1String("pdf")) {
        ok = FChart->savePdf(fileName, w, h, QCP::epAllowCosmetic, QStringLiteral("ZEMO VT"), FPlotTitle);
      } else {
        QSvgGenerator svg;
        svg.setFileName(fileName);
        svg.setSize(QSize(w, h));
        svg.setViewBox(QRect(0, 0, w, h));
        svg.setTitle(FPlotTitle);
        QCPPainter painter;
        ok = painter.begin(&svg);
        if (ok) {
          // Vector mode without caching is meant to make the SVG hold vector shapes rather than a
          // pixel image of the chart.
          painter.setMode(QCPPainter::pmVectorized);
          painter.setMode(QCPPainter::pmNoCaching);
          FChart->toPainter(&painter, w, h);
          ok = painter.end();
        }
        // The file must also exist afterwards for the export to count as a success.
        ok = ok && QFileInfo::exists(fileName);
      }
    });
    if (!ok)
      FPrompts.Warning(tr("The picture could not be written to %1.").arg(fileName));
    return ok;
  }
  const TPlotDocument doc = CurrentDocument();
  // Any suffix other than csv or xml, including tee, writes a chart file.
  const TPlotFileResult r = ext == QLatin1String("csv")   ? WriteScopeDump(fileName, doc)
                            : ext == QLatin1String("xml") ? WriteSeriesXml(fileName, doc)
                                                          : WriteChartFile(fileName, doc);
  if (!r.Ok)
    FPrompts.Warning(r.Error);
  return r.Ok;
}

bool TViewScope::ImportFrom(const QString &fileName)
{
  // Importing is refused during a run, because the chart would be taken from the live store.
  if (FRun.Running())
    return false;
  // Checking Show Tree hides the tree while an import is shown.
  FShowTree->setChecked(true);
  const QString ext = QFileInfo(fileName).suffix().toLower();
  TPlotDocument doc;
  TPlotFileResult r;
  if (ext == QLatin1String("xml")) {
    r = ReadSeriesXml(fileName, doc);
    if (!r.Ok)
      r.Error = tr("Import Error at xml-File: ") + r.Error;
  } else if (ext == QLatin1String("tee")) {
    r = ReadChartFile(fileName, doc);
    if (!r.Ok)
      r.Error = tr("Import Error at tee-File: ") + r.Error;
  } else {
    // Any suffix other than xml or tee is read as a scope dump, and its errors are shown without a
    // prefix.
    r = ReadScopeDump(fileName, doc);
  }
  if (!r.Ok) {
    FPrompts.Warning(r.Error);
    // After a failed dump import the tree is shown again; after a failed xml or tee import it
    // stays hidden.
    if (ext != QLatin1String("xml") && ext != QLatin1String("tee"))
      FShowTree->setChecked(false);
    return false;
  }
  doc.ToStore(FImported);
  // Pause and statistics are switched off before the store is swapped, so neither carries over to
  // the new plot.
  FPause->setChecked(false);
  FStatistic->setChecked(false);
  // The live flag is cleared before the store is set, so the time axis does not follow the
  // imported data.
  FChart->SetLive(false);
  FChart->SetStore(&FImported);
  FAutoscale->setChecked(false);
  FOrigScale->setChecked(false);
  if (doc.HasRanges) {
    FChart->xAxis->setRange(doc.Bottom.Min, doc.Bottom.Max);
    FChart->yAxis->setRange(doc.Left.Min, doc.Left.Max);
    // The file's ranges replace the original scale. Only the bottom axis' auto flag is used,
    // because the chart has one flag for both axes.
    FChart->SetAutoscale(doc.Bottom.Auto);
  }
  // The "(I)" marks an imported plot.
  FPlotTitle = doc.Title;
  FPlotName = doc.Name;
  FFileName = QFileInfo(fileName).fileName();
  FImportedShown = true;
  // The title and name are HTML-escaped, so characters such as < or & in them appear as text.
  FTitle->setText(QStringLiteral("<b>%1</b><br>%2 (I)").arg(doc.Title.toHtmlEscaped(), doc.Name.toHtmlEscaped()));
  FTitle->setVisible(true);
  FStatus->setText(FFileName);
  FChart->RefreshAndReplot();
  return true;
}

// Searches this window's actions, which include Copy and FullScreen, by object name; returns null
// when no action has that name.
QAction *TViewScope::Command(const QString &name) const
{
  for (QAction *a : actions())
    if (a->objectName() == name)
      return a;
  return nullptr;
}

void TViewScope::keyPressEvent(QKeyEvent *event)
{
  // The key tables work wherever the focus is in this window.
  if (FChart->HandleKey(event->key(), event->modifiers()))
    event->accept();
  else
    QWidget::keyPressEvent(event);
}

QString TViewScope::ReadoutText() const { return FReadout->text(); }

QString TViewScope::StatusText() const { return FStatus->text(); }

// An imported plot shows its file name and an idle window shows nothing; during a run the status
// shows the packet count, with the pause state when paused.
void TViewScope::UpdateStatus()
{
  if (FImportedShown && !FRun.Running()) {
    FStatus->setText(FFileName);
    return;
  }
  if (!FRun.Running()) {
    FStatus->clear();
    return;
  }
  // The locale adds its group separators, so 12345 becomes "12,345" in an English locale.
  const QString packets = QLocale().toString(FRun.PacketsReceived());
  FStatus->setText(FPause->isChecked() ? tr("Paused, acquisition continues: %1 packets").arg(packets)
                                       : tr("Plotting: %1 packets").arg(packets));
}

void TViewScope::WithTitles(const std::function<void()> &paint)
{
  // An imported plot gets its saved name followed by "(I)" as sub-title and its file name as foot;
  // a recording gets the current time and no foot.
  const QString sub = FImportedShown ? FPlotName + QStringLiteral(" (I)")
                                     : QLocale().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  FChart->SetPrintTitles(FPlotTitle, sub, FImportedShown ? FFileName : QString());
  paint();
  // The titles are cleared right after painting, and the queued replot redraws the screen without
  // them.
  FChart->SetPrintTitles({}, {}, {});
  FChart->replot(QCustomPlot::rpQueuedReplot);
}

QImage TViewScope::Picture()
{
  QImage image;
  WithTitles([&] { image = FChart->toPixmap(FChart->width(), FChart->height()).toImage(); });
  return image;
}

void TViewScope::CopyToClipboard() { QApplication::clipboard()->setImage(Picture()); }

void TViewScope::Print()
{
  auto *preview = new QPrintPreviewDialog(this);
  preview->setAttribute(Qt::WA_DeleteOnClose);
  preview->setWindowTitle(tr("ZEMO VT - Scope"));
  connect(preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter *printer) {
    // Margins of 15 % left and right, 8 % top and bottom; the chart fills
    // the rest, stretched to it.
    const QRect page = printer->pageLayout().fullRectPixels(printer->resolution());
    // On a page of 2480 × 3508 pixels, the chart's area starts at 372, 280.64 and is 1736 ×
    // 2946.72 pixels.
    const QRectF area(page.width() * 0.15, page.height() * 0.08, page.width() * 0.70, page.height() * 0.84);
    QCPPainter painter(printer);
    if (!painter.isActive())
      return;
    painter.setMode(QCPPainter::pmVectorized);
    painter.setMode(QCPPainter::pmNoCaching);
    const QRect margins = printer->pageLayout().paintRectPixels(printer->resolution());
    // The painter's origin is the corner of the printable area, not of the page, so the page
    // margins are subtracted to place the chart in page coordinates.
    painter.translate(area.left() - margins.left(), area.top() - margins.top());
    WithTitles([&] {
      const int w = FChart->width(), h = FChart->height();
      painter.scale(area.width() / w, area.height() / h);
      FChart->toPainter(&painter, w, h);
    });
  });
  preview->open();
}

void TViewScope::SetFullScreen(bool on)
{
  // When there is nothing to change, only the action's check state is brought into line with the
  // real state.
  if (on == (FFullWindow != nullptr)) {
    const QSignalBlocker quiet(FFullScreen);
    FFullScreen->setChecked(on);
    return;
  }
  if (on) {
    // The window has no parent and is freed here when full screen ends.
    FFullWindow = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    FFullWindow->setWindowTitle(windowTitle());
    auto *layout = new QVBoxLayout(FFullWindow);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(FChart);
    // Every screen of the desktop.
    QRect all;
    // Joining the geometry of every screen gives one rectangle that covers the whole desktop.
    for (QScreen *screen : QGuiApplication::screens())
      all |= screen->geometry();
    FFullWindow->setGeometry(all);
    FFullWindow->addActions(actions());
    // The event filter catches the window's Close event; see eventFilter.
    FFullWindow->installEventFilter(this);
    FFullWindow->show();
    FChart->setFocus();
  } else {
    // The chart is put back into the panel before the window is deleted, so the chart is not
    // deleted along with it.
    FChartLayout->insertWidget(1, FChart, 1);
    FFullWindow->removeEventFilter(this);
    delete FFullWindow;
    FFullWindow = nullptr;
    FChart->setFocus();
  }
  // The blocker keeps the toggled signal from calling SetFullScreen a second time.
  const QSignalBlocker quiet(FFullScreen);
  FFullScreen->setChecked(on);
}

bool TViewScope::eventFilter(QObject *watched, QEvent *event)
{
  // Closing the full-screen window brings the chart back instead of freeing it.
  if (watched == FFullWindow && event->type() == QEvent::Close) {
    // The close is ignored and full screen ends from the event loop, so the window is not deleted
    // while it is still handling its own event.
    event->ignore();
    QMetaObject::invokeMethod(this, [this] { SetFullScreen(false); }, Qt::QueuedConnection);
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void TViewScope::OpenProperties()
{
  TSampleStore *store = FChart->Store();
  // Without a store there are no series to edit, so no dialog opens.
  if (!store)
    return;
  auto *dialog = new TScopeProperties(*store, this);
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  // Applied colours are copied into the tree before the redraw.
  connect(dialog, &TScopeProperties::Applied, this, [this] {
    TakeOverColors();
    FChart->RefreshAndReplot();
  });
  dialog->open();
}

void TViewScope::SetValueColor(TMonitorNode *node, int color)
{
  if (!node || !FTree.Ticked().contains(node))
    return;
  // The running plot's line takes the colour at once.
  if (FChart->Live() && FChart->Store() == &FRun.Store()) {
    // Series numbers count the ticked values in order, skipping the X axis: with A, then an X
    // axis, then B ticked, B is series 1.
    int series = 0;
    for (TMonitorNode *n : FTree.Ticked()) {
      if (n->XAxis)
        continue;
      if (n == node && series < FRun.Store().Count())
        FRun.Store().At(series).Color = color;
      ++series;
    }
    // Touch runs even when no series matched.
    FRun.Store().Touch();
  }
  // The tree keeps the colour even when no live line was changed.
  FTree.SetColor(node, color);
  FChart->RefreshAndReplot();
}

void TViewScope::TakeOverColors()
{
  // Only while the chart shows exactly the ticked values, in their order,
  // do its series stand for the tree's values.
  if (!FChart->Live() || FChart->Store() != &FRun.Store())
    return;
  QList<TMonitorNode *> plotted;
  for (TMonitorNode *n : FTree.Ticked())
    if (!n->XAxis)
      plotted << n;
  const TSampleStore &store = FRun.Store();
  if (plotted.size() != store.Count())
    return;
  // Any title that differs from its value's caption stops the copy before a single colour is
  // changed.
  for (int i = 0; i < store.Count(); ++i)
    if (store.At(i).Title != FTree.Caption(*plotted[i]))
      return;
  for (int i = 0; i < store.Count(); ++i)
    FTree.SetColor(plotted[i], store.At(i).Color);
}
