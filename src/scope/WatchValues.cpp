/*
 * Keeps the ticked nodes' value texts current. Each tick or untick in the tree reaches Register,
 * which attaches or detaches this observer on the node's connection. For list-read kinds it also
 * adds or removes the address on the link's multi-read list. SubjectChanged writes the formatted
 * value onto the first matching ticked node, and both observer calls emit Changed.
 */
#include "WatchValues.h"

#include "MonitorTree.h"
#include "model/Connection.h"
#include "model/Link.h"
#include "model/UpdateElement.h"

#include <QLocale>
#include <climits>

namespace {
constexpr int SensorSupplyAddress = 2500;
constexpr int SupplyAddress = 2600;
constexpr int DigitalWordLow = 3170;
constexpr int DigitalWordHigh = 3171;

// Values no connection asks for by itself while it is observed.
bool ReadByList(TParamTypes kind) { return kind == ptUserParam || kind == ptSecretParam || kind == ptVadida; }
} // namespace

TWatchValues::TWatchValues(TMonitorTree &tree, ILink *link, QObject *parent)
  : QObject(parent), FTree(tree), FLink(link)
{
  connect(&FTree, &TMonitorTree::NodeTicked, this, &TWatchValues::Register);
}

TWatchValues::~TWatchValues() { UnregisterAll(); }

QString TWatchValues::ValueText(int address, int value)
{
  if (value == INT_MIN)
    return QStringLiteral("---");
  switch (address) {
  case SensorSupplyAddress:
  case SupplyAddress:
    // Supplies are held in hundredths, so 1234 shows as 12.34.
    return QLocale().toString(value / 100.0, 'g', 12);
  case DigitalWordLow:
  case DigitalWordHigh:
    return value == 0 ? QStringLiteral("False") : QStringLiteral("True");
  default:
    return QString::number(value);
  }
}

QString TWatchValues::DisplayText(const TMonitorNode &node, bool linkDelivers)
{
  if (!node.Active)
    return QString();
  return linkDelivers ? node.ValueText : QStringLiteral("offline");
}

void TWatchValues::Register(TMonitorNode *node, bool on)
{
  if (!node->Connection)
    return;
  if (on)
    node->Connection->RegisterObserver(this);
  else
    node->Connection->UnRegisterObserver(this);
  // Other kinds are polled by their connection; these kinds need the list, and only when there is
  // a link and an address.
  if (FLink && ReadByList(node->ParamType) && node->Address >= 0) {
    if (on)
      FLink->MultiReadAdd({node->Address});
    else
      FLink->MultiReadRemove({node->Address});
  }
}

void TWatchValues::UnregisterAll()
{
  // Each ticked node is unregistered; the tree's ticks are not changed here.
  for (TMonitorNode *n : FTree.Ticked())
    Register(n, false);
}

void TWatchValues::SetSubject(TConnection *, bool) { emit Changed(); }

void TWatchValues::SubjectChanged(const TSubjectChange &change)
{
  const TUpdateElement *e = change.Element;
  if (!e)
    return;
  const int address = ParamAddress(e->ParamType(), e->Channel());
  for (TMonitorNode *n : FTree.Ticked()) {
    if (n->Address != address)
      continue;
    // A digital input word carries sixteen inputs: the channel says whose value this is.
    if ((address == DigitalWordLow || address == DigitalWordHigh) && n->Connection->Channel() != e->Channel())
      continue;
    n->ValueText = ValueText(address, e->IntValue());
    // Only the first matching node takes the value.
    break;
  }
  // Emitted even when no node matched.
  emit Changed();
}
