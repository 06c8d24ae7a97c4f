/*
 * Builds a watch window around a value tree. The constructor loads the tree from the parameters
 * and the stored watch lines, shows it through an item model in a tree view, and refreshes the
 * model whenever the watch values or the link state change. The model asks LinkDelivers whether
 * values can be shown now. Showing the window restores the tree and applies the marked-only
 * filter, while hiding and destruction write the lines back.
 */
#include "ViewWatch.h"

#include "MonitorItemModel.h"
#include "comm/Communication.h"

#include <QHeaderView>
#include <QToolBar>
#include <QTreeView>
#include <QVBoxLayout>

TViewWatch::TViewWatch(TCommunication &engine, TParameters &parameters, TScopeLines *watches, IUserPrompts &prompts,
                       QWidget *parent)
  : QWidget(parent), FEngine(engine), FTree(TMonitorTree::Watch, prompts), FValues(FTree, &engine)
{
  setWindowTitle(tr("View: Watches"));
  setMaximumWidth(MaxWidth);
  FTree.SetLines(watches);
  FTree.Build(parameters);

  auto *bar = new QToolBar(this);
  FMarkedOnly = bar->addAction(tr("MarkedOnly"));
  FMarkedOnly->setToolTip(tr("Show only marked Channels"));
  FMarkedOnly->setCheckable(true);

  FModel = new TMonitorItemModel(FTree, [this] { return LinkDelivers(); }, this);
  FView = new QTreeView(this);
  FView->setModel(FModel);
  FView->header()->setStretchLastSection(false);
  FView->header()->setSectionResizeMode(TMonitorItemModel::ColCaption, QHeaderView::Stretch);
  FView->setColumnWidth(TMonitorItemModel::ColLast, 80);
  // The caption column takes the spare width and the last column starts at 80 pixels; the colour,
  // show, position and index columns are hidden.
  for (int c : {TMonitorItemModel::ColColor, TMonitorItemModel::ColShow, TMonitorItemModel::ColPos,
                TMonitorItemModel::ColIndex})
    FView->setColumnHidden(c, true);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(bar);
  layout->addWidget(FView, 1);

  connect(FMarkedOnly, &QAction::toggled, this, &TViewWatch::ApplyMarkedOnly);
  connect(&FValues, &TWatchValues::Changed, FModel, &TMonitorItemModel::RefreshAll);
  // Link state changes also refresh every row, because the model's lambda asks LinkDelivers when
  // it shows a value.
  connect(&FEngine, &TCommunication::StateChanged, FModel, &TMonitorItemModel::RefreshAll);
  connect(&FTree, &TMonitorTree::ExpandRequested, this,
          [this](TMonitorNode *node) { FView->expandRecursively(FModel->IndexOf(node)); });
}

TViewWatch::~TViewWatch()
{
  // Values are unregistered before the lines are written, while FEngine is still reachable.
  FValues.UnregisterAll();
  FTree.WriteLines();
}

bool TViewWatch::LinkDelivers() const
{
  // A closed port, or a modem that is present but not connected, rules out values whatever the
  // state.
  if (!FEngine.PortOpen() || (FEngine.ModemPresent() && !FEngine.ModemConnected()))
    return false;
  // Only these states deliver; every other state falls to the default and reads as offline.
  switch (FEngine.State()) {
  case csConnected:
  case csBaudChange:
  case csPortChange:
  case csCommunication:
  case csPeriodical:
  case csDetectNewDevice:
  case csModemConnected:
  case csReset:
    return true;
  default:
    return false;
  }
}

void TViewWatch::ApplyMarkedOnly()
{
  FModel->ShowMarkedOnly(*FView, FMarkedOnly->isChecked());
}

void TViewWatch::showEvent(QShowEvent *event)
{
  QWidget::showEvent(event);
  FTree.Restore();
  // A tree with ticked values opens filtered to them; with none ticked the check keeps its last
  // setting, and ApplyMarkedOnly runs either way so the view matches it.
  if (!FTree.Ticked().isEmpty())
    FMarkedOnly->setChecked(true);
  ApplyMarkedOnly();
}

void TViewWatch::hideEvent(QHideEvent *event)
{
  // The lines are written on every hide, not only at destruction, so the stored watches stay
  // current.
  FTree.WriteLines();
  QWidget::hideEvent(event);
}
