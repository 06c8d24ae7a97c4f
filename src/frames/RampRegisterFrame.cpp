/*
 * Builds two group boxes, one per parameter set, each with a row per FirstSet entry; the second
 * set's kinds come from the first's by a fixed offset. Each row's field commits through Commit on
 * Enter, a step, or leaving the field modified, and Commit writes the rounded value to the ramp.
 * The frame registers as its ramp's observer, and SubjectChanged routes refreshes, element updates
 * and verification results to ShowAll or a single field. FUpdating blocks Commit while ShowAll
 * fills the fields.
 */
#include "frames/RampRegisterFrame.h"

#include "frames/QuorSpinEdit.h"
#include "model/Link.h"
#include "model/Ramp.h"
#include "model/SettingConnection.h"
#include "model/UpdateElement.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QScopedValueRollback>

namespace {

// Negative marks the rows of the negative direction; Time selects the time-unit label and a step
// of 10 instead of 100.
struct TRowText {
  TParamTypes Kind;
  const char *Name;
  const char *Label;
  bool Negative;
  bool Time;
};

// The rows in display order. Labels are only marked for translation in the class's context and are
// translated when each label is built.
const TRowText FirstSet[] = {
  {ptAnaRampPu, "PosUp", QT_TRANSLATE_NOOP("TRampRegisterFrame", "pos. up (PU)"), false, true},
  {ptAnaRampPd, "PosDown", QT_TRANSLATE_NOOP("TRampRegisterFrame", "pos. down (PD)"), false, true},
  {ptAnaRampNu, "NegUp", QT_TRANSLATE_NOOP("TRampRegisterFrame", "neg. up (NU)"), true, true},
  {ptAnaRampNd, "NegDown", QT_TRANSLATE_NOOP("TRampRegisterFrame", "neg. down (ND)"), true, true},
  {ptAnaRampDi, "Dist", QT_TRANSLATE_NOOP("TRampRegisterFrame", "Distance (Dist)"), false, false},
};

// The second set's kind of the same row.
TParamTypes Second(TParamTypes first)
{
  // Relies on the second set's kinds lying parallel to the first's in the enum: the distance from
  // ptAnaRampPu to ptAnaRampPu2 is added to any first-set kind.
  return TParamTypes(int(first) + (int(ptAnaRampPu2) - int(ptAnaRampPu)));
}

} // namespace

TRampRegisterFrame::TRampRegisterFrame(QWidget *parent)
  : QWidget(parent)
{
  setObjectName(QStringLiteral("RampPanel"));
  auto *layout = new QHBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  const QString names[] = {tr("First Parameter Set"), tr("Second Parameter Set")};
  for (int set = 0; set < 2; ++set) {
    auto *box = new QGroupBox(names[set]);
    auto *grid = new QGridLayout(box);
    int line = 0;
    for (const TRowText &text : FirstSet) {
      const TParamTypes kind = set == 0 ? text.Kind : Second(text.Kind);
      // The field is created without a parent; adding it to the grid places it inside the box.
      TRow row{kind, new TQuorSpinEdit, {}};
      row.Field->setObjectName(QStringLiteral("F%1%2").arg(QLatin1String(text.Name)).arg(set + 1));
      row.Field->SetSettingLimits(kind);
      // Time rows step by 10 on the page keys and spin buttons, the distance row by 100.
      row.Field->SetIncrement(text.Time ? 10 : 100);
      // Out-of-range typing is cut to the nearest limit instead of refused.
      row.Field->SetCutsToLimits(true);
      row.Field->setMinimumWidth(90);
      row.Field->setMaximumWidth(140);
      // The sign heads the rows of its direction: "+" before PU, "-" before NU.
      if (kind == ptAnaRampPu || kind == ptAnaRampPu2 || kind == ptAnaRampNu || kind == ptAnaRampNu2) {
        // Only the first row of each direction, PU or NU, gets a sign label in column 0.
        auto *sign = new QLabel(text.Negative ? QStringLiteral("-") : QStringLiteral("+"));
        if (text.Negative && set == 0)
          sign->setObjectName(QStringLiteral("LblMinus"));
        grid->addWidget(sign, line, 0);
        // Only the "-" sign joins the row's labels, so it hides with the negative rows while "+"
        // stays.
        if (text.Negative)
          row.Labels << sign;
      }
      auto *label = new QLabel(tr(text.Label));
      label->setBuddy(row.Field);
      grid->addWidget(label, line, 1);
      grid->addWidget(row.Field, line, 2);
      row.Labels << label;
      if (text.Time) {
        auto *unit = new QLabel(tr("[s/100]"));
        grid->addWidget(unit, line, 3);
        row.Labels << unit;
      }
      if (text.Negative) {
        FNegative << row.Field;
        // FNegative gathers the NU and ND fields and their labels for SetNegativeVisible.
        FNegative << row.Labels;
      }
      ++line;
      FRows << row;
      const TRow bound = row;
      for (auto signal : {&TQuorSpinEdit::EnterKey, &TQuorSpinEdit::TopClick, &TQuorSpinEdit::BottomClick})
        connect(row.Field, signal, this, [this, bound] { Commit(bound); });
      connect(row.Field, &TQuorSpinEdit::Left, this, [this, bound] {
        // Leaving commits only a modified field, so tabbing through untouched fields writes
        // nothing.
        if (bound.Field->Modified())
          Commit(bound);
      });
    }
    // The spare column and the row after the last take the extra space, keeping the rows packed at
    // the top left.
    grid->setColumnStretch(4, 1);
    grid->setRowStretch(line, 1);
    layout->addWidget(box, 1);
  }
  ShowAll();
}

TRampRegisterFrame::~TRampRegisterFrame()
{
  if (FRamp != nullptr)
    FRamp->UnRegisterObserver(this);
}

TQuorSpinEdit *TRampRegisterFrame::Field(TParamTypes kind) const
{
  // A linear search over the rows; null for a kind outside the table.
  for (const TRow &row : FRows) {
    if (row.Kind == kind)
      return row.Field;
  }
  return nullptr;
}

void TRampRegisterFrame::SetNegativeVisible(bool visible)
{
  FNegativeVisible = visible;
  for (QWidget *w : std::as_const(FNegative))
    w->setVisible(visible);
}

bool TRampRegisterFrame::OnlineBlocked() const
{
  // Without a link, editing is never blocked.
  return FLink != nullptr && FLink->OnlineBlocked();
}

void TRampRegisterFrame::SetSubject(TConnection *subject, bool refresh)
{
  auto *ramp = dynamic_cast<TRamp *>(subject);
  // Rebinds only on a real change, so the same ramp is not registered a second time.
  if (ramp != FRamp) {
    if (FRamp != nullptr)
      FRamp->UnRegisterObserver(this);
    FRamp = ramp;
    if (FRamp != nullptr)
      FRamp->RegisterObserver(this);
  }
  ShowAll();
  // A refresh only shows the values again; a full load also asks the ramp to read all its
  // settings.
  if (FRamp != nullptr && !refresh)
    FRamp->ReadAll();
}

void TRampRegisterFrame::ShowAll()
{
  // FUpdating stays true until ShowAll returns, so any Commit triggered while the fields are
  // filled returns at once.
  const QScopedValueRollback<bool> updating(FUpdating, true);
  for (const TRow &row : std::as_const(FRows)) {
    if (FRamp == nullptr) {
      // With no ramp, every field shows 0, loses its verification colour and is disabled.
      row.Field->SetValue(0);
      row.Field->SetVerified({});
      row.Field->setEnabled(false);
      continue;
    }
    // TakeValue leaves alone a field that the user is typing in.
    row.Field->TakeValue(FRamp->Setting(row.Kind), OnlineBlocked());
    row.Field->SetVerified(FRamp->Verified(row.Kind));
  }
}

void TRampRegisterFrame::SubjectChanged(const TSubjectChange &change)
{
  // A change about another ramp rebinds the frame to it as a refresh, without a new read.
  if (auto *ramp = dynamic_cast<TRamp *>(change.Subject); ramp != nullptr && ramp != FRamp) {
    SetSubject(ramp, true);
    return;
  }
  if (FRamp == nullptr)
    return;
  if (change.IsRefresh()) {
    // A refresh asks the ramp to read again; the values come back as later changes.
    FRamp->ReadAll();
    return;
  }
  if (change.Element != nullptr) {
    // Any element on the ramp's channel redraws all ten fields, not only the changed one.
    if (change.Element->Channel() == FRamp->Channel())
      ShowAll();
    return;
  }
  if (change.Verify != nullptr) {
    if (change.Verify->Channel != FRamp->Channel())
      return;
    // Only the matching field is recoloured; a kind outside the table is ignored.
    if (TQuorSpinEdit *field = Field(change.Verify->Kind))
      field->SetVerified(change.Verify->Value);
    return;
  }
  if (change.Subject == FRamp)
    ShowAll();
}

void TRampRegisterFrame::Commit(const TRow &row)
{
  // The Modified test comes before AcceptTyped, so untouched fields are never parsed. A refused
  // value keeps FModified set, so a later attempt tries again.
  if (FUpdating || FRamp == nullptr || !row.Field->Modified() || !row.Field->AcceptTyped())
    return;
  // Cleared before writing, so the model's echo of the value is not taken for typing.
  row.Field->SetModified(false);
  // IntValue rounds the field's value to the integer stored in the setting.
  FRamp->SetSetting(row.Kind, row.Field->IntValue());
}
