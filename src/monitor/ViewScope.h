#pragma once
// The oscilloscope window: the value tree on the left, the chart on the
// right, the plot and chart commands in a tool bar. The plot run, the tick
// rules and the files live in the scope layer; the window only wires them.

#include "ScopeChart.h"
#include "scope/MonitorTree.h"
#include "scope/PlotFiles.h"
#include "scope/ScopeAcquisition.h"
#include "scope/ScopeAutosave.h"

#include <QImage>
#include <QTimer>
#include <QWidget>
#include <functional>

class IUserPrompts;
class QAction;
class QLabel;
class QSplitter;
class QTreeView;
class QVBoxLayout;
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
  // ".png", ".pdf" and ".svg" give a picture of the chart with its titles.
  bool ExportTo(const QString &fileName);
  bool ImportFrom(const QString &fileName);
  // Where each running plot is saved as it goes (empty: nowhere).
  void SetAutosaveFolder(const QString &folder) { FAutosave.SetFolder(folder); }
  const TScopeAutosave &Autosave() const { return FAutosave; }

  // The chart commands, as their buttons and keys give them.
  void Print();
  void CopyToClipboard();
  void SetFullScreen(bool on);
  bool FullScreen() const { return FFullWindow != nullptr; }
  void OpenProperties();
  // The picture the clipboard and the picture files get.
  QImage Picture();

  TMonitorTree &Tree() { return FTree; }
  TScopeChart &Chart() { return *FChart; }
  TScopeAcquisition &Run() { return FRun; }
  QTreeView &TreeView() { return *FView; }
  QAction *StartAction() const { return FStart; }
  QAction *StopAction() const { return FStop; }
  QString PlotTitle() const { return FPlotTitle; }
  QAction *Command(const QString &name) const;
  QString StatusText() const;
  QString ReadoutText() const;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

  void showEvent(QShowEvent *event) override;
  void hideEvent(QHideEvent *event) override;

private:
  void Restore();
  void Stopped();
  void ApplyMarkedOnly();
  void ShowTree(bool shown);
  TPlotDocument CurrentDocument() const;
  // Title and sub-title (the date, or the "(I)" of an imported plot) on the
  // chart while `paint` draws it.
  void WithTitles(const std::function<void()> &paint);
  void UpdateStatus();
  void TakeOverColors();
  void SetValueColor(TMonitorNode *node, int color);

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
  QLabel *FReadout = nullptr;
  QLabel *FStatus = nullptr;
  QVBoxLayout *FChartLayout = nullptr;
  QWidget *FFullWindow = nullptr;
  QAction *FFullScreen = nullptr, *FStatistic = nullptr, *FLegend = nullptr;
  QString FFileName;
  bool FImportedShown = false;
  TScopeAutosave FAutosave;
  QTimer FStatusTimer;
  QString FPlotTitle, FPlotName;
  QAction *FStart = nullptr, *FStop = nullptr, *FAutoscale = nullptr, *FOrigScale = nullptr, *FPause = nullptr,
          *FMarkedOnly = nullptr, *FShowTree = nullptr;
};
