#pragma once
// The numeric field of every editor: a number with spin buttons, limits, a
// step, and the keys and timing the editors rely on.
//
// - Up and Down step by 1, Page Up and Page Down by Increment (as the spin
//   buttons do), Home and End go to the limits; after a step that changed
//   the value, Changed fires and then TopClick or BottomClick.
// - Enter fires EnterKey. While the field has the focus a timer watches for
//   the user going to another window without leaving the field; then
//   EnterKey fires too, so that the typed value is not lost.
// - Limits are in force while at least one of them is not 0. A value put in
//   is cut to them; a typed value outside them keeps the focus in the field
//   and says why, unless the field cuts typed values too.
// - Values from the model (TakeValue) never overwrite what the user is
//   typing.
// - The field shows what became of the last change of its setting by its
//   colour and tooltip.

#include "model/ParamTypes.h"
#include "model/VerifiedValue.h"

#include <QAbstractSpinBox>
#include <QTimer>

class TQuorSpinEdit : public QAbstractSpinBox {
  Q_OBJECT
public:
  static constexpr int FocusCheckMs = 300;

  explicit TQuorSpinEdit(QWidget *parent = nullptr);

  // The number in the field; where the field cuts typed values, cut to the
  // limits as it will be committed.
  double Value() const;
  int IntValue() const { return qRound(Value()); }
  // Shows the value (cut to the limits; blank for a value not read yet);
  // not a user edit.
  void SetValue(double value);
  // The field shows no value because none has been read yet.
  bool ShowsUnknown() const { return FUnknown; }

  double MinValue() const { return FMin; }
  double MaxValue() const { return FMax; }
  void SetLimits(double minValue, double maxValue);
  // The limits of the setting of kind (the model's range rule).
  void SetSettingLimits(TParamTypes kind);
  bool LimitsInForce() const { return FMin != 0 || FMax != 0; }
  double Increment() const { return FIncrement; }
  void SetIncrement(double value) { FIncrement = value; }
  int Decimals() const { return FDecimals; }
  void SetDecimals(int value);
  // Typed values beyond a limit are cut instead of refused.
  bool CutsToLimits() const { return FCutToLimits; }
  void SetCutsToLimits(bool value) { FCutToLimits = value; }
  // A display field: read-only, right-aligned, no spin buttons.
  void MakeDisplay();

  // Typed or stepped by the user since the field last took or committed a
  // value.
  bool Modified() const { return FModified; }
  void SetModified(bool value) { FModified = value; }
  // The field is the active control and holds typing not yet committed.
  bool UserIsTyping() const;
  // Makes the typed text the value to commit: a value beyond a limit is cut
  // (and shown so) where the field cuts, and refused where it does not
  // (false; the field says why and keeps the text). Text that is no number
  // goes back to the last value and is not committed either.
  bool AcceptTyped();

  // A value from the model: taken unless the user is typing, and only when
  // it differs from the one shown. The field is disabled while online
  // editing is blocked.
  void TakeValue(double value, bool onlineBlocked);
  void SetVerified(const TVerifiedValue &value);
  TVerifyState VerifyState() const { return FVerified.State; }

  // The last refusal of a typed value, as shown to the user.
  QString Refusal() const { return FRefusal; }
  static QString LimitText(double minValue, double maxValue);

  QValidator::State validate(QString &input, int &pos) const override;
  void stepBy(int steps) override;

signals:
  void Changed();
  void EnterKey();
  void TopClick();
  void BottomClick();
  // The field lost the focus with an acceptable value.
  void Left();

protected:
  StepEnabled stepEnabled() const override;
  void keyPressEvent(QKeyEvent *event) override;
  void focusInEvent(QFocusEvent *event) override;
  void focusOutEvent(QFocusEvent *event) override;

private:
  QString Format(double value) const;
  double Cut(double value) const;
  bool Parse(const QString &text, double &value) const;
  // Moves to value as a user step; fires Changed and the direction's click.
  void StepTo(double value);
  void CheckFocus();
  void Refuse();
  static bool IsUnknown(double value);
  void ShowVerified();

  double FMin = 0;
  double FMax = 0;
  double FIncrement = 1;
  int FDecimals = 0;
  bool FCutToLimits = false;
  bool FModified = false;
  bool FAwayNoticed = false;
  bool FUnknown = false;
  double FValue = 0;
  QTimer FFocusTimer;
  TVerifiedValue FVerified;
  QString FRefusal;
};
