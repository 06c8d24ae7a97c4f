/*
 * Copies the link's part of the application parameters into one TLinkSettings value, and always
 * switches modem detection on, whatever the struct's default.
 */
#include "LinkSettings.h"

#include "platform/AppParams.h"

TLinkSettings TLinkSettings::From(const TAppParams &params)
{
  TLinkSettings s;
  s.Port = params.COMPortName();
  s.Baud = params.BaudRate();
  s.Log = params.Log();
  s.ContinuousRateMs = params.ContinuousRate();
  s.LoginCode = params.LoginCode();
  s.ServiceCode = params.ServiceCode();
  s.ModemDetection = true;
  s.DialCommand = params.DialCommand();
  s.HangupCommand = params.HangupCommand();
  return s;
}
