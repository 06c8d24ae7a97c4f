/*
 * Implements the numeric field. FValue holds the last accepted number and the line edit holds the
 * text; Parse, Cut and Format convert between the two using FDecimals and the limits. User input
 * reaches FValue through AcceptTyped, focusOutEvent or StepTo, which set FModified and emit
 * Changed, the click signals or Left. Values from the model arrive through TakeValue, which holds
 * back while UserIsTyping. A timer, started on focus-in, catches the user switching windows with
 * uncommitted typing and emits EnterKey once per absence.
 */
#include "frames/QuorSpinEdit.h"

#include "model/Parameters.h"
#include "model/SettingLimits.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QToolTip>

#include <algorithm>

TQuorSpinEdit::TQuorSpinEdit(QWidget *parent)
  : QAbstractSpinBox(parent)
{
  // The timer runs only while the field has the focus: focusInEvent starts it and a real focus-out
  // stops it.
  FFocusTimer.setInterval(FocusCheckMs);
  connect(&FFocusTimer, &QTimer::timeout, this, &TQuorSpinEdit::CheckFocus);
  // Only textEdited is connected, not textChanged, so setText from SetValue never marks the field
  // modified or emits Changed.
  connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
    FModified = true;
    emit Changed();
  });
  lineEdit()->setText(Format(FValue));
}

QString TQuorSpinEdit::Format(double value) const
{
  // Fixed notation with FDecimals places, so 24.5 with two decimals reads "24.50".
  return QString::number(value, 'f', FDecimals);
}

double TQuorSpinEdit::Cut(double value) const
{
  // With both limits 0 the value passes unchanged; with limits 10..500, 600 becomes 500 and 3
  // becomes 10.
  return LimitsInForce() ? std::clamp(value, FMin, FMax) : value;
}

bool TQuorSpinEdit::Parse(const QString &text, double &value) const
{
  bool ok = false;
  const QString t = text.trimmed();
  // With no decimals only integer text parses, so "12.5" fails when FDecimals is 0. With decimals,
  // the C-locale form is tried first.
  value = FDecimals == 0 ? double(t.toInt(&ok)) : t.toDouble(&ok);
  // Falls back to the system locale, so a comma-decimal locale also accepts "12,5".
  if (!ok && FDecimals > 0)
    value = QLocale().toDouble(t, &ok);
  return ok;
}

double TQuorSpinEdit::Value() const
{
  double value = 0;
  // Text that does not parse, such as an empty field or a lone "-", reports the last accepted
  // value instead of 0.
  if (!Parse(lineEdit()->text(), value))
    return FValue;
  // Where typed values are cut, Value already gives what a commit will store: 900 typed against a
  // maximum of 500 reads as 500.
  return FCutToLimits ? Cut(value) : value;
}

bool TQuorSpinEdit::IsUnknown(double value)
{
  // An exact comparison, so only the model's UnknownValue itself counts as not read.
  return value == double(TParameters::UnknownValue);
}

void TQuorSpinEdit::SetValue(double value)
{
  const bool wasUnknown = FUnknown;
  FUnknown = IsUnknown(value);
  // A value not read yet is shown as none, never as a limit it would be
  // cut to.
  FValue = FUnknown ? value : Cut(value);
  // The text is blank for an unknown value, so Value then falls back to FValue, which still holds
  // the marker.
  lineEdit()->setText(FUnknown ? QString() : Format(FValue));
  // Only a switch into or out of unknown repaints, because the vsNone tooltip depends on FUnknown.
  if (wasUnknown != FUnknown)
    ShowVerified();
}

void TQuorSpinEdit::SetLimits(double minValue, double maxValue)
{
  // An unmodified field is re-cut to the new range: 700 shown with new limits 0..500 becomes 500.
  // An unknown field stays unknown, because Value returns its marker.
  FMin = minValue;
  FMax = maxValue;
  // Typing is the user's: new limits judge it when the field is left, they
  // do not replace it with a value nobody typed.
  if (LimitsInForce() && !FModified)
    SetValue(Value());
}

void TQuorSpinEdit::SetSettingLimits(TParamTypes kind)
{
  // When SettingRange yields nothing for kind, the limits stay as they were.
  if (const auto range = SettingRange(kind))
    SetLimits(range->Min, range->Max);
}

bool TQuorSpinEdit::AcceptTyped()
{
  double typed = 0;
  if (!Parse(lineEdit()->text(), typed)) {
    // Text that is no number is put back to the last value, and FModified is cleared so a later
    // Left does not commit it.
    SetValue(FValue);
    FModified = false;
    return false;
  }
  // The raw typed number is tested, since Parse does not cut.
  if (LimitsInForce() && (typed < FMin || typed > FMax)) {
    if (!FCutToLimits) {
      // FModified and the text stay as they are, so the user can correct the value in place.
      Refuse();
      return false;
    }
    typed = Cut(typed);
  }
  // FModified is left set; the caller clears it after committing.
  SetValue(typed);
  return true;
}

void TQuorSpinEdit::Refuse()
{
  FRefusal = LimitText(FMin, FMax);
  selectAll();
  // The tooltip appears under the field's bottom-left corner, mapped to screen coordinates.
  QToolTip::showText(mapToGlobal(rect().bottomLeft()), FRefusal, this);
}

void TQuorSpinEdit::SetDecimals(int value)
{
  // A negative count becomes 0.
  FDecimals = std::max(0, value);
  // Value parses with the new count, so text "12.5" followed by SetDecimals(0) fails toInt and
  // shows the previous FValue formatted without decimals.
  SetValue(Value());
}

void TQuorSpinEdit::MakeDisplay()
{
  // A display field takes no focus, so the focus timer, the focus-out commit and stepping (blocked
  // by read-only) never run for it.
  setReadOnly(true);
  setButtonSymbols(QAbstractSpinBox::NoButtons);
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setFocusPolicy(Qt::NoFocus);
}

QValidator::State TQuorSpinEdit::validate(QString &input, int &) const
{
  const QString t = input.trimmed();
  // An empty text or a lone sign can still become a number, so typing may go on.
  if (t.isEmpty() || t == QLatin1String("-") || t == QLatin1String("+"))
    return QValidator::Intermediate;
  double value = 0;
  // Values beyond the limits may be typed: leaving the field says why they
  // are not taken, which a silent refusal of the key would not.
  return Parse(t, value) ? QValidator::Acceptable : QValidator::Invalid;
}

QAbstractSpinBox::StepEnabled TQuorSpinEdit::stepEnabled() const
{
  // Both directions stay enabled even at a limit; StepTo's cut turns a step past the limit into no
  // change.
  return isReadOnly() ? StepNone : (StepUpEnabled | StepDownEnabled);
}

void TQuorSpinEdit::stepBy(int steps)
{
  // The spin buttons and the page keys.
  StepTo(Value() + steps * FIncrement);
}

void TQuorSpinEdit::StepTo(double value)
{
  if (isReadOnly())
    return;
  // The base of the step is read through Value, so uncommitted typing counts: with 42 typed, Up
  // gives 43.
  const double old = Value();
  const double now = Cut(value);
  // A step that the limits cut back to the current value emits nothing.
  if (now == old)
    return;
  SetValue(now);
  // Marked modified so that a later Left still commits, although the step has already signalled.
  FModified = true;
  emit Changed();
  if (now > old)
    emit TopClick();
  else
    emit BottomClick();
}

void TQuorSpinEdit::keyPressEvent(QKeyEvent *event)
{
  switch (event->key()) {
  case Qt::Key_Up:
    // Up and Down always step by 1; FIncrement applies only to the page keys and stepBy.
    StepTo(Value() + 1);
    break;
  case Qt::Key_Down:
    StepTo(Value() - 1);
    break;
  case Qt::Key_PageUp:
    StepTo(Value() + FIncrement);
    break;
  case Qt::Key_PageDown:
    StepTo(Value() - FIncrement);
    break;
  case Qt::Key_Home:
  case Qt::Key_End:
    // Without limits there is nowhere to go; the keys then move the cursor.
    if (!LimitsInForce()) {
      // Returns before the accept at the end, leaving the event's acceptance to the base class.
      QAbstractSpinBox::keyPressEvent(event);
      return;
    }
    StepTo(event->key() == Qt::Key_Home ? FMin : FMax);
    break;
  case Qt::Key_Return:
  case Qt::Key_Enter:
    // Enter commits nothing here; whoever listens to EnterKey commits.
    emit EnterKey();
    break;
  default:
    QAbstractSpinBox::keyPressEvent(event);
    return;
  }
  // Only the keys handled in this switch are marked accepted.
  event->accept();
}

bool TQuorSpinEdit::UserIsTyping() const
{
  // Typing counts only while this field holds the application focus; once the focus has moved on,
  // a modified field takes model values again.
  return FModified && QApplication::focusWidget() == this;
}

void TQuorSpinEdit::TakeValue(double value, bool onlineBlocked)
{
  // An unknown incoming value differs only when the field shows a number. A known one differs when
  // the field is unknown or its value differs from the cut incoming value, so 600 arriving while
  // 500 is shown at a maximum of 500 is not applied again.
  const bool differs = IsUnknown(value) ? !FUnknown : (FUnknown || Value() != Cut(value));
  if (!UserIsTyping() && differs) {
    SetValue(value);
    // A value taken from the model is not a user edit, so it is never committed back.
    FModified = false;
  }
  // The enabled state follows onlineBlocked even when the value is kept.
  setEnabled(!onlineBlocked);
}

void TQuorSpinEdit::SetVerified(const TVerifiedValue &value)
{
  if (value == FVerified)
    return;
  FVerified = value;
  ShowVerified();
}

void TQuorSpinEdit::ShowVerified()
{
  QPalette p = palette();
  const QPalette standard = QApplication::palette(this);
  // The base colour starts from the application palette, so vsNone restores the standard look
  // instead of keeping an earlier colour.
  QColor base = standard.color(QPalette::Base);
  QString tip;
  switch (FVerified.State) {
  case TVerifyState::vsPending:
    base = QColor(255, 244, 200);
    tip = tr("Written to the controller; waiting for it to read %1 back.").arg(Format(FVerified.Written));
    break;
  case TVerifyState::vsConfirmed:
    base = QColor(214, 245, 214);
    tip = tr("The controller holds %1.").arg(Format(FVerified.Controller));
    break;
  case TVerifyState::vsDiffers:
    base = QColor(255, 210, 205);
    tip = tr("%1 was written, but the controller holds %2.")
            .arg(Format(FVerified.Written), Format(FVerified.Controller));
    break;
  case TVerifyState::vsOffline:
    base = QColor(222, 226, 236);
    tip = tr("%1 is kept here only; it was not written to the controller.").arg(Format(FVerified.Written));
    break;
  case TVerifyState::vsAdjusted:
    base = QColor(214, 240, 232);
    tip = tr("%1 was written; the controller holds it as %2.")
            .arg(Format(FVerified.Written), Format(FVerified.Controller));
    break;
  case TVerifyState::vsFailed:
    base = QColor(255, 222, 170);
    tip = tr("%1 was written, but the controller never answered; the next read shows what it holds.")
            .arg(Format(FVerified.Written));
    break;
  case TVerifyState::vsNone:
    // Other states set their own colour; here the tooltip is empty unless the value is unknown,
    // which clears an earlier tip.
    if (FUnknown)
      tip = tr("Not read from the controller yet.");
    break;
  }
  p.setColor(QPalette::Base, base);
  setPalette(p);
  setToolTip(tip);
}

QString TQuorSpinEdit::LimitText(double minValue, double maxValue)
{
  // The 'g' format with 15 significant digits prints limits without trailing zeros, so 0 and 500
  // read "0" and "500".
  return tr("Value must be between %1 and %2")
    .arg(QString::number(minValue, 'g', 15), QString::number(maxValue, 'g', 15));
}

void TQuorSpinEdit::focusInEvent(QFocusEvent *event)
{
  // A new focus period may notice a new absence.
  FAwayNoticed = false;
  FFocusTimer.start();
  QAbstractSpinBox::focusInEvent(event);
}

void TQuorSpinEdit::focusOutEvent(QFocusEvent *event)
{
  // Another window (or a menu) took over while the field keeps its place as
  // the window's focus: the timer commits the typing, nothing is refused.
  if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason) {
    QAbstractSpinBox::focusOutEvent(event);
    return;
  }
  // Stopped first, so CheckFocus cannot fire EnterKey once the focus has really gone.
  FFocusTimer.stop();
  double typed = 0;
  const bool parsed = Parse(lineEdit()->text(), typed);
  // Read-only fields, unparsable text and in-range values skip this branch.
  if (LimitsInForce() && parsed && (typed < FMin || typed > FMax) && !isReadOnly()) {
    if (FCutToLimits) {
      typed = Cut(typed);
      // The cut value is shown now and committed through Left below.
      SetValue(typed);
    } else {
      // A refused value emits no Left and keeps FModified set, so the value stays uncommitted.
      QAbstractSpinBox::focusOutEvent(event);
      // Back into the field once the focus change is over.
      QTimer::singleShot(0, this, [this] {
        setFocus(Qt::OtherFocusReason);
        Refuse();
      });
      // Set at once, so Refusal() already reports the text before the queued Refuse runs.
      FRefusal = LimitText(FMin, FMax);
      return;
    }
  }
  // Bad text goes back to FValue. A parsed value is stored in FValue without rewriting the text.
  if (!parsed)
    SetValue(FValue);
  else
    FValue = typed;
  QAbstractSpinBox::focusOutEvent(event);
  // Left fires even when nothing changed, so its listeners must check Modified themselves.
  emit Left();
}

void TQuorSpinEdit::CheckFocus()
{
  // Away means another widget holds the focus or another window is active.
  const bool away = QApplication::focusWidget() != this || QApplication::activeWindow() != window();
  if (!away) {
    FAwayNoticed = false;
    return;
  }
  // Once per absence: the value does not change while the user is away.
  if (FAwayNoticed || !FModified)
    return;
  // Only reached with uncommitted changes; the flag is reset when the field is seen focused again
  // or on focus-in.
  FAwayNoticed = true;
  // EnterKey runs the same commit path as pressing Enter.
  emit EnterKey();
}
