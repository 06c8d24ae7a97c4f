/*
 * Shows one supply voltage in a read-only field and on a needle meter. TSupplyFrame builds both
 * from a TScale and refreshes them through ShowValue when values are filled in, or when an update
 * element of its kind arrives. Each subclass supplies the label, the scale, the kind, the subject
 * type test and the reading of the voltage in hundredths.
 */
#include "frames/SupplyFrames.h"

#include "frames/NeedleMeter.h"
#include "frames/QuorSpinEdit.h"
#include "model/Supplies.h"
#include "model/UpdateElement.h"

#include <QFormLayout>

namespace {

// The sweep passed to SetAngularRange for both supply meters.
constexpr double MeterAngle = 120;

} // namespace

TSupplyFrame::TSupplyFrame(const QString &label, const TScale &scale, TParamTypes kind, QWidget *parent)
  : TConnectionFrame(parent)
  , FKind(kind)
{
  QFormLayout *form = RealDataLayout();
  FComputedData = AddDisplayField(form, label, tr("[V]"));
  FComputedData->setObjectName(QStringLiteral("FComputedData"));
  // Two decimals match a value given in hundredths of a volt.
  FComputedData->SetDecimals(2);
  FMeter = new TNeedleMeter;
  FMeter->setObjectName(QStringLiteral("Meter"));
  FMeter->SetCaption(tr("Volt"));
  FMeter->SetRange(scale.Min, scale.Max);
  FMeter->SetTicks(scale.Ticks);
  FMeter->SetAngularRange(MeterAngle);
  FMeter->SetValueDecimals(2);
  FMeter->SetScaleDecimals(scale.ScaleDecimals);
  // The good range is marked as a single green zone.
  FMeter->SetZones({{scale.GoodFrom, scale.GoodTo, Qt::green}});
  form->addRow(FMeter);
}

void TSupplyFrame::ShowValue(int value100)
{
  // Hundredths become volts for both views: 1250 shows as 12.50.
  FComputedData->SetValue(value100 / 100.0);
  FMeter->SetValue(value100 / 100.0);
}

void TSupplyFrame::FillValues()
{
  if (Subject() != nullptr)
    ShowValue(Value100());
}

void TSupplyFrame::ApplyElement(const TUpdateElement &element)
{
  // Elements of other kinds are ignored; the voltage itself is read from the subject, not from the
  // element.
  if (element.ParamType() == FKind)
    ShowValue(Value100());
}

// Scale 0 to 32 with 9 ticks, good range 9 to 30, and scale labels without decimals.
TPowerSupplyFrame::TPowerSupplyFrame(QWidget *parent)
  : TSupplyFrame(tr("U Bat:"), {0, 32, 9, 9.0, 30.0, 0}, ptUBat, parent)
{
}

bool TPowerSupplyFrame::Accepts(TConnection *subject) const
{
  return dynamic_cast<TPowerSupply *>(subject) != nullptr;
}

int TPowerSupplyFrame::Value100() const
{
  // The static_cast relies on the subject being a TPowerSupply, the type that Accepts tests for.
  return static_cast<TPowerSupply *>(Subject())->UBat100();
}

void TPowerSupplyFrame::RequestReads()
{
  // The dynamic_cast means a subject of another type requests no read.
  if (auto *supply = dynamic_cast<TPowerSupply *>(Subject()))
    supply->ReadValues();
}

// Scale 4.6 to 5.4 with 5 ticks, good range 4.8 to 5.2, and scale labels with one decimal.
TSensorSupplyFrame::TSensorSupplyFrame(QWidget *parent)
  : TSupplyFrame(tr("U Poti:"), {4.6, 5.4, 5, 4.8, 5.2, 1}, ptUPoti, parent)
{
}

bool TSensorSupplyFrame::Accepts(TConnection *subject) const
{
  return dynamic_cast<TSensorSupply *>(subject) != nullptr;
}

int TSensorSupplyFrame::Value100() const
{
  // The static_cast relies on the subject being a TSensorSupply, the type that Accepts tests for.
  return static_cast<TSensorSupply *>(Subject())->UPoti100();
}

void TSensorSupplyFrame::RequestReads()
{
  if (auto *supply = dynamic_cast<TSensorSupply *>(Subject()))
    supply->ReadValues();
}
