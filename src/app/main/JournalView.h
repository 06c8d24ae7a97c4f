#pragma once
// The change journal as a table the user can filter: one row per change with
// its time, parameter, channel, old and new value and what the controller
// made of it. The rows follow the journal as it grows and as outcomes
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

private:
  void Rebuild();
  void WidenFor(int row);
  void FillRow(int row, const TJournalEntry &entry);
  void ApplyFilter();

  TChangeJournal &FJournal;
  QLineEdit *FFilter;
  QTableWidget *FTable;
  QLabel *FCount;
};
