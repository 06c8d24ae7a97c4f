#pragma once
// The channels-per-type view: every channel of the parameter set grouped by
// type, whether or not the project gives it a pin, with the editor frame of
// the selected channel. The only view that reaches ramps and user
// parameters.

#include "app/views/ConnectionTreeView.h"

class QCheckBox;

class TViewTermChannels : public TConnectionTreeView {
  Q_OBJECT
public:
  // developer: the controller's own configuration values (the secret
  // parameters) get a node at the end.
  TViewTermChannels(TParameters &parameters, IUserPrompts &prompts, bool developer, QWidget *parent = nullptr);

  QCheckBox *JustConfig() const { return FJustConfig; }
  QCheckBox *JustUsed() const { return FJustUsed; }
  static TConnection *ConnectionOf(const QTreeWidgetItem *item);
  // The entry of a connection; none.
  QTreeWidgetItem *ItemOf(const TConnection *connection) const;
  // The entry of a group by its untranslated text.
  QTreeWidgetItem *GroupItem(const QString &key) const;

protected:
  QString NodeText(QTreeWidgetItem *item) const override;
  int NodeImage(QTreeWidgetItem *item) const override;
  IConnectionHeader *RenameTarget(QTreeWidgetItem *item) const override;
  void Selected(QTreeWidgetItem *item) override;
  void RunFilter() override;
  IConnectionHeader *ResetTarget() const override;

private:
  void BuildTree(bool developer);
  QTreeWidgetItem *AddNode(QTreeWidgetItem *parent, const char *key, int image, TConnection *connection);

  QCheckBox *FJustConfig;
  QCheckBox *FJustUsed;
};
