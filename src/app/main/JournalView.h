#pragma once
// The change journal as a table the user can filter: one row per change with
// its time, the setting as users read it, channel, old and new value, what
// the controller made of it and the setting's identifier. The rows follow the journal as it grows and as outcomes
// arrive.

#include <QWidget>

class QLabel;
class QLineEdit;
class QTableWidget;
class TChangeJournal;
struct TJournalEntry;

class TJournalView : public QWidget {
  Q_OBJECT
public:
  explicit TJournalView(TChangeJournal &journal, QWidget *parent = nullptr);

  QLineEdit *FilterEdit() const { return FFilter; }
  QTableWidget *Table() const { return FTable; }
  // Rows shown after the filter.
  int VisibleRows() const;
  // How many rows were filled so far: one new entry must not redraw a long
  // journal whole.
  int RowsFilled() const { return FRowsFilled; }

private:
  void Rebuild();
  void WidenFor(int row);
  void FillRow(int row, const TJournalEntry &entry);
  void ApplyFilter();
  bool Matches(int row) const;
  void ShowCount();

  TChangeJournal &FJournal;
  QLineEdit *FFilter;
  QTableWidget *FTable;
  QLabel *FCount;
  int FRowsFilled = 0;
};
