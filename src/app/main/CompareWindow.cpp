/*
 * Builds the compare window: two side choices, a filter, a table of the values that differ, and
 * two apply buttons. Compare raises a round counter and asks TCommissioning to load each side;
 * answers from an older round are dropped, and once both sides are in, TParameterCompare turns
 * them into rows that ShowRows filters into the table. ApplySelected writes one side's values of
 * the selected rows into the other side: into the live parameters (directly for the controller,
 * offline for the project) or into a parameter file. Values sent to the controller are then
 * watched on a timer until none is pending or the tick limit is reached, and Applied reports the
 * result. Any change of side goes through Clear, which empties the rows.
 */
#include "app/main/CompareWindow.h"

#include "app/GTForm.h"
#include "app/main/Commissioning.h"
#include "app/main/FileDialogs.h"
#include "app/main/MainContext.h"
#include "model/ParameterFile.h"
#include "model/Parameters.h"
#include "model/SettingAccess.h"
#include "model/SettingLabels.h"
#include "project/Project.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// Data of the last entry in each side box; choosing that entry opens a file dialog instead of
// naming a side.
const QString ChooseFile = QStringLiteral("choose-file");
// How often and how long the read-back of applied values is looked at: as
// long as the link may take for a whole set of repeats.
constexpr int ApplyWatchMs = 200;
// 200 ms times 150 ticks lets the watch wait at most 30 seconds before it reports what was
// confirmed.
constexpr int ApplyWatchTicks = 150;

// The settings a row's value goes into: words holding several settings
// count as each of them.
QList<std::pair<TParamTypes, int>> SettingsOf(const TCompareRow &row)
{
  // A dither row stands for both amplitude and frequency of its channel. An R20 row covers its
  // channel and the next one, so channel 2 covers R20 channels 2 and 3. Every other kind maps to
  // itself.
  switch (row.Kind) {
  case ptDither:
    return {{ptDitherAmp, row.Channel}, {ptDitherFreq, row.Channel}};
  case ptR20:
    return {{ptR20, row.Channel}, {ptR20, row.Channel + 1}};
  default:
    return {{row.Kind, row.Channel}};
  }
}

QString ValueCount(int count)
{
  // Singular wording only for exactly one; any other count is filled in, e.g. 0 gives "0 values
  // differ".
  return count == 1 ? TCompareWindow::tr("1 value differs") : TCompareWindow::tr("%1 values differ").arg(count);
}

} // namespace

// Every child widget is created with this window as parent. The table starts with no rows and five
// columns.
TCompareWindow::TCompareWindow(TMainContext &context, TCommissioning &commissioning, QWidget *parent)
  : QWidget(parent)
  , FContext(context)
  , FCommissioning(commissioning)
  , FLeftChoice(new TCompareSideBox(this))
  , FRightChoice(new TCompareSideBox(this))
  , FFilter(new QLineEdit(this))
  , FWarning(new QLabel(this))
  , FCount(new QLabel(this))
  , FResult(new QLabel(this))
  , FTable(new QTableWidget(0, 5, this))
  , FToRight(new QPushButton(tr("Apply selected \u2192"), this))
  , FToLeft(new QPushButton(tr("\u2190 Apply selected"), this))
  , FApplyWatch(new QTimer(this))
{
  setObjectName(QStringLiteral("CompareWindow"));
  setWindowTitle(tr("Compare parameters"));
  FLeftChoice->setObjectName(QStringLiteral("LeftSide"));
  FRightChoice->setObjectName(QStringLiteral("RightSide"));
  // FillSideChoices blocks the box's signals, so filling both boxes here runs no Clear before the
  // rest is built.
  FillSideChoices(FLeftChoice);
  FillSideChoices(FRightChoice);
  FFilter->setPlaceholderText(tr("Filter: pin or setting"));
  FFilter->setClearButtonEnabled(true);
  FWarning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
  FWarning->setWordWrap(true);
  FWarning->hide();
  FCount->setWordWrap(true);
  FResult->setObjectName(QStringLiteral("ApplyResult"));
  FResult->setWordWrap(true);
  // The column order matches the cells built in ShowRows: label, pin, left value, right value,
  // identifier.
  FTable->setHorizontalHeaderLabels({tr("Setting"), tr("Pin"), tr("Left"), tr("Right"), tr("Identifier")});
  // Cells are read-only and selection takes whole rows, so selectedRows in ApplySelected yields
  // one index per chosen row.
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setStretchLastSection(true);
  auto *compare = new QPushButton(tr("Compare"), this);
  compare->setObjectName(QStringLiteral("CompareButton"));
  auto *between = new QLabel(QStringLiteral("\u2194"), this);
  // Hints for "What's this?", kept in English and translated with the
  // window (now and at every change of the language).
  FLeftChoice->setToolTip(QStringLiteral(QT_TR_NOOP("Left side: the project, the controller now, the defaults, a snapshot or a parameter file")));
  FRightChoice->setToolTip(QStringLiteral(QT_TR_NOOP("Right side: the project, the controller now, the defaults, a snapshot or a parameter file")));
  between->setToolTip(QStringLiteral(QT_TR_NOOP("The two sides are compared value by value")));
  compare->setToolTip(QStringLiteral(QT_TR_NOOP("Load both sides (the controller is read as a whole) and list the values that differ")));
  FFilter->setToolTip(QStringLiteral(QT_TR_NOOP("Show only the rows whose pin or setting contain this text")));
  FCount->setToolTip(QStringLiteral(QT_TR_NOOP("How many values differ between the two sides")));
  FWarning->setToolTip(QStringLiteral(QT_TR_NOOP("Why the comparison failed, or that the sides come from different controllers")));
  FTable->setWhatsThis(QStringLiteral(QT_TR_NOOP("One row per value that differs: the setting, the pin that uses it, the value on each side "
                                                 "and the setting's identifier. Select rows to apply them.")));
  FToRight->setToolTip(QStringLiteral(QT_TR_NOOP("Write the left values of the selected rows into the right side (the controller: "
                                                 "verified like any edit; the project: kept in the project)")));
  FToLeft->setToolTip(QStringLiteral(QT_TR_NOOP("Write the right values of the selected rows into the left side (the controller: "
                                                "verified like any edit; the project: kept in the project)")));
  FResult->setToolTip(QStringLiteral(QT_TR_NOOP("What became of the values applied last")));

  auto *sides = new QHBoxLayout;
  sides->addWidget(FLeftChoice, 1);
  sides->addWidget(between);
  sides->addWidget(FRightChoice, 1);
  sides->addWidget(compare);
  auto *filter = new QHBoxLayout;
  filter->addWidget(FFilter, 1);
  filter->addWidget(FCount, 1);
  auto *apply = new QHBoxLayout;
  apply->addWidget(FToLeft);
  apply->addWidget(FResult, 1);
  apply->addWidget(FToRight);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(sides);
  layout->addWidget(FWarning);
  layout->addLayout(filter);
  layout->addWidget(FTable, 1);
  layout->addLayout(apply);

  // activated fires only when the user picks an entry, so the file dialog opens only then.
  // currentIndexChanged also fires for changes made in code.
  for (TCompareSideBox *box : {FLeftChoice, FRightChoice}) {
    box->BeforePopup = [this] { RefreshSideChoices(); };
    connect(box, &QComboBox::activated, this, [this, box] { SideChosen(box); });
    // Rows of other sides must never stay on view.
    connect(box, &QComboBox::currentIndexChanged, this, &TCompareWindow::Clear);
  }
  connect(compare, &QPushButton::clicked, this, &TCompareWindow::Compare);
  connect(FFilter, &QLineEdit::textChanged, this, &TCompareWindow::ShowRows);
  connect(FToRight, &QPushButton::clicked, this, [this] { ApplySelected(true); });
  connect(FToLeft, &QPushButton::clicked, this, [this] { ApplySelected(false); });
  FApplyWatch->setInterval(ApplyWatchMs);
  connect(FApplyWatch, &QTimer::timeout, this, &TCompareWindow::WatchApplied);
  // Starts by comparing the controller with the defaults. SetSides ends in Clear, which sets the
  // count label's prompt.
  SetSides(QStringLiteral("device"), QStringLiteral("defaults"));
  // Fits beside the channels view in the smallest main window.
  resize(520, 400);
  TGTFormCore::TranslateComponents(this, metaObject()->className());
}

// Rebuilds the list in this order: the fixed entries, one entry per project snapshot, the file
// entries already present, and "Parameter file..." last. The previous choice is kept by its data
// when it still exists; otherwise the box falls back to index 1, "Controller now". Signals stay
// blocked throughout, so the rebuild itself clears nothing.
void TCompareWindow::FillSideChoices(QComboBox *box)
{
  const QSignalBlocker quiet(box);
  const QString current = box->currentData().toString();
  // File entries are not part of the project. They are collected before clear() and put back
  // afterwards; otherwise a chosen file would vanish on every refresh.
  QList<std::pair<QString, QString>> files;
  for (int i = 0; i < box->count(); ++i)
    if (box->itemData(i).toString().startsWith(QLatin1String("file:")))
      files.append({box->itemText(i), box->itemData(i).toString()});
  box->clear();
  box->addItem(tr("Project"), QStringLiteral("project"));
  box->addItem(tr("Controller now"), QStringLiteral("device"));
  box->addItem(tr("Defaults"), QStringLiteral("defaults"));
  for (const TSnapshot &s : FContext.Project().Snapshots().Items())
    box->addItem(tr("Snapshot %1").arg(s.Name), QStringLiteral("snapshot:") + s.Name);
  for (const auto &[text, data] : files)
    box->addItem(text, data);
  box->addItem(tr("Parameter file..."), ChooseFile);
  const int index = box->findData(current);
  // For example, the data of a deleted snapshot is no longer found, so the box falls back to the
  // controller.
  box->setCurrentIndex(index >= 0 ? index : 1);
}

// The rebuild is silent, so the data is compared before and after to notice a side that changed.
void TCompareWindow::RefreshSideChoices()
{
  const QString left = FLeftChoice->currentData().toString();
  const QString right = FRightChoice->currentData().toString();
  FillSideChoices(FLeftChoice);
  FillSideChoices(FRightChoice);
  // A side that is gone (a snapshot deleted) changes the comparison.
  if (FLeftChoice->currentData().toString() != left || FRightChoice->currentData().toString() != right)
    Clear();
}

void TCompareWindow::SideChosen(QComboBox *box)
{
  // Only "Parameter file..." needs work here; any other choice already cleared the rows through
  // currentIndexChanged.
  if (box->currentData().toString() != ChooseFile)
    return;
  const QString file = FContext.FileDialogs().Ask(TFileDialog::ParameterOpen);
  // The side not being chosen keeps its current data, so SetSides below selects it again
  // unchanged.
  const QString left = box == FLeftChoice ? QStringLiteral("file:") + file : FLeftChoice->currentData().toString();
  const QString right = box == FRightChoice ? QStringLiteral("file:") + file : FRightChoice->currentData().toString();
  // A cancelled dialog gives an empty name. The box would otherwise stay on "Parameter file...",
  // so it quietly goes back to the controller and the rows are cleared by hand.
  if (file.isEmpty()) {
    const QSignalBlocker quiet(box);
    box->setCurrentIndex(box->findData(QStringLiteral("device")));
    Clear();
    return;
  }
  SetSides(left, right);
}

// Each box's entry is selected by its data. Data that is not yet in the box is inserted, so a file
// path or snapshot passed in from outside can still be chosen.
void TCompareWindow::SetSides(const QString &left, const QString &right)
{
  for (auto [box, which] : {std::pair{FLeftChoice, left}, std::pair{FRightChoice, right}}) {
    int index = box->findData(which);
    if (index < 0) {
      // Before "Parameter file...", which stays last.
      index = std::max(0, box->count() - 1);
      // File entries show only the file name; any other unknown data is shown as it is.
      box->insertItem(index, which.startsWith(QLatin1String("file:")) ? QFileInfo(which.mid(5)).fileName() : which, which);
      // The tooltip is the data minus its first five characters, which for a file entry is the
      // full path.
      box->setItemData(index, which.mid(5), Qt::ToolTipRole);
    }
    box->setCurrentIndex(index);
  }
  Clear();
}

void TCompareWindow::Clear()
{
  ++FRound; // an answer still under way belongs to the sides before
  // Both sides are marked as not arrived and their unknown counts are reset. ShowRows then empties
  // the table and leaves the count label alone, because neither side is present.
  FHave[0] = FHave[1] = false;
  FUnknown[0] = FUnknown[1] = 0;
  FRows.clear();
  FWarning->hide();
  ShowRows();
  FCount->setText(tr("Choose the two sides and press Compare."));
}

void TCompareWindow::Compare()
{
  // Refreshing first notices a snapshot deleted since the last comparison. Clear then raises
  // FRound, and the round captured below belongs to this press.
  RefreshSideChoices();
  Clear();
  const int round = FRound;
  const QString which[2] = {FLeftChoice->currentData().toString(), FRightChoice->currentData().toString()};
  FCount->setText(tr("Reading..."));
  // The controller is read once even when it stands on both sides.
  for (int i = 0; i < 2; ++i)
    FCommissioning.LoadSide(which[i], [this, round, i](bool ok, const TCompareSide &side, const QString &why) {
      // The answer may arrive later, since the controller is read in the background. An answer
      // whose captured round no longer matches came from an earlier press or side choice and is
      // ignored.
      if (round == FRound)
        Sided(i, ok, side, why);
    });
}

// Stores one side's answer; the rows are built only when the second side arrives, in either order.
// A failure calls Clear, which raises FRound so the other side's later answer is dropped, and then
// shows the reason.
void TCompareWindow::Sided(int index, bool ok, const TCompareSide &side, const QString &why)
{
  if (!ok) {
    Clear(); // the other side's answer no longer counts
    FWarning->setText(why);
    FWarning->show();
    emit Compared(false);
    return;
  }
  FSides[index] = side;
  FHave[index] = true;
  // Counted per side for the count line; these values are not among the rows.
  FUnknown[index] = TParameterCompare::UnknownCount(side.Lines);
  if (!FHave[0] || !FHave[1])
    return;
  // PinName is passed in so that each row carries the caption of the pin using that setting.
  FRows = TParameterCompare::Compare(FSides[0], FSides[1],
                                     [this](TParamTypes kind, int channel) { return PinName(kind, channel); });
  const QString warning = TParameterCompare::SideWarning(FSides[0], FSides[1]);
  FWarning->setText(warning);
  // An empty warning keeps the label hidden.
  FWarning->setVisible(!warning.isEmpty());
  ShowRows();
  emit Compared(true);
}

// Picks the kind of connection from the range the kind falls in and looks it up by channel. A kind
// outside those ranges, a missing connection, or one without a connection header gives an empty
// name.
QString TCompareWindow::PinName(TParamTypes kind, int channel) const
{
  TParameters &p = FContext.Parameters();
  const TConnection *c = nullptr;
  if (kind >= ptAnaTyp && kind <= ptAnaExp)
    c = p.GetAnalogInput(channel);
  else if (kind >= ptDither && kind <= ptDoub)
    c = p.GetPropValve(channel);
  else if (kind >= ptAnaRampPu && kind <= ptAnaRampDi2)
    c = p.GetRamp(channel);
  else if (kind == ptUserParam)
    c = p.GetUserParameter(channel);
  else if (kind == ptSecretParam)
    c = p.GetSecretParameter(channel);
  else if (kind == ptVadida)
    c = p.GetVadida(channel);
  return c && c->ConnectionHeader() ? c->Caption() : QString();
}

void TCompareWindow::ShowRows()
{
  // FShown holds the filtered rows, and ApplySelected indexes it by table row, so the table must
  // always be rebuilt from FShown.
  FShown = TParameterCompare::Filter(FRows, FFilter->text());
  FTable->setRowCount(int(FShown.size()));
  QFont small = FTable->font();
  small.setPointSizeF(small.pointSizeF() * 0.85);
  for (int r = 0; r < FShown.size(); ++r) {
    const TCompareRow &row = FShown[r];
    const QStringList cells{SettingLabel(row.Kind, row.Channel), row.PinName, QString::number(row.Left),
                            QString::number(row.Right), ParamTypeName(row.Kind) + QLatin1Char(' ') + QString::number(row.Channel)};
    for (int c = 0; c < cells.size(); ++c) {
      auto *item = new QTableWidgetItem(cells[c]);
      // The identifier column is the last one and is drawn smaller, in the placeholder colour.
      if (c == cells.size() - 1) {
        item->setFont(small);
        item->setForeground(palette().color(QPalette::PlaceholderText));
      }
      FTable->setItem(r, c, item);
    }
  }
  FTable->resizeColumnsToContents();
  // While a side is still missing, the count label keeps the text set by Clear or Compare.
  if (!FHave[0] || !FHave[1])
    return;
  // The count covers all rows, not only the filtered ones. For example, 12 rows and 3 unknown
  // values on the left give "12 values differ; 3 values of the left side are not known and not
  // compared."
  QStringList parts{ValueCount(int(FRows.size()))};
  if (FUnknown[0] > 0)
    parts << tr("%1 values of the left side are not known and not compared").arg(FUnknown[0]);
  if (FUnknown[1] > 0)
    parts << tr("%1 values of the right side are not known and not compared").arg(FUnknown[1]);
  FCount->setText(parts.join(QStringLiteral("; ")) + QLatin1Char('.'));
}

bool TCompareWindow::ApplySelected(bool toRight)
{
  const QString target = (toRight ? FRightChoice : FLeftChoice)->currentData().toString();
  QList<TCompareRow> selected;
  // Selected indexes beyond FShown are skipped.
  for (const QModelIndex &index : FTable->selectionModel()->selectedRows())
    if (index.row() < FShown.size())
      selected.append(FShown[index.row()]);
  FResult->clear();
  QString why;
  if (selected.isEmpty())
    why = FRows.isEmpty() ? tr("Nothing to apply: compare the two sides first.") : tr("Select the rows to apply first.");
  int applied = 0;
  // A reason is already set, so nothing is written and the reason is reported below.
  if (!why.isEmpty()) {
  } else if (target == QLatin1String("device") || target == QLatin1String("project")) {
    TParameters &parameters = FContext.Parameters();
    QList<TCompareRow> written;
    // Rows are written in order and the loop stops at the first failure; rows written before it
    // stay written, and why holds the reason.
    for (const TCompareRow &row : selected) {
      const int value = toRight ? row.Left : row.Right;
      bool ok = false;
      // Into the project only: the controller is left as it is.
      if (target == QLatin1String("project"))
        parameters.EditOffline([&] { ok = TParameterCompare::ApplyToParameters(parameters, row, value, why); });
      else
        ok = TParameterCompare::ApplyToParameters(parameters, row, value, why);
      if (!ok)
        break;
      ++applied;
      written.append(row);
    }
    // Only rows that reached the controller are watched. They replace any earlier watch, and the
    // tick count restarts. A partial write both starts the watch and returns false with the
    // reason.
    if (target == QLatin1String("device") && !written.isEmpty()) {
      FApplied = written;
      FApplyTicks = 0;
      FResult->setText(tr("%1 of %2 values written; waiting for the controller's read-back...").arg(applied).arg(selected.size()));
      FApplyWatch->start();
    } else if (applied > 0) {
      FResult->setText(tr("%1 values taken into the project; the controller was not changed.").arg(applied));
    }
  } else if (target.startsWith(QLatin1String("file:"))) {
    // The file is loaded, every selected row is changed, and then the file is saved whole. An
    // EParameterFileError from loading or saving reports its message, and the result label stays
    // empty.
    TParameterFile file;
    try {
      file.LoadFromFile(target.mid(5));
      for (const TCompareRow &row : selected)
        TParameterCompare::ApplyToFile(file, row, toRight ? row.Left : row.Right);
      file.SaveToFile(target.mid(5));
      applied = int(selected.size());
      FResult->setText(tr("%1 values written into %2.").arg(applied).arg(QFileInfo(target.mid(5)).fileName()));
    } catch (const EParameterFileError &e) {
      why = e.Message();
    }
  } else {
    // Only the controller, the project and files can take values.
    why = tr("The defaults and snapshots are not changed.");
  }
  // Every failure goes to the warning label, and the method returns false.
  if (!why.isEmpty()) {
    FWarning->setText(why);
    FWarning->show();
    return false;
  }
  return true;
}

// On each tick, every setting of the applied rows is counted once. A setting is settled when its
// state is not pending; a setting that is not found counts as vsNone and so as settled. A setting
// is confirmed when its state is vsConfirmed. For example, two dither rows give a total of 4.
void TCompareWindow::WatchApplied()
{
  TParameters &parameters = FContext.Parameters();
  int confirmed = 0;
  int settled = 0;
  int total = 0;
  for (const TCompareRow &row : std::as_const(FApplied)) {
    for (const auto &[kind, channel] : SettingsOf(row)) {
      ++total;
      QString why;
      const auto access = TSettingAccess::Find(parameters, kind, channel, why);
      const TVerifyState state = access ? access->State() : TVerifyState::vsNone;
      if (state != TVerifyState::vsPending)
        ++settled;
      if (state == TVerifyState::vsConfirmed)
        ++confirmed;
    }
  }
  // FApplyTicks is raised only while something is still pending, because of the short-circuit.
  // Once all settings are settled, or after 150 waiting ticks, the watch stops and reports.
  if (settled < total && ++FApplyTicks < ApplyWatchTicks)
    return;
  FApplyWatch->stop();
  FApplied.clear();
  FResult->setText(tr("%1 of %2 values confirmed by the controller.").arg(confirmed).arg(total));
  if (confirmed < total) {
    FWarning->setText(tr("%1 values were not confirmed: see their fields and the change journal.").arg(total - confirmed));
    FWarning->show();
  }
  emit Applied(confirmed, total);
}
