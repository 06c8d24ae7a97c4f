#pragma once
// The watch window: the value tree with the latest value of every ticked
// value. Registration and value texts live in the scope layer's watch values.

#include "scope/MonitorTree.h"
#include "scope/WatchValues.h"

#include <QWidget>

class IUserPrompts;
class QAction;
class QTreeView;
class TCommunication;
class TMonitorItemModel;
class TParameters;
class TScopeLines;

class TViewWatch : public QWidget {
  Q_OBJECT
public:
  static constexpr int MaxWidth = 500;

  TViewWatch(TCommunication &engine, TParameters &parameters, TScopeLines *watches, IUserPrompts &prompts,
             QWidget *parent = nullptr);
  ~TViewWatch() override;

  // Whether the link can deliver values now; otherwise ticked values read "offline".
  bool LinkDelivers() const;

  TMonitorTree &Tree() { return FTree; }
  TWatchValues &Values() { return FValues; }
  QTreeView &TreeView() { return *FView; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void ApplyMarkedOnly();

  TCommunication &FEngine;
  TMonitorTree FTree;
  TWatchValues FValues;
  TMonitorItemModel *FModel = nullptr;
  QTreeView *FView = nullptr;
  QAction *FMarkedOnly = nullptr;
};
