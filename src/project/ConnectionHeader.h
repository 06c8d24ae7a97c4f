#pragma once
// The user's description of one pin of the project: name, connected device,
// remark, PLC variable name, subtype and unit, and the catalogue pin it
// describes. Connections find their header through the project and show its
// name; editor frames and views observe it.
//
// The header keeps its own copy of the pin. The catalogue frees its pins
// when it is reloaded, so a pointer into it could dangle; a copy stays
// valid, and RefreshPin brings it up to date from a reloaded catalogue.

#include "catalogue/PinInfo.h"
#include "model/ConnectionHeader.h"
#include "model/Observer.h"

#include <QString>

class IChangeMarker;
class TConfiguration;

class TConnectionHeader : public TObservedSubject, public IConnectionHeader {
public:
  // The pin is the catalogue's first pin of that type and channel, or a pin
  // made for (type, channel) when the catalogue (which may be none) has
  // none; then ResetToDefault.
  TConnectionHeader(const TConfiguration *catalogue, TConnectionType type, int channel,
                    IChangeMarker *marker = nullptr);
  // A header for a pin taken from the catalogue: default name, default flag.
  TConnectionHeader(const TPinInfo &catalogPin, IChangeMarker *marker = nullptr);

  // --- IConnectionHeader ----------------------------------------------------------
  TObservedSubject &HeaderSubject() override { return *this; }
  // The effective name: the pin's default name while IsDefault, otherwise
  // the stored name unless it is blank.
  QString Name() const override;
  void SetName(const QString &value) override;
  QString DefaultName() const override { return FPin.DefaultName(); }
  int CType() const override { return FCType; }
  void SetCType(int value) override;
  TConnectionType PinConnectionType() const override { return FPin.ConnectionType(); }
  int PinChannel() const override { return FPin.Channel(); }
  QString PinPlace() const override { return FPin.PinName(); }
  // From another project header: effective name, device, remark, effective
  // variable name, subtype and unit through the setters, then its default
  // flag. From a header of another kind only what it offers (name and
  // subtype). Assigning a header to itself changes nothing.
  void AssignFrom(const IConnectionHeader &other) override;

  // --- stored texts ------------------------------------------------------------------
  // Each setter stores a different value and clears IsDefault.
  QString StoredName() const { return FName; }
  QString Device() const { return FDevice; }
  void SetDevice(const QString &value);
  QString Remark() const { return FRemark; }
  void SetRemark(const QString &value);
  // The stored PLC variable name, possibly empty.
  QString StoredVarName() const { return FVarName; }
  // The stored one, or one made from the effective name: every character
  // that is not an ASCII letter or digit becomes "_".
  QString VarName() const;
  void SetVarName(const QString &value);
  QString CUnit() const { return FCUnit; }
  void SetCUnit(const QString &value);

  // True while the user has not changed anything. Setting it always reports
  // a change to the project and notifies the observers.
  bool IsDefault() const { return FIsDefault; }
  void SetIsDefault(bool value);

  const TPinInfo &PinInfo() const { return FPin; }
  // Where the header reports changes; none outside a project.
  IChangeMarker *Marker() const { return FMarker; }
  // Whether the pin came from the catalogue (RefreshPin looks it up again).
  bool PinFromCatalogue() const { return FPinFromCatalogue; }
  // The pin's name and default name, "ZEMO4 - X1.4 Analog Input 3"; empty
  // for a pin without either.
  QString Header() const;
  // The pin's hint with the effective variable name (none while IsDefault).
  QString GetHint() const;
  // "4 - Pressure".
  QString PinLabel() const;

  // Back to the pin's default name with every other text empty; nothing
  // happens when the header is in that state already.
  void ResetToDefault();
  // A complete copy: stored texts, the other pin's data, then the default flag.
  void Assign(const TConnectionHeader &source);

  // The file loader's entry: texts stored as they are, no change reports.
  struct TStoredTexts {
    QString Name, Device, Remark, VarName, CUnit;
    int CType = 0;
  };
  void LoadStored(const TStoredTexts &texts);
  // Takes the pin as the header's own.
  void SetPin(const TPinInfo &pin, bool fromCatalogue);
  // Copies the catalogue's pin of the same device, block and number again;
  // false (pin kept) when the catalogue has none.
  bool RefreshPin(const TConfiguration &catalogue);

  // The variable name a text gives: one "_" per character that is not an
  // ASCII letter or digit.
  static QString MakeVarName(const QString &text);

private:
  void StoreText(QString &field, const QString &value);

  IChangeMarker *FMarker;
  TPinInfo FPin;
  bool FPinFromCatalogue = false;
  QString FName;
  QString FDevice;
  QString FRemark;
  QString FVarName;
  QString FCUnit;
  int FCType = 0;
  bool FIsDefault = true;
};
