#pragma once
// User parameters (127 values the PLC program reads) and secret parameters
// (100 values of the controller's own configuration, among them the
// operating hours and the valves' current-control and normal-dither bits).
// Each has a name of its own, kept in its own header and never sent to the
// controller.

#include "model/SettingConnection.h"

#include <memory>

class TUserParameter : public TSettingConnection {
public:
  struct TValues {
    int Value = 0;
    QString Name;
  };

  TUserParameter(TConnectionContext &context, int channel);

  QString ClassName() const override { return QStringLiteral("TUserParameter"); }
  TConnectionType ConnectionType() const override { return ctUserParameter; }
  IConnectionHeader *ConnectionHeader() const override { return FHeader.get(); }

  int Value() const { return FValues.Value; }
  // Announced (as ptUserParam) when it is kept or read back, also when it
  // did not change.
  void SetValue(int value);
  QString Name() const;
  void SetName(const QString &name);
  const TValues &Previous() const { return FPrevious; }

  // The kind of the value and the number of parameters of this class.
  virtual TParamTypes Kind() const { return ptUserParam; }
  virtual int Count() const;

  void ReceiveValue(const TUpdateElement &element) override;

  // Ends a block read. The last parameter ends it for all of them.
  virtual void Commit();
  // One read of this value; single false makes it part of a block read.
  virtual void ReadValue(bool single);
  // Asks for every parameter of this class in a few block reads.
  virtual void ReadAll();
  // Writes the value; single false commits it afterwards.
  virtual void WriteValue(bool single);

protected:
  // Parameter i of this class in the parameter set; none without a set.
  virtual TUserParameter *Sibling(int index) const;
  int Address() const { return ParamAddress(Kind(), Channel()); }
  TParamTypes RecordedKind(TParamTypes noticeKind) const override
  {
    return noticeKind == ptUserParam ? Kind() : noticeKind;
  }

private:
  std::unique_ptr<TOwnConnectionHeader> FHeader;
  TValues FValues;
  TValues FPrevious;
};

class TSecretParameter : public TUserParameter {
public:
  // Operating hours and minutes are counted by the controller and never
  // written by a single change.
  static constexpr int OperatingMinutesChannel = 31;
  static constexpr int OperatingHoursChannel = 37;

  using TUserParameter::TUserParameter;

  QString ClassName() const override { return QStringLiteral("TSecretParameter"); }
  TConnectionType ConnectionType() const override { return ctSecretParameter; }

  TParamTypes Kind() const override { return ptSecretParam; }
  int Count() const override;

  void ReceiveValue(const TUpdateElement &element) override;
  void ReadAll() override;
  void WriteValue(bool single) override;

  // Some values hold one bit per valve. A bit changed while the value is not
  // known cannot be set in it: CollectBit keeps the bit and asks the
  // controller for the value (once for all bits collected meanwhile); when
  // the value arrives, it is written with the collected bits. The link must
  // take writes.
  void CollectBit(int bit, bool on);
  // The value is on its way for collected bits. Any other setting of the
  // value ends the wait (it clears the write-pending flag).
  bool CollectingBits() const { return FCollectedMask != 0 && WritePending(); }

protected:
  TUserParameter *Sibling(int index) const override;

private:
  void WriteWithCollectedBits(int received);

  unsigned FCollectedMask = 0;
  unsigned FCollectedBits = 0;
};
