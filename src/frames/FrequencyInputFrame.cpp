/*
 * Builds the editor frame for a frequency input: a form with the raw state, hertz and rpm fields,
 * a lamp, an eight-digit LCD copy of the hertz value and a needle meter on a tab page. Values
 * arrive by two paths. FillValues reads the whole subject at once, and ApplyElement routes single
 * updates by parameter type. Both end in ShowState, ShowHertz and ShowRpm. The meter has no
 * layout: the frame filters its page's resize events and fits it with MeterSize, and ShowRpm only
 * ever raises its maximum.
 */
#include "frames/FrequencyInputFrame.h"

#include "frames/DigitalInputFrame.h"
#include "frames/Led.h"
#include "frames/NeedleMeter.h"
#include "frames/QuorSpinEdit.h"
#include "model/DigitalInput.h"
#include "model/UpdateElement.h"

#include <QEvent>
#include <QFormLayout>
#include <QLCDNumber>
#include <QTabWidget>

#include <cstdlib>

TFrequencyInputFrame::TFrequencyInputFrame(QWidget *parent)
  : TConnectionFrame(parent)
{
  QFormLayout *form = RealDataLayout();
  FRawData = AddDisplayField(form, tr("Data:"));
  FRawData->setObjectName(QStringLiteral("FRawData"));
  FComputedData = AddDisplayField(form, tr("Frequency:"), tr("[hertz]"));
  FComputedData->setObjectName(QStringLiteral("FComputedData"));
  FRpm = AddDisplayField(form, tr("Speed:"), tr("[rpm]"));
  FRpm->setObjectName(QStringLiteral("FRpm"));
  FLed = new TLed;
  FLed->setObjectName(QStringLiteral("JvLED"));
  form->addRow(QString(), FLed);
  FFrequency = new QLCDNumber(8);
  FFrequency->setObjectName(QStringLiteral("Frequency"));
  FFrequency->setSegmentStyle(QLCDNumber::Flat);
  FFrequency->setMinimumHeight(36);
  form->addRow(FFrequency);

  FMeterPage = new QWidget;
  FMeterPage->setMinimumSize(150, 150);
  // The meter is a plain child of the page, so its geometry is set only by eventFilter when the
  // page is resized.
  FAnalogMeter = new TNeedleMeter(FMeterPage);
  FAnalogMeter->setObjectName(QStringLiteral("AnalogMeter"));
  FAnalogMeter->SetCaption(tr("rpm"));
  FAnalogMeter->SetRange(0, MeterStartMaximum);
  FAnalogMeter->SetTicks(11);
  FAnalogMeter->SetScaleDecimals(0);
  FAnalogMeter->SetValueDecimals(0);
  // The zone stays at 100..800 rpm as the range grows. At maximum 1000 it covers 10% to 80% of the
  // arc, and at 2000 it covers 5% to 40%.
  FAnalogMeter->SetZones({{100, 800, Qt::darkGreen}});
  FMeterPage->installEventFilter(this);
  auto *meterTab = new QTabWidget;
  meterTab->addTab(FMeterPage, tr("rpm"));
  form->addRow(meterTab);
}

bool TFrequencyInputFrame::Accepts(TConnection *subject) const
{
  return dynamic_cast<TFrequencyInput *>(subject) != nullptr;
}

// Adds whole steps until value fits, so a value at or below maximum returns it unchanged. Example:
// maximum 1000, value 2500 gives 2000, then 3000. A value of exactly 2000 stops at 2000.
int TFrequencyInputFrame::GrownMaximum(int maximum, int value)
{
  while (value > maximum)
    maximum += MeterRangeStep;
  return maximum;
}

// For a square or portrait page the meter is 10 narrower than the page and 95% as high as wide:
// 200×300 gives 190×181. For a landscape page it is 10 lower and 105% as wide: 400×200 gives
// 200×190.
QSize TFrequencyInputFrame::MeterSize(const QSize &page)
{
  if (page.height() >= page.width()) {
    const int w = page.width() - 10;
    return {w, qRound(0.95 * w)};
  }
  const int h = page.height() - 10;
  return {qRound(1.05 * h), h};
}

bool TFrequencyInputFrame::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FMeterPage && event->type() == QEvent::Resize)
    FAnalogMeter->setGeometry(QRect(QPoint(0, 0), MeterSize(FMeterPage->size())));
  // The filter only reacts and returns the base result, so the resize still reaches the page.
  return TConnectionFrame::eventFilter(watched, event);
}

void TFrequencyInputFrame::ShowState(int value)
{
  // The field shows the magnitude, while LedLit gets value with its sign.
  FRawData->SetValue(std::abs(value));
  // Frequency inputs are digital inputs 24..27, never the emergency input.
  FLed->SetLit(TDigitalInputFrame::LedLit(TFrequencyInput::FirstDigitalInput + Subject()->Channel(), value));
}

void TFrequencyInputFrame::ShowHertz(int value)
{
  FComputedData->SetValue(value);
  FFrequency->display(QString::number(value));
}

void TFrequencyInputFrame::ShowRpm(int value)
{
  FRpm->SetValue(value);
  // The meter's own maximum carries the grown range from one call to the next.
  FAnalogMeter->SetRange(0, GrownMaximum(int(FAnalogMeter->Maximum()), value));
  FAnalogMeter->SetValue(value);
}

void TFrequencyInputFrame::FillValues()
{
  // Accepts admits only TFrequencyInput, which makes the static_cast sound. With no subject the
  // widgets keep what they showed.
  const auto *input = static_cast<TFrequencyInput *>(Subject());
  if (input == nullptr)
    return;
  ShowState(input->Value() ? 1 : 0);
  ShowHertz(input->HertzValue());
  ShowRpm(input->RpmValue());
}

void TFrequencyInputFrame::ApplyElement(const TUpdateElement &element)
{
  switch (element.ParamType()) {
  case ptDigIn:
    ShowState(element.IntValue());
    break;
  case ptFreqHertz:
    ShowHertz(element.IntValue());
    break;
  case ptFreqRpm:
    ShowRpm(element.IntValue());
    break;
  default:
    break;
  }
}

void TFrequencyInputFrame::RequestReads()
{
  // Unlike FillValues this checks the class, so a subject of another class or none requests
  // nothing.
  if (auto *input = dynamic_cast<TFrequencyInput *>(Subject()))
    input->ReadValues();
}
