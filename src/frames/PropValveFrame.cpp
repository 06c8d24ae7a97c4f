/*
 * Builds and drives the editor frame for a proportional valve. It has a type chooser among the
 * name rows, a parameter tab with six bound number fields, three switches and a copy button, a
 * ramp tab holding a TRampRegisterFrame, and five live read-only fields. Settings reach the valve
 * through the BindSetting getter and setter pairs and through SwitchChanged and ChooseType. Live
 * values return through FillValues for a full load and ApplyElement for single updates. The dither
 * fields are snapped by round-tripping values through TPropValve's DitherWord and DecodeDither,
 * and the user handlers do nothing while Updating() holds.
 */
#include "frames/PropValveFrame.h"

#include "frames/CopySettingsDialog.h"
#include "frames/QuorSpinEdit.h"
#include "frames/RampRegisterFrame.h"
#include "model/Parameters.h"
#include "model/PropValve.h"
#include "model/SettingLimits.h"
#include "model/Ramp.h"
#include "model/UpdateElement.h"
#include "project/ConnectionHeader.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Shared set-up for the six parameter fields: each takes its limits from its parameter type and
// its own increment.
TQuorSpinEdit *NumberField(const char *name, TParamTypes kind, int step)
{
  auto *field = new TQuorSpinEdit;
  field->setObjectName(QLatin1String(name));
  field->SetSettingLimits(kind);
  field->SetIncrement(step);
  field->SetCutsToLimits(true);
  field->setMinimumWidth(110);
  return field;
}

} // namespace

TPropValveFrame::TPropValveFrame(QWidget *parent)
  : TConnectionFrame(parent)
{
  NameEdit()->setToolTip(tr("Name etc. for program"));
  QFormLayout *names = NameLayout();
  // The type chooser takes the device row's role and goes in at row 1.
  names->setRowVisible(DeviceEdit(), false);
  FType = new QComboBox;
  FType->setObjectName(QStringLiteral("FType"));
  FType->setToolTip(tr("Connected device"));
  // Item 0 is a prompt, so valve type n sits at index n + 1, which ChooseType undoes.
  FType->addItem(tr("Select default values"));
  // A device that is none of the types shows the offer to choose one.
  FType->setPlaceholderText(tr("Select default values"));
  for (const TValveType &type : TPropValve::ValveTypes())
    FType->addItem(QLatin1String(type.Text));
  auto *typeLbl = new QLabel(tr("&Device:"));
  typeLbl->setBuddy(FType);
  names->insertRow(1, typeLbl, FType);
  connect(FType, &QComboBox::activated, this, &TPropValveFrame::ChooseType);

  // The error row of the info tab, shown only while there is an error.
  AddErrorRow();

  FParameterPage = new QTabWidget;
  FParameterPage->setObjectName(QStringLiteral("ParameterPage"));
  auto *parameterTab = new QWidget;
  parameterTab->setObjectName(QStringLiteral("ParameterTab"));
  auto *columns = new QHBoxLayout(parameterTab);
  auto *form = new QFormLayout;
  // Numbers of four digits need no more room than this; wide fields only
  // push the switches out of sight.
  form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
  // The dither frequency steps by 1 and every other field by 10.
  FDitherAmpl = NumberField("FDitherAmpl", ptDitherAmp, 10);
  FDitherFreq = NumberField("FDitherFreq", ptDitherFreq, 1);
  FIMax = NumberField("FIMax", ptAMaxMa, 10);
  FIMin = NumberField("FIMin", ptAMinMa, 10);
  FIPrep = NumberField("FIPrep", ptAIprMa, 10);
  FResistance = NumberField("FResistance", ptR20, 10);
  form->addRow(tr("Dither amplitude [Prm]"), FDitherAmpl);
  form->addRow(tr("Dither frequency [Hz]"), FDitherFreq);
  form->addRow(tr("I-max [mA]"), FIMax);
  form->addRow(tr("I-min [mA]"), FIMin);
  form->addRow(tr("I-prep [mA]"), FIPrep);
  form->addRow(tr("Resistor [Ohm]"), FResistance);
  columns->addLayout(form);
  columns->addSpacing(24);
  auto *switches = new QVBoxLayout;
  FTwinCoil = new QCheckBox(tr("&Twin Coil"));
  FTwinCoil->setObjectName(QStringLiteral("FTwinCoil"));
  FTwinCoil->setToolTip(tr("It can be switched to single or twin coil.  If the field is marked, then a twin coil is present."));
  FPWM = new QCheckBox(tr("&Current Control"));
  FPWM->setObjectName(QStringLiteral("FPWM"));
  FPWM->setToolTip(tr("It can be switched to current control on / off."));
  FNormalDither = new QCheckBox(tr("&Normal Dither"));
  FNormalDither->setObjectName(QStringLiteral("FNormalDither"));
  FNormalDither->setToolTip(tr("It can be switched to normal dither on / off."));
  FCopy = new QPushButton(tr("Copy settings to other valves..."));
  FCopy->setObjectName(QStringLiteral("CopyBtn"));
  FCopy->setToolTip(tr("Give other valves the settings and the ramp of this one"));
  // The casts give the initializer list a single element type.
  for (QWidget *w : {static_cast<QWidget *>(FTwinCoil), static_cast<QWidget *>(FPWM),
                     static_cast<QWidget *>(FNormalDither)})
    switches->addWidget(w);
  // The stretch pushes the copy button to the bottom of the column.
  switches->addStretch(1);
  switches->addWidget(FCopy, 0, Qt::AlignRight);
  columns->addLayout(switches, 1);
  FParameterPage->addTab(parameterTab, tr("Parameter"));
  FRampPanel = new TRampRegisterFrame;
  FRampTab = new QWidget;
  FRampTab->setObjectName(QStringLiteral("RampTab"));
  auto *rampLayout = new QVBoxLayout(FRampTab);
  rampLayout->setContentsMargins(0, 0, 0, 0);
  rampLayout->addWidget(FRampPanel);
  FParameterPage->addTab(FRampTab, tr("Ramp"));

  QFormLayout *live = RealDataLayout();
  FRawData = AddDisplayField(live, tr("Setpoint Current:"), tr("[mA]"));
  FRawData->setObjectName(QStringLiteral("FRawData"));
  FComputedData = AddDisplayField(live, tr("Measured Current:"), tr("[mA]"));
  FComputedData->setObjectName(QStringLiteral("FComputedData"));
  FSetPoint = AddDisplayField(live, tr("Setpoint:"), tr("[%]"));
  FSetPoint->setObjectName(QStringLiteral("FSetPoint"));
  FOverride = AddDisplayField(live, tr("Override:"), tr("[%]"));
  FOverride->setObjectName(QStringLiteral("FOverride"));
  FSetPointActual = AddDisplayField(live, tr("= Setpoint:"), tr("[%]"));
  FSetPointActual->setObjectName(QStringLiteral("FSetPointActual"));
  ArrangeAsEditor(FParameterPage);

  // The dither fields snap to what the word carries before they commit.
  connect(FDitherAmpl, &TQuorSpinEdit::EnterKey, this, &TPropValveFrame::SnapAmplitude);
  // The amplitude snaps on Enter, on either spin click and on leaving an edited field, always
  // against the frequency then in its field.
  connect(FDitherAmpl, &TQuorSpinEdit::TopClick, this, &TPropValveFrame::SnapAmplitude);
  connect(FDitherAmpl, &TQuorSpinEdit::BottomClick, this, &TPropValveFrame::SnapAmplitude);
  connect(FDitherAmpl, &TQuorSpinEdit::Left, this, [this] {
    if (FDitherAmpl->Modified())
      SnapAmplitude();
  });
  connect(FDitherFreq, &TQuorSpinEdit::EnterKey, this, &TPropValveFrame::SnapFrequency);
  // Spin clicks use SpinFrequency, not a plain snap. A plain snap of the spun-to value could round
  // back past it, while SpunFrequency keeps walking in the spin's direction.
  connect(FDitherFreq, &TQuorSpinEdit::TopClick, this, [this] { SpinFrequency(true); });
  connect(FDitherFreq, &TQuorSpinEdit::BottomClick, this, [this] { SpinFrequency(false); });
  connect(FDitherFreq, &TQuorSpinEdit::Left, this, [this] {
    if (FDitherFreq->Modified())
      SnapFrequency();
  });
  // Each binding pairs a field and its parameter type with a getter and a setter on the current
  // Valve().
  BindSetting(
    FDitherAmpl, ptDitherAmp, [this] { return Valve()->DitherAmpl(); }, [this](int v) { Valve()->SetDitherAmpl(v); });
  BindSetting(
    FDitherFreq, ptDitherFreq, [this] { return Valve()->DitherFreq(); }, [this](int v) { Valve()->SetDitherFreq(v); });
  BindSetting(
    FIMax, ptAMaxMa, [this] { return Valve()->IMax(); }, [this](int v) { Valve()->SetIMax(v); });
  BindSetting(
    FIMin, ptAMinMa, [this] { return Valve()->IMin(); }, [this](int v) { Valve()->SetIMin(v); });
  BindSetting(
    FIPrep, ptAIprMa, [this] { return Valve()->IPrep(); }, [this](int v) { Valve()->SetIPrep(v); });
  BindSetting(
    FResistance, ptR20, [this] { return Valve()->Resistance(); }, [this](int v) { Valve()->SetResistance(v); });

  for (QCheckBox *box : {FTwinCoil, FPWM, FNormalDither})
    connect(box, &QCheckBox::clicked, this, [this, box](bool on) { SwitchChanged(box, on); });
  connect(FCopy, &QPushButton::clicked, this, [this] {
    // Without a valve or its parameter set the button does nothing. FCopyDialog is a QPointer, so
    // CopyDialog() turns null once the window is destroyed.
    if (Valve() != nullptr && Valve()->ParameterSet() != nullptr)
      FCopyDialog = OpenCopySettings(*Valve()->ParameterSet(), *Valve(), this);
  });
}

void TPropValveFrame::SetLink(ILink *link)
{
  TConnectionFrame::SetLink(link);
  // The ramp panel works over the same link as the frame.
  FRampPanel->SetLink(link);
}

bool TPropValveFrame::Accepts(TConnection *subject) const
{
  return dynamic_cast<TPropValve *>(subject) != nullptr;
}

TPropValve *TPropValveFrame::Valve() const
{
  // Accepts admits only TPropValve, which makes this cast sound; with no subject it yields null.
  return static_cast<TPropValve *>(Subject());
}

bool TPropValveFrame::RampTabVisible() const
{
  return FParameterPage->isTabVisible(FParameterPage->indexOf(FRampTab));
}

// --- dither -------------------------------------------------------------------------

int TPropValveFrame::RepresentableFrequency(int frequency)
{
  int ampl = 0;
  int freq = 0;
  // Encoding with amplitude 0 and decoding again yields only the frequency the word can carry.
  TPropValve::DecodeDither(TPropValve::DitherWord(0, frequency), ampl, freq);
  return freq;
}

int TPropValveFrame::RepresentableAmplitude(int amplitude, int frequency)
{
  int ampl = 0;
  int freq = 0;
  // The amplitude is encoded together with the frequency, so what survives can depend on both.
  TPropValve::DecodeDither(TPropValve::DitherWord(amplitude, frequency), ampl, freq);
  return ampl;
}

int TPropValveFrame::SpunFrequency(int value, bool up)
{
  // The setting's limits bound the walk, so a spin cannot run past them.
  const TSettingRange range = *SettingRange(ptDitherFreq);
  int i = value;
  int candidate = RepresentableFrequency(i);
  if (up) {
    // Upwards, i steps on until the carried frequency reaches value or the maximum. Downwards, it
    // steps until the frequency is at or below value or no longer above the minimum.
    while (candidate < value && candidate < range.Max)
      candidate = RepresentableFrequency(++i);
  } else {
    while (candidate > value && candidate >= range.Min + 1)
      candidate = RepresentableFrequency(--i);
  }
  return candidate;
}

void TPropValveFrame::SnapAmplitude()
{
  if (Updating())
    return;
  FDitherAmpl->SetValue(RepresentableAmplitude(FDitherAmpl->IntValue(), FDitherFreq->IntValue()));
}

void TPropValveFrame::SnapFrequency()
{
  if (Updating())
    return;
  FDitherFreq->SetValue(RepresentableFrequency(FDitherFreq->IntValue()));
}

void TPropValveFrame::SpinFrequency(bool up)
{
  if (Updating())
    return;
  FDitherFreq->SetValue(SpunFrequency(FDitherFreq->IntValue(), up));
}

// --- display ------------------------------------------------------------------------

void TPropValveFrame::HeaderShown(TConnectionHeader *)
{
  ShowTypeOfHeader();
}

void TPropValveFrame::ShowTypeOfHeader()
{
  const TConnectionHeader *header = Header();
  // Showing the type applies nothing: activated only fires for the user.
  FType->setCurrentIndex(header != nullptr ? FType->findText(header->Device()) : -1);
  // The chooser is disabled without a header or while offline.
  FType->setEnabled(header != nullptr && !IsOffline());
}

void TPropValveFrame::ShowTwinCoil()
{
  const TPropValve *valve = Valve();
  // The ramp tab is hidden only for an odd channel while the box is ticked. It reads the box as
  // shown, not the valve's stored value.
  const bool second = valve != nullptr && FTwinCoil->isChecked() && (valve->Channel() & 1) != 0;
  FParameterPage->setTabVisible(FParameterPage->indexOf(FRampTab), !second);
}

void TPropValveFrame::ShowErrors()
{
  // With no valve the error text is empty.
  const QString text = Valve() != nullptr ? ErrorWords(Valve()->ErrorFlags()) : QString();
  ShowErrorText(text);
}

// full: the switches take the valve's values too (a full load); otherwise
// only their enabling follows the link.
void TPropValveFrame::ShowState(bool full)
{
  const TPropValve *valve = Valve();
  if (valve == nullptr)
    return;
  const bool blocked = OnlineBlocked();
  // A full load sets the switches' ticks but leaves the number fields' enabling alone. A partial
  // pass enables the number fields from the blocked state.
  if (full) {
    FTwinCoil->setChecked(valve->TwinCoil());
    FPWM->setChecked(valve->PWM());
    FNormalDither->setChecked(valve->NormalDither());
  } else {
    for (TQuorSpinEdit *field : {FDitherAmpl, FDitherFreq, FIMax, FIMin, FIPrep, FResistance})
      field->setEnabled(!blocked);
  }
  // First every switch follows the blocked state, then the two rules below can only disable
  // further.
  for (QCheckBox *box : {FTwinCoil, FPWM, FNormalDither})
    box->setEnabled(!blocked);
  // The second valve of a pair follows the first one's coil arrangement.
  if ((valve->Channel() & 1) != 0)
    FTwinCoil->setEnabled(false);
  // A valve that cannot switch current control gets neither the current-control nor the
  // normal-dither switch.
  if (!valve->CanSwitchCurrentControl()) {
    FPWM->setEnabled(false);
    FNormalDither->setEnabled(false);
  }
  if (IsOffline()) {
    // Offline, every live field shows -1.
    for (TQuorSpinEdit *field : {FRawData, FComputedData, FSetPoint, FOverride, FSetPointActual})
      field->SetValue(-1);
  }
  // Both paths refresh the errors and the ramp tab's visibility.
  ShowErrors();
  ShowTwinCoil();
}

void TPropValveFrame::FillValues()
{
  const TPropValve *valve = Valve();
  if (valve == nullptr)
    return;
  FRawData->SetValue(valve->SetPointCurrent());
  FComputedData->SetValue(valve->MeasuredCurrent());
  FSetPoint->SetValue(valve->SetPointPercent());
  FOverride->SetValue(valve->OverridePercent());
  FSetPointActual->SetValue(valve->SetPointActual());
  // The type and the full state come after the live values, so the switches carry the valve's
  // values.
  ShowTypeOfHeader();
  ShowState(true);
}

void TPropValveFrame::SetSubject(TConnection *subject, bool refresh)
{
  // The base call comes first so that Valve() below returns the new subject.
  TConnectionFrame::SetSubject(subject, refresh);
  TPropValve *valve = Valve();
  if (valve == nullptr)
    return;
  // The second valve of a twin-coil pair has no ramp of its own: the
  // editor keeps what it showed.
  if (valve->IsTwinCoilSecond() && FTwinCoil->isChecked()) {
    if (!refresh)
      valve->ReadAll();
    return;
  }
  // A refresh hands the ramp to the panel's SubjectChanged without rebinding. A new subject
  // requests all values, then binds the panel to its ramp without refresh.
  if (refresh) {
    FRampPanel->SubjectChanged({nullptr, valve->Ramp()});
  } else {
    valve->ReadAll();
    FRampPanel->SetSubject(valve->Ramp(), false);
  }
}

void TPropValveFrame::RequestReads()
{
  if (Valve() == nullptr)
    return;
  Valve()->ReadAll();
  // The panel is told of the change after the valve's read request.
  FRampPanel->SubjectChanged({});
}

void TPropValveFrame::ApplyElement(const TUpdateElement &element)
{
  // Every element first refreshes enabling, errors and the ramp tab, whatever its type.
  ShowState(false);
  const int value = element.IntValue();
  switch (element.ParamType()) {
  case ptDoub:
    // A twin-coil change also decides again whether the ramp tab shows.
    FTwinCoil->setChecked(value != 0);
    ShowTwinCoil();
    break;
  case ptPWM:
    FPWM->setChecked(value != 0);
    break;
  case ptNormalDither:
    FNormalDither->setChecked(value != 0);
    break;
  case ptCurrSetP:
    FRawData->SetValue(value);
    break;
  case ptCurrMeas:
    FComputedData->SetValue(value);
    break;
  case ptPvSetpointPercent:
    FSetPoint->SetValue(value);
    break;
  case ptPvOverridePercent:
    FOverride->SetValue(value);
    break;
  case ptPvSetPointOverRideRamp:
    FSetPointActual->SetValue(value);
    break;
  // Parameter types not listed leave the frame as it is.
  default:
    break;
  }
}

// --- user choices -----------------------------------------------------------------

void TPropValveFrame::SwitchChanged(QCheckBox *box, bool on)
{
  TPropValve *valve = Valve();
  if (Updating() || valve == nullptr)
    return;
  if (box == FTwinCoil) {
    valve->SetTwinCoil(on);
    // Ticking twin coil can hide or show the ramp tab at once.
    ShowTwinCoil();
  } else if (box == FPWM) {
    valve->SetPWM(on);
  } else if (box == FNormalDither) {
    valve->SetNormalDither(on);
  }
}

void TPropValveFrame::ChooseType(int index)
{
  // The prompt at index 0 and any index past the list are ignored; index - 1 then picks the type.
  if (index <= 0 || index > int(TPropValve::ValveTypes().size()))
    return;
  const TValveType &type = TPropValve::ValveTypes()[std::size_t(index - 1)];
  TPropValve *valve = Valve();
  // Only here does the valve receive the type. The fields below take the type's values even while
  // Updating() holds or without a valve.
  if (!Updating() && valve != nullptr) {
    valve->ApplyValveType(type);
    // The chosen type is the device the valve drives; the project keeps it,
    // so the list shows it again next time.
    if (TConnectionHeader *header = Header(); header != nullptr && header->Device() != FType->itemText(index)) {
      header->SetDevice(FType->itemText(index));
    }
  }
  const TUpdatingScope updating(*this);
  FDitherAmpl->SetValue(type.DitherAmpl);
  FDitherFreq->SetValue(type.DitherFreq);
  FIMax->SetValue(type.IMax);
  FIMin->SetValue(type.IMin);
  FIPrep->SetValue(type.IPrep);
  FResistance->SetValue(type.Resistance);
  // Normal dither is not among the type's values, so its switch keeps its state.
  FTwinCoil->setChecked(type.TwinCoil);
  FPWM->setChecked(type.PWM);
  ShowTwinCoil();
}

void TPropValveFrame::showEvent(QShowEvent *event)
{
  TConnectionFrame::showEvent(event);
  // Each time the frame is shown it opens on the Parameter tab.
  FParameterPage->setCurrentIndex(0);
}
