/*
 * Builds and keeps the tree of monitorable values. Build clears the tree and adds one group per
 * kind of connection under the root. AddConnection hangs connection and value nodes below each
 * group, and AddNode records each node's parent so that Row and CheckState can work from the
 * parent's child list. A tick goes from SetTicked to TickValue, which flips a value node and
 * signals it. RebuildTicked then gathers all ticked values in tree order and gives out free
 * palette colours, and WriteLines copies that list into the project's scope lines. Restore works
 * the other way: FRestoring keeps WriteLines from overwriting the lines while they are still being
 * read.
 */
#include "MonitorTree.h"

#include "model/Connection.h"
#include "model/Parameters.h"
#include "model/PceVar.h"
#include "model/Supplies.h"
#include "model/Vadida.h"
#include "model/UserParameter.h"
#include "model/AnalogInput.h"
#include "model/DigitalInput.h"
#include "model/PropValve.h"
#include "platform/UserPrompts.h"
#include "project/ScopeLines.h"

#include <QCoreApplication>

// Finds the position by a linear search of the parent's children; the root reports 0, and so does
// a node missing from its parent's list.
int TMonitorNode::Row() const
{
  if (!Parent)
    return 0;
  for (size_t i = 0; i < Parent->Children.size(); ++i)
    if (Parent->Children[i].get() == this)
      return int(i);
  return 0;
}

// A value node reports 0 or 2 from its own tick, and any other node sums its children's states.
// For example, children at 2, 2 and 0 give ticked 4 against 2*3 = 6, so the result is 1 (partly
// ticked). A node without children reports 0.
int TMonitorNode::CheckState() const
{
  if (IsValue())
    return Checked ? 2 : 0;
  int ticked = 0, values = 0;
  for (const auto &c : Children) {
    const int s = c->CheckState();
    values += 1;
    ticked += s;
  }
  if (values == 0 || ticked == 0)
    return 0;
  return ticked == 2 * values ? 2 : 1;
}

TMonitorTree::TMonitorTree(TKind kind, IUserPrompts &prompts, QObject *parent)
  : QObject(parent), FKind(kind), FPrompts(prompts)
{
  // TMonitorNode gives Color no default, so the root gets NoColor here, as AddNode does for every
  // other node.
  FRoot.Color = TScopeLine::NoColor;
}

TMonitorTree::~TMonitorTree() = default;

int TMonitorTree::PaletteColor(int index)
{
  // Twenty colours that stay apart on a white chart (0x00BBGGRR).
  static const int palette[MaxTicked] = {
    0x0000E0, 0x00A000, 0xE00000, 0x0080FF, 0x800080, 0x808000, 0x000080, 0x800000, 0x008080, 0xFF00FF,
    0x40C040, 0x606060, 0x0060C0, 0x204080, 0xFFB000, 0x8000FF, 0x004000, 0x806040, 0x00B0D0, 0x000000,
  };
  // The double modulo keeps any index in range, negative ones too: -1 gives ((-1 % 20) + 20) % 20
  // = 19, and 23 gives 3.
  return palette[((index % MaxTicked) + MaxTicked) % MaxTicked];
}

// The node is owned by its parent through a unique_ptr, so the returned raw pointer stays valid
// when Children grows and lasts until that vector is cleared.
TMonitorNode *TMonitorTree::AddNode(TMonitorNode *parent, const QString &label, TConnection *c, TParamTypes kind)
{
  auto node = std::make_unique<TMonitorNode>();
  node->Label = label;
  node->Color = TScopeLine::NoColor;
  node->Connection = c;
  node->ParamType = kind;
  node->Parent = parent;
  // With a connection, the icon is the connection type. Value kinds other than ptUnknown and
  // ptPceWatch also get an address from ParamAddress for their kind and channel.
  if (c) {
    node->ImageIndex = int(c->ConnectionType());
    if (kind != ptUnknown && kind != ptPceWatch)
      node->Address = ParamAddress(kind, c->Channel());
    // A group shows the icon of the first connection under it.
    if (parent->IsGroup() && parent->ImageIndex < 0)
      parent->ImageIndex = node->ImageIndex;
  }
  parent->Children.push_back(std::move(node));
  return parent->Children.back().get();
}

// Groups hang directly under the root; image -1 leaves the icon to the first connection added
// below, through AddNode.
TMonitorNode *TMonitorTree::AddGroup(const char *label, int image)
{
  TMonitorNode *g = AddNode(&FRoot, QString::fromLatin1(label), nullptr, ptUnknown);
  g->ImageIndex = image;
  return g;
}

// A connection takes one of two shapes. single puts one labelled value node straight under the
// group. withValues adds an unlabelled connection node that carries several value nodes.
void TMonitorTree::AddConnection(TMonitorNode *group, TConnection *c, bool underDigitalInputs)
{
  struct TValue {
    const char *Label;
    TParamTypes Kind;
  };
  auto withValues = [&](std::initializer_list<TValue> values) {
    TMonitorNode *node = AddNode(group, QString(), c, ptUnknown);
    for (const TValue &v : values)
      AddNode(node, QString::fromLatin1(v.Label), c, v.Kind);
  };
  auto single = [&](const char *label, TParamTypes kind) { AddNode(group, QString::fromLatin1(label), c, kind); };

  switch (c->ConnectionType()) {
  case ctDigitalInput:
    // Digital inputs on channel 24 and above offer only the digital value; lower channels also
    // offer an analog reading.
    if (c->Channel() >= 24)
      single(QT_TR_NOOP("dig."), ptDigIn);
    else
      withValues({{QT_TR_NOOP("dig."), ptDigIn}, {QT_TR_NOOP("analog"), ptDigInAna}});
    break;
  case ctAnalogInput:
    withValues({{QT_TR_NOOP("computed"), ptAnaRamp}, {QT_TR_NOOP("raw"), ptAnaRaw}});
    break;
  case ctDigitalOutput:
    // Only the scope labels the output's value; in the watch window the caption is the
    // connection's caption alone.
    single(FKind == Scope ? QT_TR_NOOP("Digital Outputs") : "", ptDigOutRet);
    break;
  case ctFrequencyInput:
    // A frequency-type connection in the digital input group shows only its digital state; in its
    // own group it offers hertz and rpm.
    if (underDigitalInputs)
      single(QT_TR_NOOP("dig."), ptDigIn);
    else
      withValues({{QT_TR_NOOP("hertz"), ptFreqHertz}, {QT_TR_NOOP("rpm"), ptFreqRpm}});
    break;
  case ctPropValve:
    withValues({{QT_TR_NOOP("measured current"), ptCurrMeas},
                {QT_TR_NOOP("setpoint current"), ptCurrSetP},
                {QT_TR_NOOP(" setpoint (%)"), ptPvSetpointPercent},
                {QT_TR_NOOP("*override (%)"), ptPvOverridePercent},
                {QT_TR_NOOP("=setpoint (%)"), ptPvSetPointOverRideRamp}});
    break;
  // These kinds have one value node with an empty label, so Caption shows only the connection's
  // caption.
  case ctEmergencyStop: single("", ptDigIn); break;
  case ctPowerSupply: single("", ptUBat); break;
  case ctSensorSupply: single("", ptUPoti); break;
  case ctUserParameter: single("", ptUserParam); break;
  case ctVadida: single("", ptVadida); break;
  case ctPceWatch: {
    // One node per program, made for its first variable.
    const QString prog = static_cast<TPceVar *>(c)->Prog();
    TMonitorNode *progNode = nullptr;
    // A program node is recognised by having no connection and a label equal to the program name;
    // if several match, the last one is used.
    for (auto &child : group->Children)
      if (!child->Connection && child->Label == prog)
        progNode = child.get();
    if (!progNode)
      progNode = AddNode(group, prog, nullptr, ptUnknown);
    AddNode(progNode, QString(), c, ptPceWatch);
    break;
  }
  // Any other connection type adds no node.
  default:
    break;
  }
}

void TMonitorTree::Build(const TParameters &p)
{
  // FTicked points into the nodes, so it is emptied before the nodes are destroyed.
  FTicked.clear();
  FRoot.Children.clear();
  // Inputs and valves count only when the connection exists and has a header. User parameters and
  // PLC values only need to exist, and every PLC variable is taken.
  auto assigned = [](TConnection *c) { return c && c->ConnectionHeader() != nullptr; };

  TMonitorNode *g = AddGroup(QT_TR_NOOP("Analog Inputs"));
  for (int i = 0; i < TParameters::AnalogInputCount; ++i)
    if (assigned(p.GetAnalogInput(i)))
      AddConnection(g, p.GetAnalogInput(i), false);
  // This is the only group with a fixed icon, and the only one that passes true, so a
  // frequency-type connection listed here gets only its digital value.
  g = AddGroup(QT_TR_NOOP("Digital Inputs"), int(ctDigitalInput));
  for (int i = 0; i < TParameters::DigitalInputCount; ++i)
    if (assigned(p.GetDigitalInput(i)))
      AddConnection(g, p.GetDigitalInput(i), true);
  g = AddGroup(QT_TR_NOOP("Frequency Inputs"));
  for (int i = 0; i < TParameters::FrequencyInputCount; ++i)
    if (assigned(p.GetFrequencyInput(i)))
      AddConnection(g, p.GetFrequencyInput(i), false);
  g = AddGroup(QT_TR_NOOP("Proportional Valves (current outputs)"));
  for (int i = 0; i < TParameters::PropValveCount; ++i)
    if (assigned(p.GetPropValve(i)))
      AddConnection(g, p.GetPropValve(i), false);
  g = AddGroup(QT_TR_NOOP("User Parameter"));
  for (int i = 0; i < TParameters::UserParameterCount; ++i)
    if (p.GetUserParameter(i))
      AddConnection(g, p.GetUserParameter(i), false);
  g = AddGroup(QT_TR_NOOP("PLC Values"));
  for (int i = 0; i < TParameters::VadidaCount; ++i)
    if (p.GetVadida(i))
      AddConnection(g, p.GetVadida(i), false);
  g = AddGroup(QT_TR_NOOP("PceVars"));
  for (int i = 0; i < p.PceVarCount(); ++i)
    AddConnection(g, p.GetPceVar(i), false);
  g = AddGroup(QT_TR_NOOP("more..."));
  // The power and sensor supplies are skipped when null.
  for (TConnection *c : {static_cast<TConnection *>(p.PowerSupply()), static_cast<TConnection *>(p.SensorSupply())})
    if (c)
      AddConnection(g, c, false);
  // Both signals fire even though every value is now unticked, so views refresh both the tree and
  // the ticked list.
  emit Rebuilt();
  emit TickedChanged();
}

// Joins the connection's caption and the label, translating the label only for connection and
// group nodes. A program node under the PLC variables is neither, so its program name is shown as
// it is. For example, "AI 3" and "raw" give "AI 3 raw"; trimmed() drops the trailing space when
// the label is empty.
QString TMonitorTree::Caption(const TMonitorNode &node) const
{
  QString text;
  if (node.Connection)
    text = node.Connection->Caption() + QLatin1Char(' ');
  if (!node.Label.isEmpty())
    text += node.Connection || node.IsGroup() ? tr(node.Label.toUtf8().constData()) : node.Label;
  return text.trimmed();
}

void TMonitorTree::ForEach(const std::function<void(TMonitorNode &)> &visit)
{
  // This is a depth-first pre-order walk: each node is visited before its children, which gives
  // the tree order that FTicked and the plot series follow. The lambda calls itself through the
  // captured walk, so walk must stay a named std::function.
  std::function<void(TMonitorNode &)> walk = [&](TMonitorNode &n) {
    for (auto &c : n.Children) {
      visit(*c);
      walk(*c);
    }
  };
  walk(FRoot);
}

TMonitorNode *TMonitorTree::FindValue(TParamTypes kind, int channel)
{
  TMonitorNode *found = nullptr;
  // Keeps the first hit in tree order and returns null when none matches; the walk still covers
  // the whole tree after a hit.
  ForEach([&](TMonitorNode &n) {
    if (!found && n.IsValue() && n.ParamType == kind && n.Connection && n.Connection->Channel() == channel)
      found = &n;
  });
  return found;
}

bool TMonitorTree::SetTicked(TMonitorNode *node, bool on)
{
  if (!node)
    return false;
  // A locked tree refuses before anything changes, so no part of the request is applied.
  if (FLocked) {
    FPrompts.Warning(tr("No changes allowed here during plotting."));
    return false;
  }
  if (node->IsValue())
    return TickValue(node, on);
  // A node with nothing below it cannot be ticked.
  if (node->Children.empty())
    return false;
  // Expansion is asked for only when ticking, not when unticking.
  if (on)
    emit ExpandRequested(node);
  bool all = true;
  std::function<void(TMonitorNode &)> down = [&](TMonitorNode &n) {
    for (auto &c : n.Children) {
      if (c->IsValue())
        all = TickValue(c.get(), on) && all;
      else
        down(*c);
    }
  };
  down(*node);
  return all;
}

bool TMonitorTree::TickValue(TMonitorNode *node, bool on)
{
  // An unchanged state counts as success and emits nothing.
  if (node->Checked == on)
    return true;
  // The limit is checked only when ticking: with 20 values already in FTicked, the 21st is
  // refused.
  if (on && FTicked.size() >= MaxTicked) {
    FPrompts.Warning(tr("Maximum limit of checked graphs exceeded."));
    return false;
  }
  node->Checked = on;
  node->Active = on;
  emit NodeTicked(node, on);
  // Each accepted change rebuilds the whole ticked list and then rewrites the project's lines from
  // it.
  RebuildTicked();
  WriteLines();
  return true;
}

void TMonitorTree::RebuildTicked()
{
  // In the first pass, ticked values are collected in tree order, along with the colours they
  // already hold. Only values with a connection count.
  FTicked.clear();
  QList<int> used;
  ForEach([&](TMonitorNode &n) {
    if (n.IsValue() && n.Checked && n.Connection) {
      FTicked.append(&n);
      if (n.Color != TScopeLine::NoColor)
        used.append(n.Color);
    }
  });
  // Each value without a colour gets the first palette colour not yet in use. For example, with
  // palette colours 0 and 1 taken, the next one gets PaletteColor(2). If all twenty are used, i
  // stops at 20 and PaletteColor wraps round to colour 0.
  for (TMonitorNode *n : FTicked) {
    if (n->Color != TScopeLine::NoColor)
      continue;
    int i = 0;
    while (i < MaxTicked && used.contains(PaletteColor(i)))
      ++i;
    n->Color = PaletteColor(i);
    used.append(n->Color);
  }
  // Every node outside the list loses its colour, so a value that is unticked and ticked again
  // draws a new colour. An unticked value also loses its x-axis flag.
  ForEach([&](TMonitorNode &n) {
    if (!FTicked.contains(&n)) {
      n.Color = TScopeLine::NoColor;
      if (n.IsValue())
        n.XAxis = n.XAxis && n.Checked;
    }
  });
  emit TickedChanged();
}

void TMonitorTree::ToggleXAxis(TMonitorNode *node)
{
  if (!node || !node->IsValue() || !node->Connection)
    return;
  // The flag is cleared on every ticked value before node gets the flipped value, so at most one
  // ticked value is the axis; toggling the current axis turns it off.
  const bool on = !node->XAxis;
  for (TMonitorNode *t : FTicked)
    t->XAxis = false;
  node->XAxis = on;
  WriteLines();
  emit TickedChanged();
}

void TMonitorTree::SetColor(TMonitorNode *node, int color)
{
  // Only ticked values take a colour, and RebuildTicked keeps it for as long as the value stays
  // ticked.
  if (!node || !FTicked.contains(node))
    return;
  node->Color = color;
  WriteLines();
  emit TickedChanged();
}

std::vector<TPlotEntry> TMonitorTree::PlotEntries() const
{
  std::vector<TPlotEntry> entries;
  // Gives one entry per ticked value in FTicked order; the channel is -1 without a connection, and
  // PLC variables also carry a pointer to their TPceVar.
  for (TMonitorNode *n : FTicked) {
    TPlotEntry e;
    e.Value.Address = n->Address;
    e.Value.Channel = n->Connection ? n->Connection->Channel() : -1;
    e.Value.Kind = n->ParamType;
    e.Title = Caption(*n);
    e.Color = n->Color;
    e.XAxis = n->XAxis;
    if (n->Connection && n->Connection->ConnectionType() == ctPceWatch)
      e.Pce = static_cast<TPceVar *>(n->Connection);
    entries.push_back(e);
  }
  return entries;
}

void TMonitorTree::WriteLines()
{
  // FTicked only ever holds values with a connection, which the Channel() call below relies on.
  if (FRestoring || !FLines)
    return;
  const bool scope = FKind == Scope;
  // The first FTicked.size() slots mirror the ticked list, and every other slot up to Capacity is
  // reset to empty. The watch kind stores neither colour nor x-axis.
  for (int i = 0; i < TScopeLines::Capacity; ++i) {
    TScopeLine *line = FLines->Items(i);
    if (i < FTicked.size()) {
      const TMonitorNode *n = FTicked[i];
      line->SetParamType(n->ParamType);
      line->SetChannel(n->Connection->Channel());
      line->SetActive(n->Active);
      line->SetColor(scope ? n->Color : TScopeLine::NoColor);
      line->SetXAxis(scope && n->XAxis);
    } else {
      line->SetParamType(ptUnknown);
      line->SetChannel(-1);
      line->SetActive(false);
      line->SetColor(TScopeLine::NoColor);
      line->SetXAxis(false);
    }
  }
  FLines->SetCount(int(FTicked.size()));
}

void TMonitorTree::Restore()
{
  FRestoring = true;
  // Every tick and x-axis flag is cleared first, with a NodeTicked for each value that was ticked,
  // so the watch window drops them.
  ForEach([&](TMonitorNode &n) {
    if (n.IsValue() && n.Checked) {
      n.Checked = false;
      n.Active = false;
      emit NodeTicked(&n, false);
    }
    n.XAxis = false;
  });
  if (FLines) {
    for (int i = 0; i < FLines->Count(); ++i) {
      const TScopeLine *line = FLines->Items(i);
      if (line->ParamType() == ptUnknown)
        continue;
      // A line names its value by kind and channel. Lines that match no value in the current tree,
      // or a value already ticked, are skipped.
      TMonitorNode *n = FindValue(line->ParamType(), line->Channel());
      if (!n || n->Checked)
        continue;
      n->Checked = true;
      n->Active = line->Active();
      emit NodeTicked(n, true);
    }
  }
  // RebuildTicked then lists the restored ticks, colours those without a colour and emits
  // TickedChanged.
  RebuildTicked();
  FRestoring = false;
}
