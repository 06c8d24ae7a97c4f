/*
 * Presents a TMonitorTree to Qt views. Every node below the invisible root is a row, and each
 * index carries its TMonitorNode as internal pointer. The model stores nothing of its own: a
 * rebuilt tree resets it, a change of ticks repaints every cell, and a click on a check box goes
 * to the tree.
 */
#include "MonitorItemModel.h"

#include "ScopeChart.h"
#include "project/ScopeLines.h"
#include "scope/WatchValues.h"

#include <QBrush>
#include <QTreeView>

TMonitorItemModel::TMonitorItemModel(TMonitorTree &tree, std::function<bool()> linkDelivers, QObject *parent)
  : QAbstractItemModel(parent), FTree(tree), FLinkDelivers(std::move(linkDelivers))
{
  connect(&FTree, &TMonitorTree::Rebuilt, this, [this] {
    beginResetModel();
    endResetModel();
  });
  connect(&FTree, &TMonitorTree::TickedChanged, this, &TMonitorItemModel::RefreshAll);
}

TMonitorNode *TMonitorItemModel::Node(const QModelIndex &index) const
{
  // The invalid index stands for the root, so index and rowCount on it work on the top-level rows.
  return index.isValid() ? static_cast<TMonitorNode *>(index.internalPointer()) : &FTree.Root();
}

QModelIndex TMonitorItemModel::IndexOf(TMonitorNode *node, int column) const
{
  // The root has no row of its own, so it and null both map to the invalid index.
  if (!node || !node->Parent)
    return {};
  return createIndex(node->Row(), column, node);
}

void TMonitorItemModel::RefreshBelow(const QModelIndex &parent)
{
  const int rows = rowCount(parent);
  if (rows == 0)
    return;
  // dataChanged is emitted once per parent because a range covers only siblings; the recursion
  // then repaints every row below.
  emit dataChanged(index(0, 0, parent), index(rows - 1, ColumnCount - 1, parent));
  for (int r = 0; r < rows; ++r)
    RefreshBelow(index(r, 0, parent));
}

void TMonitorItemModel::RefreshAll() { RefreshBelow({}); }

QModelIndex TMonitorItemModel::index(int row, int column, const QModelIndex &parent) const
{
  TMonitorNode *p = Node(parent);
  if (row < 0 || row >= int(p->Children.size()) || column < 0 || column >= ColumnCount)
    return {};
  return createIndex(row, column, p->Children[size_t(row)].get());
}

QModelIndex TMonitorItemModel::parent(const QModelIndex &child) const
{
  TMonitorNode *n = Node(child);
  // Top-level nodes, whose parent is the root, report the invalid index as their parent.
  if (!child.isValid() || !n->Parent || !n->Parent->Parent)
    return {};
  return IndexOf(n->Parent);
}

int TMonitorItemModel::rowCount(const QModelIndex &parent) const
{
  // Only column 0 has children, so expanders appear in the caption column alone.
  if (parent.isValid() && parent.column() != 0)
    return 0;
  return int(Node(parent)->Children.size());
}

int TMonitorItemModel::columnCount(const QModelIndex &) const { return ColumnCount; }

QVariant TMonitorItemModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid())
    return {};
  const TMonitorNode &n = *Node(index);
  const bool scope = FTree.Kind() == TMonitorTree::Scope;
  switch (index.column()) {
  case ColCaption:
    if (role == Qt::DisplayRole)
      return FTree.Caption(n);
    if (role == Qt::CheckStateRole && (n.IsValue() || n.IsTriState()))
      return n.CheckState() == 2 ? Qt::Checked : n.CheckState() == 1 ? Qt::PartiallyChecked : Qt::Unchecked;
    break;
  case ColColor:
    if (role == Qt::DisplayRole)
      return QStringLiteral("   ");
    if (role == Qt::BackgroundRole && n.IsValue() && n.Color != TScopeLine::NoColor)
      return QBrush(TScopeChart::ToQColor(n.Color));
    break;
  case ColShow:
    if (role == Qt::DisplayRole)
      return n.Active ? QStringLiteral("True") : QStringLiteral("False");
    break;
  case ColPos:
    if (role == Qt::DisplayRole && n.Pos >= 0)
      return n.Pos;
    break;
  case ColIndex:
    if (role == Qt::DisplayRole && n.Address >= 0)
      return n.Address;
    // UserRole gives the address even when it is negative and therefore not displayed.
    if (role == Qt::UserRole)
      return n.Address;
    break;
  case ColLast:
    if (role != Qt::DisplayRole)
      break;
    if (scope)
      return n.XAxis ? QStringLiteral("X") : QString();
    // Without a callback, the watch text is built as if the link delivered nothing.
    return TWatchValues::DisplayText(n, FLinkDelivers ? FLinkDelivers() : false);
  default:
    break;
  }
  return {};
}

bool TMonitorItemModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
  if (!index.isValid() || index.column() != ColCaption || role != Qt::CheckStateRole)
    return false;
  TMonitorNode *n = Node(index);
  // A partly ticked connection node is ticked fully by a click.
  const bool on = value.toInt() != Qt::Unchecked;
  FTree.SetTicked(n, on);
  // The whole tree is repainted because ticking one node can change the check states shown on
  // other nodes.
  RefreshAll();
  return true;
}

Qt::ItemFlags TMonitorItemModel::flags(const QModelIndex &index) const
{
  if (!index.isValid())
    return Qt::NoItemFlags;
  Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
  const TMonitorNode &n = *Node(index);
  if (index.column() == ColCaption && (n.IsValue() || n.IsTriState()))
    f |= Qt::ItemIsUserCheckable;
  return f;
}

QVariant TMonitorItemModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
    return {};
  switch (section) {
  case ColCaption: return tr("Values of");
  case ColColor: return tr("Color");
  case ColShow: return tr("Show");
  case ColPos: return tr("Pos");
  case ColIndex: return tr("Index");
  case ColLast: return FTree.Kind() == TMonitorTree::Scope ? tr("Axis") : tr("Watch Value");
  default: return {};
  }
}

void TMonitorItemModel::ShowMarkedOnly(QTreeView &view, bool on)
{
  FTree.ForEach([&](TMonitorNode &n) {
    const QModelIndex index = IndexOf(&n);
    // A row is hidden only while showing marked rows and only when its check state is 0; turning
    // the option off shows every row again.
    view.setRowHidden(index.row(), index.parent(), on && n.CheckState() == 0);
  });
  if (on) {
    view.expandAll();
    return;
  }
  view.collapseAll();
  // After collapsing, only the ancestors of ticked nodes are expanded, so each ticked row stays in
  // sight; the loop stops below the root, which has no index.
  for (TMonitorNode *n : FTree.Ticked())
    for (TMonitorNode *p = n->Parent; p && p->Parent; p = p->Parent)
      view.expand(IndexOf(p));
}
