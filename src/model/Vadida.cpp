/*
 * Keeps one channel's Vadida value: ReadValue asks the link for it, and WriteIfChanged sends it
 * only when it differs from FPrevious, the last committed value.
 */
#include "model/Vadida.h"

#include "model/Link.h"
#include "model/UpdateElement.h"

TVadida::TVadida(TConnectionContext &context, int channel)
  : TConnection(context, channel)
  , FHeader(std::make_unique<TOwnConnectionHeader>(ctVadida, channel))
{
  FHeader->SetName(FHeader->DefaultName());
}

void TVadida::SetValue(int value)
{
  FPrevious = FValue;
  FValue = value;
  NotifyValue(ptVadida, value);
  if (FBlockRead)
    Commit();
}

void TVadida::ReceiveValue(const TUpdateElement &element)
{
  if (element.ParamType() == ptVadida)
    SetValue(element.IntValue());
  // A received value becomes the committed baseline, so WriteIfChanged does not send it back.
  Commit();
}

void TVadida::ReadValue()
{
  if (!LinkTakesRequests())
    return;
  Link()->ReadIdx(ParamAddress(ptVadida, Channel()), 1);
  FBlockRead = true;
}

void TVadida::WriteIfChanged()
{
  if (FValue != FPrevious && Link() != nullptr)
    Link()->WriteIdx(ParamAddress(ptVadida, Channel()), {FValue});
  Commit();
}
