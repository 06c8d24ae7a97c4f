/*
 * Builds a table with one row per series of the store, copying each series' title and colour into
 * a TRow and giving the row a colour button, a width spin box and a visibility check box. The
 * choices stay in the rows until Apply writes them into the store's series, calls Touch on the
 * store and emits Applied. OK applies and then accepts, Apply only applies, and Cancel drops
 * whatever has not been applied yet. Colour dialogs open without blocking and report back through
 * SetColor.
 */
#include "ScopeProperties.h"

#include "ScopeChart.h"
#include "scope/SampleStore.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

TScopeProperties::TScopeProperties(TSampleStore &store, QWidget *parent) : QDialog(parent), FStore(store)
{
  setWindowTitle(tr("Properties"));
  // The row count is fixed here, so a series added to the store later gets no row.
  FTable = new QTableWidget(store.Count(), 4, this);
  FTable->setHorizontalHeaderLabels({tr("Series"), tr("Color"), tr("Width"), tr("Visible")});
  FTable->verticalHeader()->setVisible(false);
  FTable->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
  FTable->setSelectionMode(QAbstractItemView::NoSelection);
  for (int i = 0; i < store.Count(); ++i) {
    const TPlotSeries &s = store.At(i);
    TRow row;
    row.Title = s.Title;
    row.Color = s.Color;
    auto *title = new QTableWidgetItem(s.Title);
    title->setFlags(Qt::ItemIsEnabled);
    FTable->setItem(i, 0, title);
    row.ColorButton = new QPushButton(FTable);
    row.ColorButton->setToolTip(tr("Choose the colour of %1").arg(s.Title));
    // The lambda captures the row number, not the row, so it still points at the right entry after
    // FRows has grown.
    connect(row.ColorButton, &QPushButton::clicked, this, [this, i] { PickColor(i); });
    FTable->setCellWidget(i, 1, row.ColorButton);
    row.Width = new QSpinBox(FTable);
    row.Width->setRange(1, 5);
    // std::max raises a stored width of 0 or less to 1, the spin box's lower bound; a width above
    // 5 is clamped to 5 by the spin box itself.
    row.Width->setValue(std::max(1, s.Width));
    FTable->setCellWidget(i, 2, row.Width);
    row.Shown = new QCheckBox(FTable);
    row.Shown->setChecked(s.Visible);
    FTable->setCellWidget(i, 3, row.Shown);
    FRows << row;
    // The swatch is painted on the entry held in FRows, because row is only a local copy.
    PaintSwatch(FRows.last());
  }
  auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Apply | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, [this] {
    Apply();
    accept();
  });
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  connect(buttons->button(QDialogButtonBox::Apply), &QPushButton::clicked, this, &TScopeProperties::Apply);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(FTable);
  layout->addWidget(buttons);
  // The height grows by 32 pixels per series from 120 and is capped at 600: 10 series give 440,
  // and 20 series would give 760, so they get 600.
  resize(480, std::min(600, 120 + 32 * store.Count()));
}

void TScopeProperties::PaintSwatch(TRow &row)
{
  const QColor c = TScopeChart::ToQColor(row.Color);
  row.ColorButton->setStyleSheet(QStringLiteral("background-color: %1;").arg(c.name()));
}

void TScopeProperties::PickColor(int row)
{
  if (row < 0 || row >= FRows.size())
    return;
  // Opened, not run: the window and the plot go on while it is up.
  auto *dialog = new QColorDialog(TScopeChart::ToQColor(FRows[row].Color), this);
  // Nothing else holds the dialog, so it frees itself once closed.
  dialog->setAttribute(Qt::WA_DeleteOnClose);
  connect(dialog, &QColorDialog::colorSelected, this,
          [this, row](const QColor &c) { SetColor(row, TScopeChart::FromQColor(c)); });
  dialog->open();
}

void TScopeProperties::SetColor(int row, int color)
{
  if (row < 0 || row >= FRows.size())
    return;
  // Only the row's choice changes here; the store sees it at Apply.
  FRows[row].Color = color;
  PaintSwatch(FRows[row]);
}

void TScopeProperties::SetWidth(int row, int width)
{
  if (row >= 0 && row < FRows.size())
    FRows[row].Width->setValue(width);
}

void TScopeProperties::SetShown(int row, bool shown)
{
  if (row >= 0 && row < FRows.size())
    FRows[row].Shown->setChecked(shown);
}

void TScopeProperties::Apply()
{
  for (int i = 0; i < FRows.size(); ++i) {
    // The plot may have been replaced while the dialog was open.
    if (i >= FStore.Count() || FStore.At(i).Title != FRows[i].Title)
      continue;
    TPlotSeries &s = FStore.At(i);
    s.Color = FRows[i].Color;
    s.Width = FRows[i].Width->value();
    s.Visible = FRows[i].Shown->isChecked();
  }
  // Touch and Applied run once per Apply, even when every row was skipped.
  FStore.Touch();
  emit Applied();
}
