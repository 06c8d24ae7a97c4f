/*
 * Builds an editable table of the project's connection headers, with one row per distinct header,
 * sorted by device, terminal block and pin. Each row keeps only a type and channel key, and
 * HeaderOf looks the header up again on every read and write. Fill writes the current values into
 * the cells, and CellChanged enables Apply once a cell differs from its header. Apply writes the
 * differing name, device and remark cells back to their headers. Closing with unapplied edits asks
 * whether to apply them first.
 */
#include "app/views/ViewConfigurationNames.h"

#include "model/ChangeJournal.h"
#include "platform/UserPrompts.h"
#include "project/ConnectionHeader.h"
#include "project/Project.h"

#include <QCloseEvent>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Every connection type the pins may have, and every channel of one type.
constexpr int TypeCount = 22;
constexpr int ChannelCount = 64;

} // namespace

TViewConfigurationNames::TViewConfigurationNames(TProject &project, IUserPrompts &prompts, QWidget *parent)
  : TGTForm(parent)
  , FProject(project)
  , FPrompts(prompts)
  , FRows(CollectHeaders(project))
  , FGrid(new QTableWidget(this))
  , FApplyButton(new QPushButton(QStringLiteral(QT_TR_NOOP("&Apply")), this))
  , FCancelButton(new QPushButton(QStringLiteral(QT_TR_NOOP("&Cancel")), this))
{
  // The header column is read-only, and later columns are edited with any trigger, one cell at a
  // time.
  setObjectName(QStringLiteral("ViewConfigurationNames"));
  setWindowTitle(QStringLiteral(QT_TR_NOOP("View: Configuration Names")));
  FGrid->setObjectName(QStringLiteral("StringGrid"));
  FGrid->setColumnCount(ColumnCount);
  FGrid->verticalHeader()->hide();
  FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // The remark takes what the window has to spare.
  FGrid->horizontalHeader()->setStretchLastSection(true);
  // Rows as high as a line of text with its editor, so many pins fit.
  FGrid->verticalHeader()->setDefaultSectionSize(FGrid->fontMetrics().height() + 10);
  QFont bold = FGrid->horizontalHeader()->font();
  bold.setBold(true);
  FGrid->horizontalHeader()->setFont(bold);
  FGrid->setEditTriggers(QAbstractItemView::AllEditTriggers);
  FGrid->setTabKeyNavigation(true);
  FGrid->setSelectionMode(QAbstractItemView::SingleSelection);
  FGrid->setSelectionBehavior(QAbstractItemView::SelectItems);
  // The cells hold project data, so the form's translation leaves the grid alone; the column
  // titles come from SetColumnTitles instead.
  NeverTranslate(FGrid);

  FApplyButton->setObjectName(QStringLiteral("ApplyButton"));
  FApplyButton->setEnabled(false);
  FCancelButton->setObjectName(QStringLiteral("CancelButton"));
  auto *buttonPanel = new QWidget(this);
  buttonPanel->setObjectName(QStringLiteral("Buttons"));
  buttonPanel->setFixedHeight(41);
  auto *buttons = new QHBoxLayout(buttonPanel);
  buttons->addStretch(1);
  buttons->addWidget(FCancelButton);
  buttons->addWidget(FApplyButton);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(FGrid, 1);
  layout->addWidget(buttonPanel);

  // Fill runs before cellChanged is connected, so writing the initial values never enables Apply.
  Fill();
  connect(FGrid, &QTableWidget::cellChanged, this, &TViewConfigurationNames::CellChanged);
  connect(FApplyButton, &QPushButton::clicked, this, &TViewConfigurationNames::Apply);
  connect(FCancelButton, &QPushButton::clicked, this, &TViewConfigurationNames::CloseHostWindow);
  // The table's column widths need the bold header font; the window is as
  // wide as the table wants, up to what the screen area will give it.
  resize(qMin(FGrid->horizontalHeader()->length() + 24, 1000), 420);
  // The window's width is the header length plus 24, capped at 1000: a 700-pixel table gives 724,
  // and a 1200-pixel one gives 1000.
  TranslateForm();
}

// Walks every type and channel pair, 22 × 64 lookups. One header can be found under several keys,
// so the pointer set keeps just the first key found, which becomes its row.
QList<TViewConfigurationNames::TRowKey> TViewConfigurationNames::CollectHeaders(TProject &project)
{
  struct TFound {
    TRowKey Key;
    const TConnectionHeader *Header;
  };
  QList<TFound> found;
  QSet<const TConnectionHeader *> seen;
  for (int type = 0; type < TypeCount; ++type)
    for (int channel = 0; channel < ChannelCount; ++channel)
      if (TConnectionHeader *header = project.FindConnectionHeader(TConnectionType(type), channel);
          header != nullptr && !seen.contains(header)) {
        seen.insert(header);
        found.push_back({{TConnectionType(type), channel}, header});
      }
  // The stable sort keeps pins that share device, block and pin number in their type-then-channel
  // order. Device and block names compare case-sensitively, so "B" sorts before "a".
  std::stable_sort(found.begin(), found.end(), [](const TFound &a, const TFound &b) {
    const TPinInfo &pa = a.Header->PinInfo();
    const TPinInfo &pb = b.Header->PinInfo();
    if (const int c = QString::compare(pa.Device(), pb.Device(), Qt::CaseSensitive); c != 0)
      return c < 0;
    if (const int c = QString::compare(pa.TerminalBlock(), pb.TerminalBlock(), Qt::CaseSensitive); c != 0)
      return c < 0;
    return pa.Pin() < pb.Pin();
  });
  QList<TRowKey> rows;
  for (const TFound &f : found)
    rows << f.Key;
  return rows;
}

// Returns null for a row outside the list or a key the project no longer resolves; callers then
// skip the row or leave its cells empty.
TConnectionHeader *TViewConfigurationNames::HeaderOf(int row) const
{
  if (row < 0 || row >= FRows.size())
    return nullptr;
  return FProject.FindConnectionHeader(FRows[row].Type, FRows[row].Channel);
}

QString TViewConfigurationNames::Value(const TConnectionHeader &header, int column)
{
  switch (column) {
  case colHeader: return header.Header();
  case colName: return header.Name();
  case colDevice: return header.Device();
  case colRemark: return header.Remark();
  default: return QString();
  }
}

void TViewConfigurationNames::SetColumnTitles()
{
  // The first column's title is left empty.
  FGrid->setHorizontalHeaderLabels({QString(), tr("Name"), tr("Device"), tr("Remark")});
}

void TViewConfigurationNames::Fill()
{
  // Setting the items emits cellChanged; while FFilling is set, CellChanged ignores those calls.
  FFilling = true;
  SetColumnTitles();
  FGrid->setRowCount(int(FRows.size()));
  for (int row = 0; row < FRows.size(); ++row) {
    const TConnectionHeader *header = HeaderOf(row);
    for (int column = 0; column < ColumnCount; ++column) {
      // A row whose header is not found gets empty cells.
      auto *cell = new QTableWidgetItem(header ? Value(*header, column) : QString());
      if (column == colHeader)
        cell->setFlags(cell->flags() & ~Qt::ItemIsEditable);
      FGrid->setItem(row, column, cell);
    }
  }
  const QFontMetrics cells(FGrid->font());
  QFont bold = FGrid->font();
  bold.setBold(true);
  const QFontMetrics titles(bold);
  // Each column is as wide as its widest text (bold title or cell) plus 8, but at least 200 for
  // the header column and 150 for the others. A widest name of 120 gives 150; one of 250 gives
  // 258.
  for (int column = 0; column < ColumnCount; ++column) {
    int widest = titles.horizontalAdvance(FGrid->horizontalHeaderItem(column)->text());
    for (int row = 0; row < FGrid->rowCount(); ++row)
      widest = qMax(widest, cells.horizontalAdvance(FGrid->item(row, column)->text()));
    FGrid->setColumnWidth(column, qMax(widest + 8, column == colHeader ? 200 : 150));
  }
  FFilling = false;
}

void TViewConfigurationNames::CellChanged(int row, int column)
{
  const TConnectionHeader *header = HeaderOf(row);
  if (FFilling || header == nullptr || FGrid->item(row, column) == nullptr)
    return;
  // This only ever enables the button; nothing here disables it again.
  if (FGrid->item(row, column)->text() != Value(*header, column))
    FApplyButton->setEnabled(true);
}

void TViewConfigurationNames::Apply()
{
  // Values are compared with the header's current ones, so only cells that really differ are
  // written, and the header column is never written.
  for (int row = 0; row < FRows.size(); ++row) {
    TConnectionHeader *found = HeaderOf(row);
    if (found == nullptr)
      continue;
    TConnectionHeader &header = *found;
    for (int column = colName; column < ColumnCount; ++column) {
      const QString text = FGrid->item(row, column)->text();
      if (text == Value(header, column))
        continue;
      switch (column) {
      // Renames go through RenameByUser with the project's journal, while device and remark are
      // set directly on the header.
      case colName: RenameByUser(header, text, &FProject.Journal()); break;
      case colDevice: header.SetDevice(text); break;
      case colRemark: header.SetRemark(text); break;
      default: break;
      }
    }
  }
  FApplyButton->setEnabled(false);
}

void TViewConfigurationNames::closeEvent(QCloseEvent *event)
{
  // An enabled Apply button is the mark of unapplied edits. Cancel keeps the window open, Yes
  // applies the edits, and No drops them.
  if (FApplyButton->isEnabled()) {
    const TPromptButton answer = FPrompts.Question(tr("Configurationfile not saved. Save now?"),
                                                   {TPromptButton::Yes, TPromptButton::No, TPromptButton::Cancel},
                                                   TPromptKind::Warning);
    if (answer == TPromptButton::Cancel) {
      event->ignore();
      return;
    }
    if (answer == TPromptButton::Yes)
      Apply();
    // Once decided, a second close (the window going) asks nothing more.
    FApplyButton->setEnabled(false);
  }
  TGTForm::closeEvent(event);
}

void TViewConfigurationNames::LanguageChange()
{
  TGTForm::LanguageChange();
  // Guarded the same way as Fill, so that retitling the columns is never taken for an edit.
  FFilling = true;
  SetColumnTitles();
  FFilling = false;
}
