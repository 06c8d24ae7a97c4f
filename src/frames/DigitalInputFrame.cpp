/*
 * Shows one digital input's state as a number and a lamp, and for low channels its analog value as
 * well. FillValues draws from the bound input, ApplyElement from announced values, and
 * RequestReads asks the input to read again after a refresh.
 */
#include "frames/DigitalInputFrame.h"

#include "frames/Led.h"
#include "frames/QuorSpinEdit.h"
#include "model/DigitalInput.h"
#include "model/UpdateElement.h"

#include <QFormLayout>
#include <QLabel>

#include <cstdlib>

TDigitalInputFrame::TDigitalInputFrame(QWidget *parent)
  : TConnectionFrame(parent)
{
  QFormLayout *form = RealDataLayout();
  FRawData = AddDisplayField(form, tr("Data:"));
  FRawData->setObjectName(QStringLiteral("FRawData"));
  FComputedData = AddDisplayField(form, tr("Analog:"), QString(), &FComputedLbl);
  FComputedData->setObjectName(QStringLiteral("FComputedData"));
  FLed = new TLed;
  FLed->setObjectName(QStringLiteral("JvLED"));
  form->addRow(QString(), FLed);
}

bool TDigitalInputFrame::Accepts(TConnection *subject) const
{
  return dynamic_cast<TDigitalInput *>(subject) != nullptr;
}

bool TDigitalInputFrame::LedLit(int channel, int value)
{
  // The emergency input is lit at 0 and every other input at non-zero: channel 31 with 0 is lit,
  // channel 5 with 0 is dark.
  return channel == EmergencyChannel ? value == 0 : value != 0;
}

void TDigitalInputFrame::ShowState(int value)
{
  // The raw number is shown without its sign.
  FRawData->SetValue(std::abs(value));
  FLed->SetLit(LedLit(Subject()->Channel(), value));
}

void TDigitalInputFrame::FillValues()
{
  // The static cast relies on the base binding only subjects that Accepts passes; without a
  // subject nothing is shown.
  const auto *input = static_cast<TDigitalInput *>(Subject());
  if (input == nullptr)
    return;
  ShowState(input->Value() ? 1 : 0);
  // Channels below 24 have an analog value; from 24 on, the analog row is hidden and the field
  // holds -1.
  const bool analog = input->Channel() < FirstWithoutAnalog;
  FComputedData->setVisible(analog);
  FComputedLbl->setVisible(analog);
  FComputedData->SetValue(analog ? input->AnalogValue() : -1);
}

void TDigitalInputFrame::ApplyElement(const TUpdateElement &element)
{
  // ptDigIn updates the number and the lamp, ptDigInAna only the analog field; other kinds are
  // ignored.
  if (element.ParamType() == ptDigIn)
    ShowState(element.IntValue());
  else if (element.ParamType() == ptDigInAna)
    FComputedData->SetValue(element.IntValue());
}

void TDigitalInputFrame::RequestReads()
{
  if (auto *input = dynamic_cast<TDigitalInput *>(Subject()))
    input->ReadValues();
}
