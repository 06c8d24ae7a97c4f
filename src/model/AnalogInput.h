#pragma once
// An analog input: twelve settings (type, error and working bands, scaling,
// filter) written through to the controller, and two live values.

#include "model/SettingConnection.h"

#include <array>

class TRamp;

// Default values for a common kind of sensor: the input type and the eleven
// calibration settings, ErrorTop .. Filter in the order they are written.
struct TSensorPreset {
  int InputType;
  std::array<int, 11> Values;
};

class TAnalogInput : public TSettingConnection {
public:
  static constexpr int SettingCount = 12; // ptAnaTyp .. ptAnaExp
  static constexpr int CableBreakFlag = 2;
  using TSettings = std::array<int, SettingCount>;

  TAnalogInput(TConnectionContext &context, int channel);

  QString ClassName() const override { return QStringLiteral("TAnalogInput"); }
  IConnectionHeader *ConnectionHeader() const override;

  static bool IsSettingKind(TParamTypes kind) { return kind >= ptAnaTyp && kind <= ptAnaExp; }
  // kind: ptAnaTyp .. ptAnaExp.
  int Setting(TParamTypes kind) const;
  void SetSetting(TParamTypes kind, int value);

  int InputType() const { return Setting(ptAnaTyp); }
  void SetInputType(int v) { SetSetting(ptAnaTyp, v); }
  int ErrorTop() const { return Setting(ptAnaMxxp); }
  void SetErrorTop(int v) { SetSetting(ptAnaMxxp, v); }
  int MaxPos() const { return Setting(ptAnaMxp); }
  void SetMaxPos(int v) { SetSetting(ptAnaMxp, v); }
  int MinPos() const { return Setting(ptAnaMnp); }
  void SetMinPos(int v) { SetSetting(ptAnaMnp, v); }
  int MinNeg() const { return Setting(ptAnaMnn); }
  void SetMinNeg(int v) { SetSetting(ptAnaMnn, v); }
  int MaxNeg() const { return Setting(ptAnaMxn); }
  void SetMaxNeg(int v) { SetSetting(ptAnaMxn, v); }
  int ErrorBottom() const { return Setting(ptAnaMxxn); }
  void SetErrorBottom(int v) { SetSetting(ptAnaMxxn, v); }
  int ScaleMaxPos() const { return Setting(ptAnaPxp); }
  void SetScaleMaxPos(int v) { SetSetting(ptAnaPxp, v); }
  int ScaleMinPos() const { return Setting(ptAnaPnp); }
  void SetScaleMinPos(int v) { SetSetting(ptAnaPnp, v); }
  int ScaleMinNeg() const { return Setting(ptAnaNnp); }
  void SetScaleMinNeg(int v) { SetSetting(ptAnaNnp, v); }
  int ScaleMaxNeg() const { return Setting(ptAnaNxp); }
  void SetScaleMaxNeg(int v) { SetSetting(ptAnaNxp, v); }
  int Filter() const { return Setting(ptAnaExp); }
  void SetFilter(int v) { SetSetting(ptAnaExp, v); }

  // Live values: stored and announced, never written.
  int RawValue() const { return FRawValue; }
  void SetRawValue(int value);
  int CompValue() const { return FCompValue; }
  void SetCompValue(int value);

  int ErrorFlags() const { return FErrorFlags; }
  const TSettings &Previous() const { return FPrevious; }

  void ReceiveValue(const TUpdateElement &element) override;
  QList<int> PolledAddresses() const override;

  // The ramp that belongs to the input: ramp c for c up to 31, ramp c + 16
  // for the inputs of the extension.
  static int RampChannel(int channel);
  // None outside a parameter set.
  TRamp *Ramp() const;

  // Whether the input type has a negative branch (all but the potentiometer
  // and 4..20 mA inputs).
  static bool HasNegativeBranch(int inputType);

  // The sensor presets: pressure sensor, potentiometer, Hall sensor.
  static const std::array<TSensorPreset, 3> &SensorPresets();
  // The kinds the preset values go to, in the order they are written.
  static const std::array<TParamTypes, 11> &PresetOrder();
  // Writes the preset through the setters: the type, then the eleven
  // values in their order.
  void ApplyPreset(const TSensorPreset &preset);

  // Asks for all twelve settings at once; their arrival is not written back.
  void ReadAll();
  // Ends a block read: the settings become the previous values.
  void Commit();

private:
  TSettings FSettings{};
  TSettings FPrevious{};
  int FRawValue = 0;
  int FCompValue = 0;
  int FErrorFlags = 0;
};
