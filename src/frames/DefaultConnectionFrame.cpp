/*
 * Shows only a pin header, set directly through SetHeader rather than through a connection. It
 * follows that header across a reloaded project by matching its identity string.
 */
#include "frames/DefaultConnectionFrame.h"

#include "project/ConnectionHeader.h"

TDefaultConnectionFrame::TDefaultConnectionFrame(QWidget *parent)
  : TConnectionFrame(parent)
{
}

void TDefaultConnectionFrame::SetHeader(TConnectionHeader *header)
{
  // Detach and Attach run only when the header really changes, but the identity and the display
  // are renewed on every call.
  if (header != FHeader) {
    if (FHeader != nullptr)
      FHeader->Detach(this);
    FHeader = header;
    if (FHeader != nullptr)
      FHeader->Attach(this);
  }
  FIdentity = FHeader != nullptr ? FHeader->Header() : QStringLiteral("###");
  ShowHeader();
}

void TDefaultConnectionFrame::SetSubject(TConnection *subject, bool refresh)
{
  // Drops the header first; the base then releases the frame, because Accepts refuses every
  // connection.
  SetHeader(nullptr);
  TConnectionFrame::SetSubject(subject, refresh);
}

void TDefaultConnectionFrame::OtherChange(const TSubjectChange &change)
{
  // The same pin's header in a reloaded project.
  auto *header = dynamic_cast<TConnectionHeader *>(change.Subject);
  // Only a header whose identity equals the shown one is taken.
  if (header != nullptr && header->Header() == FIdentity)
    SetHeader(header);
}
