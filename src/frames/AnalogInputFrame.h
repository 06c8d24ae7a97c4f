#pragma once
// An analog input: its type, the calibration points of the raw signal and
// the scaled values that belong to them, the filter, the characteristic
// curve with the live point on it, teach-in of calibration points from the
// live raw value, presets for common sensors, and the input's ramp.

#include "frames/ConnectionFrame.h"
#include "frames/CopySettingsDialog.h"
#include "frames/RecentSpread.h"

#include <QList>
#include <QPointF>
#include <QPointer>
#include <QStringList>

#include <functional>

class QComboBox;
class QCustomPlot;
#include <QMessageBox>
class QPushButton;
class TAnalogInput;

class TRampRegisterFrame;

class TAnalogInputFrame : public TConnectionFrame {
  Q_OBJECT
public:
  enum TInputType { itPotentiometer, itJoystick, itCurrentLoop, itVoltage, itAngle, it24V, it12V };
  // The raw value's spread is taken over this time.
  static constexpr int SpreadWindowMs = 1000;

  explicit TAnalogInputFrame(QWidget *parent = nullptr);

  void SetLink(ILink *link) override;
  void SetSubject(TConnection *subject, bool refresh) override;
  TAnalogInput *Input() const;

  // Monotonic milliseconds for the spread of the raw value.
  void SetClock(std::function<qint64()> clock) { FClock = std::move(clock); }

  QComboBox *TypeBox() const { return FType; }
  QComboBox *PreSelect() const { return FPreSelect; }
  QComboBox *UnitBox() const { return FUnit; }
  QLabel *UnitPostfix() const { return FUnitPostfix; }
  // kind: ptAnaMxxp .. ptAnaExp.
  TQuorSpinEdit *Field(TParamTypes kind) const;
  QList<QWidget *> NegativeControls() const { return FNegative; }
  // The teach button of ptAnaMnp, ptAnaMxp, ptAnaMnn or ptAnaMxn.
  QPushButton *TeachButton(TParamTypes kind) const;
  // The question of the last teach button, while it is open.
  QMessageBox *TeachQuestion() const { return FTeachQuestion; }
  TQuorSpinEdit *RawData() const { return FRawData; }
  TQuorSpinEdit *ComputedData() const { return FComputedData; }
  // "min .. max" of the raw value over the last second; empty without values.
  QString SpreadText() const;
  TRampRegisterFrame *RampPanel() const { return FRampPanel; }
  QTabWidget *ParameterPage() const { return FParameterPage; }
  QPushButton *CopyButton() const { return FCopy; }
  TCopySettingsDialog *CopyDialog() const { return FCopyDialog; }

  // The characteristic curve as drawn (raw, scaled), ascending by raw value,
  // and the labels of its named points ("MinPos" ...), empty for the others.
  QList<QPointF> CurvePoints() const { return FPoints; }
  QStringList CurveLabels() const { return FLabels; }
  QCustomPlot *Chart() const { return FChart; }
  bool BottomAxisAutomatic() const { return FBottomAutomatic; }
  bool LeftAxisAutomatic() const { return FLeftAutomatic; }
  // Where the bottom axis crosses the left one, in percent of its height.
  double BottomAxisCrossing() const { return FCrossing; }
  // The live point, if one was received.
  bool LivePoint(QPointF &point) const;

protected:
  bool Accepts(TConnection *subject) const override;
  void FillValues() override;
  void ApplyElement(const TUpdateElement &element) override;
  void RequestReads() override;
  void HeaderShown(TConnectionHeader *header) override;
  bool eventFilter(QObject *watched, QEvent *event) override;
  void showEvent(QShowEvent *event) override;

private:
  TQuorSpinEdit *AddSetting(TParamTypes kind, const char *name);
  void ShowState();
  void ShowType(int type);
  void TypeChosen();
  void PresetChosen(int index);
  void ShowErrors();
  void ShowUnit(const QString &unit);
  void UnitEdited(const QString &unit);
  void RebuildCurve();
  void PlaceBottomAxis();
  void ShowLivePoint();
  void ShowSpread();
  void Teach(TParamTypes kind);
  qint64 Now() const;

  QComboBox *FPreSelect;
  QComboBox *FType;
  QComboBox *FUnit;
  QLabel *FUnitLbl;
  QTabWidget *FParameterPage;
  QList<std::pair<TParamTypes, TQuorSpinEdit *>> FFields;
  QList<std::pair<TParamTypes, QPushButton *>> FTeach;
  QList<QWidget *> FNegative;
  QCustomPlot *FChart;
  QPushButton *FCopy;
  TRampRegisterFrame *FRampPanel;
  TQuorSpinEdit *FRawData;
  TQuorSpinEdit *FComputedData;
  QLabel *FSpread;
  QLabel *FUnitPostfix;
  QPointer<QMessageBox> FTeachQuestion;
  QPointer<TCopySettingsDialog> FCopyDialog;

  QList<QPointF> FPoints;
  QStringList FLabels;
  bool FBottomAutomatic = false;
  bool FLeftAutomatic = false;
  double FCrossing = 50;
  bool FHaveRaw = false;
  bool FHaveLive = false;
  bool FRebuilding = false;
  TRecentSpread FRawSpread{SpreadWindowMs};
  std::function<qint64()> FClock;
};
