/*
 * Builds the editing page for user and secret parameters in three layers: a row that observes one
 * parameter and edits its name and value, a block of ten rows bound from a base channel, and the
 * frame that stacks the blocks two to a panel and moves them with a base spin box or shows every
 * panel at once. Rebind hands each block the parameter set and base + 10·k, and hidden panels get
 * a null set so that their rows let go of their parameters. A committed value makes its row rest
 * read-only until the verify state leaves pending. Entering the value field takes its address out
 * of polling, and leaving it puts the address back. A name is committed on Enter or when the name
 * field loses focus, and goes through the set's rename when the parameter has a set.
 */
#include "frames/UserParameterFrame.h"

#include "frames/QuorSpinEdit.h"
#include "frames/ResetHost.h"
#include "model/Link.h"
#include "model/Parameters.h"
#include "model/UpdateElement.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

QString NumberText(int channel)
{
  // Right-aligned in three columns plus a dot: channel 7 gives "  7.", channel 112 gives "112.".
  return QString::asprintf("%3u.", unsigned(channel));
}

// User and secret parameters announce their values with the same kind.
bool IsValueKind(TParamTypes kind)
{
  return kind == ptUserParam || kind == ptSecretParam;
}

// Used by both the row's value field and the block's Value heading, so the heading sits exactly
// over the fields.
constexpr int ValueWidth = 90;

} // namespace

// --- one row ----------------------------------------------------------------------------

TUserParam::TUserParam(QWidget *parent)
  : QWidget(parent)
  , FNumber(new QLabel(NumberText(0)))
  , FName(new QLineEdit)
  , FValue(new TQuorSpinEdit)
{
  FNumber->setObjectName(QStringLiteral("FlfdNr"));
  FNumber->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // Wide enough for the widest number, so one- and two-digit numbers line up on the right with
  // three-digit ones.
  FNumber->setMinimumWidth(FNumber->fontMetrics().horizontalAdvance(QStringLiteral("000.")) + 4);
  FName->setObjectName(QStringLiteral("FName"));
  // The row filters its own editors' events to follow focus into and out of the row and to catch
  // Enter in the name.
  FName->installEventFilter(this);
  FValue->setObjectName(QStringLiteral("FValue"));
  FValue->SetSettingLimits(ptUserParam);
  FValue->SetIncrement(10);
  FValue->SetCutsToLimits(true);
  FValue->setFixedWidth(ValueWidth);
  FValue->installEventFilter(this);
  // Enter and both spin buttons commit at once. A value that is only typed is committed by Left
  // when the field loses focus.
  connect(FValue, &TQuorSpinEdit::EnterKey, this, &TUserParam::Commit);
  connect(FValue, &TQuorSpinEdit::TopClick, this, &TUserParam::Commit);
  connect(FValue, &TQuorSpinEdit::BottomClick, this, &TUserParam::Commit);
  connect(FValue, &TQuorSpinEdit::Left, this, &TUserParam::Left);

  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 1, 0, 1);
  layout->addWidget(FNumber);
  layout->addWidget(FName, 1);
  layout->addWidget(FValue);
  // Starts empty: no parameter, the number shows 0 and the value field is disabled.
  SetSubject(nullptr, false);
}

bool TUserParam::OnlineBlocked() const
{
  return FLink != nullptr && FLink->OnlineBlocked();
}

int TUserParam::Address() const
{
  return FSubject != nullptr ? ParamAddress(FSubject->Kind(), FSubject->Channel()) : -1;
}

void TUserParam::SetSubject(TConnection *subject, bool)
{
  // Anything that is not a TUserParameter, null included, unbinds the row.
  auto *parameter = dynamic_cast<TUserParameter *>(subject);
  // Only a real change of parameter resets the waiting, read-only and polled state and moves the
  // observer registration. Binding the same parameter again only refreshes what is shown.
  if (parameter != FSubject) {
    // Unregistering from the old parameter before registering with the new one keeps the row from
    // hearing two parameters.
    if (FSubject != nullptr)
      FSubject->UnRegisterObserver(this);
    FSubject = parameter;
    FWaiting = false;
    FValue->setReadOnly(false);
    FWasPolled = false;
    if (FSubject != nullptr)
      FSubject->RegisterObserver(this);
  }
  FNumber->setText(NumberText(FSubject != nullptr ? FSubject->Channel() : 0));
  FName->setEnabled(FSubject != nullptr);
  FName->setText(FSubject != nullptr ? FSubject->Name() : QString());
  FName->setModified(false);
  // Without a parameter the field takes -1 and is disabled just below.
  FValue->TakeValue(FSubject != nullptr ? FSubject->Value() : -1, OnlineBlocked());
  FValue->SetVerified(FSubject != nullptr ? FSubject->Verified(ptUserParam) : TVerifiedValue{});
  // Only the empty case disables here; for a bound row, ValueArrived and Left decide whether the
  // field is enabled.
  if (FSubject == nullptr)
    FValue->setEnabled(false);
}

void TUserParam::SubjectChanged(const TSubjectChange &change)
{
  if (FSubject == nullptr)
    return;
  // The kinds of change are tried in order: refresh, update element, verify notice, header change,
  // replacement parameter. Each handled kind returns, so one change triggers one reaction.
  if (change.IsRefresh()) {
    FSubject->ReadValue(true);
    return;
  }
  if (change.Element != nullptr) {
    const TUpdateElement &element = *change.Element;
    // Names travel without a channel; this row only hears its own parameter.
    if (element.ParamType() == ptUserParamName) {
      // Incoming names replace the text unless the user is editing it. A name that is modified but
      // no longer focused is replaced too.
      if (!FName->hasFocus() || !FName->isModified())
        FName->setText(element.StrValue());
    } else if (IsValueKind(element.ParamType()) && element.Channel() == FSubject->Channel()) {
      FValue->TakeValue(element.IntValue(), OnlineBlocked());
      // A value may end the rest that Commit started; ValueArrived decides.
      ValueArrived();
    }
    return;
  }
  if (change.Verify != nullptr) {
    // The channel check drops verify notices that belong to other parameters of the same kinds.
    if (IsValueKind(change.Verify->Kind) && change.Verify->Channel == FSubject->Channel()) {
      FValue->SetVerified(change.Verify->Value);
      ValueArrived();
    }
    return;
  }
  // A change of the parameter's connection header shows up as a name change, and gets the same
  // protection for a name being typed.
  if (IConnectionHeader *header = FSubject->ConnectionHeader();
      header != nullptr && change.Subject == &header->HeaderSubject()) {
    if (!FName->hasFocus() || !FName->isModified())
      FName->setText(FSubject->Name());
    return;
  }
  // Another parameter object of the same channel and kind takes the row's place through
  // SetSubject, which also moves the observer registration.
  if (auto *other = dynamic_cast<TUserParameter *>(change.Subject);
      other != nullptr && other->Channel() == FSubject->Channel() && other->Kind() == FSubject->Kind())
    SetSubject(other, false);
}

void TUserParam::Commit()
{
  // Nothing happens without a parameter, without an unsaved edit, or when the field does not
  // accept the typed text.
  if (FSubject == nullptr || !FValue->Modified() || !FValue->AcceptTyped())
    return;
  // The modified flag is cleared first, so that Left, which commits only modified values, does not
  // send the same value a second time.
  FValue->SetModified(false);
  FSubject->SetValue(FValue->IntValue());
  // The field rests until the controller has answered. It keeps the focus
  // while it rests (read-only, not disabled): a disabled field would hand
  // it to the next row's name, and whatever the user types ahead would
  // rename that parameter.
  if (!OnlineBlocked() && FSubject->VerifyState(ptUserParam) == TVerifyState::vsPending) {
    FWaiting = true;
    FValue->setReadOnly(true);
  }
}

void TUserParam::ValueArrived()
{
  // A value that comes in while the change is still pending keeps the field read-only. Only a
  // settled verify state ends the rest.
  if (!FWaiting || FSubject->VerifyState(ptUserParam) == TVerifyState::vsPending)
    return;
  FWaiting = false;
  FValue->setReadOnly(false);
  // After the rest the field is enabled again unless the link blocks online changes.
  FValue->setEnabled(!OnlineBlocked());
}

void TUserParam::Entered()
{
  // Polling must not overwrite what the user is about to type.
  const int address = Address();
  // Address() is -1 without a parameter. Only an address that is really in the multi-read list is
  // removed, and FWasPolled notes that so Left puts back only what was taken out.
  if (FLink != nullptr && address >= 0 && FLink->MultiReadContains(address)) {
    FWasPolled = true;
    FLink->MultiReadRemove({address});
  }
}

void TUserParam::Left()
{
  // An edit that was never confirmed with Enter or the buttons is committed on the way out.
  if (FValue->Modified())
    Commit();
  // Leaving the field ends any rest, even if the controller has not answered yet.
  FWaiting = false;
  FValue->setReadOnly(false);
  FValue->setEnabled(FSubject != nullptr && !OnlineBlocked());
  // The address is computed again here. If the row lost its parameter in the meantime, it is -1
  // and nothing is added back.
  if (FWasPolled && FLink != nullptr && Address() >= 0)
    FLink->MultiReadAdd({Address()});
  FWasPolled = false;
}

void TUserParam::CommitName()
{
  // Names stay in the tool; the controller has no place for them.
  if (FSubject != nullptr && FName->text() != FSubject->Name()) {
    // With a set, the rename goes through the set and works on the parameter's connection header.
    // Without one, the parameter is renamed directly.
    if (TParameters *parameters = FSubject->ParameterSet())
      parameters->RenameByUser(*FSubject->ConnectionHeader(), FName->text());
    else
      FSubject->SetName(FName->text());
  }
  // Cleared in every case, so later name notices may overwrite the text again.
  FName->setModified(false);
}

bool TUserParam::IsUnused() const
{
  // A row counts as unused when it has no parameter, when its header is not a
  // TOwnConnectionHeader, or when that header is marked default.
  const auto *header = FSubject != nullptr ? dynamic_cast<const TOwnConnectionHeader *>(FSubject->ConnectionHeader()) : nullptr;
  return header == nullptr || header->IsDefault();
}

void TUserParam::ResetToUnused()
{
  if (FSubject == nullptr)
    return;
  auto *header = dynamic_cast<TOwnConnectionHeader *>(FSubject->ConnectionHeader());
  if (header == nullptr)
    return;
  if (TParameters *parameters = FSubject->ParameterSet())
    parameters->RenameByUser(*header, header->DefaultName());
  else
    FSubject->SetName(header->DefaultName());
  // The header is marked default after the rename to its default name.
  header->SetIsDefault(true);
  FName->setText(FSubject->Name());
  FName->setModified(false);
  // Offers the reset command to the host again; IsUnused now holds, so the command is offered
  // disabled.
  FocusMoved(true);
}

void TUserParam::FocusMoved(bool inside)
{
  IResetHost *host = nullptr;
  // Walks up the parents to the first one that is an IResetHost. With none, focus changes do
  // nothing to the reset command.
  for (QWidget *w = parentWidget(); w != nullptr && host == nullptr; w = w->parentWidget())
    host = dynamic_cast<IResetHost *>(w);
  if (host == nullptr)
    return;
  // Inside the row, the host gets a callback to ResetToUnused, enabled only for a bound row that
  // is not unused. Outside the row, the host gets an empty target.
  if (inside)
    host->SetResetTarget([this] { ResetToUnused(); }, FSubject != nullptr && !IsUnused());
  else
    host->SetResetTarget({}, false);
}

bool TUserParam::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::FocusIn && (watched == FValue || watched == FName))
    FocusMoved(true);
  // Out of the row altogether, not just from the name to the value.
  if (event->type() == QEvent::FocusOut && (watched == FValue || watched == FName)) {
    const QWidget *next = QApplication::focusWidget();
    // A null focus widget also counts as leaving the row.
    if (next == nullptr || !isAncestorOf(next))
      FocusMoved(false);
  }
  if (watched == FValue && event->type() == QEvent::FocusIn) {
    Entered();
  } else if (watched == FName) {
    if (event->type() == QEvent::KeyPress) {
      const int key = static_cast<QKeyEvent *>(event)->key();
      // Enter in the name commits it, and returning true keeps the key from the line edit.
      if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        CommitName();
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Losing focus commits as well, so a name is kept when the user tabs on to the value.
      CommitName();
    }
  }
  // Every event, handled or not, except Enter in the name, goes on to the base filter.
  return QWidget::eventFilter(watched, event);
}

void TUserParam::SetCompact(bool compact)
{
  FName->setVisible(!compact);
}

// --- a block of ten -------------------------------------------------------------------------

TUserParams::TUserParams(QWidget *parent)
  : QWidget(parent)
  , FNameLbl(new QLabel(tr("Name")))
  , FValueLbl(new QLabel(tr("Value")))
{
  FNameLbl->setObjectName(QStringLiteral("NameLbl"));
  FValueLbl->setObjectName(QStringLiteral("ValueLbl"));
  FValueLbl->setFixedWidth(ValueWidth);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(4, 4, 4, 4);
  layout->setSpacing(0);
  auto *top = new QHBoxLayout;
  // The spacing comes from the same "000." text as the row's number label, so the headings sit
  // over the name and value columns.
  top->addSpacing(FNameLbl->fontMetrics().horizontalAdvance(QStringLiteral("000.")) + 10);
  top->addWidget(FNameLbl, 1);
  top->addWidget(FValueLbl);
  layout->addLayout(top);
  for (int i = 0; i < RowCount; ++i) {
    auto *row = new TUserParam;
    // The rows are named UserParam0 to UserParam9.
    row->setObjectName(QStringLiteral("UserParam%1").arg(i));
    layout->addWidget(row);
    FRows << row;
  }
  layout->addStretch(1);
}

void TUserParams::SetLink(ILink *link)
{
  for (TUserParam *row : std::as_const(FRows))
    row->SetLink(link);
}

void TUserParams::SetBase(TParameters *parameters, int base, bool secret)
{
  // The base is kept even without a set, because RowOf computes row indices from it.
  FBase = base;
  for (int i = 0; i < RowCount; ++i) {
    TUserParameter *parameter = nullptr;
    // A row whose getter returns null is unbound and hidden.
    if (parameters != nullptr)
      parameter = secret ? parameters->GetSecretParameter(base + i) : parameters->GetUserParameter(base + i);
    FRows.at(i)->SetSubject(parameter, false);
    FRows.at(i)->setVisible(parameter != nullptr);
  }
}

void TUserParams::SetCompact(bool compact)
{
  FNameLbl->setVisible(!compact);
  for (TUserParam *row : std::as_const(FRows))
    row->SetCompact(compact);
}

// --- the page -----------------------------------------------------------------------------------

TUserParameterFrame::TUserParameterFrame(int blocks, bool secret, QWidget *parent)
  : TConnectionFrame(parent)
  , FSecret(secret)
  , FShowAll(new QCheckBox(tr("Show all parameters")))
  , FBaseChannel(new QSpinBox)
  , FPanelAll(new QScrollArea)
{
  // The parameters have no pin: no name, device or remark of a header here.
  NamePage()->hide();
  if (auto *info = findChild<QTabWidget *>(QStringLiteral("InfoTab")))
    info->hide();

  FShowAll->setObjectName(QStringLiteral("ShowAll"));
  FShowAll->setVisible(secret);
  FBaseChannel->setObjectName(QStringLiteral("FBaseChannel"));
  // Four blocks of ten are on the page at a time: the user parameters'
  // last page shows 80 to 119 (120 to 126 are on no page), the secret
  // ones' last page 60 to 99.
  FBaseChannel->setRange(0, secret ? TParameters::SecretParameterCount - 40 : 80);
  FBaseChannel->setSingleStep(10);
  // Moved with the spin buttons and keys only.
  FBaseChannel->findChild<QLineEdit *>()->setReadOnly(true);
  FBaseChannel->setMinimumWidth(FBaseChannel->fontMetrics().horizontalAdvance(QStringLiteral("0000")) + 40);
  // Every base change rebinds all blocks. Ticking "show all" runs Layout, which changes which
  // panels are visible and then rebinds.
  connect(FBaseChannel, &QSpinBox::valueChanged, this, [this] { Rebind(); });
  connect(FShowAll, &QCheckBox::toggled, this, [this] { Layout(); });

  auto *page = new QWidget;
  auto *pageLayout = new QVBoxLayout(page);
  auto *top = new QHBoxLayout;
  auto *baseLbl = new QLabel(tr("First parameter:"));
  baseLbl->setBuddy(FBaseChannel);
  top->addWidget(baseLbl);
  top->addWidget(FBaseChannel);
  top->addSpacing(12);
  top->addWidget(FShowAll);
  top->addStretch(1);
  pageLayout->addLayout(top);

  auto *all = new QWidget;
  auto *panels = new QHBoxLayout(all);
  panels->setContentsMargins(0, 0, 0, 0);
  // Two blocks to a panel, rounded up: four blocks make Panel12 and Panel34, ten make five panels,
  // Panel12 to Panel910.
  for (int p = 0; p < (blocks + 1) / 2; ++p) {
    auto *panel = new QWidget;
    panel->setObjectName(QStringLiteral("Panel%1%2").arg(2 * p + 1).arg(2 * p + 2));
    auto *column = new QVBoxLayout(panel);
    column->setContentsMargins(0, 0, 0, 0);
    for (int k = 2 * p; k < qMin(blocks, 2 * p + 2); ++k) {
      auto *block = new TUserParams;
      block->setObjectName(QStringLiteral("UserParams%1").arg(k + 1));
      column->addWidget(block);
      FBlocks << block;
    }
    column->addStretch(1);
    // The panels share the width: the names get what the numbers leave.
    panels->addWidget(panel, 1);
    FPanels << panel;
  }
  FPanelAll->setObjectName(QStringLiteral("PanelAll"));
  FPanelAll->setWidget(all);
  FPanelAll->setWidgetResizable(true);
  FPanelAll->setFrameShape(QFrame::NoFrame);
  pageLayout->addWidget(FPanelAll, 1);

  auto *tab = new QTabWidget;
  tab->setObjectName(QStringLiteral("ParamTab"));
  tab->addTab(page, tr("User Parameter"));
  tab->tabBar()->setEnabled(false);
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  // The tab goes in just before the last item of the base frame's layout, its closing stretch.
  layout->insertWidget(layout->count() - 1, tab, 1);
  // The page fills the frame; the base's closing stretch has nothing left.
  layout->setStretch(layout->count() - 1, 0);
  // The first Layout shows the first two panels and binds their blocks.
  Layout();
}

void TUserParameterFrame::SetParameters(TParameters *parameters)
{
  FParameters = parameters;
  // The blocks, and through them every row, take the set's link, which they need to pause polling
  // while a value is typed.
  for (TUserParams *block : std::as_const(FBlocks))
    block->SetLink(parameters != nullptr ? parameters->Link() : nullptr);
  SetLink(parameters != nullptr ? parameters->Link() : nullptr);
  // The rows take their parameters from the new set.
  Rebind();
}

bool TUserParameterFrame::Accepts(TConnection *subject) const
{
  // Secret parameters are TUserParameters too, so the user frame has to turn them away explicitly.
  return dynamic_cast<TUserParameter *>(subject) != nullptr && dynamic_cast<TSecretParameter *>(subject) == nullptr;
}

void TUserParameterFrame::SetSubject(TConnection *subject, bool refresh)
{
  TConnectionFrame::SetSubject(subject, refresh);
  // SetSubject asks for every value of the bound parameter after the base class has bound it.
  if (auto *parameter = dynamic_cast<TUserParameter *>(Subject()))
    parameter->ReadAll();
}

void TUserParameterFrame::RequestReads()
{
  if (auto *parameter = dynamic_cast<TUserParameter *>(Subject()))
    parameter->ReadAll();
}

int TUserParameterFrame::Base() const
{
  // With "show all" ticked the page always starts at 0, whatever the spin box says; block k then
  // shows channels 10k to 10k+9.
  return FShowAll->isChecked() ? 0 : FBaseChannel->value();
}

void TUserParameterFrame::SetBase(int base)
{
  FBaseChannel->setValue(base);
}

TUserParam *TUserParameterFrame::RowOf(int channel) const
{
  for (TUserParams *block : FBlocks) {
    // Only blocks visible within the frame are searched, so a channel bound in a hidden block
    // gives no row.
    if (!block->isVisibleTo(const_cast<TUserParameterFrame *>(this)))
      continue;
    // With block base 30, channel 37 gives index 7. A row without a parameter does not count.
    const int index = channel - block->Base();
    if (index >= 0 && index < TUserParams::RowCount && block->Row(index)->Subject() != nullptr)
      return block->Row(index);
  }
  return nullptr;
}

void TUserParameterFrame::Rebind()
{
  const int base = Base();
  for (int k = 0; k < FBlocks.size(); ++k) {
    // Blocks out of sight let go of their parameters.
    const bool shown = FPanels.at(k / 2)->isVisibleTo(FPanelAll->widget());
    // A hidden block gets no set, so its rows unbind and stop observing.
    FBlocks.at(k)->SetBase(shown ? FParameters : nullptr, base + 10 * k, FSecret);
  }
}

void TUserParameterFrame::Layout()
{
  const bool all = FShowAll->isChecked();
  FBaseChannel->setVisible(!all);
  for (int p = 0; p < FPanels.size(); ++p)
    FPanels.at(p)->setVisible(p < 2 || all);
  for (TUserParams *block : std::as_const(FBlocks))
    block->SetCompact(FSecret && all);
  // Comes after the visibility changes, because Rebind reads them.
  Rebind();
}

void TUserParameterFrame::showEvent(QShowEvent *event)
{
  TConnectionFrame::showEvent(event);
  // Every showing starts at the first parameter.
  if (!FShowAll->isChecked())
    FBaseChannel->setValue(0);
  Layout();
}

// --- the secret variant ------------------------------------------------------------------

TSecretParameterFrame::TSecretParameterFrame(QWidget *parent)
  : TUserParameterFrame(10, true, parent)
{
}

bool TSecretParameterFrame::Accepts(TConnection *subject) const
{
  // Accepts only secret parameters, the ones its base class refuses.
  return dynamic_cast<TSecretParameter *>(subject) != nullptr;
}
