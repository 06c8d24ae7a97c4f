/*
 * Shows the change journal as a read-only seven-column table with a text filter and a count of
 * shown against all rows. The table follows the journal's signals: a reset rebuilds every row,
 * dropped entries remove rows from the top, an added entry appends one row when the table is
 * exactly in step, and a changed entry refills its row. Columns are widened by measuring only the
 * row just filled, and each touched row's visibility is recomputed against the filter.
 */
#include "app/main/JournalView.h"

#include "model/ChangeJournal.h"
#include "project/JournalText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Indices into the header order below: "Channel" is third, "Identifier" seventh.
constexpr int ChannelColumn = 2;
constexpr int IdentifierColumn = 6;
} // namespace

TJournalView::TJournalView(TChangeJournal &journal, QWidget *parent)
  : QWidget(parent)
  , FJournal(journal)
  , FFilter(new QLineEdit(this))
  , FTable(new QTableWidget(0, 7, this))
  , FCount(new QLabel(this))
{
  setObjectName(QStringLiteral("JournalView"));
  FFilter->setObjectName(QStringLiteral("JournalFilter"));
  FFilter->setPlaceholderText(tr("Filter: setting, channel or outcome"));
  FFilter->setClearButtonEnabled(true);
  FTable->setObjectName(QStringLiteral("JournalTable"));
  FTable->setHorizontalHeaderLabels(
    {tr("Time"), tr("Setting"), tr("Channel"), tr("Old"), tr("New"), tr("Outcome"), tr("Identifier")});
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  FTable->setWordWrap(false);
  // The stretched last column is the identifier, which WidenFor never measures.
  FTable->horizontalHeader()->setStretchLastSection(true);
  // Hints for "What's this?", kept in English: the main window translates
  // them with its own texts.
  FFilter->setToolTip(QStringLiteral(QT_TR_NOOP("Show only the changes whose parameter, channel or outcome contain this text")));
  FCount->setToolTip(QStringLiteral(QT_TR_NOOP("Changes shown of all changes in the journal")));
  FTable->setWhatsThis(QStringLiteral(QT_TR_NOOP("Every setting and name changed: time, parameter, channel, old and new value, and "
                                                 "what the controller made of it")));

  auto *top = new QHBoxLayout;
  top->addWidget(FFilter, 1);
  top->addWidget(FCount);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addLayout(top);
  layout->addWidget(FTable, 1);

  connect(FFilter, &QLineEdit::textChanged, this, &TJournalView::ApplyFilter);
  connect(&FJournal, &TChangeJournal::JournalReset, this, &TJournalView::Rebuild);
  // At the journal's capacity every entry drops the oldest: take those rows
  // away rather than drawing ten thousand rows again.
  connect(&FJournal, &TChangeJournal::EntriesDropped, this, [this](int count) {
    // std::min keeps the removal within the rows the table actually has.
    FTable->model()->removeRows(0, std::min(count, FTable->rowCount()));
    ShowCount();
  });
  connect(&FJournal, &TChangeJournal::EntryAdded, this, [this](int index) {
    // Appending is only right when the entry lands directly after the last row; any other index
    // means the table is out of step, so it is refilled from the journal.
    if (FTable->rowCount() != index) {
      Rebuild();
      return;
    }
    FTable->insertRow(index);
    FillRow(index, FJournal.Entry(index));
    WidenFor(index);
    FTable->setRowHidden(index, !Matches(index));
    FTable->scrollToBottom();
    ShowCount();
  });
  connect(&FJournal, &TChangeJournal::EntryChanged, this, [this](int index) {
    // A change to a row the table lacks only refreshes the count.
    if (index < FTable->rowCount()) {
      FillRow(index, FJournal.Entry(index));
      WidenFor(index);
      FTable->setRowHidden(index, !Matches(index));
    }
    ShowCount();
  });
  Rebuild();
}

void TJournalView::FillRow(int row, const TJournalEntry &e)
{
  // Counts every fill, rebuilds included.
  ++FRowsFilled;
  const TJournalText t = JournalText(e);
  const QStringList cells{t.Time, t.What, t.Channel, t.Old, t.New, t.Outcome, t.Identifier};
  for (int c = 0; c < cells.size(); ++c) {
    auto *item = new QTableWidgetItem(cells[c]);
    // Column 2 is the channel; old and new values are right-aligned as numbers except for a
    // rename, whose names stay left-aligned.
    if (c == 2 || ((c == 3 || c == 4) && !e.IsRename()))
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (c == IdentifierColumn) {
      QFont small = FTable->font();
      // The identifier is drawn at 85% of the table's font size in the placeholder colour.
      small.setPointSizeF(small.pointSizeF() * 0.85);
      item->setFont(small);
      item->setForeground(palette().color(QPalette::PlaceholderText));
    }
    FTable->setItem(row, c, item);
  }
}

void TJournalView::WidenFor(int row)
{
  // Measuring one row keeps a long journal cheap; columns only grow.
  const QFontMetrics metrics(FTable->font());
  // c + 1 skips the last, stretched column; with 16 px of padding a 100 px text asks for 116,
  // widening a 90 px column but leaving a 130 px one.
  for (int c = 0; c + 1 < FTable->columnCount(); ++c) {
    const QTableWidgetItem *item = FTable->item(row, c);
    const int wanted = item ? metrics.horizontalAdvance(item->text()) + 16 : 0;
    if (wanted > FTable->columnWidth(c))
      FTable->setColumnWidth(c, wanted);
  }
}

void TJournalView::Rebuild()
{
  // setItem in FillRow replaces any item already in a cell, so rows are refilled in place.
  FTable->setRowCount(FJournal.Count());
  for (int i = 0; i < FJournal.Count(); ++i)
    FillRow(i, FJournal.Entry(i));
  // Unlike WidenFor, this may also narrow columns.
  FTable->resizeColumnsToContents();
  FTable->scrollToBottom();
  // Also refreshes the count.
  ApplyFilter();
}

void TJournalView::ApplyFilter()
{
  for (int r = 0; r < FTable->rowCount(); ++r)
    FTable->setRowHidden(r, !Matches(r));
  ShowCount();
}

// A number is a channel and matches that column exactly (5 is neither 15
// nor an old value of 580); other text matches the setting, its identifier,
// the pin's place, the names of a rename or the outcome.
bool TJournalView::Matches(int row) const
{
  const QString text = FFilter->text().trimmed();
  if (text.isEmpty())
    return true;
  bool numeric = false;
  // Checked on the trimmed text: "5" is a channel and must equal that cell, while "5a" falls to
  // the substring search below.
  text.toInt(&numeric);
  if (numeric) {
    const QTableWidgetItem *channel = FTable->item(row, ChannelColumn);
    return channel && channel->text() == text;
  }
  // Starting at column 1 leaves the time out of the search.
  for (int c = 1; c < FTable->columnCount(); ++c)
    if (const QTableWidgetItem *item = FTable->item(row, c))
      if (item->text().contains(text, Qt::CaseInsensitive))
        return true;
  return false;
}

void TJournalView::ShowCount()
{
  // For example "3 of 10": visible rows against all rows in the table.
  FCount->setText(tr("%1 of %2").arg(VisibleRows()).arg(FTable->rowCount()));
}

int TJournalView::VisibleRows() const
{
  int n = 0;
  // Walks every row, so each count update costs time in proportion to the journal's length.
  for (int r = 0; r < FTable->rowCount(); ++r)
    n += FTable->isRowHidden(r) ? 0 : 1;
  return n;
}
