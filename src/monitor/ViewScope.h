#pragma once
// The oscilloscope window: the value tree on the left, the chart on the
// right, the plot and chart commands in a tool bar. The plot run, the tick
// rules and the files live in the scope layer; the window only wires them.

#include "ScopeChart.h"
#include "scope/MonitorTree.h"
#include "scope/PlotFiles.h"
#include "scope/ScopeAcquisition.h"

#include <QWidget>
#include <functional>

class IUserPrompts;
class QAction;
class QLabel;
class QSplitter;
class QTreeView;
class TCommunication;
class TMonitorItemModel;
class TParameters;
class TScopeLines;

class TViewScope : public QWidget {
  Q_OBJECT
public:
  TViewScope(TCommunication &engine, TParameters &parameters, TScopeLines *lines, IUserPrompts &prompts,
             QWidget *parent = nullptr);
  ~TViewScope() override;

  // The rate the link returns to when a plot stops (the user's setting).
  void SetRestoreRate(std::function<int()> rate) { FRun.SetRestoreRate(std::move(rate)); }
  // Hands the words read during a plot to the parameter model.
  void SetValueSink(IValueSink *sink) { FRun.SetValueSink(sink); }

  void Start();
  void Stop();
  // The plot shown now (live or imported) into a file, by its extension:
  // ".csv" a scope dump, ".xml" series data, anything else the chart file.
  bool ExportTo(const QString &fileName);
  bool ImportFrom(const QString &fileName);

  TMonitorTree &Tree() { return FTree; }
  TScopeChart &Chart() { return *FChart; }
  TScopeAcquisition &Run() { return FRun; }
  QTreeView &TreeView() { return *FView; }
  QAction *StartAction() const { return FStart; }
  QAction *StopAction() const { return FStop; }
  QString PlotTitle() const { return FPlotTitle; }

protected:
  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void Restore();
  void Stopped();
  void ApplyMarkedOnly();
  void ShowTree(bool shown);
  TPlotDocument CurrentDocument() const;

  IUserPrompts &FPrompts;
  TParameters &FParameters;
  TMonitorTree FTree;
  TScopeAcquisition FRun;
  TSampleStore FImported;
  TMonitorItemModel *FModel = nullptr;
  QTreeView *FView = nullptr;
  QSplitter *FSplitter = nullptr;
  TScopeChart *FChart = nullptr;
  QLabel *FTitle = nullptr;
  QString FPlotTitle, FPlotName;
  QAction *FStart = nullptr, *FStop = nullptr, *FAutoscale = nullptr, *FOrigScale = nullptr, *FPause = nullptr,
          *FMarkedOnly = nullptr, *FShowTree = nullptr;
};
