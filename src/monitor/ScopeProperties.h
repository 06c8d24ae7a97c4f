#pragma once
// The chart's properties: per series its colour, line width and whether it
// is shown. Changes go into the plot's series when the user applies them
// (OK or Apply); the window redraws and, for a live plot, hands changed
// colours on to the value tree.

#include <QDialog>
#include <QList>

class QCheckBox;
class QPushButton;
class QSpinBox;
class QTableWidget;
class TSampleStore;

class TScopeProperties : public QDialog {
  Q_OBJECT
public:
  // The dialog reads the store's series once; what it applies goes to the
  // series of the same place and title (a series gone since is skipped).
  TScopeProperties(TSampleStore &store, QWidget *parent = nullptr);

  int RowCount() const { return FRows.size(); }
  // What the user has chosen so far (not yet applied).
  void SetColor(int row, int color);
  void SetWidth(int row, int width);
  void SetShown(int row, bool shown);
  // Takes the choices into the store.
  void Apply();

signals:
  void Applied();

private:
  struct TRow {
    QString Title;
    int Color = 0;
    QPushButton *ColorButton = nullptr;
    QSpinBox *Width = nullptr;
    QCheckBox *Shown = nullptr;
  };
  void PaintSwatch(TRow &row);
  void PickColor(int row);

  TSampleStore &FStore;
  QList<TRow> FRows;
  QTableWidget *FTable = nullptr;
};
