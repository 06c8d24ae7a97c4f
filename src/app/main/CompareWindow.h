#pragma once
// Two parameter sets side by side: the project, the controller now, a
// snapshot, a parameter file or the defaults. One row per differing value
// with the setting as users read it (its identifier beside), pin and both
// values, a count, a filter, and "apply selected" in either direction: to
// the controller or the project through the setters (verified like any
// edit), to a file by rewriting it whole.
//
// The rows always belong to the sides shown: choosing another side clears
// them until the next comparison, so nothing stale can be applied. Values a
// side does not know are counted, never listed or applied. Applying to the
// controller ends with how many values its read-back confirmed.

#include "model/ParameterCompare.h"

#include <QComboBox>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QTimer;
class TCommissioning;
class TMainContext;

// A side's choice that brings its list up to date when it opens, so that a
// snapshot taken since is there.
class TCompareSideBox : public QComboBox {
public:
  using QComboBox::QComboBox;
  std::function<void()> BeforePopup;
  void showPopup() override
  {
    if (BeforePopup)
      BeforePopup();
    QComboBox::showPopup();
  }
};

class TCompareWindow : public QWidget {
  Q_OBJECT
public:
  TCompareWindow(TMainContext &context, TCommissioning &commissioning, QWidget *parent = nullptr);

  // "project", "device", "defaults", "snapshot:NAME" or "file:PATH".
  void SetSides(const QString &left, const QString &right);
  // Loads both sides (the controller in the background) and lists the
  // differences when both have arrived.
  void Compare();
  // The selected rows' values from one side into the other: toRight takes
  // the left values into the right side. False with a message when that
  // side cannot take values.
  bool ApplySelected(bool toRight);

  const QList<TCompareRow> &Rows() const { return FRows; }
  QTableWidget *Table() const { return FTable; }
  QLabel *Warning() const { return FWarning; }
  QLabel *Count() const { return FCount; }
  QLineEdit *Filter() const { return FFilter; }
  // The outcome of the last apply ("3 of 3 values confirmed by the controller.").
  QLabel *Result() const { return FResult; }
  QComboBox *LeftChoice() const { return FLeftChoice; }
  QComboBox *RightChoice() const { return FRightChoice; }

signals:
  // The rows were listed anew (or the comparison failed).
  void Compared(bool ok);
  // The read-back of values applied to the controller has settled.
  void Applied(int confirmed, int total);

private:
  void FillSideChoices(QComboBox *box);
  void RefreshSideChoices();
  void SideChosen(QComboBox *box);
  void Clear();
  void ShowRows();
  void WatchApplied();
  void Sided(int index, bool ok, const TCompareSide &side, const QString &why);
  QString PinName(TParamTypes kind, int channel) const;

  TMainContext &FContext;
  TCommissioning &FCommissioning;
  TCompareSideBox *FLeftChoice;
  TCompareSideBox *FRightChoice;
  QLineEdit *FFilter;
  QLabel *FWarning;
  QLabel *FCount;
  QLabel *FResult;
  QTableWidget *FTable;
  QPushButton *FToRight;
  QPushButton *FToLeft;
  TCompareSide FSides[2];
  bool FHave[2] = {false, false};
  int FRound = 0;
  QList<TCompareRow> FRows;
  QList<TCompareRow> FShown;
  int FUnknown[2] = {0, 0};
  // Settings applied to the controller whose read-back is awaited.
  QList<TCompareRow> FApplied;
  QTimer *FApplyWatch;
  int FApplyTicks = 0;
};
