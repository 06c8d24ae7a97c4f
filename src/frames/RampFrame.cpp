#include "frames/RampFrame.h"

#include "frames/RampRegisterFrame.h"
#include "model/Ramp.h"
#include "project/ConnectionHeader.h"

#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>
#include <QVBoxLayout>

TRampFrame::TRampFrame(QWidget *parent)
  : TConnectionFrame(parent)
{
  auto *page = new QTabWidget;
  page->setObjectName(QStringLiteral("ParameterPage"));
  FRampPanel = new TRampRegisterFrame;
  page->addTab(FRampPanel, tr("Parameter"));
  page->widget(0)->setObjectName(QStringLiteral("ParameterTab"));
  auto *layout = static_cast<QVBoxLayout *>(this->layout());
  layout->insertWidget(layout->count() - 1, page, 1);
}

void TRampFrame::SetLink(ILink *link)
{
  TConnectionFrame::SetLink(link);
  FRampPanel->SetLink(link);
}

bool TRampFrame::Accepts(TConnection *subject) const
{
  return dynamic_cast<TRamp *>(subject) != nullptr;
}

void TRampFrame::SetSubject(TConnection *subject, bool refresh)
{
  TConnectionFrame::SetSubject(subject, refresh);
  if (Subject() != nullptr)
    FRampPanel->SetSubject(Subject(), refresh);
}

void TRampFrame::HeaderShown(TConnectionHeader *header)
{
  if (header != nullptr) {
    InfoLabel()->setText(tr("Ramp of \r\n\r\n") + header->GetHint());
  } else if (Subject() != nullptr) {
    // A ramp of a channel the project does not use is still named.
    NameEdit()->setText(tr("Ramp ") + QString::number(Subject()->Channel()));
  }
}

void TRampFrame::RequestReads()
{
  FRampPanel->SubjectChanged({});
}

void TRampFrame::SubjectChanged(const TSubjectChange &change)
{
  // The ramp panel observes the ramp itself; the frame only keeps the
  // header current and passes a refresh on.
  if (change.IsRefresh() || change.Subject != nullptr) {
    TConnectionFrame::SubjectChanged(change);
    return;
  }
}
