#include "catalogue/PinInfo.h"
#include "catalogue/CatalogueTexts.h"

#include <QCoreApplication>

namespace {

const char *const HintFormat = QT_TRANSLATE_NOOP(
    "TPinInfo", "%s\r\n%s\r\n\r\nPin: %s\r\nPLC: %s %s\r\n\r\nConnection data:\r\n%s\r\n%s");

} // namespace

TPinInfo::TPinInfo(TConnectionType type, int channel)
  : FConnectionType(type)
  , FChannel(channel)
{
}

QString TPinInfo::PinName() const
{
  if (FDevice.isEmpty() && FTerminalBlock.isEmpty() && FPin == 0)
    return QString();
  return FDevice + QStringLiteral(" - ") + FTerminalBlock + QLatin1Char('.') + QString::number(FPin);
}

QString TPinInfo::ConnectionInfo() const
{
  return TCatalogueTexts::FormatEntry(txConnectionData, FConnectionData, FConnectionDataParam);
}

QString TPinInfo::NameInfo() const
{
  return TCatalogueTexts::FormatEntry(txConnectionName, FNameId, FNameParam);
}

QString TPinInfo::NoteInfo() const
{
  return TCatalogueTexts::FormatEntry(txConnectionNote, FNoteId, FNoteParam);
}

bool TPinInfo::NameShowsChannel(TConnectionType type)
{
  return (type >= ctDigitalInput && type <= ctPropValve)
         || (type >= ctTransistorOutput && type <= ctSecretParameter)
         || (type >= ctPceWatch && type <= ctRelayOutput);
}

QString TPinInfo::DefaultName() const
{
  // A type this program does not know has no text to show; the marker makes
  // such a pin stand out instead of passing for an undefined one.
  if (int(FConnectionType) >= ConnectionTypeCount)
    return QStringLiteral("PinType -1 ERROR");
  QString name = TCatalogueTexts::Text(txConnectionTypes, FConnectionType);
  if (NameShowsChannel(FConnectionType))
    name += QLatin1Char(' ') + QString::number(FChannel);
  return name;
}

QString TPinInfo::GetHint(const QString &extra) const
{
  const QStringList args = {DefaultName(), NameInfo(), PinName(), FPLCAddress, extra, ConnectionInfo(), NoteInfo()};
  QString hint;
  // A translation whose places do not fit falls back to the program's own form.
  if (!TCatalogueTexts::Format(QCoreApplication::translate("TPinInfo", HintFormat), args, hint))
    TCatalogueTexts::Format(QString::fromLatin1(HintFormat), args, hint);
  return hint;
}
