#pragma once
// The watch window's live values without the window: it registers the
// ticked values with their connections (and the multi-read list for the
// values no connection polls by itself), turns each received value into its
// text and keeps it on the tree's node.

#include "model/Observer.h"

#include <QObject>
#include <QString>

class ILink;
class TMonitorTree;
struct TMonitorNode;

class TWatchValues : public QObject, public IObserver {
  Q_OBJECT
public:
  TWatchValues(TMonitorTree &tree, ILink *link, QObject *parent = nullptr);
  ~TWatchValues() override;

  // "---" for an unknown value, supplies in volts, digital inputs as
  // "True"/"False", everything else as an integer.
  static QString ValueText(int address, int value);
  // What the value column shows: nothing for unticked nodes, "offline"
  // while the link cannot deliver.
  static QString DisplayText(const TMonitorNode &node, bool linkDelivers);

  // Every ticked value leaves its connection (the window closes).
  void UnregisterAll();

  void SetSubject(TConnection *subject, bool refresh) override;
  void SubjectChanged(const TSubjectChange &change) override;

signals:
  void Changed();

private:
  void Register(TMonitorNode *node, bool on);

  TMonitorTree &FTree;
  ILink *FLink;
};
