#pragma once
// What the pin view and the channels-per-type view share: a tree on the
// left, the editor frame of the selected entry on the right, a tool bar with
// the reset command, and the bookkeeping that keeps exactly one frame (or
// none) bound and observed at a time.
//
// The view observes what it shows only to keep the tree's texts and the
// reset command current; values reach the frame through the frame's own
// registration.

#include "app/GTForm.h"
#include "frames/ResetHost.h"
#include "model/Observer.h"

#include <QHash>

class IConnectionHeader;
class IUserPrompts;
class QAction;
class QGroupBox;
class QSplitter;
class QToolBar;
class QTreeWidget;
class QTreeWidgetItem;
class QVBoxLayout;
class TConnection;
class TConnectionFrame;
class TConnectionHeader;
class TDefaultConnectionFrame;
class TParameters;

class TConnectionTreeView : public TGTForm, public IObserver, public IResetHost {
  Q_OBJECT
public:
  ~TConnectionTreeView() override;

  // IObserver: a changed connection or header may have changed the texts.
  void SetSubject(TConnection *, bool) override {}
  void SubjectChanged(const TSubjectChange &change) override;
  // IResetHost: a row of the user parameter page resets itself.
  void SetResetTarget(std::function<void()> reset, bool enabled) override;

  QTreeWidget *Tree() const { return FTree; }
  QGroupBox *RightBox() const { return FRightBox; }
  QAction *ResetAction() const { return FAcReset; }
  QAction *OnScopeAction() const { return FAcOnScope; }
  // The frame shown now; none.
  TConnectionFrame *CurrentFrame() const { return FCurrentFrame; }
  // What the current frame shows: a connection, or a pin's header alone.
  TConnection *CurrentConnection() const { return FCurrentConnection; }
  TConnectionHeader *CurrentHeader() const { return FCurrentHeader; }

  // The tree's texts and icons again (after a rename elsewhere, a language change).
  void RefreshTexts();
  void LanguageChange() override;

  // Whether a header is unchanged by the user (a pin that is not used).
  static bool IsDefaultHeader(const IConnectionHeader *header);

protected:
  TConnectionTreeView(TParameters &parameters, IUserPrompts &prompts, QWidget *parent);

  // The left group box, its check boxes are the subclass's.
  QGroupBox *LeftBox() const { return FLeftBox; }
  QVBoxLayout *LeftLayout() const { return FLeftLayout; }

  // The display text of an entry, untrimmed.
  virtual QString NodeText(QTreeWidgetItem *item) const = 0;
  // Its icon's index in the catalogue's type icons; -1 for none.
  virtual int NodeImage(QTreeWidgetItem *item) const = 0;
  // The header an entry's name may be edited through; none: not editable.
  virtual IConnectionHeader *RenameTarget(QTreeWidgetItem *item) const = 0;
  // The entry became the selected one; the previous frame is released.
  virtual void Selected(QTreeWidgetItem *item) = 0;
  // Hides and shows entries by the check boxes.
  virtual void RunFilter() = 0;
  // The header the reset command resets for the selected entry; none.
  virtual IConnectionHeader *ResetTarget() const = 0;

  // The frame for the connection (made on first use), bound to it and
  // observed; none for a class without a frame.
  TConnectionFrame *ShowConnection(TConnection *connection);
  // The default frame bound to the pin's header alone.
  TConnectionFrame *ShowHeader(TConnectionHeader *header);
  void Release();
  void HideFrames();
  // Enabled exactly for a header the user has changed.
  void UpdateResetEnabled();

  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;
  void changeEvent(QEvent *event) override;

  TParameters &FParameters;
  IUserPrompts &FPrompts;
  QTreeWidgetItem *FSelected = nullptr;

private:
  void SelectionChanged();
  void Reset();
  void Placed(TConnectionFrame *frame);

  QToolBar *FToolBar;
  QAction *FAcOnScope;
  QAction *FAcReset;
  QGroupBox *FLeftBox;
  QVBoxLayout *FLeftLayout;
  QTreeWidget *FTree;
  QSplitter *FSplitter;
  QGroupBox *FRightBox;
  QVBoxLayout *FRightLayout;
  QHash<QString, TConnectionFrame *> FFrames;
  TDefaultConnectionFrame *FHeaderFrame = nullptr;
  TConnectionFrame *FCurrentFrame = nullptr;
  TConnection *FCurrentConnection = nullptr;
  TConnectionHeader *FCurrentHeader = nullptr;
  QTreeWidgetItem *FGuard = nullptr;
  // The part of the frame that has the reset command now; none: the entry.
  std::function<void()> FResetTarget;
  bool FSplitterMoved = false;
};
