#include "project/ConnectionHeader.h"
#include "catalogue/Configuration.h"
#include "project/ChangeMarker.h"

TConnectionHeader::TConnectionHeader(const TConfiguration *catalogue, TConnectionType type, int channel,
                                     IChangeMarker *marker)
  : FMarker(marker)
  , FPin(type, channel)
{
  if (catalogue) {
    if (const TPinInfo *pin = catalogue->FindPin(type, channel)) {
      FPin = *pin;
      FPinFromCatalogue = true;
    }
  }
  ResetToDefault();
}

TConnectionHeader::TConnectionHeader(const TPinInfo &catalogPin, IChangeMarker *marker)
  : FMarker(marker)
  , FPin(catalogPin)
  , FPinFromCatalogue(true)
{
  FName = FPin.DefaultName();
  // A pin without any default name would leave the header without a name.
  if (FName.isEmpty())
    FName = QStringLiteral("###ERROR###");
  // A header joining a project is a change of the project.
  SetIsDefault(true);
}

QString TConnectionHeader::Name() const
{
  if (FIsDefault || FName.trimmed().isEmpty())
    return DefaultName();
  return FName;
}

void TConnectionHeader::StoreText(QString &field, const QString &value)
{
  if (field == value)
    return;
  // While the pin is untouched its name is the default one, in the language
  // spoken when it is shown; filling in another field must not freeze that
  // default as a typed name in the language spoken at the time.
  if (&field != &FName && FIsDefault)
    FName.clear();
  field = value;
  SetIsDefault(false);
}

void TConnectionHeader::SetName(const QString &value) { StoreText(FName, value); }
void TConnectionHeader::SetDevice(const QString &value) { StoreText(FDevice, value); }
void TConnectionHeader::SetRemark(const QString &value) { StoreText(FRemark, value); }
void TConnectionHeader::SetVarName(const QString &value) { StoreText(FVarName, value); }
void TConnectionHeader::SetCUnit(const QString &value) { StoreText(FCUnit, value); }

void TConnectionHeader::SetCType(int value)
{
  if (FCType == value)
    return;
  if (FIsDefault)
    FName.clear();
  FCType = value;
  SetIsDefault(false);
}

void TConnectionHeader::SetIsDefault(bool value)
{
  FIsDefault = value;
  if (FMarker)
    FMarker->MarkChanged();
  NotifySelf();
}

QString TConnectionHeader::MakeVarName(const QString &text)
{
  QString result;
  // Per character as the user sees it: a character outside the basic plane
  // is one character, not two.
  for (const char32_t c : text.toUcs4()) {
    const bool plain = (c >= U'0' && c <= U'9') || (c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z');
    result += plain ? QChar(char16_t(c)) : QLatin1Char('_');
  }
  return result;
}

QString TConnectionHeader::VarName() const
{
  if (!FVarName.isEmpty())
    return FVarName;
  return MakeVarName(Name());
}

QString TConnectionHeader::Header() const
{
  const QString text = FPin.PinName() + QLatin1Char(' ') + FPin.DefaultName();
  return text == QLatin1String(" ---") ? QString() : text;
}

QString TConnectionHeader::GetHint() const
{
  return FPin.GetHint(FIsDefault ? QString() : VarName());
}

QString TConnectionHeader::PinLabel() const
{
  return QString::number(FPin.Pin()) + QStringLiteral(" - ") + Name();
}

void TConnectionHeader::ResetToDefault()
{
  const QString defaultName = FPin.DefaultName();
  if (FName == defaultName && FDevice.isEmpty() && FRemark.isEmpty() && FVarName.isEmpty()
      && FCUnit.isEmpty() && FCType == 0)
    return;
  FName = defaultName;
  FDevice.clear();
  FRemark.clear();
  FVarName.clear();
  FCUnit.clear();
  FCType = 0;
  // Reports the change and notifies the observers once.
  SetIsDefault(true);
}

void TConnectionHeader::AssignFrom(const IConnectionHeader &other)
{
  if (&other == this)
    return;
  if (const auto *header = dynamic_cast<const TConnectionHeader *>(&other)) {
    SetName(header->Name());
    SetDevice(header->FDevice);
    SetRemark(header->FRemark);
    SetVarName(header->VarName());
    SetCType(header->FCType);
    SetCUnit(header->FCUnit);
    SetIsDefault(header->FIsDefault);
    return;
  }
  SetName(other.Name());
  SetCType(other.CType());
}

void TConnectionHeader::Assign(const TConnectionHeader &source)
{
  if (&source == this)
    return;
  FName = source.FName;
  FDevice = source.FDevice;
  FRemark = source.FRemark;
  FVarName = source.FVarName;
  FCUnit = source.FCUnit;
  FCType = source.FCType;
  FPin.Assign(source.FPin);
  FPinFromCatalogue = source.FPinFromCatalogue;
  SetIsDefault(source.FIsDefault);
}

void TConnectionHeader::LoadStored(const TStoredTexts &texts)
{
  FName = texts.Name;
  FDevice = texts.Device;
  FRemark = texts.Remark;
  FVarName = texts.VarName;
  FCUnit = texts.CUnit;
  FCType = texts.CType;
}

void TConnectionHeader::SetPin(const TPinInfo &pin, bool fromCatalogue)
{
  FPin = pin;
  FPinFromCatalogue = fromCatalogue;
}

bool TConnectionHeader::RefreshPin(const TConfiguration &catalogue)
{
  const TPinInfo *pin = catalogue.FindPin(FPin.Device(), FPin.TerminalBlock(), FPin.Pin());
  if (!pin)
    return false;
  SetPin(*pin, true);
  return true;
}
