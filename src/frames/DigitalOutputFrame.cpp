/*
 * Shows one digital or PWM output as a raw number that stays -1 until the output's return value is
 * announced. It records the channel and the header identity on each SetSubject. It also passes the
 * output's notifications on to the nearest enclosing widget that observes.
 */
#include "frames/DigitalOutputFrame.h"

#include "frames/QuorSpinEdit.h"
#include "model/DigitalOutput.h"
#include "model/UpdateElement.h"
#include "project/ConnectionHeader.h"

#include <QFormLayout>
#include <QLabel>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cstdlib>

TDigitalOutputFrame::TDigitalOutputFrame(QWidget *parent)
  : TConnectionFrame(parent)
{
  FRawData = AddDisplayField(RealDataLayout(), tr("Data:"));
  FRawData->setObjectName(QStringLiteral("FRawData"));
  // -1 marks that there is no value yet.
  FRawData->SetValue(-1);
  // Kept for an error report of the output; nothing fills it yet.
  FErrorLbl = new QLabel(tr("Error:"));
  FError = new QLabel;
  FError->setObjectName(QStringLiteral("FError"));
  FError->setStyleSheet(QStringLiteral("color: red"));
  // The hidden error labels go below the info text in the info page's layout.
  auto *infoLayout = InfoLabel()->parentWidget()->layout();
  infoLayout->addWidget(FErrorLbl);
  infoLayout->addWidget(FError);
  FErrorLbl->hide();
  FError->hide();
}

bool TDigitalOutputFrame::Accepts(TConnection *subject) const
{
  return dynamic_cast<TDigitalOutput *>(subject) != nullptr;
}

void TDigitalOutputFrame::SetSubject(TConnection *subject, bool refresh)
{
  TConnectionFrame::SetSubject(subject, refresh);
  // Read after the base call, so a rejected or missing subject yields -1, and a missing header
  // yields "###".
  FChannel = Subject() != nullptr ? Subject()->Channel() : -1;
  const TConnectionHeader *header = Header();
  FIdentity = header != nullptr ? header->Header() : QStringLiteral("###");
}

void TDigitalOutputFrame::FillValues()
{
  // No value yet: the controller reports none for outputs.
  FRawData->SetValue(-1);
}

void TDigitalOutputFrame::ApplyElement(const TUpdateElement &element)
{
  if (element.ParamType() == ptDigOutRet)
    FRawData->SetValue(std::abs(element.IntValue()));
}

void TDigitalOutputFrame::SubjectChanged(const TSubjectChange &change)
{
  // The frame handles the change itself before passing it on.
  TConnectionFrame::SubjectChanged(change);
  // The window around the frame hears of the output too.
  if (dynamic_cast<TDigitalOutput *>(change.Subject) == nullptr)
    return;
  // Walks up the parents and hands the change to the first one that is an observer; widgets higher
  // up hear nothing from here.
  for (QWidget *w = parentWidget(); w != nullptr; w = w->parentWidget()) {
    if (auto *owner = dynamic_cast<IObserver *>(w)) {
      owner->SubjectChanged(change);
      return;
    }
  }
}
