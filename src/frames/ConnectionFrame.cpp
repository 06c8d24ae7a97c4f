/*
 * Builds the base panel that every connection frame shares, and keeps it in step with one observed
 * connection and its project header. Bind moves the observer registration. SetSubject then shows
 * the header and refills the live values and settings. Later notifications arrive in
 * SubjectChanged, which routes them to the header display, the bound settings or the subclass
 * hooks. Text edits flow back through the event filter to CommitText, and numeric settings flow
 * through the signals wired in BindSetting to CommitSetting. FUpdating, set by TUpdatingScope
 * while the frame writes its own controls, keeps both commit paths from sending those writes back.
 */
#include "frames/ConnectionFrame.h"

#include "frames/QuorSpinEdit.h"
#include "model/Connection.h"
#include "model/Link.h"
#include "model/Parameters.h"
#include "model/SettingConnection.h"
#include "model/UpdateElement.h"
#include "project/ConnectionHeader.h"

#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A tab control that only frames its page: its one tab is not for clicking.
QTabWidget *FixedTab(QWidget *page, const QString &title, QWidget *parent)
{
  auto *tabs = new QTabWidget(parent);
  tabs->addTab(page, title);
  // Disabling only the tab bar leaves the page usable, while the single tab cannot be clicked or
  // switched.
  tabs->tabBar()->setEnabled(false);
  return tabs;
}

} // namespace

TConnectionFrame::TConnectionFrame(QWidget *parent)
  : QWidget(parent)
{
  auto *nameTab = new QWidget;
  auto *form = new QFormLayout(nameTab);
  FName = new QLineEdit;
  FName->setObjectName(QStringLiteral("FName"));
  FDevice = new QLineEdit;
  FDevice->setObjectName(QStringLiteral("FDevice"));
  FRemark = new QPlainTextEdit;
  FRemark->setObjectName(QStringLiteral("FRemark"));
  FRemark->setToolTip(tr("Remark / description of this pin"));
  FRemark->setTabChangesFocus(true);
  // A few lines are enough beside the live values.
  FRemark->setMaximumHeight(FRemark->fontMetrics().lineSpacing() * 5);
  FNameLbl = new QLabel(tr("Nam&e:"));
  FNameLbl->setBuddy(FName);
  FDeviceLbl = new QLabel(tr("&Device:"));
  FDeviceLbl->setBuddy(FDevice);
  FRemarkLbl = new QLabel(tr("Remar&k:"));
  FRemarkLbl->setBuddy(FRemark);
  form->addRow(FNameLbl, FName);
  form->addRow(FDeviceLbl, FDevice);
  form->addRow(FRemarkLbl, FRemark);
  FNamePage = new QTabWidget(this);
  FNamePage->setObjectName(QStringLiteral("NamePage"));
  FNamePage->addTab(nameTab, tr("Name / Type"));
  // The filter routes Enter and focus loss of the three header texts to CommitText.
  for (QWidget *field : {static_cast<QWidget *>(FName), static_cast<QWidget *>(FDevice),
                         static_cast<QWidget *>(FRemark)})
    field->installEventFilter(this);

  FInfo = new QLabel;
  FInfo->setObjectName(QStringLiteral("InfoLbl"));
  FInfo->setWordWrap(true);
  FInfo->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  auto *infoPage = new QWidget;
  (new QVBoxLayout(infoPage))->addWidget(FInfo);
  FInfoTab = FixedTab(infoPage, tr("Info"), this);
  FInfoTab->setObjectName(QStringLiteral("InfoTab"));

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(FNamePage);
  layout->addWidget(FInfoTab);
  layout->addStretch(1);
  // Runs with no subject yet, so the header fields start disabled and the info text says the data
  // is not in the project.
  ShowHeader();
}

// Leaving the subject is the observer's own farewell (the subject may be
// gone already, in which case it has forgotten this frame).
TConnectionFrame::~TConnectionFrame() = default;

QString TConnectionFrame::NotInProjectText()
{
  return tr("Data not included in current project!");
}

QString TConnectionFrame::ErrorWords(int flags)
{
  // Index bit-1 maps flag bit 1 to the first word, and bit 0 is never looked at; for flags 18
  // (bits 1 and 4, values 2 and 16) the result is " CableBreak RangeError".
  const char *const words[] = {QT_TR_NOOP("CableBreak"), QT_TR_NOOP("ShortCircuit"), QT_TR_NOOP("PlacementError"),
                               QT_TR_NOOP("RangeError")};
  QString text;
  for (int bit = 1; bit <= 4; ++bit) {
    if ((flags & (1 << bit)) != 0)
      text += QLatin1Char(' ') + tr(words[bit - 1]);
  }
  return text;
}

TConnectionHeader *TConnectionFrame::Header() const
{
  // Without a subject, or when the subject's header is not a TConnectionHeader, there is no header
  // and the frame shows the not-in-project text.
  return FSubject != nullptr ? dynamic_cast<TConnectionHeader *>(FSubject->ConnectionHeader()) : nullptr;
}

bool TConnectionFrame::OnlineBlocked() const
{
  // Without a link the fields are never blocked.
  return FLink != nullptr && FLink->OnlineBlocked();
}

void TConnectionFrame::ArrangeAsEditor(QWidget *parameterPage)
{
  // Must run before the column layout is deleted: on first use it inserts the real-data tab by
  // casting layout() to a vertical box, which would be wrong once the grid is in place.
  RealDataLayout();
  // The panels stay children of the frame when the column gives way to
  // the grid.
  delete layout();
  auto *grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->addWidget(FNamePage, 0, 0);
  grid->addWidget(FInfoTab, 0, 1);
  // The parameter page spans both columns in row 1, and row 1 takes the spare height.
  grid->addWidget(parameterPage, 1, 0, 1, 2);
  grid->addWidget(FRealDataTab, 2, 0);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  grid->setRowStretch(1, 1);
}

bool TConnectionFrame::IsOffline() const
{
  // Without a link the frame counts as offline.
  return FLink == nullptr || FLink->IsOffline();
}

QFormLayout *TConnectionFrame::NameLayout() const
{
  // Relies on the name tab page being the first tab and carrying the form layout built in the
  // constructor.
  return static_cast<QFormLayout *>(FNamePage->widget(0)->layout());
}

void TConnectionFrame::Bind(TConnection *subject)
{
  // Rebinding the same subject returns early instead of unregistering and registering again.
  if (subject == FSubject)
    return;
  // The old subject is left before the new one is taken, so the frame is never registered with two
  // subjects through this method.
  if (FSubject != nullptr)
    FSubject->UnRegisterObserver(this);
  FSubject = subject;
  // Every frame registers itself, so that it works wherever it is placed;
  // a view that registers it as well changes nothing.
  if (FSubject != nullptr)
    FSubject->RegisterObserver(this);
}

void TConnectionFrame::SetSubject(TConnection *subject, bool)
{
  // A subject the subclass rejects is treated like none: the frame unbinds and shows the
  // not-in-project state, and Refill is skipped.
  if (subject == nullptr || !Accepts(subject)) {
    Bind(nullptr);
    ShowHeader();
    return;
  }
  // Binding comes first so that Header() finds the new subject's header, then the header is shown,
  // then the values.
  Bind(subject);
  ShowHeader();
  Refill();
}

void TConnectionFrame::Refill()
{
  // The scope marks the frame as updating so that writes into the fields do not commit back, and
  // it restores the previous flag, so an outer scope stays set.
  const TUpdatingScope updating(*this);
  FillValues();
  ShowSettings();
}

void TConnectionFrame::ShowHeader()
{
  TConnectionHeader *header = Header();
  const bool known = header != nullptr;
  const TUpdatingScope updating(*this);
  // All six header widgets follow whether a header exists, so nothing can be typed without a
  // header to commit to.
  for (QWidget *w : {static_cast<QWidget *>(FNameLbl), static_cast<QWidget *>(FDeviceLbl),
                     static_cast<QWidget *>(FRemarkLbl), static_cast<QWidget *>(FName),
                     static_cast<QWidget *>(FDevice), static_cast<QWidget *>(FRemark)})
    w->setEnabled(known);
  // A field the user is typing in keeps the typing.
  const auto show = [](QLineEdit *edit, const QString &text) {
    // Only a field that has both focus and unsaved typing keeps its text; CommitText clears the
    // modified flag, so after a commit the next header display overwrites the field again.
    if (!edit->hasFocus() || !edit->isModified())
      edit->setText(text);
  };
  show(FName, known ? header->Name() : QString());
  show(FDevice, known ? header->Device() : QString());
  // The same rule applies to the remark, whose modified flag lives on its document.
  if (!FRemark->hasFocus() || !FRemark->document()->isModified())
    FRemark->setPlainText(known ? header->Remark() : QString());
  FInfo->setText(known ? header->GetHint() : NotInProjectText());
  // HeaderShown runs while the updating scope is still alive.
  HeaderShown(header);
}

void TConnectionFrame::SubjectChanged(const TSubjectChange &change)
{
  // A refresh shows the header again and asks the subject for fresh live values.
  if (change.IsRefresh()) {
    ShowHeader();
    RequestReads();
    return;
  }
  if (change.Element != nullptr) {
    // Announced values of other channels are ignored, and so are all values while nothing is
    // bound.
    if (FSubject == nullptr || change.Element->Channel() != FSubject->Channel())
      return;
    const TUpdatingScope updating(*this);
    for (const TSettingBinding &b : std::as_const(FSettings)) {
      // Bindings of the matching kind take their value through their getter, not from the element,
      // and show it with the link's online block.
      if (b.Kind == change.Element->ParamType())
        b.Field->TakeValue(b.Get(), OnlineBlocked());
    }
    // The subclass then applies the element itself, still inside the updating scope.
    ApplyElement(*change.Element);
    return;
  }
  if (change.Verify != nullptr) {
    // A verification record reaches only the bindings of its kind on the shown channel.
    if (FSubject == nullptr || change.Verify->Channel != FSubject->Channel())
      return;
    for (const TSettingBinding &b : std::as_const(FSettings)) {
      if (b.Kind == change.Verify->Kind)
        b.Field->SetVerified(change.Verify->Value);
    }
    return;
  }
  // A change of the bound connection refreshes both the header and the values.
  if (change.Subject != nullptr && change.Subject == FSubject) {
    ShowHeader();
    Refill();
    return;
  }
  // A change of the header alone refreshes just the text fields and the info text.
  if (change.Subject != nullptr && change.Subject == static_cast<TObservedSubject *>(Header())) {
    ShowHeader();
    return;
  }
  // Anything else goes to the subclass, for example a header of a reloaded project.
  OtherChange(change);
}

// --- name, device, remark -----------------------------------------------------------

bool TConnectionFrame::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FName || watched == FDevice || watched == FRemark) {
    if (event->type() == QEvent::KeyPress) {
      const auto *key = static_cast<QKeyEvent *>(event);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      // In the remark Shift+Enter starts a new line; Enter alone commits.
      if (enter && !(watched == FRemark && (key->modifiers() & Qt::ShiftModifier))) {
        // Returning true swallows the key, so the line edit or remark never sees this Enter.
        CommitText(watched);
        return true;
      }
    } else if (event->type() == QEvent::FocusOut) {
      // Focus loss commits but is not swallowed, so the field still gets its own focus-out
      // handling.
      CommitText(watched);
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TConnectionFrame::CommitText(QObject *field)
{
  TConnectionHeader *header = Header();
  // While the frame writes its own controls, or when there is no header to take the text, nothing
  // is committed and the field keeps its modified flag.
  if (FUpdating || header == nullptr)
    return;
  // The header's setters mark the pin as used and the project as changed
  // only when the text really changes; comparing first keeps a default name
  // that was merely looked at a default.
  if (field == FName) {
    if (FName->text() != header->Name()) {
      // A frame may show a header without a connection (a pin the
      // parameter set has nothing of): then there is no journal either.
      if (TParameters *parameters = FSubject != nullptr ? FSubject->ParameterSet() : nullptr)
        parameters->RenameByUser(*header, FName->text());
      else
        header->SetName(FName->text());
    }
    // Cleared even when nothing changed, so the next header display may overwrite the field.
    FName->setModified(false);
  } else if (field == FDevice) {
    if (FDevice->text() != header->Device())
      header->SetDevice(FDevice->text());
    FDevice->setModified(false);
  } else if (field == FRemark) {
    if (FRemark->toPlainText() != header->Remark())
      header->SetRemark(FRemark->toPlainText());
    FRemark->document()->setModified(false);
  }
}

// --- live values and settings ----------------------------------------------------------

QFormLayout *TConnectionFrame::RealDataLayout()
{
  // The tab is made once, and later calls return the same form.
  if (FRealData != nullptr)
    return FRealData;
  auto *page = new QWidget;
  FRealData = new QFormLayout(page);
  FRealDataTab = FixedTab(page, tr("Real data"), this);
  FRealDataTab->setObjectName(QStringLiteral("RealDataTab"));
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  // Inserted before the last item, which is the stretch the constructor adds: with name tab, info
  // tab and stretch the count is 3, so the tab goes to index 2, and its stretch of 1 lets it take
  // the spare height.
  layout->insertWidget(layout->count() - 1, FRealDataTab, 1);
  return FRealData;
}

TQuorSpinEdit *TConnectionFrame::AddDisplayField(QFormLayout *layout, const QString &label, const QString &unit,
                                                 QLabel **labelOut)
{
  auto *field = new TQuorSpinEdit;
  field->MakeDisplay();
  auto *row = new QWidget;
  auto *h = new QHBoxLayout(row);
  h->setContentsMargins(0, 0, 0, 0);
  h->addWidget(field, 1);
  // An empty unit adds no label, so the field takes the whole row.
  if (!unit.isEmpty())
    h->addWidget(new QLabel(unit));
  auto *caption = new QLabel(label);
  layout->addRow(caption, row);
  if (labelOut != nullptr)
    *labelOut = caption;
  return field;
}

TSettingConnection *TConnectionFrame::SettingSubject() const
{
  // Null for a subject without settings, in which case ShowSettings clears the bound fields.
  return dynamic_cast<TSettingConnection *>(FSubject);
}

void TConnectionFrame::BindSetting(TQuorSpinEdit *field, TParamTypes kind, std::function<int()> get,
                                   std::function<void(int)> set)
{
  FSettings.append({field, kind, std::move(get), std::move(set)});
  // The lambdas capture a copy of the stored binding, so they do not depend on the list's storage
  // when later appends grow it.
  const TSettingBinding binding = FSettings.last();
  connect(field, &TQuorSpinEdit::EnterKey, this, [this, binding] { CommitSetting(binding); });
  connect(field, &TQuorSpinEdit::TopClick, this, [this, binding] { CommitSetting(binding); });
  connect(field, &TQuorSpinEdit::BottomClick, this, [this, binding] { CommitSetting(binding); });
  // Leaving without an edit must not send the shown value again: after an
  // answer that differs it would overwrite the controller's value.
  connect(field, &TQuorSpinEdit::Left, this, [this, binding] {
    if (binding.Field->Modified())
      CommitSetting(binding);
  });
}

void TConnectionFrame::CommitSetting(const TSettingBinding &binding)
{
  // Only what the user typed or stepped goes out, and only as the field
  // shows it: cut to its limits, or not at all when the field refuses it.
  if (FUpdating || FSubject == nullptr || !binding.Field->Modified() || !binding.Field->AcceptTyped())
    return;
  // Cleared before the setter runs, so a later Left without a new edit sends nothing again.
  binding.Field->SetModified(false);
  // IntValue is the value as the field shows it after AcceptTyped has cut it to its limits.
  binding.Set(binding.Field->IntValue());
}

void TConnectionFrame::ShowSettings()
{
  const TSettingConnection *subject = SettingSubject();
  for (const TSettingBinding &b : std::as_const(FSettings)) {
    // Without a setting subject, every field shows 0, loses its verification mark and is disabled.
    if (subject == nullptr) {
      b.Field->SetValue(0);
      b.Field->SetVerified({});
      b.Field->setEnabled(false);
      continue;
    }
    // The getter reads the subject's current value, and the field takes it together with the
    // online block.
    b.Field->TakeValue(b.Get(), OnlineBlocked());
    b.Field->SetVerified(subject->Verified(b.Kind));
  }
}

void TConnectionFrame::AddErrorRow()
{
  // Assumes the info page's layout is the vertical box the constructor gave it; the error row goes
  // below the info text, followed by a stretch that keeps both at the top.
  auto *infoLayout = static_cast<QVBoxLayout *>(FInfo->parentWidget()->layout());
  auto *errorRow = new QHBoxLayout;
  FErrorLabel = new QLabel(tr("Error:"));
  FErrorLabel->setObjectName(QStringLiteral("Errorlbl"));
  QFont bold = FErrorLabel->font();
  bold.setBold(true);
  FErrorLabel->setFont(bold);
  FErrorText = new QLineEdit;
  FErrorText->setObjectName(QStringLiteral("FError"));
  FErrorText->setReadOnly(true);
  FErrorText->setFont(bold);
  FErrorText->setStyleSheet(QStringLiteral("QLineEdit { color: white; background: red; }"));
  errorRow->addWidget(FErrorLabel);
  errorRow->addWidget(FErrorText, 1);
  infoLayout->addLayout(errorRow);
  infoLayout->addStretch(1);
  // Both stay hidden until ShowErrorText gets a non-empty text.
  FErrorLabel->hide();
  FErrorText->hide();
}

void TConnectionFrame::ShowErrorText(const QString &text)
{
  // An unchanged text is not set again, so repeated reports leave the line as it is.
  if (FErrorText->text() != text)
    FErrorText->setText(text);
  // The label and the line share visibility, so an empty text hides both.
  FErrorText->setVisible(!text.isEmpty());
  FErrorLabel->setVisible(!text.isEmpty());
}
