#include "app/views/ConnectionTreeView.h"

#include "frames/DefaultConnectionFrame.h"
#include "frames/FrameFactory.h"
#include "frames/TypeIcons.h"
#include "frames/UserParameterFrame.h"
#include "model/Parameters.h"
#include "platform/UserPrompts.h"
#include "project/ConnectionHeader.h"

#include <QAction>
#include <QGroupBox>
#include <QLineEdit>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QShowEvent>
#include <QHeaderView>
#include <QResizeEvent>
#include <QStyle>
#include <QSignalBlocker>
#include <QCloseEvent>
#include <QToolBar>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

namespace {

// The icon an entry shows, so that unchanged icons are not set again.
constexpr int ShownImageRole = Qt::UserRole + 10;

// In-place renaming: the editor starts with the entry's name (not its
// label), and the trimmed text becomes the name of the entry's header.
class TRenameDelegate : public QStyledItemDelegate {
public:
  using TTarget = std::function<IConnectionHeader *(const QModelIndex &)>;
  using TRename = std::function<void(IConnectionHeader &, const QString &)>;
  TRenameDelegate(TTarget target, TRename rename, std::function<void()> renamed, QObject *parent)
    : QStyledItemDelegate(parent)
    , FTarget(std::move(target))
    , FRename(std::move(rename))
    , FRenamed(std::move(renamed))
  {
  }

  void setEditorData(QWidget *editor, const QModelIndex &index) const override
  {
    auto *edit = qobject_cast<QLineEdit *>(editor);
    IConnectionHeader *header = FTarget(index);
    if (edit != nullptr && header != nullptr)
      edit->setText(header->Name());
  }

  void setModelData(QWidget *editor, QAbstractItemModel *, const QModelIndex &index) const override
  {
    auto *edit = qobject_cast<QLineEdit *>(editor);
    IConnectionHeader *header = FTarget(index);
    if (edit == nullptr || header == nullptr)
      return;
    const QString name = edit->text().trimmed();
    if (name != header->Name())
      FRename(*header, name);
    FRenamed();
  }

private:
  TTarget FTarget;
  TRename FRename;
  std::function<void()> FRenamed;
};

} // namespace

TConnectionTreeView::TConnectionTreeView(TParameters &parameters, IUserPrompts &prompts, QWidget *parent)
  : TGTForm(parent)
  , FParameters(parameters)
  , FPrompts(prompts)
  , FToolBar(new QToolBar)
  , FAcOnScope(new QAction(QString::fromLatin1(QT_TR_NOOP("Show On Scope")), this))
  , FAcReset(new QAction(QString::fromLatin1(QT_TR_NOOP("ResetToUnused")), this))
  , FLeftBox(new QGroupBox)
  , FLeftLayout(new QVBoxLayout(FLeftBox))
  , FTree(new QTreeWidget)
  , FSplitter(new QSplitter)
  , FRightBox(new QGroupBox)
  , FRightLayout(new QVBoxLayout(FRightBox))
{
  FAcOnScope->setObjectName(QStringLiteral("AcOnScope"));
  FAcOnScope->setToolTip(QString::fromLatin1(QT_TR_NOOP("Show value on scope")));
  FAcOnScope->setCheckable(true);
  FAcOnScope->setEnabled(false);
  // The live value goes on the oscilloscope, which this program does not
  // have yet: the command stays out of sight until it has somewhere to go.
  FAcOnScope->setVisible(false);
  FAcReset->setObjectName(QStringLiteral("AcResetToUnused"));
  FAcReset->setToolTip(QString::fromLatin1(QT_TR_NOOP("Reset to unused channel")));
  FAcReset->setEnabled(false);
  FToolBar->setObjectName(QStringLiteral("ToolBar"));
  FToolBar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
  FToolBar->setIconSize(QSize(16, 16));
  FAcReset->setIcon(style()->standardIcon(QStyle::SP_DialogResetButton));
  FToolBar->addAction(FAcOnScope);
  FToolBar->addAction(FAcReset);
  FToolBar->widgetForAction(FAcOnScope)->setObjectName(QStringLiteral("TbOnScope"));
  FToolBar->widgetForAction(FAcReset)->setObjectName(QStringLiteral("TbDefault"));
  connect(FAcReset, &QAction::triggered, this, &TConnectionTreeView::Reset);

  FTree->setObjectName(QStringLiteral("VTree"));
  FTree->setHeaderHidden(true);
  // Long names scroll sideways instead of being cut off.
  FTree->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  FTree->header()->setStretchLastSection(false);
  FTree->setColumnCount(1);
  FTree->setIconSize(QSize(16, 16));
  FTree->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
  FTree->setItemDelegate(new TRenameDelegate(
    [this](const QModelIndex &index) {
      return RenameTarget(FTree->itemFromIndex(index));
    },
    [this](IConnectionHeader &header, const QString &name) { FParameters.RenameByUser(header, name); },
    [this] { RefreshTexts(); }, FTree));
  connect(FTree, &QTreeWidget::currentItemChanged, this, &TConnectionTreeView::SelectionChanged);
  FLeftLayout->addWidget(FTree, 1);

  FRightBox->setObjectName(QStringLiteral("RightBox"));
  TGTFormCore::NeverTranslate(FRightBox);
  FSplitter->addWidget(FLeftBox);
  FSplitter->addWidget(FRightBox);
  // Growing the window gives room to the frame; the tree keeps its width.
  FSplitter->setStretchFactor(0, 0);
  FSplitter->setStretchFactor(1, 1);
  FSplitter->setChildrenCollapsible(false);
  connect(FSplitter, &QSplitter::splitterMoved, this, [this] { FSplitterMoved = true; });

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addWidget(FToolBar);
  layout->addWidget(FSplitter, 1);
}

TConnectionTreeView::~TConnectionTreeView()
{
  // The frames go with the window; they leave their subjects themselves.
  Release();
}

bool TConnectionTreeView::IsDefaultHeader(const IConnectionHeader *header)
{
  if (const auto *pin = dynamic_cast<const TConnectionHeader *>(header))
    return pin->IsDefault();
  if (const auto *own = dynamic_cast<const TOwnConnectionHeader *>(header))
    return own->IsDefault();
  return header == nullptr;
}

void TConnectionTreeView::SubjectChanged(const TSubjectChange &change)
{
  if (change.Subject == nullptr)
    return;
  RefreshTexts();
  UpdateResetEnabled();
}

void TConnectionTreeView::RefreshTexts()
{
  for (QTreeWidgetItemIterator it(FTree); *it != nullptr; ++it) {
    QTreeWidgetItem *item = *it;
    const QString text = NodeText(item).trimmed();
    if (item->text(0) != text)
      item->setText(0, text);
    const int image = NodeImage(item);
    if (item->data(0, ShownImageRole) != image) {
      item->setData(0, ShownImageRole, image);
      item->setIcon(0, TTypeIcons::Icon(image));
    }
  }
}

void TConnectionTreeView::LanguageChange()
{
  TGTForm::LanguageChange();
  RefreshTexts();
  // The selected entry is shown again: its title, an unnamed pin's name and
  // the pin's hint are composed in the language.
  if (QTreeWidgetItem *item = FSelected) {
    Release();
    HideFrames();
    FSelected = item;
    Selected(item);
  }
  RunFilter();
}

void TConnectionTreeView::showEvent(QShowEvent *event)
{
  TGTForm::showEvent(event);
  if (!event->spontaneous() && FSelected == nullptr) {
    RunFilter();
    HideFrames();
  }
}

void TConnectionTreeView::resizeEvent(QResizeEvent *event)
{
  TGTForm::resizeEvent(event);
  // Until the user moves the splitter, the tree takes a third: room for
  // pin names beside a frame that still shows its fields in full.
  if (!FSplitterMoved) {
    const int tree = qBound(260, width() / 3, 380);
    const QSignalBlocker block(FSplitter);
    FSplitter->setSizes({tree, qMax(1, width() - tree)});
  }
}

void TConnectionTreeView::closeEvent(QCloseEvent *event)
{
  TGTForm::closeEvent(event);
  // A closed view goes a little later; the project it shows may be replaced
  // before that, so it lets go of every pin now.
  Release();
  HideFrames();
  const QSignalBlocker block(FTree);
  FSelected = nullptr;
  FTree->clear();
}

void TConnectionTreeView::changeEvent(QEvent *event)
{
  TGTForm::changeEvent(event);
  // Pins may have been renamed in another view meanwhile.
  if (event->type() == QEvent::ActivationChange && isActiveWindow())
    RefreshTexts();
}

void TConnectionTreeView::HideFrames()
{
  for (TConnectionFrame *frame : std::as_const(FFrames))
    frame->hide();
  if (FHeaderFrame != nullptr)
    FHeaderFrame->hide();
}

void TConnectionTreeView::Release()
{
  if (FCurrentConnection != nullptr)
    FCurrentConnection->UnRegisterObserver(this);
  if (FCurrentHeader != nullptr)
    FCurrentHeader->Detach(this);
  if (FCurrentFrame != nullptr)
    BindConnectionFrame(*FCurrentFrame, nullptr);
  FCurrentFrame = nullptr;
  FCurrentConnection = nullptr;
  FCurrentHeader = nullptr;
  FResetTarget = nullptr;
}

void TConnectionTreeView::Placed(TConnectionFrame *frame)
{
  frame->setParent(FRightBox);
  frame->SetLink(FParameters.Link());
  if (auto *page = qobject_cast<TUserParameterFrame *>(frame))
    page->SetParameters(&FParameters);
  FRightLayout->addWidget(frame, 1);
  frame->hide();
}

TConnectionFrame *TConnectionTreeView::ShowConnection(TConnection *connection)
{
  const QString key = connection->ClassName();
  TConnectionFrame *frame = FFrames.value(key);
  if (frame == nullptr) {
    frame = CreateConnectionFrame(connection, FRightBox);
    if (frame == nullptr)
      return nullptr;
    Placed(frame);
    FFrames.insert(key, frame);
  }
  frame->show();
  FCurrentFrame = frame;
  FCurrentConnection = connection;
  BindConnectionFrame(*frame, connection);
  connection->RegisterObserver(this);
  return frame;
}

TConnectionFrame *TConnectionTreeView::ShowHeader(TConnectionHeader *header)
{
  if (FHeaderFrame == nullptr) {
    FHeaderFrame = new TDefaultConnectionFrame(FRightBox);
    Placed(FHeaderFrame);
  }
  FHeaderFrame->show();
  FCurrentFrame = FHeaderFrame;
  FCurrentHeader = header;
  FHeaderFrame->SetHeader(header);
  if (header != nullptr)
    header->Attach(this);
  return FHeaderFrame;
}

void TConnectionTreeView::SelectionChanged()
{
  QTreeWidgetItem *item = FTree->currentItem();
  if (item == FGuard)
    return;
  FGuard = item;
  Release();
  HideFrames();
  FSelected = item;
  if (item != nullptr)
    Selected(item);
  else
    FAcReset->setEnabled(false);
  FGuard = nullptr;
}

void TConnectionTreeView::SetResetTarget(std::function<void()> reset, bool enabled)
{
  FResetTarget = std::move(reset);
  if (FResetTarget)
    FAcReset->setEnabled(enabled);
  else
    UpdateResetEnabled();
}

void TConnectionTreeView::UpdateResetEnabled()
{
  if (FResetTarget)
    return;
  const IConnectionHeader *header = ResetTarget();
  FAcReset->setEnabled(header != nullptr && !IsDefaultHeader(header));
}

void TConnectionTreeView::Reset()
{
  // The target is taken before asking: the question's window takes the
  // focus, and the row that offered the reset withdraws it on losing it.
  IConnectionHeader *header = ResetTarget();
  const std::function<void()> rowReset = FResetTarget;
  if (header == nullptr && !rowReset)
    return;
  if (FPrompts.Question(tr("Do you really want to reset to default (unused)?"), {TPromptButton::Yes, TPromptButton::No})
      != TPromptButton::Yes)
    return;
  if (rowReset) {
    rowReset();
    return;
  }
  if (auto *pin = dynamic_cast<TConnectionHeader *>(header))
    pin->ResetToDefault();
  RefreshTexts();
  RunFilter();
  UpdateResetEnabled();
}
