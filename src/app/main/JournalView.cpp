#include "app/main/JournalView.h"

#include "model/ChangeJournal.h"
#include "project/JournalText.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QVBoxLayout>

TJournalView::TJournalView(TChangeJournal &journal, QWidget *parent)
  : QWidget(parent)
  , FJournal(journal)
  , FFilter(new QLineEdit(this))
  , FTable(new QTableWidget(0, 6, this))
  , FCount(new QLabel(this))
{
  setObjectName(QStringLiteral("JournalView"));
  FFilter->setObjectName(QStringLiteral("JournalFilter"));
  FFilter->setPlaceholderText(tr("Filter: parameter, channel or outcome"));
  FFilter->setClearButtonEnabled(true);
  FTable->setObjectName(QStringLiteral("JournalTable"));
  FTable->setHorizontalHeaderLabels({tr("Time"), tr("Parameter"), tr("Channel"), tr("Old"), tr("New"), tr("Outcome")});
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  FTable->setWordWrap(false);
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
  connect(&FJournal, &TChangeJournal::EntriesDropped, this, &TJournalView::Rebuild);
  connect(&FJournal, &TChangeJournal::EntryAdded, this, [this](int index) {
    if (FTable->rowCount() != index) {
      Rebuild();
      return;
    }
    FTable->insertRow(index);
    FillRow(index, FJournal.Entry(index));
    WidenFor(index);
    FTable->scrollToBottom();
    ApplyFilter();
  });
  connect(&FJournal, &TChangeJournal::EntryChanged, this, [this](int index) {
    if (index < FTable->rowCount()) {
      FillRow(index, FJournal.Entry(index));
      WidenFor(index);
    }
    ApplyFilter();
  });
  Rebuild();
}

void TJournalView::FillRow(int row, const TJournalEntry &e)
{
  const TJournalText t = JournalText(e);
  const QStringList cells{t.Time, t.What, t.Channel, t.Old, t.New, t.Outcome};
  for (int c = 0; c < cells.size(); ++c) {
    auto *item = new QTableWidgetItem(cells[c]);
    if (c == 2 || ((c == 3 || c == 4) && !e.IsRename()))
      item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FTable->setItem(row, c, item);
  }
}

void TJournalView::WidenFor(int row)
{
  // Measuring one row keeps a long journal cheap; columns only grow.
  const QFontMetrics metrics(FTable->font());
  for (int c = 0; c + 1 < FTable->columnCount(); ++c) {
    const QTableWidgetItem *item = FTable->item(row, c);
    const int wanted = item ? metrics.horizontalAdvance(item->text()) + 16 : 0;
    if (wanted > FTable->columnWidth(c))
      FTable->setColumnWidth(c, wanted);
  }
}

void TJournalView::Rebuild()
{
  FTable->setRowCount(FJournal.Count());
  for (int i = 0; i < FJournal.Count(); ++i)
    FillRow(i, FJournal.Entry(i));
  FTable->resizeColumnsToContents();
  FTable->scrollToBottom();
  ApplyFilter();
}

void TJournalView::ApplyFilter()
{
  const QString text = FFilter->text().trimmed();
  bool numeric = false;
  text.toInt(&numeric);
  for (int r = 0; r < FTable->rowCount(); ++r) {
    bool match = text.isEmpty();
    for (int c = 1; !match && c < FTable->columnCount(); ++c)
      if (const QTableWidgetItem *item = FTable->item(r, c))
        // A channel number matches exactly (5 is not 15); a pin's place
        // like any other text.
        match = c == 2 && numeric ? item->text() == text : item->text().contains(text, Qt::CaseInsensitive);
    FTable->setRowHidden(r, !match);
  }
  FCount->setText(tr("%1 of %2").arg(VisibleRows()).arg(FTable->rowCount()));
}

int TJournalView::VisibleRows() const
{
  int n = 0;
  for (int r = 0; r < FTable->rowCount(); ++r)
    n += FTable->isRowHidden(r) ? 0 : 1;
  return n;
}
