#include "ViewScope.h"

#include "MonitorItemModel.h"
#include "comm/Communication.h"
#include "platform/UserPrompts.h"
#include "project/ScopeLines.h"
#include "scope/PlotFiles.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QSplitter>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

namespace {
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
  FStart = bar->addAction(tr("Start"), this, &TViewScope::Start);
  FStart->setToolTip(tr("Start plot"));
  FStop = bar->addAction(tr("Stop"), this, &TViewScope::Stop);
  FStop->setToolTip(tr("Stop plot"));
  FStop->setEnabled(false);
  bar->addSeparator();
  FAutoscale = bar->addAction(tr("Autoscale"));
  FAutoscale->setToolTip(tr("AutoScale"));
  FAutoscale->setCheckable(true);
  FAutoscale->setShortcut(Qt::Key_A);
  FOrigScale = bar->addAction(tr("Orig.Scale"));
  FOrigScale->setToolTip(tr("Original Scale"));
  FOrigScale->setCheckable(true);
  FOrigScale->setChecked(true);
  FOrigScale->setShortcut(Qt::Key_O);
  QAction *zoomOut = bar->addAction(tr("Zoom Out"));
  zoomOut->setToolTip(tr("Automatically zoom out"));
  FPause = bar->addAction(tr("Pause"));
  FPause->setToolTip(tr("Hold the chart while the plot goes on"));
  FPause->setCheckable(true);
  QAction *legend = bar->addAction(tr("Legend"));
  legend->setToolTip(tr("Toggle Legend"));
  legend->setShortcut(Qt::Key_L);
  bar->addSeparator();
  FMarkedOnly = bar->addAction(tr("MarkedOnly"));
  FMarkedOnly->setToolTip(tr("Show only marked Channels"));
  FMarkedOnly->setCheckable(true);
  QAction *exportAction = bar->addAction(tr("Export"));
  exportAction->setToolTip(tr("Export current plot to csv-file"));
  QAction *importAction = bar->addAction(tr("Import"));
  importAction->setToolTip(tr("Import a plot from csv-file"));
  FShowTree = bar->addAction(tr("Show Tree"));
  FShowTree->setCheckable(true);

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
  auto *chartPanel = new QWidget(this);
  auto *chartLayout = new QVBoxLayout(chartPanel);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->addWidget(FTitle);
  chartLayout->addWidget(FChart, 1);
  FSplitter = new QSplitter(this);
  FSplitter->addWidget(FView);
  FSplitter->addWidget(chartPanel);
  FSplitter->setSizes({TreeWidth, 600});
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(FSplitter, 1);

  FChart->SetStore(&FRun.Store());
  FChart->StartRefreshing();

  connect(FAutoscale, &QAction::toggled, this, [this](bool on) {
    FChart->SetAutoscale(on);
    if (on)
      FOrigScale->setChecked(false);
  });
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
  connect(FPause, &QAction::toggled, FChart, &TScopeChart::SetPaused);
  connect(legend, &QAction::triggered, this, [this] {
    FChart->legend->setVisible(!FChart->legend->visible());
    FChart->replot(QCustomPlot::rpQueuedReplot);
  });
  connect(FMarkedOnly, &QAction::toggled, this, &TViewScope::ApplyMarkedOnly);
  connect(FShowTree, &QAction::toggled, this, [this](bool hidden) { ShowTree(!hidden); });
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
    const QSignalBlocker quiet(FShowTree);
    FShowTree->setChecked(FSplitter->sizes().value(0) == 0);
  });
  connect(exportAction, &QAction::triggered, this, [this] {
    const QString file = QFileDialog::getSaveFileName(
      this, tr("Export"), QString(), tr("Scope Chart File (*.tee);;Scope XML Data (*.xml);;Scope Dump File (*.csv)"));
    if (!file.isEmpty())
      ExportTo(file);
  });
  connect(importAction, &QAction::triggered, this, [this] {
    const QString file = QFileDialog::getOpenFileName(
      this, tr("Import"), QString(), tr("Scope Chart File (*.tee);;Scope XML Data (*.xml);;Scope Dump File (*.csv)"));
    if (!file.isEmpty())
      ImportFrom(file);
  });
  // A double click beside the caption makes the value the horizontal axis.
  connect(FView, &QTreeView::doubleClicked, this, [this](const QModelIndex &index) {
    if (index.column() != TMonitorItemModel::ColCaption)
      FTree.ToggleXAxis(FModel->Node(index));
  });
  connect(&FTree, &TMonitorTree::ExpandRequested, this,
          [this](TMonitorNode *node) { FView->expandRecursively(FModel->IndexOf(node)); });
  connect(&FRun, &TScopeAcquisition::Stopped, this, &TViewScope::Stopped);
}

TViewScope::~TViewScope()
{
  FTree.WriteLines();
  FChart->StopRefreshing();
}

void TViewScope::Start()
{
  if (!FRun.Start(FTree.PlotEntries()))
    return;
  FTree.SetLocked(true);
  FStart->setEnabled(false);
  FStop->setEnabled(true);
  FChart->SetStore(&FRun.Store());
  FChart->SetLive(true);
  FChart->OriginalScale();
  FPlotTitle = FRun.Title();
  FPlotName.clear();
  FTitle->setText(FPlotTitle);
  FShowTree->setChecked(true);
}

void TViewScope::Stop() { FRun.Stop(); }

void TViewScope::Stopped()
{
  FTree.SetLocked(false);
  FStart->setEnabled(true);
  FStop->setEnabled(false);
  FShowTree->setChecked(false);
}

void TViewScope::ShowTree(bool shown) { FSplitter->setSizes({shown ? TreeWidth : 0, FSplitter->width()}); }

void TViewScope::ApplyMarkedOnly()
{
  const bool on = FMarkedOnly->isChecked();
  FTree.ForEach([&](TMonitorNode &n) {
    const QModelIndex index = FModel->IndexOf(&n);
    FView->setRowHidden(index.row(), index.parent(), on && n.CheckState() == 0);
  });
  if (on) {
    FView->expandAll();
    return;
  }
  FView->collapseAll();
  for (TMonitorNode *n : FTree.Ticked())
    for (TMonitorNode *p = n->Parent; p && p->Parent; p = p->Parent)
      FView->expand(FModel->IndexOf(p));
}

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
  const TSampleStore &shown = FChart->Live() ? FRun.Store() : FImported;
  TPlotDocument doc = TPlotDocument::FromStore(shown);
  doc.Title = FPlotTitle;
  doc.Name = FPlotName;
  doc.Bottom = {FChart->xAxis->range().lower, FChart->xAxis->range().upper, FChart->Autoscale()};
  doc.Left = {FChart->yAxis->range().lower, FChart->yAxis->range().upper, FChart->Autoscale()};
  doc.HasRanges = true;
  return doc;
}

bool TViewScope::ExportTo(const QString &fileName)
{
  const QString ext = QFileInfo(fileName).suffix().toLower();
  const TPlotDocument doc = CurrentDocument();
  const TPlotFileResult r = ext == QLatin1String("csv")   ? WriteScopeDump(fileName, doc)
                            : ext == QLatin1String("xml") ? WriteSeriesXml(fileName, doc)
                                                          : WriteChartFile(fileName, doc);
  if (!r.Ok)
    FPrompts.Warning(r.Error);
  return r.Ok;
}

bool TViewScope::ImportFrom(const QString &fileName)
{
  if (FRun.Running())
    return false;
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
    r = ReadScopeDump(fileName, doc);
  }
  if (!r.Ok) {
    FPrompts.Warning(r.Error);
    if (ext != QLatin1String("xml") && ext != QLatin1String("tee"))
      FShowTree->setChecked(false);
    return false;
  }
  doc.ToStore(FImported);
  FChart->SetLive(false);
  FChart->SetStore(&FImported);
  FAutoscale->setChecked(false);
  FOrigScale->setChecked(false);
  if (doc.HasRanges) {
    FChart->xAxis->setRange(doc.Bottom.Min, doc.Bottom.Max);
    FChart->yAxis->setRange(doc.Left.Min, doc.Left.Max);
    FChart->SetAutoscale(doc.Bottom.Auto);
  }
  // The "(I)" marks an imported plot.
  FPlotTitle = doc.Title;
  FPlotName = doc.Name;
  FTitle->setText(doc.Title + QLatin1Char('\n') + doc.Name + QStringLiteral(" (I)") + QLatin1Char('\n')
                  + QFileInfo(fileName).fileName());
  FChart->RefreshAndReplot();
  return true;
}
