// Commands that need no controller: address, decode.
#include "CliCommands.h"
#include "model/ParamTypes.h"

#include <QJsonObject>

// Rest holds the kind name first, then the channels. A channel that does not parse stops the
// command with a usage error before anything is printed. Each channel gives one output line and
// one JSON object.
int CmdAddress(const TArgs &a)
{
  if (a.Rest.size() < 2)
    return Fail(ExitUsage, "address needs a kind and at least one channel, e.g. address ptAnaTyp 31.");
  TParamTypes kind;
  if (!ParamTypeFromName(a.Rest[0], kind))
    return Fail(ExitUsage, QStringLiteral("%1 is not a parameter kind.").arg(a.Rest[0]));
  QJsonArray json;
  QStringList lines;
  for (int i = 1; i < a.Rest.size(); ++i) {
    int channel;
    if (!ParseNumber(a.Rest[i], channel))
      return Fail(ExitUsage, QStringLiteral("%1 is not a channel number.").arg(a.Rest[i]));
    const int address = ParamAddress(kind, channel);
    lines << QString::number(address);
    json.append(QJsonObject{{"kind", a.Rest[0]}, {"channel", channel}, {"address", address}});
  }
  return PrintResult(a, json, lines);
}

// Every address is decoded and printed, including one that matches no parameter; for such an
// address the JSON field "found" is false.
int CmdDecode(const TArgs &a)
{
  if (a.Rest.isEmpty())
    return Fail(ExitUsage, "decode needs at least one address.");
  QJsonArray json;
  QStringList lines;
  for (const QString &s : a.Rest) {
    int address;
    if (!ParseNumber(s, address))
      return Fail(ExitUsage, QStringLiteral("%1 is not an address.").arg(s));
    TParamTypes kind;
    int channel;
    const bool found = ParamFromAddress(address, kind, channel);
    lines << ParamAddressText(address);
    json.append(QJsonObject{{"address", address}, {"text", ParamAddressText(address)}, {"found", found},
                            {"kind", ParamTypeName(kind)}, {"channel", channel}});
  }
  return PrintResult(a, json, lines);
}

