/*
 * Finds its header as a ctDigitalOutput pin and, while observed, keeps the ptDigOutRet address in
 * the link's multi-read list.
 */
#include "model/DigitalOutput.h"

TDigitalOutput::TDigitalOutput(TConnectionContext &context, int channel)
  : TConnection(context, channel)
{
}

IConnectionHeader *TDigitalOutput::ConnectionHeader() const
{
  return ProjectHeader(ctDigitalOutput, Channel());
}

QList<int> TDigitalOutput::PolledAddresses() const
{
  return {ParamAddress(ptDigOutRet, Channel())};
}
