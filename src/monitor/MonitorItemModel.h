#pragma once
// The value tree of the scope layer as an item model for the oscilloscope's
// and the watch window's tree views. It only shows the tree and hands ticks
// and double clicks to it; the rules stay in the tree.

#include "scope/MonitorTree.h"

#include <QAbstractItemModel>
#include <functional>

class QTreeView;

class TMonitorItemModel : public QAbstractItemModel {
  Q_OBJECT
public:
  enum TColumn { ColCaption, ColColor, ColShow, ColPos, ColIndex, ColLast, ColumnCount };

  // linkDelivers: whether the link can deliver values now (watch window only).
  TMonitorItemModel(TMonitorTree &tree, std::function<bool()> linkDelivers = {}, QObject *parent = nullptr);

  TMonitorNode *Node(const QModelIndex &index) const;
  QModelIndex IndexOf(TMonitorNode *node, int column = 0) const;
  // Every cell may have changed (ticks, colours, values).
  void RefreshAll();
  // "MarkedOnly" in a view of this model: on, only ticked entries are
  // listed, all open; off, everything is listed, closed down to the ticked
  // entries.
  void ShowMarkedOnly(QTreeView &view, bool on);

  QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
  QModelIndex parent(const QModelIndex &child) const override;
  int rowCount(const QModelIndex &parent = {}) const override;
  int columnCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
  Qt::ItemFlags flags(const QModelIndex &index) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
  void RefreshBelow(const QModelIndex &parent);

  TMonitorTree &FTree;
  std::function<bool()> FLinkDelivers;
};
