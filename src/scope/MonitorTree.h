#pragma once
// The values of the project's connections that the oscilloscope and the
// watch window offer, as one tree: groups by kind of connection, connections
// below them, and the values the user ticks. The tree holds the rules of
// ticking (at most twenty, none while a plot runs), the list of ticked values
// in tree order and their storage in the project; the windows only show it.

#include "ScopeAcquisition.h"
#include "model/ParamTypes.h"

#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class IUserPrompts;
class TConnection;
class TParameters;
class TScopeLines;

struct TMonitorNode {
  // Untranslated label of a group or value node.
  QString Label;
  // The series colour (0x00BBGGRR); NoColor while the node has no series.
  int Color;
  bool Checked = false;
  bool Active = false;
  int Pos = -1;
  // The connection type whose icon the node shows; -1 for none.
  int ImageIndex = -1;
  TConnection *Connection = nullptr;
  TParamTypes ParamType = ptUnknown;
  int Address = -1;
  bool XAxis = false;
  // The watch window's latest value text.
  QString ValueText;

  TMonitorNode *Parent = nullptr;
  std::vector<std::unique_ptr<TMonitorNode>> Children;

  bool IsValue() const { return ParamType != ptUnknown; }
  // A connection node (or a program's node under the PLC variables): its box
  // follows its value nodes.
  bool IsTriState() const { return !IsValue() && Parent != nullptr && Parent->Parent != nullptr; }
  bool IsGroup() const { return Parent != nullptr && Parent->Parent == nullptr; }
  int Row() const;
  // 0 unticked, 1 some of its values ticked, 2 all ticked.
  int CheckState() const;
};

class TMonitorTree : public QObject {
  Q_OBJECT
public:
  enum TKind { Scope, Watch };
  static constexpr int MaxTicked = 20;

  TMonitorTree(TKind kind, IUserPrompts &prompts, QObject *parent = nullptr);
  ~TMonitorTree() override;

  // Lists the values of the parameter set's connections anew (all unticked).
  void Build(const TParameters &parameters);
  TMonitorNode &Root() { return FRoot; }
  const TMonitorNode &Root() const { return FRoot; }
  TKind Kind() const { return FKind; }

  // Where ticks are stored; none: nowhere.
  void SetLines(TScopeLines *lines) { FLines = lines; }
  // While a plot runs every tick change is refused.
  void SetLocked(bool locked) { FLocked = locked; }
  bool Locked() const { return FLocked; }

  // The user ticks or unticks a node; a connection node passes the change to
  // its values one by one. False when (any part of) the change was refused.
  bool SetTicked(TMonitorNode *node, bool on);
  // Makes node the horizontal axis, or time again when it was; only for a
  // value of a connection.
  void ToggleXAxis(TMonitorNode *node);
  // A new series colour; ignored for a node without series.
  void SetColor(TMonitorNode *node, int color);

  const QList<TMonitorNode *> &Ticked() const { return FTicked; }
  // The ticked values as a plot takes them.
  std::vector<TPlotEntry> PlotEntries() const;

  // The project's lines from the ticked list (not while restoring).
  void WriteLines();
  // Ticks what the project's lines name.
  void Restore();

  // Column 0: the connection's caption and the translated label.
  QString Caption(const TMonitorNode &node) const;
  // Visits every node below the root in tree order.
  void ForEach(const std::function<void(TMonitorNode &)> &visit);
  TMonitorNode *FindValue(TParamTypes kind, int channel);

  static int PaletteColor(int index);

signals:
  // A value node has been ticked or unticked (the watch window registers it).
  void NodeTicked(TMonitorNode *node, bool on);
  // The ticked list changed.
  void TickedChanged();
  // A node with children was ticked: its values should come into view.
  void ExpandRequested(TMonitorNode *node);
  void Rebuilt();

private:
  bool TickValue(TMonitorNode *node, bool on);
  void RebuildTicked();
  TMonitorNode *AddNode(TMonitorNode *parent, const QString &label, TConnection *c, TParamTypes kind);
  void AddConnection(TMonitorNode *group, TConnection *c, bool underDigitalInputs);
  TMonitorNode *AddGroup(const char *label, int image = -1);

  TKind FKind;
  IUserPrompts &FPrompts;
  TMonitorNode FRoot;
  QList<TMonitorNode *> FTicked;
  TScopeLines *FLines = nullptr;
  bool FLocked = false;
  bool FRestoring = false;
};
