/*
 * Edits one analog input of the controller. The constructor builds the name rows, a parameter tab
 * (six raw calibration points, four scaled values, a chart and a filter field), a ramp tab and the
 * live raw and computed values. Each setting field is recorded in FFields and bound to the input
 * through reader and writer lambdas, and every field except the filter rebuilds the curve when its
 * text changes. Values from the controller arrive through ApplyElement, which refreshes enabling,
 * moves the live point and feeds a one-second raw spread that teach-in shows before storing a raw
 * value. The chosen type decides which negative-branch controls are visible and how RebuildCurve
 * lays out the curve and axes.
 */
#include "frames/AnalogInputFrame.h"

#include "frames/CopySettingsDialog.h"
#include "frames/QuorSpinEdit.h"
#include "frames/RampRegisterFrame.h"
#include "model/AnalogInput.h"
#include "model/Parameters.h"
#include "model/Ramp.h"
#include "model/UpdateElement.h"
#include "project/ConnectionHeader.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QTabWidget>
#include <QVBoxLayout>

#include <qcustomplot.h>

#include <algorithm>
#include <cmath>

namespace {

// The texts of the input types; the item index is the type's value.
const char *const TypeTexts[] = {
  QT_TRANSLATE_NOOP("TAnalogInputFrame", "Potentiometer"), QT_TRANSLATE_NOOP("TAnalogInputFrame", "Joystick"),
  QT_TRANSLATE_NOOP("TAnalogInputFrame", "4..20mA"),       QT_TRANSLATE_NOOP("TAnalogInputFrame", "0..10V"),
  QT_TRANSLATE_NOOP("TAnalogInputFrame", "Angle"),         QT_TRANSLATE_NOOP("TAnalogInputFrame", "24V-S"),
  QT_TRANSLATE_NOOP("TAnalogInputFrame", "12V-S"),
};

// The raw and scaled extent the chart shows by default; RebuildCurve switches an axis to automatic
// only when a value goes past it.
constexpr int CurveTop = 1000;
// Room left beyond the highest or lowest curve value when an axis range is computed, e.g. highest
// 1500 gives a top of 1600.
constexpr int AxisMargin = 100;

// Milliseconds since the first call, from one function-local timer that starts itself on first
// use; only differences matter to the spread, so the zero point is irrelevant.
qint64 MonotonicMs()
{
  static QElapsedTimer timer;
  if (!timer.isValid())
    timer.start();
  return timer.elapsed();
}

} // namespace

TAnalogInputFrame::TAnalogInputFrame(QWidget *parent)
  : TConnectionFrame(parent)
{
  // --- name tab
  NameEdit()->setToolTip(tr("Name of pin (will be used in program code as well)"));
  QFormLayout *names = NameLayout();
  // The device is kept with the pin but not edited here.
  names->setRowVisible(DeviceEdit(), false);
  // Index 0 is the prompt item; PresetChosen maps index k to preset k-1 and ignores index 0.
  FPreSelect = new QComboBox;
  FPreSelect->setObjectName(QStringLiteral("FPreSelect"));
  FPreSelect->setToolTip(tr("Make preselection on parameter values"));
  FPreSelect->addItems({tr("Select Default Values"), tr("Presuresensor"), tr("Potentiometer"), tr("Hallsensor")});
  auto *devCopy = new QLabel;
  devCopy->setObjectName(QStringLiteral("LabelDevCopy"));
  names->insertRow(2, devCopy, FPreSelect);
  // Items are added in TypeTexts order, so the combo index is the input-type value, matching
  // TInputType.
  FType = new QComboBox;
  FType->setObjectName(QStringLiteral("FType"));
  FType->setToolTip(
    tr("Select one of 0..10V, 4..20mA, Potentiometer, Joystick, Angle (see help for more information)"));
  for (const char *text : TypeTexts)
    FType->addItem(tr(text));
  auto *typeLbl = new QLabel(tr("&Type:"));
  typeLbl->setObjectName(QStringLiteral("TypeLbl"));
  typeLbl->setBuddy(FType);
  names->insertRow(3, typeLbl, FType);
  FUnit = new QComboBox;
  FUnit->setObjectName(QStringLiteral("FUnit"));
  // Editable so any unit can be typed, but NoInsert keeps typed units out of the list; the text
  // goes to the header through UnitEdited.
  FUnit->setEditable(true);
  FUnit->setInsertPolicy(QComboBox::NoInsert);
  FUnit->setToolTip(tr("Select unit of computed value"));
  QStringList units = {QString(), QStringLiteral("°"), QStringLiteral("cm"), QStringLiteral("ft"),
                       QStringLiteral("inch"), QStringLiteral("m"), QStringLiteral("mm")};
  // Sorting puts the empty unit first, so "no unit" is the top item.
  std::sort(units.begin(), units.end());
  FUnit->addItems(units);
  FUnitLbl = new QLabel(tr("Uni&t:"));
  FUnitLbl->setObjectName(QStringLiteral("UnitLbl"));
  FUnitLbl->setBuddy(FUnit);
  names->addRow(FUnitLbl, FUnit);
  // activated fires only on user choice; programmatic index changes in ShowType and PresetChosen
  // call TypeChosen themselves.
  connect(FType, &QComboBox::activated, this, [this] { TypeChosen(); });
  connect(FPreSelect, &QComboBox::activated, this, &TAnalogInputFrame::PresetChosen);
  // currentTextChanged also fires on programmatic changes, which is why UnitEdited checks Updating
  // before writing to the header.
  connect(FUnit, &QComboBox::currentTextChanged, this, &TAnalogInputFrame::UnitEdited);

  // --- info tab: the error row, shown only while there is an error
  AddErrorRow();

  // --- parameter tab
  FParameterPage = new QTabWidget;
  FParameterPage->setObjectName(QStringLiteral("ParameterPage"));
  auto *parameterTab = new QWidget;
  parameterTab->setObjectName(QStringLiteral("ParameterTab"));
  auto *tabLayout = new QVBoxLayout(parameterTab);

  // The raw calibration points in one row, from the lower error threshold
  // on the left to the upper one on the right, teach buttons beside the
  // four points that can be taught.
  auto *rawRow = new QGridLayout;
  struct TRaw {
    TParamTypes Kind;
    const char *Name;
    const char *Label;
    const char *Button;
  };
  // Left to right in the grid; the order also decides column indexes, since each teach button
  // takes the column after its field.
  const TRaw raws[] = {
    {ptAnaMxxn, "FErrorBottom", QT_TR_NOOP("Error &bottom"), nullptr},
    {ptAnaMxn, "FMaxNeg", QT_TR_NOOP("ma&x neg"), "MaxNegBtn"},
    {ptAnaMnn, "FMinNeg", QT_TR_NOOP("mi&n neg"), "MinNegBtn"},
    {ptAnaMnp, "FMinPos", QT_TR_NOOP("m&in pos"), "MinPosBtn"},
    {ptAnaMxp, "FMaxPos", QT_TR_NOOP("m&ax pos"), "MaxPosBtn"},
    {ptAnaMxxp, "FErrorTop", QT_TR_NOOP("Error &top"), nullptr},
  };
  int column = 0;
  for (const TRaw &raw : raws) {
    // The upper limit of the lower error threshold follows max neg.
    TQuorSpinEdit *field = AddSetting(raw.Kind, raw.Name);
    auto *label = new QLabel(tr(raw.Label));
    label->setBuddy(field);
    rawRow->addWidget(label, 0, column);
    rawRow->addWidget(field, 1, column);
    // Max neg and min neg belong only to types with a negative branch; their label, field and
    // button go into FNegative so TypeChosen can hide them together.
    const bool negative = raw.Kind == ptAnaMxn || raw.Kind == ptAnaMnn;
    if (negative)
      FNegative << label << field;
    ++column;
    if (raw.Button != nullptr) {
      auto *button = new QPushButton(QStringLiteral("...T"));
      button->setObjectName(QLatin1String(raw.Button));
      button->setToolTip(tr("Take the live raw value as this point"));
      button->setMaximumWidth(button->fontMetrics().horizontalAdvance(QStringLiteral("...T")) + 16);
      // column++ here, after the field's own ++column, keeps the next point's label and field
      // right of the button.
      rawRow->addWidget(button, 1, column++);
      FTeach << std::make_pair(raw.Kind, button);
      if (negative)
        FNegative << button;
      const TParamTypes kind = raw.Kind;
      // kind is copied into the lambda; capturing the loop reference would dangle once the loop
      // ends.
      connect(button, &QPushButton::clicked, this, [this, kind] { Teach(kind); });
    }
  }
  // The filter adjusts the error-bottom limits each time that field gets focus, see eventFilter.
  Field(ptAnaMxxn)->installEventFilter(this);
  tabLayout->addLayout(rawRow);

  // The scaled values in a column on the left, the curve beside them.
  auto *middle = new QHBoxLayout;
  auto *scales = new QVBoxLayout;
  struct TScale {
    TParamTypes Kind;
    const char *Name;
    const char *Label;
  };
  const TScale scaleFields[] = {
    {ptAnaPxp, "FScaleMaxPos", QT_TR_NOOP("max pos &Scale")},
    {ptAnaPnp, "FScaleMinPos", QT_TR_NOOP("&min pos Scale")},
    {ptAnaNnp, "FScaleMinNeg", QT_TR_NOOP("min neg S&cale")},
    {ptAnaNxp, "FScaleMaxNeg", QT_TR_NOOP("max neg &Scale")},
  };
  for (const TScale &scale : scaleFields) {
    TQuorSpinEdit *field = AddSetting(scale.Kind, scale.Name);
    auto *label = new QLabel(tr(scale.Label));
    label->setBuddy(field);
    scales->addWidget(label);
    scales->addWidget(field);
    // The two negative-branch scales hide together with the negative raw points.
    if (scale.Kind == ptAnaNnp || scale.Kind == ptAnaNxp)
      FNegative << label << field;
  }
  scales->addStretch(1);
  middle->addLayout(scales);

  FChart = new QCustomPlot;
  FChart->setObjectName(QStringLiteral("Chart"));
  FChart->setMinimumSize(240, 180);
  FChart->legend->setVisible(false);
  FChart->xAxis->setLabel(tr("Raw Values"));
  FChart->yAxis->setLabel(tr("\"Projected on...\""));
  FChart->xAxis->setNumberFormat(QStringLiteral("f"));
  FChart->xAxis->setNumberPrecision(0);
  FChart->yAxis->setNumberFormat(QStringLiteral("f"));
  FChart->yAxis->setNumberPrecision(0);
  // Fixed 200 steps, with ssMultiples allowing multiples of 200 when the range is too large for
  // that spacing.
  QSharedPointer<QCPAxisTickerFixed> leftTicks(new QCPAxisTickerFixed);
  leftTicks->setTickStep(200);
  leftTicks->setScaleStrategy(QCPAxisTickerFixed::ssMultiples);
  FChart->yAxis->setTicker(leftTicks);
  FChart->yAxis->setRange(-1100, 1000);
  FChart->xAxis->setRange(0, 1000);
  // Graph 0 is the characteristic curve, graph 1 (below) the single live point; other code reaches
  // them by these indexes.
  QCPGraph *series = FChart->addGraph();
  series->setName(QStringLiteral("Series"));
  series->setPen(QPen(QColor(200, 30, 30), 2));
  QCPGraph *position = FChart->addGraph();
  position->setName(QStringLiteral("Position"));
  position->setLineStyle(QCPGraph::lsNone);
  position->setScatterStyle(QCPScatterStyle(QCPScatterStyle::ssCircle, QPen(Qt::darkBlue, 2), QBrush(Qt::cyan), 9));
  // Before each replot the bottom axis is moved up by FCrossing percent of the plot height.
  connect(FChart, &QCustomPlot::beforeReplot, this, &TAnalogInputFrame::PlaceBottomAxis);
  middle->addWidget(FChart, 1);
  tabLayout->addLayout(middle, 1);

  auto *filterRow = new QHBoxLayout;
  auto *filterLbl = new QLabel(tr("Filter &Time:"));
  TQuorSpinEdit *filter = AddSetting(ptAnaExp, "FFilter");
  filter->setMinimumWidth(90);
  filterLbl->setBuddy(filter);
  filterRow->addWidget(filterLbl);
  filterRow->addWidget(filter);
  filterRow->addWidget(new QLabel(tr("[s/100]")));
  filterRow->addStretch(1);
  FCopy = new QPushButton(tr("Copy settings to other inputs..."));
  FCopy->setObjectName(QStringLiteral("CopyBtn"));
  FCopy->setToolTip(tr("Give other analog inputs the settings, the unit and the ramp of this one"));
  filterRow->addWidget(FCopy);
  tabLayout->addLayout(filterRow);
  FParameterPage->addTab(parameterTab, tr("Parameter"));
  // The dialog is kept in a QPointer, so CopyDialog reads null once it is deleted.
  connect(FCopy, &QPushButton::clicked, this, [this] {
    if (Input() != nullptr && Input()->ParameterSet() != nullptr)
      FCopyDialog = OpenCopySettings(*Input()->ParameterSet(), *Input(), this);
  });

  // --- ramp tab
  FRampPanel = new TRampRegisterFrame;
  auto *rampTab = new QWidget;
  rampTab->setObjectName(QStringLiteral("RampTab"));
  auto *rampLayout = new QVBoxLayout(rampTab);
  rampLayout->setContentsMargins(0, 0, 0, 0);
  rampLayout->addWidget(FRampPanel);
  FParameterPage->addTab(rampTab, tr("Ramp"));

  // --- live values
  QFormLayout *live = RealDataLayout();
  FRawData = AddDisplayField(live, tr("Raw data:"));
  FRawData->setObjectName(QStringLiteral("FRawData"));
  FSpread = new QLabel;
  FSpread->setObjectName(QStringLiteral("RawSpread"));
  FSpread->setToolTip(tr("Smallest and largest raw value of the last second: teach a point only once the "
                         "signal stands still"));
  // The spread label sits in the same row container as the raw value, right of it.
  FRawData->parentWidget()->layout()->addWidget(FSpread);
  FComputedData = AddDisplayField(live, tr("Computed:"));
  FComputedData->setObjectName(QStringLiteral("FComputedData"));
  // ShowUnit replaces only the part between the brackets.
  FUnitPostfix = new QLabel(QStringLiteral("[]"));
  FUnitPostfix->setObjectName(QStringLiteral("lblUnitPostfix"));
  FComputedData->parentWidget()->layout()->addWidget(FUnitPostfix);
  ArrangeAsEditor(FParameterPage);

  // Text changes of every calibration or scale field redraw the curve at once; FRebuilding stops a
  // redraw started inside RebuildCurve itself.
  for (const auto &[kind, field] : std::as_const(FFields)) {
    Q_UNUSED(kind);
    if (field->objectName() != QLatin1String("FFilter"))
      connect(field->findChild<QLineEdit *>(), &QLineEdit::textChanged, this, [this] {
        if (!FRebuilding)
          RebuildCurve();
      });
  }
  ShowState();
  RebuildCurve();
}

TQuorSpinEdit *TAnalogInputFrame::AddSetting(TParamTypes kind, const char *name)
{
  auto *field = new TQuorSpinEdit;
  field->setObjectName(QLatin1String(name));
  field->SetSettingLimits(kind);
  field->SetIncrement(10);
  FFields << std::make_pair(kind, field);
  // Reader and writer call Input() when they run, so they follow whichever input is bound at that
  // moment.
  BindSetting(
    field, kind, [this, kind] { return Input()->Setting(kind); }, [this, kind](int v) { Input()->SetSetting(kind, v); });
  return field;
}

void TAnalogInputFrame::SetLink(ILink *link)
{
  TConnectionFrame::SetLink(link);
  FRampPanel->SetLink(link);
}

bool TAnalogInputFrame::Accepts(TConnection *subject) const
{
  return dynamic_cast<TAnalogInput *>(subject) != nullptr;
}

TAnalogInput *TAnalogInputFrame::Input() const
{
  return static_cast<TAnalogInput *>(Subject());
}

TQuorSpinEdit *TAnalogInputFrame::Field(TParamTypes kind) const
{
  // Linear search over the few recorded fields; null for a kind never added through AddSetting.
  for (const auto &[k, field] : FFields) {
    if (k == kind)
      return field;
  }
  return nullptr;
}

QPushButton *TAnalogInputFrame::TeachButton(TParamTypes kind) const
{
  for (const auto &[k, button] : FTeach) {
    if (k == kind)
      return button;
  }
  return nullptr;
}

qint64 TAnalogInputFrame::Now() const
{
  // An injected clock wins over the process timer, so the spread's time window can be driven from
  // outside.
  return FClock ? FClock() : MonotonicMs();
}

// --- binding ------------------------------------------------------------------------

void TAnalogInputFrame::SetSubject(TConnection *subject, bool refresh)
{
  TAnalogInput *before = Input();
  TConnectionFrame::SetSubject(subject, refresh);
  TAnalogInput *input = Input();
  // Raw, live and spread state belong to one input; rebinding the same input keeps the collected
  // spread.
  if (input != before) {
    FHaveRaw = false;
    FHaveLive = false;
    FRawSpread.Clear();
  }
  // The preset combo goes back to its prompt on every bind, so a preset from before is not shown
  // as current.
  FPreSelect->setCurrentIndex(0);
  FChart->graph(1)->data()->clear();
  FHaveLive = false;
  ShowSpread();
  ShowState();
  if (input == nullptr) {
    FChart->replot(QCustomPlot::rpQueuedReplot);
    return;
  }
  // On refresh the ramp panel only hears of a change; on a fresh bind the input reads everything
  // and the ramp panel is rebound.
  if (refresh) {
    FRampPanel->SubjectChanged({nullptr, input->Ramp()});
  } else {
    input->ReadAll();
    FRampPanel->SetSubject(input->Ramp(), false);
  }
  FChart->replot(QCustomPlot::rpQueuedReplot);
}

void TAnalogInputFrame::RequestReads()
{
  if (Input() == nullptr)
    return;
  Input()->ReadAll();
  FRampPanel->SubjectChanged({});
}

void TAnalogInputFrame::HeaderShown(TConnectionHeader *header)
{
  // Unit edits go to the header, so without a header the unit cannot be edited.
  FUnit->setEnabled(header != nullptr);
  FUnitLbl->setEnabled(header != nullptr);
  // Setting the unit text here must not be written back to the header by UnitEdited.
  const TUpdatingScope updating(*this);
  const QString unit = header != nullptr ? header->CUnit() : QString();
  // Does not overwrite the unit while the user types in it.
  if (!FUnit->lineEdit()->hasFocus() && FUnit->currentText() != unit)
    FUnit->setCurrentText(unit);
  ShowUnit(FUnit->currentText());
}

void TAnalogInputFrame::FillValues()
{
  const TAnalogInput *input = Input();
  if (input == nullptr)
    return;
  // Offline, ShowState has already put -1 into both display fields; the input's values are not
  // shown.
  if (!IsOffline()) {
    FRawData->SetValue(input->RawValue());
    FComputedData->SetValue(input->CompValue());
  }
  ShowType(input->InputType());
  ShowState();
}

// The part of a refresh that follows the link: enabling, the offline
// values, the error row, the teach buttons.
void TAnalogInputFrame::ShowState()
{
  // Enabling is recomputed from binding, the link block and FHaveRaw each time, so it can be
  // called after any change.
  const bool blocked = OnlineBlocked();
  const bool bound = Input() != nullptr;
  for (const auto &[kind, field] : std::as_const(FFields)) {
    Q_UNUSED(kind);
    field->setEnabled(bound && !blocked);
  }
  if (IsOffline()) {
    FRawData->SetValue(-1);
    FComputedData->SetValue(-1);
    // A value shown while there is no link is no value to calibrate with.
    FHaveRaw = false;
  }
  for (const auto &[kind, button] : std::as_const(FTeach)) {
    Q_UNUSED(kind);
    button->setEnabled(bound && !blocked && FHaveRaw);
  }
  FType->setEnabled(bound && !blocked);
  FPreSelect->setEnabled(bound && !blocked);
  // The copy dialog works on the input's set and needs a header, but does not depend on the link
  // block.
  FCopy->setEnabled(bound && Header() != nullptr);
  ShowErrors();
}

void TAnalogInputFrame::ShowErrors()
{
  const QString text = Input() != nullptr ? ErrorWords(Input()->ErrorFlags()).trimmed() : QString();
  ShowErrorText(text);
}

void TAnalogInputFrame::ApplyElement(const TUpdateElement &element)
{
  // ShowState runs on every element, so enabling follows link changes even for kinds the switch
  // ignores.
  ShowState();
  const int value = element.IntValue();
  switch (element.ParamType()) {
  case ptAnaTyp:
    ShowType(value);
    break;
  case ptAnaRamp:
    FComputedData->SetValue(value);
    ShowLivePoint();
    break;
  case ptAnaRaw:
    // The raw value lands in the display field first; teach-in reads it from there.
    FRawData->SetValue(value);
    // Without a link the raw value is no signal: a spread from before would
    // offer a calibration point the controller no longer shows.
    if (IsOffline()) {
      FRawSpread.Clear();
    } else {
      FRawSpread.Add(Now(), value);
      const bool had = FHaveRaw;
      // Only the first raw value after none re-enables the teach buttons through ShowState; later
      // ones skip that work.
      FHaveRaw = true;
      if (!had)
        ShowState();
    }
    ShowSpread();
    ShowLivePoint();
    break;
  default:
    break;
  }
}

// --- type, presets, unit ----------------------------------------------------------

void TAnalogInputFrame::ShowType(int type)
{
  // An unknown type clears the selection instead of showing a wrong one; e.g. 7 with seven items
  // gives index -1.
  if (type < 0 || type >= FType->count()) {
    FType->setCurrentIndex(-1);
  } else if (FType->currentIndex() != type && QApplication::focusWidget() != FType) {
    FType->setCurrentIndex(type);
  }
  const bool blocked = OnlineBlocked();
  FType->setEnabled(Input() != nullptr && !blocked);
  FPreSelect->setEnabled(Input() != nullptr && !blocked);
  TypeChosen();
  RebuildCurve();
}

void TAnalogInputFrame::TypeChosen()
{
  const int item = FType->currentIndex();
  // E.g. item 2 (4..20mA) counts as unipolar and hides every control in FNegative; a joystick
  // shows them again.
  const bool unipolar = item == itPotentiometer || item == itCurrentLoop;
  for (QWidget *w : std::as_const(FNegative))
    w->setVisible(!unipolar);
  // An angle sensor has a negative branch of its own, but its ramp keeps
  // what the last type showed.
  if (unipolar)
    FRampPanel->SetNegativeVisible(false);
  else if (item != itAngle)
    FRampPanel->SetNegativeVisible(true);
  TAnalogInput *input = Input();
  // Only a user choice reaches the input and the header; under an update scope the shown type is
  // just displayed, and item -1 is never written.
  if (!Updating() && input != nullptr && item >= 0) {
    if (input->InputType() != item)
      input->SetInputType(item);
    if (TConnectionHeader *header = Header(); header != nullptr && header->CType() != item)
      header->SetCType(item);
  }
  RebuildCurve();
}

void TAnalogInputFrame::PresetChosen(int index)
{
  const auto &presets = TAnalogInput::SensorPresets();
  // Index 0 is the prompt; indexes past the preset list are ignored.
  if (index <= 0 || index > int(presets.size()))
    return;
  const TSensorPreset &preset = presets[std::size_t(index - 1)];
  FType->setCurrentIndex(preset.InputType);
  TypeChosen();
  TAnalogInput *input = Input();
  // With a bound input and no update running, the preset goes to the controller; the fields follow
  // once it confirms.
  if (!Updating() && input != nullptr) {
    // The fields show the values as the controller confirms them.
    input->ApplyPreset(preset);
    return;
  }
  // Without an input the fields show the preset's values directly; the scope keeps them from being
  // written anywhere.
  const TUpdatingScope updating(*this);
  // preset.Values[i] belongs to the kind PresetOrder()[i], so both lists run in step.
  for (std::size_t i = 0; i < TAnalogInput::PresetOrder().size(); ++i)
    Field(TAnalogInput::PresetOrder()[i])->SetValue(preset.Values[i]);
  RebuildCurve();
}

void TAnalogInputFrame::ShowUnit(const QString &unit)
{
  QString caption = FUnitPostfix->text();
  const int bracket = caption.indexOf(QLatin1Char('['));
  // E.g. caption "[]" with unit "mm" becomes "[mm]", text before the bracket kept; a caption
  // without a bracket becomes the unit alone.
  caption = bracket < 0 ? unit : caption.left(bracket) + QLatin1Char('[') + unit + QLatin1Char(']');
  FUnitPostfix->setText(caption);
}

void TAnalogInputFrame::UnitEdited(const QString &unit)
{
  ShowUnit(unit);
  if (Updating())
    return;
  if (TConnectionHeader *header = Header(); header != nullptr && header->CUnit() != unit)
    header->SetCUnit(unit);
}

// --- curve ----------------------------------------------------------------------------

void TAnalogInputFrame::RebuildCurve()
{
  // Set for this call and restored on return, so field text changes raised meanwhile do not start
  // a second rebuild.
  const QScopedValueRollback<bool> rebuilding(FRebuilding, true);
  const auto v = [this](TParamTypes kind) { return double(Field(kind)->IntValue()); };
  const int type = FType->currentIndex();
  // With no type chosen (-1) the curve is drawn with its negative branch.
  const bool negative = type < 0 || TAnalogInput::HasNegativeBranch(type);
  const double errorTop = v(ptAnaMxxp);
  const double errorBottom = v(ptAnaMxxn);
  struct TPoint {
    QPointF At;
    QString Label;
  };
  // The curve starts at zero and stays at zero up to the bottom error threshold, where it steps
  // up.
  QList<TPoint> points = {{{0, 0}, {}}, {{errorBottom, 0}, {}}};
  if (negative) {
    points << TPoint{{errorBottom, v(ptAnaNxp)}, tr("Error bottom")}
           << TPoint{{v(ptAnaMxn), v(ptAnaNxp)}, tr("MaxNeg")} << TPoint{{v(ptAnaMnn), v(ptAnaNnp)}, tr("MinNeg")};
  } else {
    points << TPoint{{errorBottom, v(ptAnaPnp)}, tr("Error bottom")};
  }
  // The tail drops to zero at the top error threshold and runs flat to at least CurveTop, so the
  // curve spans the default range.
  points << TPoint{{v(ptAnaMnp), v(ptAnaPnp)}, tr("MinPos")} << TPoint{{v(ptAnaMxp), v(ptAnaPxp)}, tr("MaxPos")}
         << TPoint{{errorTop, v(ptAnaPxp)}, tr("Error top")} << TPoint{{errorTop, 0}, {}}
         << TPoint{{std::max(errorTop, double(CurveTop)), 0}, {}};
  // Points on the same raw value keep their order: that is the vertical
  // step of the curve.
  std::stable_sort(points.begin(), points.end(),
                   [](const TPoint &a, const TPoint &b) { return a.At.x() < b.At.x(); });

  FPoints.clear();
  FLabels.clear();
  QVector<double> keys;
  QVector<double> values;
  // Removes the previous rebuild's point labels before new ones are added.
  FChart->clearItems();
  QList<TPoint> labelled;
  for (const TPoint &p : std::as_const(points)) {
    FPoints << p.At;
    FLabels << p.Label;
    keys << p.At.x();
    values << p.At.y();
    if (p.Label.isEmpty())
      continue;
    labelled << p;
  }
  // true tells the graph the keys are already in order, so it keeps the order of equal keys that
  // forms the vertical steps.
  FChart->graph(0)->setData(keys, values, true);

  double low = *std::min_element(values.cbegin(), values.cend());
  double high = *std::max_element(values.cbegin(), values.cend());
  // An error threshold above CurveTop widens the raw axis: error top 2000 makes the last key 2000
  // and the range 0..2100.
  FBottomAutomatic = errorTop > CurveTop;
  if (FBottomAutomatic)
    FChart->xAxis->setRange(std::min(0.0, keys.first()), keys.last() * 1.05);
  else
    FChart->xAxis->setRange(0, CurveTop);
  if (!negative) {
    // Up to CurveTop the scaled axis stays at 0..1000; a larger max pos scale, e.g. 1500, gives
    // 0..1600.
    if (v(ptAnaPxp) <= CurveTop) {
      FLeftAutomatic = false;
      FChart->yAxis->setRange(0, CurveTop);
      FCrossing = 0;
    } else {
      FLeftAutomatic = true;
      const double min = 0;
      const double max = high + AxisMargin;
      FChart->yAxis->setRange(min, max);
      // With min 0 this comes to 0, so the bottom axis stays at the bottom of the plot.
      FCrossing = std::abs(min) / std::abs(max + AxisMargin - min) * 100;
    }
  } else if (type == itAngle) {
    FLeftAutomatic = true;
    // An angle sensor gets the range of its values plus the margin on both sides; its bottom axis
    // stays at the bottom.
    FChart->yAxis->setRange(low - AxisMargin, high + AxisMargin);
    FCrossing = 0;
  } else {
    // Symmetric, so that the axis in the middle is the zero line.
    FLeftAutomatic = true;
    // E.g. lowest -800, highest 1000: reach 1100, range -1100..1100, bottom axis at 50 percent.
    const double reach = std::max(std::abs(low), std::abs(high)) + AxisMargin;
    FChart->yAxis->setRange(-reach, reach);
    FCrossing = 50;
  }
  // Labels stay inside the chart: below points in the upper half, left of
  // points near the right edge.
  const QCPRange x = FChart->xAxis->range();
  const QCPRange y = FChart->yAxis->range();
  for (const TPoint &p : std::as_const(labelled)) {
    auto *text = new QCPItemText(FChart);
    text->position->setCoords(p.At);
    // A point above the middle gets its label hanging below it, one below the middle gets it
    // above.
    const Qt::Alignment vertical = p.At.y() > y.center() ? Qt::AlignTop : Qt::AlignBottom;
    // On a 0..1000 raw axis a point past 800 gets its label to its left.
    const Qt::Alignment horizontal = p.At.x() > x.lower + 0.8 * x.size() ? Qt::AlignRight : Qt::AlignLeft;
    text->setPositionAlignment(vertical | horizontal);
    text->setPadding(QMargins(3, 1, 3, 1));
    text->setText(p.Label);
    text->setFont(QFont(font().family(), 8));
  }
  FChart->replot(QCustomPlot::rpQueuedReplot);
}

void TAnalogInputFrame::PlaceBottomAxis()
{
  const int height = FChart->axisRect()->height();
  // A negative offset moves the axis into the plot: height 200 at 50 percent gives -100, the
  // middle, where zero lies on a symmetric range.
  FChart->xAxis->setOffset(-qRound(height * FCrossing / 100.0));
}

bool TAnalogInputFrame::LivePoint(QPointF &point) const
{
  // False until the first ramp or raw value after binding; point is left untouched then.
  if (!FHaveLive)
    return false;
  point = QPointF(FRawData->Value(), FComputedData->Value());
  return true;
}

void TAnalogInputFrame::ShowLivePoint()
{
  FHaveLive = true;
  // The point pairs the current contents of both display fields, so it moves whenever either value
  // arrives.
  FChart->graph(1)->setData({FRawData->Value()}, {FComputedData->Value()});
  FChart->replot(QCustomPlot::rpQueuedReplot);
}

QString TAnalogInputFrame::SpreadText() const
{
  return FSpread->text();
}

void TAnalogInputFrame::ShowSpread()
{
  int low = 0;
  int high = 0;
  // Without values in the window the label is cleared, which SpreadText then reports as empty.
  if (!FRawSpread.Range(Now(), low, high)) {
    FSpread->clear();
    return;
  }
  FSpread->setText(tr("%1 .. %2").arg(low).arg(high));
}

// --- teach-in -------------------------------------------------------------------------

void TAnalogInputFrame::Teach(TParamTypes kind)
{
  // A second click while a question is open is ignored, so only one question exists at a time.
  if (Input() == nullptr || !FHaveRaw || FTeachQuestion != nullptr)
    return;
  // The raw value is taken at the click; later values do not change what Yes stores.
  const int raw = FRawData->IntValue();
  QString name;
  switch (kind) {
  case ptAnaMnp: name = QStringLiteral("MinPos"); break;
  case ptAnaMxp: name = QStringLiteral("MaxPos"); break;
  case ptAnaMnn: name = QStringLiteral("MinNeg"); break;
  case ptAnaMxn: name = QStringLiteral("MaxNeg"); break;
  // Only the four points that have teach buttons can be taught.
  default: return;
  }
  auto *box = new QMessageBox(QMessageBox::Question, tr("Teach In"),
                              tr("Do you really want to store %1 into %2").arg(raw).arg(name),
                              QMessageBox::Yes | QMessageBox::No, this);
  // open() keeps the frame responsive; the box deletes itself when closed, and FTeachQuestion, a
  // QPointer, turns null with it.
  box->setAttribute(Qt::WA_DeleteOnClose);
  // The spread goes with the question: a moving signal is seen before Yes.
  if (!FSpread->text().isEmpty())
    box->setInformativeText(tr("Raw value over the last second: %1").arg(FSpread->text()));
  TAnalogInput *input = Input();
  connect(box, &QMessageBox::finished, this, [this, box, kind, raw, input] {
    FTeachQuestion = nullptr;
    // Nothing is stored if the user did not choose Yes or another input was bound while the
    // question was open.
    if (box->standardButton(box->clickedButton()) != QMessageBox::Yes || Input() != input)
      return;
    TQuorSpinEdit *field = Field(kind);
    field->SetValue(raw);
    field->SetModified(false);
    // The value goes to the controller as the field holds it after SetValue.
    input->SetSetting(kind, field->IntValue());
  });
  FTeachQuestion = box;
  box->open();
}

// --- focus and showing ----------------------------------------------------------------

bool TAnalogInputFrame::eventFilter(QObject *watched, QEvent *event)
{
  TQuorSpinEdit *errorBottom = Field(ptAnaMxxn);
  // The bottom error threshold lies below the largest negative raw value;
  // without one it keeps the range every raw value has.
  if (watched == errorBottom && event->type() == QEvent::FocusIn) {
    // E.g. max neg 120 limits error bottom to 0..120; max neg 0 or less restores the setting's own
    // limits.
    if (const int maxNeg = Field(ptAnaMxn)->IntValue(); maxNeg > 0)
      errorBottom->SetLimits(0, maxNeg);
    else
      errorBottom->SetSettingLimits(ptAnaMxxn);
  }
  // The event is never consumed here, so the field still gets its focus.
  return TConnectionFrame::eventFilter(watched, event);
}

void TAnalogInputFrame::showEvent(QShowEvent *event)
{
  TConnectionFrame::showEvent(event);
  // Each time the frame is shown it opens on the Parameter tab, whatever tab was current before.
  FParameterPage->setCurrentIndex(0);
  ShowUnit(FUnit->currentText());
}
