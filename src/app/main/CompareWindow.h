#pragma once
// Two parameter sets side by side: the project, the controller now, a
// snapshot, a parameter file or the defaults. One row per differing value
// with parameter, channel, pin and both values, a count, a filter, and
// "apply selected" in either direction: to the controller or the project
// through the setters (verified like any edit), to a file by rewriting it
// whole.

#include "model/ParameterCompare.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class TCommissioning;
class TMainContext;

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

signals:
  // The rows were listed anew (or the comparison failed).
  void Compared(bool ok);

private:
  void FillSideChoices(QComboBox *box);
  void ShowRows();
  void Sided(int index, bool ok, const TCompareSide &side, const QString &why);
  QString PinName(TParamTypes kind, int channel) const;

  TMainContext &FContext;
  TCommissioning &FCommissioning;
  QComboBox *FLeftChoice;
  QComboBox *FRightChoice;
  QLineEdit *FFilter;
  QLabel *FWarning;
  QLabel *FCount;
  QTableWidget *FTable;
  QPushButton *FToRight;
  QPushButton *FToLeft;
  TCompareSide FSides[2];
  bool FHave[2] = {false, false};
  int FRound = 0;
  QList<TCompareRow> FRows;
  QList<TCompareRow> FShown;
};
