#pragma once
// The pin view: the project's hardware as a tree of modules, terminal
// blocks and pins, and the editor frame of the selected pin bound to the
// connection behind it. Pins without parameters of their own show their
// header alone.

#include "app/views/ConnectionTreeView.h"

class QCheckBox;
class TProject;

class TViewPins : public TConnectionTreeView {
  Q_OBJECT
public:
  enum TNodeKind { nkModule, nkTerminalBlock, nkPin };

  TViewPins(TProject &project, TParameters &parameters, IUserPrompts &prompts, QWidget *parent = nullptr);

  QCheckBox *JustUsedPins() const { return FJustUsed; }
  // The tree entry of a pin; none when the project has no such header.
  QTreeWidgetItem *ItemOf(const TConnectionHeader *header) const;
  static TConnectionHeader *HeaderOf(const QTreeWidgetItem *item);
  static TNodeKind KindOf(const QTreeWidgetItem *item);
  // The connection a pin's frame is bound to; none for pins shown by their
  // header alone.
  TConnection *ConnectionOf(const TConnectionHeader &header) const;

protected:
  QString NodeText(QTreeWidgetItem *item) const override;
  int NodeImage(QTreeWidgetItem *item) const override;
  IConnectionHeader *RenameTarget(QTreeWidgetItem *item) const override;
  void Selected(QTreeWidgetItem *item) override;
  void RunFilter() override;
  IConnectionHeader *ResetTarget() const override;

private:
  void BuildTree();

  TProject &FProject;
  QCheckBox *FJustUsed;
};
