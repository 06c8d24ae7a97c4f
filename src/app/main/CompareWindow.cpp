#include "app/main/CompareWindow.h"

#include "app/GTForm.h"
#include "app/main/Commissioning.h"
#include "app/main/MainContext.h"
#include "model/ParameterFile.h"
#include "model/Parameters.h"
#include "project/Project.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

TCompareWindow::TCompareWindow(TMainContext &context, TCommissioning &commissioning, QWidget *parent)
  : QWidget(parent)
  , FContext(context)
  , FCommissioning(commissioning)
  , FLeftChoice(new QComboBox(this))
  , FRightChoice(new QComboBox(this))
  , FFilter(new QLineEdit(this))
  , FWarning(new QLabel(this))
  , FCount(new QLabel(this))
  , FTable(new QTableWidget(0, 5, this))
  , FToRight(new QPushButton(tr("Apply selected \u2192"), this))
  , FToLeft(new QPushButton(tr("\u2190 Apply selected"), this))
{
  setObjectName(QStringLiteral("CompareWindow"));
  setWindowTitle(tr("Compare parameters"));
  FillSideChoices(FLeftChoice);
  FillSideChoices(FRightChoice);
  FFilter->setPlaceholderText(tr("Filter: pin or parameter"));
  FFilter->setClearButtonEnabled(true);
  FWarning->setStyleSheet(QStringLiteral("color: #b00000; font-weight: bold"));
  FWarning->setWordWrap(true);
  FWarning->hide();
  FTable->setHorizontalHeaderLabels({tr("Parameter"), tr("Channel"), tr("Pin"), tr("Left"), tr("Right")});
  FTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
  FTable->setSelectionBehavior(QAbstractItemView::SelectRows);
  FTable->verticalHeader()->hide();
  FTable->horizontalHeader()->setStretchLastSection(true);
  auto *compare = new QPushButton(tr("Compare"), this);
  auto *between = new QLabel(QStringLiteral("\u2194"), this);
  // Hints for "What's this?", kept in English and translated with the
  // window (now and at every change of the language).
  FLeftChoice->setToolTip(QStringLiteral(QT_TR_NOOP("Left side: the project, the controller now, the defaults or a snapshot")));
  FRightChoice->setToolTip(QStringLiteral(QT_TR_NOOP("Right side: the project, the controller now, the defaults or a snapshot")));
  between->setToolTip(QStringLiteral(QT_TR_NOOP("The two sides are compared value by value")));
  compare->setToolTip(QStringLiteral(QT_TR_NOOP("Load both sides (the controller is read as a whole) and list the values that differ")));
  FFilter->setToolTip(QStringLiteral(QT_TR_NOOP("Show only the rows whose pin or parameter contain this text")));
  FCount->setToolTip(QStringLiteral(QT_TR_NOOP("How many values differ between the two sides")));
  FWarning->setToolTip(QStringLiteral(QT_TR_NOOP("Why the comparison failed, or that the sides come from different controllers")));
  FTable->setWhatsThis(QStringLiteral(QT_TR_NOOP("One row per value that differs: parameter, channel, the pin that uses the channel and "
                                                 "the value on each side. Select rows to apply them.")));
  FToRight->setToolTip(QStringLiteral(QT_TR_NOOP("Write the left values of the selected rows into the right side (the controller: "
                                                 "verified like any edit; the project: kept in the project)")));
  FToLeft->setToolTip(QStringLiteral(QT_TR_NOOP("Write the right values of the selected rows into the left side (the controller: "
                                                "verified like any edit; the project: kept in the project)")));

  auto *sides = new QHBoxLayout;
  sides->addWidget(FLeftChoice, 1);
  sides->addWidget(between);
  sides->addWidget(FRightChoice, 1);
  sides->addWidget(compare);
  auto *filter = new QHBoxLayout;
  filter->addWidget(FFilter, 1);
  filter->addWidget(FCount);
  auto *apply = new QHBoxLayout;
  apply->addWidget(FToLeft);
  apply->addStretch(1);
  apply->addWidget(FToRight);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(sides);
  layout->addWidget(FWarning);
  layout->addLayout(filter);
  layout->addWidget(FTable, 1);
  layout->addLayout(apply);

  connect(compare, &QPushButton::clicked, this, &TCompareWindow::Compare);
  connect(FFilter, &QLineEdit::textChanged, this, &TCompareWindow::ShowRows);
  connect(FToRight, &QPushButton::clicked, this, [this] { ApplySelected(true); });
  connect(FToLeft, &QPushButton::clicked, this, [this] { ApplySelected(false); });
  SetSides(QStringLiteral("device"), QStringLiteral("defaults"));
  // Fits beside the channels view in the smallest main window.
  resize(520, 400);
  TGTFormCore::TranslateComponents(this, metaObject()->className());
}

void TCompareWindow::FillSideChoices(QComboBox *box)
{
  box->clear();
  box->addItem(tr("Project"), QStringLiteral("project"));
  box->addItem(tr("Controller now"), QStringLiteral("device"));
  box->addItem(tr("Defaults"), QStringLiteral("defaults"));
  for (const TSnapshot &s : FContext.Project().Snapshots().Items())
    box->addItem(tr("Snapshot %1").arg(s.Name), QStringLiteral("snapshot:") + s.Name);
}

void TCompareWindow::SetSides(const QString &left, const QString &right)
{
  for (auto [box, which] : {std::pair{FLeftChoice, left}, std::pair{FRightChoice, right}}) {
    int index = box->findData(which);
    if (index < 0) {
      box->addItem(which.startsWith(QLatin1String("file:")) ? which.mid(5) : which, which);
      index = box->count() - 1;
    }
    box->setCurrentIndex(index);
  }
}

void TCompareWindow::Compare()
{
  const int round = ++FRound;
  FHave[0] = FHave[1] = false;
  const QString which[2] = {FLeftChoice->currentData().toString(), FRightChoice->currentData().toString()};
  // The controller is read once even when it stands on both sides.
  for (int i = 0; i < 2; ++i)
    FCommissioning.LoadSide(which[i], [this, round, i](bool ok, const TCompareSide &side, const QString &why) {
      if (round == FRound)
        Sided(i, ok, side, why);
    });
}

void TCompareWindow::Sided(int index, bool ok, const TCompareSide &side, const QString &why)
{
  if (!ok) {
    ++FRound; // the other side's answer no longer counts
    FRows.clear();
    ShowRows();
    FWarning->setText(why);
    FWarning->show();
    emit Compared(false);
    return;
  }
  FSides[index] = side;
  FHave[index] = true;
  if (!FHave[0] || !FHave[1])
    return;
  FRows = TParameterCompare::Compare(FSides[0], FSides[1],
                                     [this](TParamTypes kind, int channel) { return PinName(kind, channel); });
  const QString warning = TParameterCompare::SideWarning(FSides[0], FSides[1]);
  FWarning->setText(warning);
  FWarning->setVisible(!warning.isEmpty());
  ShowRows();
  emit Compared(true);
}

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
  FShown = TParameterCompare::Filter(FRows, FFilter->text());
  FTable->setRowCount(int(FShown.size()));
  for (int r = 0; r < FShown.size(); ++r) {
    const TCompareRow &row = FShown[r];
    const QStringList cells{ParamTypeName(row.Kind), QString::number(row.Channel), row.PinName,
                            QString::number(row.Left), QString::number(row.Right)};
    for (int c = 0; c < cells.size(); ++c)
      FTable->setItem(r, c, new QTableWidgetItem(cells[c]));
  }
  FTable->resizeColumnsToContents();
  FCount->setText(tr("%1 values differ").arg(FRows.size()));
}

bool TCompareWindow::ApplySelected(bool toRight)
{
  const QString target = (toRight ? FRightChoice : FLeftChoice)->currentData().toString();
  QList<TCompareRow> selected;
  for (const QModelIndex &index : FTable->selectionModel()->selectedRows())
    if (index.row() < FShown.size())
      selected.append(FShown[index.row()]);
  if (selected.isEmpty())
    return false;
  QString why;
  if (target == QLatin1String("device") || target == QLatin1String("project")) {
    TParameters &parameters = FContext.Parameters();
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
    }
  } else if (target.startsWith(QLatin1String("file:"))) {
    TParameterFile file;
    try {
      file.LoadFromFile(target.mid(5));
      for (const TCompareRow &row : selected)
        TParameterCompare::ApplyToFile(file, row, toRight ? row.Left : row.Right);
      file.SaveToFile(target.mid(5));
    } catch (const EParameterFileError &e) {
      why = e.Message();
    }
  } else {
    why = tr("The defaults and snapshots are not changed.");
  }
  if (!why.isEmpty()) {
    FWarning->setText(why);
    FWarning->show();
    return false;
  }
  return true;
}
