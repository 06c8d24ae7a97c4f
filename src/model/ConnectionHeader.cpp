/*
 * Gives the headers that connections make for themselves an effective name that falls back to
 * "<type text> <channel>", for example "User Parameter 5". Setting a name or a subtype clears the
 * default flag. While the flag is set, the default name hides any stored name.
 */
#include "model/ConnectionHeader.h"

#include <QCoreApplication>

namespace {

QString TypeText(TConnectionType type)
{
  // Only the types that make their own headers have a text; every other type shows an untranslated
  // "---".
  switch (type) {
  case ctUserParameter:
    return QCoreApplication::translate("ConnectionTypes", "User Parameter");
  case ctSecretParameter:
    return QCoreApplication::translate("ConnectionTypes", "Secret Parameter");
  case ctPceWatch:
    return QCoreApplication::translate("ConnectionTypes", "PceWatch");
  case ctVadida:
    return QCoreApplication::translate("ConnectionTypes", "Vadida");
  default:
    return QStringLiteral("---");
  }
}

} // namespace

// FName is initialised from DefaultName(), which reads FType and FChannel; those two are declared
// before FName and so are already set.
TOwnConnectionHeader::TOwnConnectionHeader(TConnectionType type, int channel)
  : FType(type)
  , FChannel(channel)
  , FName(DefaultName())
{
}

QString TOwnConnectionHeader::DefaultName() const
{
  return TypeText(FType) + QLatin1Char(' ') + QString::number(FChannel);
}

QString TOwnConnectionHeader::Name() const
{
  // A stored name that is empty or only whitespace also gives the default. For example,
  // ctUserParameter on channel 5 with the name "  " yields "User Parameter 5".
  if (FIsDefault || FName.trimmed().isEmpty())
    return DefaultName();
  return FName;
}

void TOwnConnectionHeader::SetName(const QString &name)
{
  // An unchanged name leaves the default flag as it is.
  if (name == FName)
    return;
  FName = name;
  FIsDefault = false;
}

void TOwnConnectionHeader::SetCType(int value)
{
  if (value == FCType)
    return;
  FCType = value;
  FIsDefault = false;
}

void TOwnConnectionHeader::SetIsDefault(bool value)
{
  FIsDefault = value;
  // Observers are notified even when the flag keeps its value.
  NotifySelf();
}

void TOwnConnectionHeader::AssignFrom(const IConnectionHeader &other)
{
  if (&other == this)
    return;
  // Name() is the effective name, so a default name is copied as plain text. SetName and SetCType
  // clear the flag; SetIsDefault below then restores the other header's flag. A header of another
  // class leaves the flag cleared after any change.
  SetName(other.Name());
  SetCType(other.CType());
  if (const auto *own = dynamic_cast<const TOwnConnectionHeader *>(&other))
    SetIsDefault(own->IsDefault());
}
